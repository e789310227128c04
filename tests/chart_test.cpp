// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "workbook/chart.h"

namespace osv {
namespace {

// Checks the chart's lookups between account numbers, names and default sides, first on chosen
// accounts and then over 1 to 99. Name lookup is exact: a change of case or a trailing space finds
// nothing.
TEST(Chart, NamesSidesAndLookups) {
  EXPECT_EQ(ChartName(6), "06");
  EXPECT_EQ(ChartName(60), "Расчеты с поставщиками и подрядчиками");
  EXPECT_EQ(DefaultSide(60), Side::Credit);
  EXPECT_EQ(DefaultSide(16), Side::None);
  EXPECT_EQ(AccountByName("Касса"), 50);
  EXPECT_EQ(AccountByName("06"), 6);
  EXPECT_EQ(AccountByName("касса"), std::nullopt);
  EXPECT_EQ(AccountByName("Касса "), std::nullopt);
}

TEST(Chart, EveryNameLeadsBackToItsNumberAndSidesAddUp) {
  int debit = 0, credit = 0, none = 0;
  for (int n = 1; n <= 99; ++n) {
    EXPECT_EQ(AccountByName(ChartName(n)), n) << n;
    switch (DefaultSide(n)) {
      case Side::Debit:
        ++debit;
        break;
      case Side::Credit:
        ++credit;
        break;
      case Side::None:
        ++none;
        break;
    }
  }
  // The three counts sum to 99, so an account moved between sides changes two of them.
  EXPECT_EQ(debit, 32);
  EXPECT_EQ(credit, 13);
  EXPECT_EQ(none, 54);
}

}  // namespace
}  // namespace osv
