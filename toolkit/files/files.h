// SPDX-License-Identifier: GPL-3.0-or-later
// Paths, file existence and string lists stored as Windows-1251 text files,
// in one include for the callers that use all of them. Nothing here shows a
// message or throws: failures answer false or an empty text, and the caller
// decides what to tell the user.
#pragma once

#include "toolkit/files/file_read.h"
#include "toolkit/files/file_retry.h"
#include "toolkit/files/file_save.h"
#include "toolkit/files/paths.h"
#include "toolkit/text/string_list.h"
