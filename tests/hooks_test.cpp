// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine_fixture.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/numbers/number_context.h"
#include "toolkit/numbers/numbers.h"
#include "toolkit/work/parallel.h"
#include "workbook/tables.h"

#include <limits>
#include <thread>

namespace osv {
namespace {

using testing::EngineTest;

class ConversionErrors : public EngineTest {};

TEST_F(ConversionErrors, BeyondTheLimitAreCountedNotShown) {
  std::size_t withheld = 0;
  {
    ConversionErrorLimit limit(3);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(TextToFloat("1e999"), 0);
    withheld = limit.Withheld();
  }
  EXPECT_EQ(Messages().size(), 3u);
  EXPECT_EQ(withheld, 7u);
  // Once the limit is gone every error is shown again.
  TextToInt(std::string(30, '9'));
  EXPECT_EQ(Messages().size(), 4u);
}

TEST_F(ConversionErrors, UnderTheLimitAllAreShown) {
  ConversionErrorLimit limit(3);
  TextToFloat("1e999");
  TextToFloat("1e999");
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_EQ(limit.Withheld(), 0u);
}

// A context put in use takes what the number routines meet, whatever
// display the thread had, and gives the thread's context back after.
TEST(NumberContextTest, InUseItTakesTheMessagesTheSeparatorAndTheUnwritableSums) {
  NumberContext outer(",");
  const UseNumbers use_outer(outer);
  {
    NumberContext inner(".");
    const UseNumbers use(inner);
    EXPECT_EQ(FormatSum(1.5), "1.50");
    EXPECT_EQ(TextToFloat("1e999"), 0);
    EXPECT_EQ(FormatSum(std::numeric_limits<double>::infinity()), "");
    EXPECT_EQ(inner.Messages().size(), 1u);
    EXPECT_EQ(inner.UnwritableSums(), 1u);
  }
  EXPECT_EQ(FormatSum(1.5), "1,50");
  EXPECT_TRUE(outer.Messages().empty());
  EXPECT_EQ(outer.UnwritableSums(), 0u);
}

// Work on other threads writes money as the caller does and tells what it
// met to the caller's context, piece by piece in order, not to a display
// of its own thread.
TEST(NumberContextTest, WorkOnOtherThreadsTellsTheCallerInOrder) {
  NumberContext caller(",");
  const UseNumbers use(caller);
  std::vector<std::string> sums;
  ForEachInOrder(
      40, 4,
      [](std::size_t i) {
        // Too large for 64 bits: explained.
        if (i % 3 == 0) TextToInt("1" + std::string(25, '0') + std::to_string(i));
        if (i == 7) FormatSum(std::numeric_limits<double>::infinity());
        return FormatSum(static_cast<double>(i) + 0.25);
      },
      [&](std::size_t, std::string& sum) { sums.push_back(sum); });
  EXPECT_EQ(sums[3], "3,25");
  ASSERT_EQ(caller.Messages().size(), 14u);
  for (std::size_t k = 0; k < 14; ++k)
    EXPECT_NE(caller.Messages()[k].find("1" + std::string(25, '0') + std::to_string(3 * k)), std::string::npos) << k;
  EXPECT_EQ(caller.UnwritableSums(), 1u);
}

TEST(CellsWord, FollowsTheRussianCount) {
  const struct {
    std::size_t n;
    const char* word;
  } cases[] = {{1, "ячейку"}, {2, "ячейки"},  {4, "ячейки"},  {5, "ячеек"},   {11, "ячеек"},  {12, "ячеек"},
               {14, "ячеек"}, {21, "ячейку"}, {22, "ячейки"}, {111, "ячеек"}, {187, "ячеек"}, {1002, "ячейки"}};
  for (const auto& c : cases) EXPECT_STREQ(CellsWord(c.n), c.word) << c.n;
}

}  // namespace
}  // namespace osv
