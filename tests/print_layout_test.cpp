// Printed tables on pages: what each page repeats, where the rows and the
// check panel go, and that everything stays inside the printable area.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sheet/sheet_print.h"
#include "tests/page_setup.h"
#include "toolkit/print_layout.h"
#include "toolkit/text.h"

namespace osv {
namespace {

// Every character half as wide as the font is high, bold ones a little wider.
TextMeasure FixedMeasure() {
  TextMeasure m;
  m.width = [](std::string_view text, bool bold) { return CharCount(std::string(text)) * (bold ? 0.55 : 0.5); };
  m.line_height = 1.2;
  return m;
}

using test_support::Page;

Sheet AccountSheet(int accounts) {
  Sheet sheet{AccountSheetHeaders()};
  for (int k = 1; k <= accounts; ++k) {
    const std::string n = std::to_string(k);
    sheet.push_back({n.size() < 2 ? "0" + n : n, n + "00,00", "", "", n + "0,00", n + "00,00", ""});
  }
  sheet.push_back({"Итог", "1,00", "2,00", "3,00", "4,00", "5,00", "6,00"});
  return sheet;
}

SheetCheck Check() { return {"СБ     = 20000,00", "СБ/2 = 10000,00", "7000,00", 20000, 7000}; }

std::vector<const PrintText*> Find(const PrintPage& page, const std::string& text) {
  std::vector<const PrintText*> found;
  for (const PrintText& t : page.texts)
    if (t.text == text) found.push_back(&t);
  return found;
}

// The first column's texts below the header row, page by page, in order.
std::vector<std::string> FirstColumn(const PrintLayout& layout, double first_column_right) {
  std::vector<std::string> rows;
  for (const PrintPage& page : layout.pages) {
    std::vector<const PrintText*> cells;
    for (const PrintText& t : page.texts)
      if (t.align == PrintAlign::kLeft && t.x + t.width <= first_column_right && t.y > 0 && !t.text.empty())
        cells.push_back(&t);
    std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->y < b->y; });
    for (auto* t : cells) rows.push_back(t->text);
  }
  return rows;
}

const PrintHeading kHeading{"урок.осв", "Оборотно-сальдовая ведомость", "23.12.2026"};

TEST(PrintLayout, LongSheetRepeatsHeadingsOnEveryPageAndKeepsEveryRowOnce) {
  const PrintLayout layout =
      LayoutPrintTable(SheetPrintTable(AccountSheet(99), nullptr, kHeading), Page(500, 400), FixedMeasure());
  ASSERT_GE(layout.pages.size(), 3u);
  for (std::size_t p = 0; p < layout.pages.size(); ++p) {
    const PrintPage& page = layout.pages[p];
    SCOPED_TRACE("page " + std::to_string(p + 1));
    for (const char* text : {"урок.осв", "Оборотно-сальдовая ведомость", "23.12.2026", "Сальдо начальное", "Обороты",
                             "Сальдо конечное", "Счет"})
      EXPECT_EQ(Find(page, text).size(), 1u) << text;
    EXPECT_EQ(Find(page, "Дебет").size(), 3u);
    EXPECT_EQ(Find(page, "Кредит").size(), 3u);
    EXPECT_EQ(Find(page, "Страница " + std::to_string(p + 1) + " из " + std::to_string(layout.pages.size())).size(),
              1u);
  }
  // The data rows, then "Итог", each once and in order across the pages.
  std::vector<std::string> expected;
  for (int k = 1; k <= 99; ++k) expected.push_back(k < 10 ? "0" + std::to_string(k) : std::to_string(k));
  expected.push_back("Итог");
  std::vector<std::string> rows;
  for (const std::string& text : FirstColumn(layout, 60))
    if (text != "Счет" && text != "урок.осв") rows.push_back(text);
  EXPECT_EQ(rows, expected);
  const auto totals = Find(layout.pages.back(), "Итог");
  ASSERT_EQ(totals.size(), 1u);
  EXPECT_TRUE(totals[0]->bold);
}

