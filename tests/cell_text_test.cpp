// SPDX-License-Identifier: GPL-3.0-or-later
// A cell's text keeps every byte whether it lies inside the cell or on the heap.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/case_name.h"
#include "workbook/cell_text.h"

namespace osv {
namespace {

// Checks that a cell's text comes back byte for byte through construction, copying, moving,
// assignment, shortening and comparison. The parameterised cases run one sequence over texts on
// both sides of the length where storage moves from the cell to the heap. The plain tests then
// change text in place and use the cell as a string. Expected values are built from separate
// strings, so a cell isn't checked against itself alone.
struct TextCase {
  const char* name;
  std::string text;
};
using test_support::PrintTo;

class CellTextKeepsBytes : public ::testing::TestWithParam<TextCase> {};

TEST_P(CellTextKeepsBytes, ThroughCopiesMovesAndAssignments) {
  const std::string& text = GetParam().text;
  CellText cell(text);
  EXPECT_EQ(cell.view(), text);
  EXPECT_EQ(cell.size(), text.size());
  EXPECT_EQ(cell.empty(), text.empty());

  CellText copy(cell);
  CellText moved(std::move(cell));
  EXPECT_EQ(copy.view(), text);
  EXPECT_EQ(moved.view(), text);
  EXPECT_TRUE(cell.empty()) << "a moved-from cell is empty";  // NOLINT(bugprone-use-after-move)

  // Over texts of the other kind, and over itself.
  for (const std::string& other : {std::string("ab"), std::string(100, 'z')}) {
    CellText target(other);
    target = copy;
    EXPECT_EQ(target.view(), text);
    target = std::string_view(other);
    EXPECT_EQ(target.view(), other);
    target = std::move(moved);
    EXPECT_EQ(target.view(), text);
    // The move above may leave this source without its text, so it is refilled for the second pass
    // of the loop.
    moved = target;
  }
  // Self-assignment must not release or overwrite the text before it has been read.
  CellText& same = copy;
  copy = same;
  EXPECT_EQ(copy.view(), text);
  EXPECT_EQ(std::string(copy), text);
}

// Lengths 12 and 13 stand on either side of the storage limit. The text with inner nuls is given
// its length, 5, since a plain literal would end at the first nul.
INSTANTIATE_TEST_SUITE_P(Cases, CellTextKeepsBytes,
                         ::testing::Values(TextCase{"Empty", std::string()}, TextCase{"OneDigit", "7"},
                                           TextCase{"Reference", "60 12"},
                                           TextCase{"MostInsideTheCell", std::string(12, 'a')},
                                           TextCase{"LeastOnTheHeap", std::string(13, 'b')},
                                           TextCase{"Cyrillic", "Оплата поставщику"},
                                           TextCase{"InnerNuls", std::string("a\0b\0c", 5)},
                                           TextCase{"OneMebibyte", std::string(1 << 20, 'x')}),
                         test_support::CaseName());

TEST(CellTextTest, RewrittenInPlaceAndCutShorter) {
  for (const std::string& text : {std::string("60 10"), std::string(30, 'y') + " 10"}) {
    CellText cell(text);
    // For "60 10" the byte at index 3 becomes '9', giving "60 90", and cutting to 4 bytes leaves
    // "60 9".
    cell.mutable_data()[cell.size() - 2] = '9';
    cell.truncate(cell.size() - 1);
    EXPECT_EQ(cell.view(), text.substr(0, text.size() - 2) + "9");
    cell.truncate(100);  // longer than the text: nothing changes
    EXPECT_EQ(cell.view(), text.substr(0, text.size() - 2) + "9");
    const CellText copy(cell);
    EXPECT_EQ(copy.view(), cell.view());
  }
}

TEST(CellTextTest, CutBackInsideTheCell) {
  CellText cell(std::string(13, 'h') + "t");  // on the heap
  cell.truncate(12);
  EXPECT_EQ(cell.view(), std::string(12, 'h'));
  // The copy must own its bytes: emptying the original afterwards leaves its 12 letters.
  CellText copy = cell;
  cell.truncate(0);
  EXPECT_TRUE(cell.empty());
  EXPECT_EQ(copy.view(), std::string(12, 'h'));
}

TEST(CellTextTest, ComparesAndSearchesAsItsText) {
  const CellText cell("60 12 x");
  EXPECT_TRUE(cell == "60 12 x");
  EXPECT_TRUE(cell == std::string("60 12 x"));
  EXPECT_FALSE(cell == "60 12");
  EXPECT_TRUE("60 12 x" == cell);
  EXPECT_EQ(cell.find(' '), 2u);
  // The search starts at index 3, past the space at 2, so it finds the one at 5.
  EXPECT_EQ(cell.find(' ', 3), 5u);
  EXPECT_EQ(cell.substr(3, 2), "12");
  EXPECT_TRUE(cell.starts_with("60"));
  EXPECT_EQ(cell + "!", "60 12 x!");
  const std::vector<CellText> many(3, CellText(std::string(20, 'q')));
  for (const CellText& c : many) EXPECT_EQ(c.view(), std::string(20, 'q'));
}

}  // namespace
}  // namespace osv
