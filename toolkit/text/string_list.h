// SPDX-License-Identifier: GPL-3.0-or-later
// A string list: the lines of a text file, in memory as UTF-8.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace osv {

// An ordered list of text lines (UTF-8 in memory).
using StringList = std::vector<std::string>;

// Every line followed by CR LF; empty for an empty list.
std::string ListText(const StringList& list);
// Splits at CR LF, a lone CR or a lone LF; a final break gives no empty line.
StringList SplitListText(std::string_view text);

std::string GetListLine(const StringList& list, long long index);
void SetListLine(StringList& list, long long index, std::string text);

}  // namespace osv