TEST(PrintLayout, EverythingStaysInsideThePrintableArea) {
  struct Case {
    const char* name;
    Sheet sheet;
    double width, height;
  };
  Sheet long_names{ObjectSheetHeaders()};
  long_names.push_back({std::string(400, 'x'), "1,00", "", "", "", "1,00", ""});
  long_names.push_back({"Итог", "1,00", "", "", "", "1,00", ""});
  const std::vector<Case> cases = {
      {"narrow page", AccountSheet(5), 200, 300},
      {"wide page", AccountSheet(5), 1000, 300},
      {"a name wider than any page", long_names, 300, 300},
      {"page of two rows", AccountSheet(10), 400, 90},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PrintLayout layout =
        LayoutPrintTable(SheetPrintTable(c.sheet, nullptr, kHeading), Page(c.width, c.height), FixedMeasure());
    ASSERT_FALSE(layout.pages.empty());
    for (const PrintPage& page : layout.pages) {
      for (const PrintText& t : page.texts) {
        EXPECT_GE(t.x, 0);
        EXPECT_LE(t.x + t.width, c.width + 1e-6) << t.text;
        EXPECT_LE(t.y + t.height, c.height + 1e-6) << t.text;
      }
      for (const PrintLine& l : page.lines) EXPECT_LE(std::max(l.x1, l.x2), c.width + 1e-6);
    }
  }
}

TEST(PrintLayout, WideTableGetsASmallerFontAndANarrowOneKeepsItsSize) {
  const Sheet sheet = AccountSheet(3);
  const PrintTable table = SheetPrintTable(sheet, nullptr, kHeading);
  EXPECT_DOUBLE_EQ(LayoutPrintTable(table, Page(1000, 500), FixedMeasure()).font_size, 9);
  const double small = LayoutPrintTable(table, Page(150, 500), FixedMeasure()).font_size;
  EXPECT_LT(small, 9);
  EXPECT_GE(small, 5);
}

TEST(PrintLayout, CheckPanelFollowsTheLastRowOrMovesWholeToTheNextPage) {
  const SheetCheck check = Check();
  const PrintTable table = SheetPrintTable(AccountSheet(12), &check, kHeading);
  const PrintTable& t = table;
  EXPECT_EQ(t.panel_title, "Проверка:");
  ASSERT_EQ(t.panel.size(), 3u);
  EXPECT_EQ(t.panel[0].first, "Общая сумма баланса (табл. 1):");
  EXPECT_EQ(t.panel[1].second, "СБ/2 = 10000,00");

  // One tall page holds everything; on a page that ends just below "Итог"
  // the panel goes to a page of its own, all four lines together.
  const PrintLayout tall = LayoutPrintTable(table, Page(500, 1000), FixedMeasure());
  ASSERT_EQ(tall.pages.size(), 1u);
  const double totals_y = Find(tall.pages[0], "Итог").at(0)->y;
  const auto title = Find(tall.pages[0], "Проверка:");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_GT(title[0]->y, totals_y);
  for (const char* text : {"СБ     = 20000,00", "СБ/2 = 10000,00", "7000,00"})
    EXPECT_GT(Find(tall.pages[0], text).at(0)->y, title[0]->y) << text;

  const double row = tall.pages[0].texts.back().height;
  const double page_height = totals_y + row * 3;  // the totals row, a little room, the footer
  const PrintLayout split = LayoutPrintTable(table, Page(500, page_height), FixedMeasure());
  ASSERT_EQ(split.pages.size(), 2u);
  EXPECT_EQ(Find(split.pages[0], "Итог").size(), 1u);
  EXPECT_TRUE(Find(split.pages[0], "Проверка:").empty());
  for (const char* text : {"Проверка:", "Общая сумма баланса (табл. 1):", "СБ     = 20000,00",
                           "Общая сумма хозяйственных операций (табл. 3):", "7000,00"})
    EXPECT_EQ(Find(split.pages[1], text).size(), 1u) << text;
  EXPECT_EQ(Find(split.pages[1], "Страница 2 из 2").size(), 1u);
}

TEST(PrintLayout, EmptySheetPrintsItsHeadingsAndTheEmptyTotalsRow) {
  Sheet sheet{AccountSheetHeaders(), std::vector<std::string>(kSheetColumns)};
  sheet.back()[0] = "Итог";
  const PrintLayout layout =
      LayoutPrintTable(SheetPrintTable(sheet, nullptr, kHeading), Page(500, 700), FixedMeasure());
  ASSERT_EQ(layout.pages.size(), 1u);
  EXPECT_EQ(Find(layout.pages[0], "Итог").size(), 1u);
  EXPECT_EQ(Find(layout.pages[0], "Сальдо конечное").size(), 1u);
  EXPECT_TRUE(Find(layout.pages[0], "Проверка:").empty());
}

TEST(PrintLayout, MoneyReadsFromTheRightAndNamesFromTheLeft) {
  const PrintLayout layout =
      LayoutPrintTable(SheetPrintTable(AccountSheet(3), nullptr, kHeading), Page(500, 700), FixedMeasure());
  EXPECT_EQ(Find(layout.pages[0], "300,00").at(0)->align, PrintAlign::kRight);
  EXPECT_EQ(Find(layout.pages[0], "03").at(0)->align, PrintAlign::kLeft);
}

}  // namespace
}  // namespace osv
