#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine_fixture.h"
#include "toolkit/hooks.h"
#include "toolkit/numbers.h"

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
