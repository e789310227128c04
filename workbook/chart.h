// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed chart of 99 accounts: names and default sides.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace osv {

enum class Side { None, Debit, Credit };

struct ChartEntry {
  std::string_view name;
  Side side;
};

// Name of account n (1..99); outside that range the two-digit number text.
std::string ChartName(std::int64_t n);
// Debit, credit or none, as the chart gives it.
Side DefaultSide(std::int64_t n);
// The smallest n whose name equals the text exactly.
std::optional<int> AccountByName(std::string_view text);
// The 99 names in number order.
const std::vector<std::string>& ChartNames();

}  // namespace osv
