// SPDX-License-Identifier: GPL-3.0-or-later
// Kinds of the toolkit's message dialog: icon, sound and text edge follow it.
#pragma once

#include <cstdint>

namespace osv {

using DialogKind = std::uint8_t;
inline constexpr DialogKind kCritical = 0;
inline constexpr DialogKind kError = 1;
inline constexpr DialogKind kInformation = 2;
inline constexpr DialogKind kQuestion = 3;
inline constexpr DialogKind kPlain = 4;

}  // namespace osv
