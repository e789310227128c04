// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/text/string_list.h"

#include <algorithm>
#include <new>
#include <stdexcept>

#include "toolkit/text/internal/scan.h"

namespace osv {

std::string ListText(const StringList& list) {
  std::size_t size = 0;
  for (const auto& line : list) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : list) {
    text += line;
    text += "\r\n";
  }
  return text;
}

StringList SplitListText(std::string_view text) {
  StringList lines;
  lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  ForEachListLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string GetListLine(const StringList& list, long long index) {
  if (index < 0 || static_cast<unsigned long long>(index) >= list.size()) return {};
  return list[static_cast<std::size_t>(index)];
}

void SetListLine(StringList& list, long long index, std::string text) {
  if (index < 0) return;
  try {
    const auto position = static_cast<std::size_t>(index);
    if (position >= list.size()) list.resize(position + 1);
    list[position] = std::move(text);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

}  // namespace osv
