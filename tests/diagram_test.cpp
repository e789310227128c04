// SPDX-License-Identifier: GPL-3.0-or-later
// What a T-account draws and where, and how the account windows place the
// diagrams in rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "accounts/diagram.h"
#include "accounts/opening.h"
#include "sheet/layout.h"
#include "tests/account_side.h"
#include "tests/case_name.h"
#include "tests/engine_fixture.h"
#include "workbook/document.h"

namespace osv {
namespace {

using test_support::PrintTo;
using test_support::Side;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Compares drawing results with literal pixel positions and Russian captions, so a change of
// spacing, order or number format shows up here. The two sides built by Side feed the height, the
// item list and the spoken text alike, and the tests hold each result against the same kind of
// input. T and L build expected items with their unused fields zero or empty, which lets whole
// items be compared with ==. The arrangement tests need no account data: they pass heights and
// widths and check the places that come back.
DiagramItem T(int x, int y, std::string text) { return {DiagramItem::kText, x, y, 0, 0, std::move(text)}; }
DiagramItem L(int x, int y, int x2, int y2) { return {DiagramItem::kLine, x, y, x2, y2, {}}; }

// The items of one kind at a given place, to look one element up by position.
std::vector<std::string> TextsAt(const std::vector<DiagramItem>& items, int x, int y) {
  std::vector<std::string> texts;
  for (const DiagramItem& item : items)
    if (item.kind == DiagramItem::kText && item.x == x && item.y == y) texts.push_back(item.text);
  return texts;
}

class TAccountDrawing : public testing::EngineTest {};

TEST_F(TAccountDrawing, WithoutPostingsIsEightyFivePixelsInTheStepOrder) {
  // Side takes the opening balance, the postings as number and sum, and the closing balance. The
  // closing is handed in and not worked out here, so the three need not agree with each other.
  const AccountSide debit = Side(4000, {}, 4000), credit = Side(0, {}, -4000);
  EXPECT_EQ(DiagramHeight(debit, credit), 85);
  // One posting row is kept even when both sides are empty: openings at 18, the vacant row at 34,
  // the rule at 51, turnovers at 53, closings at 69, bottom at 85. ElementsAre also fixes the
  // order of the items. The zero opening and the negative closing of the credit side give no item.
  EXPECT_THAT(DrawTAccount("62", kAccountHeaderX, debit, credit),
              ElementsAre(T(0, 0, "Дебет"), T(102, 0, "62"), T(175, 0, "Кредит"), L(0, 16, 220, 16),
                          L(220, 16, 109, 16), L(109, 16, 109, 85), T(0, 18, "Сн = 4000,00"), L(0, 51, 220, 51),
                          T(0, 53, "Од = 0,00"), T(110, 53, "Ок = 0,00"), T(0, 69, "Ск = 4000,00")));
}

TEST_F(TAccountDrawing, ThreeDebitPostingsAndOneCreditPosting) {
  const AccountSide debit = Side(0, {{1, 100}, {2, 250.5}, {7, 1000}}, 0);
  const AccountSide credit = Side(300, {{3, 50}}, 0);
  // The longer side has three postings, two more than the one row already counted in 85, so 85 + 2
  // * 16 = 117. Everything below the postings moves down by the same 32: the rule from 51 to 83,
  // the turnovers from 53 to 85.
  EXPECT_EQ(DiagramHeight(debit, credit), 117);
  const auto items = DrawTAccount("10", kAccountHeaderX, debit, credit);
  EXPECT_THAT(TextsAt(items, 0, 34), ElementsAre("1) 100,00"));
  EXPECT_THAT(TextsAt(items, 0, 50), ElementsAre("2) 250,50"));
  EXPECT_THAT(TextsAt(items, 0, 66), ElementsAre("7) 1000,00"));
  EXPECT_THAT(TextsAt(items, 110, 34), ElementsAre("3) 50,00"));
  EXPECT_THAT(TextsAt(items, 110, 18), ElementsAre("Сн = 300,00"));
  // The turnover is the sum of the postings alone, 100 + 250.5 + 1000. The opening stays out of
  // it, as the credit side shows: 50,00 beside an opening of 300.
  EXPECT_THAT(TextsAt(items, 0, 85), ElementsAre("Од = 1350,50"));
  EXPECT_THAT(TextsAt(items, 110, 85), ElementsAre("Ок = 50,00"));
  EXPECT_THAT(items, ::testing::Contains(L(0, 83, 220, 83)));
  EXPECT_THAT(items, ::testing::Contains(L(109, 16, 109, 117)));
  // Postings come after the openings and before the closing rule, debit first.
  std::vector<std::string> order;
  // The range 34 to 66 covers just the three posting rows; the openings at 18 and the turnovers at
  // 85 fall outside it.
  for (const DiagramItem& item : items)
    if (item.kind == DiagramItem::kText && item.y >= 34 && item.y <= 66) order.push_back(item.text);
  EXPECT_THAT(order, ElementsAre("1) 100,00", "2) 250,50", "7) 1000,00", "3) 50,00"));
}

// The height is 85 + 16 * (n - 1), where n is the larger posting count but at least 1. Hence none
// and one both give 85, two give 101 and a thousand give 85 + 16 * 999.
struct HeightCase {
  const char* name;
  int debit_postings, credit_postings, height;
};

class DiagramHeights : public testing::EngineTest, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(DiagramHeights, FollowTheLongerSide) {
  const HeightCase& c = GetParam();
  const AccountSide debit = Side(0, std::vector<Posting>(static_cast<std::size_t>(c.debit_postings), {1, 1}), 0);
  const AccountSide credit = Side(0, std::vector<Posting>(static_cast<std::size_t>(c.credit_postings), {2, 1}), 0);
  EXPECT_EQ(DiagramHeight(debit, credit), c.height);
  // Swapping the sides must not change the height, since the longer one decides wherever it
  // stands.
  EXPECT_EQ(DiagramHeight(credit, debit), c.height);
}

INSTANTIATE_TEST_SUITE_P(Cases, DiagramHeights,
                         ::testing::Values(HeightCase{"none", 0, 0, 85}, HeightCase{"one", 1, 0, 85},
                                           HeightCase{"one_each", 1, 1, 85}, HeightCase{"two", 2, 1, 101},
                                           HeightCase{"three_to_one", 3, 1, 117},
                                           HeightCase{"long", 1000, 3, 85 + 16 * 999}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TAccountDrawing, APostingOfZeroShowsItsNumberAlone) {
  const auto items = DrawTAccount("50", kAccountHeaderX, Side(0, {{12, 0}}, 0), Side(0, {}, 0));
  // The row is still taken and the blank after the bracket stays; only the sum is left out.
  EXPECT_THAT(TextsAt(items, 0, 34), ElementsAre("12) "));
}

TEST_F(TAccountDrawing, NegativeOpeningShowsAndNegativeClosingGoesToTheOtherSide) {
  // Openings and closings follow different rules. An opening is drawn when it is not zero, even if
  // negative, while a closing is drawn only when positive. The 500 on the credit side is therefore
  // passed in as its own closing; the drawing does not move it across.
  const AccountSide debit = Side(-500, {}, -500), credit = Side(0, {}, 500);
  const auto items = DrawTAccount("71", kAccountHeaderX, debit, credit);
  EXPECT_THAT(TextsAt(items, 0, 18), ElementsAre("Сн = -500,00"));
  EXPECT_THAT(TextsAt(items, 110, 18), ElementsAre());
  EXPECT_THAT(TextsAt(items, 0, 69), ElementsAre());
  EXPECT_THAT(TextsAt(items, 110, 69), ElementsAre("Ск = 500,00"));
}

TEST_F(TAccountDrawing, ABalanceOfZeroShowsNoClosingOnEitherSide) {
  // An opening of 100 on the debit side less a credit posting of 100 leaves 0, so both closings
  // are zero.
  const auto items = DrawTAccount("51", kAccountHeaderX, Side(100, {}, 0), Side(0, {{1, 100}}, 0));
  EXPECT_THAT(TextsAt(items, 0, 69), ElementsAre());
  EXPECT_THAT(TextsAt(items, 110, 69), ElementsAre());
}

TEST_F(TAccountDrawing, ALongObjectNameIsDrawnWholeBeforeTheCreditLabel) {
  const std::string name = "ООО \"Очень длинное наименование поставщика\"";
  const auto items = DrawTAccount(name, kObjectHeaderX, Side(0, {}, 0), Side(0, {}, 0));
  // Stops the test before items[1] and items[2] are read from a list that is too short.
  ASSERT_GE(items.size(), 3u);
  // An object name starts at x = 40, left of the 102 used for an account number, and is neither
  // cut nor wrapped although it may run into the credit label at 175.
  EXPECT_EQ(items[1], T(40, 0, name));
  EXPECT_EQ(items[2], T(175, 0, "Кредит"));
}

// A band holds exactly the elements of the whole list that reach into it,
// in the same order: painting strip by strip looks like painting at once.
TEST_F(TAccountDrawing, ABandHoldsTheElementsThatReachIntoIt) {
  std::vector<Posting> many;
  for (int k = 0; k < 40; ++k) many.push_back({k + 1, 10.0 * k});
  // Forty postings against seven make the sides end at different rows, and the height is 85 + 16 *
  // 39 = 709.
  const AccountSide debit = Side(5, many, 0), credit = Side(0, {many.begin(), many.begin() + 7}, 0);
  const int text_height = 13;
  const int h = DiagramHeight(debit, credit);
  const auto all = DrawTAccount("20", kAccountHeaderX, debit, credit);
  // The bands start above the picture and end below it, so empty results are covered too. The step
  // of 7 shares no factor with the row height of 16, so the band tops meet the rows at every
  // offset.
  for (int top = -20; top < h + 20; top += 7)
    for (const int height : {1, 5, 16, 33, 200}) {
      const int bottom = top + height;
      std::vector<DiagramItem> expected;
      // A text covers text_height pixels from its y, the end excluded: at y = 18 with height 13 it
      // reaches a band starting at 29 but not one starting at 36. A line includes its lower end,
      // so a horizontal one at y = 16 still belongs to a band whose top is 16. Taking min and max
      // makes the direction of a line irrelevant.
      for (const DiagramItem& item : all) {
        const bool reaches = item.kind == DiagramItem::kText
                                 ? item.y < bottom && item.y + text_height > top
                                 : std::min(item.y, item.y2) < bottom && std::max(item.y, item.y2) >= top;
        if (reaches) expected.push_back(item);
      }
      EXPECT_THAT(DrawTAccount("20", kAccountHeaderX, debit, credit, top, bottom, text_height),
                  ElementsAreArray(expected))
          << "band " << top << ".." << bottom;
    }
}

// ---- the diagram in words ----

TEST(DiagramTitle, AnAccountIsNamedAsOneAndAnObjectByItsName) {
  // Besides the name, the header position is the only argument that can tell an account from an
  // object.
  EXPECT_EQ(DiagramTitle("51", kAccountHeaderX), "Счет 51");
  EXPECT_EQ(DiagramTitle("ИП Смирнов А. В.", kObjectHeaderX), "ИП Смирнов А. В.");
}

// The words expected for a side run opening, postings, turnover, closing. A zero opening is left
// out but a zero turnover is said. The closing is said on the side where it is positive; if
// neither side has one, a sentence of its own gives 0,00 at the end.
struct WordsCase {
  const char* name;
  AccountSide debit, credit;
  const char* words;
};

class DiagramWords : public testing::EngineTest, public ::testing::WithParamInterface<WordsCase> {};

// Each side says what its column shows, in the picture's order, with a word
// for every figure where the picture has "Сн", "Од", "Ок", "Ск".
TEST_P(DiagramWords, SayWhatEachColumnShows) {
  EXPECT_EQ(DiagramInWords(GetParam().debit, GetParam().credit), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DiagramWords,
    ::testing::Values(
        WordsCase{"nothing", Side(0, {}, 0), Side(0, {}, 0),
                  "Дебет: оборот по дебету 0,00. Кредит: оборот по кредиту 0,00. Сальдо конечное 0,00."},
        WordsCase{"openings_on_both_sides_closing_on_one", Side(4000, {{3, 25}}, 4025), Side(100, {}, -4025),
                  "Дебет: сальдо начальное 4000,00; операция 3, 25,00; оборот по дебету 25,00; сальдо конечное "
                  "4025,00. Кредит: сальдо начальное 100,00; оборот по кредиту 0,00."},
        // The picture shows "12) " and no sum; heard, the posting keeps its 0,00.
        WordsCase{"posting_of_zero", Side(0, {{12, 0}}, 0), Side(0, {}, 0),
                  "Дебет: операция 12, 0,00; оборот по дебету 0,00. Кредит: оборот по кредиту 0,00. Сальдо конечное "
                  "0,00."},
        // Closed by its turnovers: no side has a balance, and that is heard too.
        WordsCase{"closed_to_zero", Side(300, {}, 0), Side(0, {{4, 300}}, 0),
                  "Дебет: сальдо начальное 300,00; оборот по дебету 0,00. Кредит: операция 4, 300,00; оборот по "
                  "кредиту 300,00. Сальдо конечное 0,00."},
        // A negative opening is said on its side; a negative closing is not.
        WordsCase{"negative_opening", Side(-500, {}, -500), Side(0, {}, 500),
                  "Дебет: сальдо начальное -500,00; оборот по дебету 0,00. Кредит: оборот по кредиту 0,00; сальдо "
                  "конечное 500,00."},
        WordsCase{"credit_postings_in_their_order", Side(0, {}, -1001.5), Side(0, {{7, 1.5}, {2, 1000}}, 1001.5),
                  "Дебет: оборот по дебету 0,00. Кредит: операция 7, 1,50; операция 2, 1000,00; оборот по кредиту "
                  "1001,50; сальдо конечное 1001,50."}),
    [](const auto& p) { return std::string(p.param.name); });

// The example's account 51 as the account window opens it.
TEST_F(TAccountDrawing, TheExamplesCashAccountInWords) {
  Document document;
  ASSERT_TRUE(OpenDocumentFile(std::string(OSV_SOURCE_DIR) + "/examples/romashka-january.осв", document));
  AccountSet accounts;
  OpenAccounts(document, ObjectSet{}, accounts);
  const auto at = std::find(accounts.OpenedAccounts.begin(), accounts.OpenedAccounts.end(), "51");
  // Must come before the index is formed: with end() the next line would read past the last
  // element of Figures.
  ASSERT_NE(at, accounts.OpenedAccounts.end());
  // Figures runs parallel to OpenedAccounts, so the position of the number found there is also the
  // index of its figures.
  const AccountFigures& account = accounts.Figures[static_cast<std::size_t>(at - accounts.OpenedAccounts.begin())];
  // The figures balance: 120000 + 90000 - 85000 = 125000.
  EXPECT_EQ(DiagramTitle("51", kAccountHeaderX) + ". " + DiagramInWords(account.Debit, account.Credit),
            "Счет 51. Дебет: сальдо начальное 120000,00; операция 10, 30000,00; операция 16, 60000,00; оборот по "
            "дебету 90000,00; сальдо конечное 125000,00. Кредит: операция 1, 22000,00; операция 8, 38000,00; "
            "операция 14, 15000,00; операция 15, 10000,00; оборот по кредиту 85000,00.");
}

// ---- arranging the diagrams ----

std::vector<int> Tops(const DiagramArrangement& a) {
  std::vector<int> tops;
  for (const DiagramPlace& p : a.places) tops.push_back(p.top);
  return tops;
}
std::vector<int> Lefts(const DiagramArrangement& a) {
  std::vector<int> lefts;
  for (const DiagramPlace& p : a.places) lefts.push_back(p.left);
  return lefts;
}

TEST(ArrangeDiagrams, NineAtWidth920MakeRowsOfFourFourAndOne) {
  // Diagrams stand 220 apart from x = 8, so four fit into 920. The first row begins 8 below the
  // given top of 21, and each next one 85 + 8 further down: 29, 122, 215. The button follows the
  // last row at 215 + 85 + 8 = 308, its right edge 8 short of 912.
  const DiagramArrangement a = ArrangeDiagrams(std::vector<int>(9, 85), 920, 21, 912, 193);
  EXPECT_THAT(Tops(a), ElementsAre(29, 29, 29, 29, 122, 122, 122, 122, 215));
  EXPECT_THAT(Lefts(a), ElementsAre(8, 228, 448, 668, 8, 228, 448, 668, 8));
  ASSERT_TRUE(a.button);
  EXPECT_EQ(*a.button, (DiagramPlace{912 - 193 - 8, 308}));
}

TEST(ArrangeDiagrams, ThreePerRowAtWidth700AndTheTallestSetsTheRow) {
  // The second row starts below the tallest diagram of the first, 133, even though its neighbours
  // are shorter.
  const DiagramArrangement a = ArrangeDiagrams({85, 133, 101, 85, 85}, 700, 45, 692, 193);
  EXPECT_THAT(Lefts(a), ElementsAre(8, 228, 448, 8, 228));
  EXPECT_THAT(Tops(a), ElementsAre(53, 53, 53, 53 + 133 + 8, 53 + 133 + 8));
  ASSERT_TRUE(a.button);
  EXPECT_EQ(a.button->top, 53 + 133 + 8 + 85 + 8);
}

TEST(ArrangeDiagrams, AfterAFullRowTheButtonStandsWhereTheNextRowWouldBegin) {
  const DiagramArrangement a = ArrangeDiagrams({85, 85, 85}, 700, 45, 692, 193);
  ASSERT_TRUE(a.button);
  // A full last row adds one more gap of 8: the next row would begin at 53 + 85 + 8 = 146, and the
  // button stands at 154. After a partly filled row, as in the tests above, that extra gap is
  // missing.
  EXPECT_EQ(a.button->top, 53 + 85 + 8 + 8);
}

TEST(ArrangeDiagrams, ANarrowWindowStillHoldsOnePerRow) {
  const DiagramArrangement a = ArrangeDiagrams({85, 85}, 300, 21, 292, 193);
  EXPECT_THAT(Lefts(a), ElementsAre(8, 8));
  EXPECT_THAT(Tops(a), ElementsAre(29, 122));
}

TEST(ArrangeDiagrams, NoDiagramsLeaveTheButtonWhereItIs) {
  // The result is an empty optional and not a place at zero, so a caller has to test it before
  // reading it.
  EXPECT_FALSE(ArrangeDiagrams({}, 920, 21, 912, 193).button);
}

// ---- group headings of the sheets ----

TEST(GroupHeadingLefts, CentreEachHeadingOverItsColumnPair) {
  // Columns 30, 70, 70, ... from x = 1.
  const std::vector<int> widths = {30, 70, 70, 70, 70, 70, 70};
  std::vector<int> lefts;
  // x must grow by the width of the current column before c moves on, which the order in the comma
  // expression ensures. The result is 1, 31, 101, 171, 241, 311, 381.
  for (int c = 0, x = 1; c < 7; x += widths[static_cast<std::size_t>(c)], ++c) lefts.push_back(x);
  // The first column belongs to no pair; the pairs begin at 31, 171 and 311 and are 140 wide. For
  // the odd width 81 the free space of 59 is halved to 29, giving 340.
  EXPECT_THAT(GroupHeadingLefts(lefts, widths, {88, 40, 81}), ElementsAre(31 + 70 - 44, 171 + 70 - 20, 311 + 70 - 41));
  // Wider than its pair: it runs over both sides alike.
  EXPECT_THAT(GroupHeadingLefts(lefts, widths, {160}), ElementsAre(31 - 10));
}

}  // namespace
}  // namespace osv
