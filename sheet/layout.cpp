// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/layout.h"

#include <cstddef>

namespace osv {

// Centres headings over pairs of columns, leaving column 0 without one. It stops at the first pair
// that lacks a left edge or a width, so the result can be shorter than `text_widths`.
std::vector<int> GroupHeadingLefts(const std::vector<int>& column_lefts, const std::vector<int>& column_widths,
                                   const std::vector<int>& text_widths) {
  std::vector<int> lefts;
  for (std::size_t j = 0; j < text_widths.size(); ++j) {
    const std::size_t a = 2 * j + 1, b = 2 * j + 2;
    if (b >= column_lefts.size() || b >= column_widths.size()) break;
    const int pair_left = column_lefts[a];
    const int pair_right = column_lefts[b] + column_widths[b];
    // A pair from 100 to 300 with a text 80 wide gives 100 + (200 - 80) / 2 = 160; a text wider
    // than its pair starts left of it.
    lefts.push_back(pair_left + (pair_right - pair_left - text_widths[j]) / 2);
  }
  return lefts;
}

}  // namespace osv
