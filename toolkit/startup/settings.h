// SPDX-License-Identifier: GPL-3.0-or-later
// Values of the toolkit that the program sets once and every subsystem reads.
#pragma once

#include "toolkit/startup/author_settings.h"
#include "toolkit/startup/key_sequence.h"

namespace osv {

inline constexpr const char* kApplicationTitle = "Оборотно-сальдовая ведомость";

static_assert(IsValidKeySequence(PhotoKeySequence),
              "PhotoKeySequence: seven Latin letters, the first typed with Shift, then eight digits");

}  // namespace osv
