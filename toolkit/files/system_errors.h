// SPDX-License-Identifier: GPL-3.0-or-later
// The system's reasons for a failed file operation, as the user reads them.
#pragma once

#include <string>

namespace osv {

// The reason in Russian, to follow a colon: the program's own words for
// every reason a read or a save of a file can meet; the C library's Russian
// text for the rest where a Russian locale is installed; otherwise the
// reason's number.
std::string SystemErrorText(int error);

}  // namespace osv
