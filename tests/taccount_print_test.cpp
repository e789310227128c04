// SPDX-License-Identifier: GPL-3.0-or-later
// Printed T-accounts: rows as in the account window, each diagram drawn as on
// screen, page breaks between diagrams and a tall diagram continued with its
// header.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "accounts/taccount_print.h"
#include "tests/engine_fixture.h"
#include "tests/page_setup.h"
#include "toolkit/text/text.h"

namespace osv {
namespace {

// Lays out printed T-accounts from pictures built in the tests and checks the resulting pages by
// finding each text by its exact string. Most tests go the same way: build pictures, run
// LayoutTAccountsPrint, index the pages with Places, then compare positions, converting between
// screen pixels and points through kScale. The last test covers the step before that, turning
// account and object sets into pictures. Text width is fixed at half a point per character, so the
// expected layout does not depend on an installed font.
TextMeasure FixedMeasure() {
  TextMeasure m;
  m.width = [](std::string_view text, bool) { return CharCount(std::string(text)) * 0.5; };
  return m;
}

using test_support::Page;

// The debit totals are fixed and do not add up from the postings: three debit postings make 600,
// yet the turnover is 1000. A layout that summed postings instead of printing the given figures
// would fail. The credit totals keep their defaults.
TAccountPicture Picture(const std::string& header, int debit_postings, int credit_postings) {
  TAccountPicture p;
  p.header = header;
  for (int k = 1; k <= debit_postings; ++k) p.debit.Postings.push_back({k, 100.0 * k});
  for (int k = 1; k <= credit_postings; ++k) p.credit.Postings.push_back({k, 10.0 * k});
  p.debit.Opening = 500;
  p.debit.Turnover = 1000;
  p.debit.Closing = 1500;
  return p;
}

const PrintHeading kHeading{"урок.осв", "Оборотно-сальдовая ведомость: открытие счетов", "23.12.2026"};
constexpr double kScale = 0.75;  // points per screen pixel

// Where each text stands: page and position, by text.
struct Place {
  std::size_t page;
  // Points into the layout that was indexed, so that layout must outlive the map.
  const PrintText* text;
};
// A multimap, because one text can stand in several places, such as a header repeated on
// continuation pages. Use find only for texts expected once; count or equal_range shows the
// repeats.
std::multimap<std::string, Place> Places(const PrintLayout& layout) {
  std::multimap<std::string, Place> places;
  for (std::size_t p = 0; p < layout.pages.size(); ++p)
    for (const PrintText& t : layout.pages[p].texts) places.insert({t.text, {p, &t}});
  return places;
}

class TAccountPrint : public testing::EngineTest {};

TEST_F(TAccountPrint, DiagramIsDrawnAsOnScreen) {
  // Three debit postings and one credit posting: 117 pixels high.
  const TAccountPicture p = Picture("60", 3, 1);
  const PrintLayout layout = LayoutTAccountsPrint({p}, kHeading, Page(500, 700), FixedMeasure());
  ASSERT_EQ(layout.pages.size(), 1u);
  auto places = Places(layout);
  const PrintText& header = *places.find("60")->second.text;
  const double top = header.y;
  EXPECT_DOUBLE_EQ(header.x, 102 * kScale);
  // Gives a text's position in pixels, with y counted from the diagram's header. A missing text
  // records a failure and yields (-1, -1), so the remaining checks still run.
  auto at = [&](const std::string& text) {
    const auto found = places.find(text);
    EXPECT_NE(found, places.end()) << text;
    // Whole pixels, as the screen has them.
    return found == places.end() ? std::pair<double, double>{-1, -1}
                                 : std::pair<double, double>{std::round(found->second.text->x / kScale),
                                                             std::round((found->second.text->y - top) / kScale)};
  };
  EXPECT_EQ(at("Дебет"), std::make_pair(0.0, 0.0));
  EXPECT_EQ(at("Кредит"), std::make_pair(175.0, 0.0));
  EXPECT_EQ(at("Сн = 500,00"), std::make_pair(0.0, 18.0));
  EXPECT_EQ(at("1) 100,00"), std::make_pair(0.0, 34.0));
  // Postings start at 34 and step by 16, so the third stands at 34 + 2 * 16 = 66.
  EXPECT_EQ(at("3) 300,00"), std::make_pair(0.0, 66.0));
  EXPECT_EQ(at("1) 10,00"), std::make_pair(110.0, 34.0));
  // The height follows the longer side: 69 + 16 * 3 = 117. The totals are placed from the bottom
  // edge, level on both sides even though credit has one posting.
  EXPECT_EQ(at("Од = 1000,00"), std::make_pair(0.0, 117.0 - 32));
  // A zero turnover is still printed, unlike a zero closing balance.
  EXPECT_EQ(at("Ок = 0,00"), std::make_pair(110.0, 117.0 - 32));
  EXPECT_EQ(at("Ск = 1500,00"), std::make_pair(0.0, 117.0 - 16));
  // No credit opening or closing is drawn.
  EXPECT_EQ(std::count_if(places.begin(), places.end(), [](const auto& e) { return e.first.rfind("Ск", 0) == 0; }), 1);
  // The closing rule at H - 34, the middle rule down to the bottom edge.
  bool closing_rule = false, middle_rule = false;
  for (const PrintLine& l : layout.pages[0].lines) {
    // The rule is horizontal, starts at the left edge and lies at 117 - 34 = 83. The tolerance
    // absorbs rounding from the conversion between points and pixels.
    if (l.y1 == l.y2 && std::abs((l.y1 - top) / kScale - 83) < 1e-9 && l.x1 == 0) closing_rule = true;
    if (l.x1 == l.x2 && std::abs(l.x1 / kScale - 109) < 1e-9 && std::abs((l.y2 - top) / kScale - 117) < 1e-9)
      middle_rule = true;
  }
  EXPECT_TRUE(closing_rule);
  EXPECT_TRUE(middle_rule);
}

TEST_F(TAccountPrint, DiagramsStandInRowsThatFitThePageWidth) {
  std::vector<TAccountPicture> pictures;
  for (int i = 1; i <= 7; ++i) pictures.push_back(Picture("счет " + std::to_string(i), 1, 1));
  // 680 pixels across: three diagrams, 220 apart.
  const PrintLayout layout = LayoutTAccountsPrint(pictures, kHeading, Page(680 * kScale, 800), FixedMeasure());
  ASSERT_EQ(layout.pages.size(), 1u);
  auto places = Places(layout);
  auto header = [&](int i) { return places.find("счет " + std::to_string(i))->second.text; };
  const double first_top = header(1)->y;
  for (int i = 1; i <= 7; ++i) {
    SCOPED_TRACE(i);
    // Diagram 5 gives row 1, column 1: x = (220 + 102) * 0.75 = 241.5 points, and y is 93 * 0.75 =
    // 69.75 points below the first header.
    const int row = (i - 1) / 3, column = (i - 1) % 3;
    EXPECT_DOUBLE_EQ(header(i)->x, (220.0 * column + 102) * kScale);
    EXPECT_DOUBLE_EQ(header(i)->y, first_top + row * (85.0 + 8) * kScale);
  }
}

TEST_F(TAccountPrint, PageBreaksFallBetweenDiagramsNeverThroughOne) {
  std::vector<TAccountPicture> pictures;
  // Debit postings cycle through 0 to 4 against two on credit, so diagram heights vary between 101
  // and 133 pixels.
  for (int i = 1; i <= 40; ++i) pictures.push_back(Picture("счет " + std::to_string(i), i % 5, 2));
  const PageSetup page = Page(500, 400);
  const PrintLayout layout = LayoutTAccountsPrint(pictures, kHeading, page, FixedMeasure());
  ASSERT_GT(layout.pages.size(), 3u);
  // Each diagram's header and turnovers on one page; every text inside it.
  for (std::size_t p = 0; p < layout.pages.size(); ++p) {
    int headers = 0, turnovers = 0;
    for (const PrintText& t : layout.pages[p].texts) {
      EXPECT_LE(t.y + t.height, page.height + 1e-9) << t.text;
      EXPECT_LE(t.x + t.width, page.width + 1e-9) << t.text;
      if (t.text.rfind("счет ", 0) == 0) ++headers;
      if (t.text.rfind("Од = ", 0) == 0) ++turnovers;
    }
    // A diagram cut by a page break would leave its header on one page and its turnover on a later
    // one.
    EXPECT_EQ(headers, turnovers) << "page " << p + 1;
    EXPECT_GT(headers, 0);
  }
  auto places = Places(layout);
  // The whole text is matched, so 1 is not confused with 10. A count of one also rules out a
  // header repeated for a continuation.
  for (int i = 1; i <= 40; ++i) EXPECT_EQ(places.count("счет " + std::to_string(i)), 1u) << i;
}

TEST_F(TAccountPrint, TallDiagramContinuesWithItsHeaderRepeated) {
  TAccountPicture tall = Picture("50", 0, 3);
  // Numbers from 1001 keep these texts distinct from the neighbours' postings. With 120 rows the
  // diagram is 69 + 16 * 120 = 1989 pixels, about 1492 points, so it needs at least three pages of
  // 600.
  for (int k = 1; k <= 120; ++k) tall.debit.Postings.push_back({1000 + k, 100.0 * k});
  // Differs from the 1000 that Picture sets, so this turnover can be told from those of the
  // neighbours.
  tall.debit.Turnover = 777;
  const PrintLayout layout =
      LayoutTAccountsPrint({Picture("01", 2, 1), tall, Picture("51", 1, 1)}, kHeading, Page(500, 600), FixedMeasure());
  ASSERT_GE(layout.pages.size(), 3u);
  auto places = Places(layout);
  // "50" heads its diagram on every page it runs over; its postings each once, in order.
  std::vector<std::size_t> pages_of_50;
  for (auto [it, end] = places.equal_range("50"); it != end; ++it) pages_of_50.push_back(it->second.page);
  std::sort(pages_of_50.begin(), pages_of_50.end());
  ASSERT_GE(pages_of_50.size(), 3u);
  // The pages must be consecutive, with one header on each; a gap or a second header on a page
  // breaks the sequence.
  for (std::size_t k = 0; k < pages_of_50.size(); ++k) EXPECT_EQ(pages_of_50[k], pages_of_50[0] + k);
  std::size_t last_page = 0;
  double last_y = -1;
  for (int k = 1; k <= 120; ++k) {
    const std::string text = std::to_string(1000 + k) + ") " + std::to_string(100 * k) + ",00";
    ASSERT_EQ(places.count(text), 1u) << text;
    const Place& at = places.find(text)->second;
    // Reading order means a later page, or a lower position on the same page.
    EXPECT_TRUE(at.page > last_page || (at.page == last_page && at.text->y > last_y)) << text;
    last_page = at.page;
    last_y = at.text->y;
  }
  // Its turnovers come once, on its last page, below its last posting.
  ASSERT_EQ(places.count("Од = 777,00"), 1u);
  const Place& turnover = places.find("Од = 777,00")->second;
  EXPECT_EQ(turnover.page, pages_of_50.back());
  EXPECT_EQ(turnover.page, last_page);
  EXPECT_GT(turnover.text->y, last_y);
  // The diagrams beside it in the same row start on the same page.
  EXPECT_EQ(places.find("01")->second.page, pages_of_50.front());
  EXPECT_EQ(places.find("51")->second.page, pages_of_50.front());
}

TEST_F(TAccountPrint, PicturesFollowTheAccountAndObjectSets) {
  AccountSet accounts;
  accounts.OpenedAccounts = {"01", "60"};
  accounts.Figures.resize(2);
  // Figures run parallel to OpenedAccounts, so index 1 belongs to account 60.
  accounts.Figures[1].Credit.Opening = 47000;
  const auto account_pictures = AccountPictures(accounts);
  ASSERT_EQ(account_pictures.size(), 2u);
  EXPECT_EQ(account_pictures[1].header, "60");
  EXPECT_EQ(account_pictures[1].header_x, 102);
  EXPECT_EQ(account_pictures[1].credit.Opening, 47000);

  ObjectSet objects;
  objects.ObjectAccounts.resize(2);
  objects.ObjectAccounts[1].Objects.resize(3);
  // The other two objects stay unnamed and still get a picture each.
  objects.ObjectAccounts[1].Objects[0].Name = "ООО \"Лесторг\"";
  const auto object_pictures = ObjectPictures(ObjectsOfChoice(objects, 1));
  ASSERT_EQ(object_pictures.size(), 3u);
  EXPECT_EQ(object_pictures[0].header, "ООО \"Лесторг\"");
  EXPECT_EQ(object_pictures[0].header_x, 40);
  // Only indexes 0 and 1 exist here; a choice beyond them gives no pictures.
  EXPECT_TRUE(ObjectPictures(ObjectsOfChoice(objects, 5)).empty());
}

}  // namespace
}  // namespace osv
