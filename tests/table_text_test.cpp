// SPDX-License-Identifier: GPL-3.0-or-later
// Tab-separated text as a spreadsheet pastes it: one cell per field, one row
// per line, whatever the cells hold.
#include <gtest/gtest.h>

#include "toolkit/text/table_text.h"

namespace osv {
namespace {

TEST(TabSeparated, CellsAndRowsKeepTheirPlaces) {
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> rows;
    std::string text;
  } cases[] = {
      {"headers and a row", {{"Счет", "Дебет"}, {"01", "350000,00"}}, "Счет\tДебет\n01\t350000,00\n"},
      {"empty cells keep their tabs", {{"", "", "x"}, {"", "", ""}}, "\t\tx\n\t\t\n"},
      {"a tab in a cell", {{"a\tb", "c"}}, "a b\tc\n"},
      {"line breaks in a cell", {{"ООО \"Уют\"\r\nфилиал", "1"}}, "ООО \"Уют\"  филиал\t1\n"},
      {"nothing", {}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(TabSeparated(c.rows), c.text) << c.name;
}

}  // namespace
}  // namespace osv
