// SPDX-License-Identifier: GPL-3.0-or-later
// Where the sheet windows put the group headings: each one centred over its
// pair of columns, whatever the widths of the font's letters.
#pragma once

#include <vector>

namespace osv {

// The left edge of each heading: heading j over columns 2j+1 and 2j+2.
// `column_lefts` and `column_widths` are the columns' positions, `text_widths`
// the headings' widths, all in the same pixels.
std::vector<int> GroupHeadingLefts(const std::vector<int>& column_lefts, const std::vector<int>& column_widths,
                                   const std::vector<int>& text_widths);

}  // namespace osv
