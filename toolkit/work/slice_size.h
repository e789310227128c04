// SPDX-License-Identifier: GPL-3.0-or-later
// How much work is handed to another thread at a time. The fuzz build
// (OSV_SMALL_SLICES) cuts the work into tiny slices instead, so that inputs of
// a kilobyte already reach every road of the threaded code: slice edges, many
// slices in flight, short sections read in place.
#pragma once

#include <cstddef>

namespace osv {

#ifdef OSV_SMALL_SLICES
inline constexpr bool kSmallSlices = true;
#else
inline constexpr bool kSmallSlices = false;
#endif

// `normal`, or `small` in a build that wants its slices small.
constexpr std::size_t SliceSize(std::size_t normal, std::size_t small) { return kSmallSlices ? small : normal; }

}  // namespace osv
