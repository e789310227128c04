// SPDX-License-Identifier: GPL-3.0-or-later
// Printed tables on pages: what each page repeats, where the rows and the
// check panel go, and that everything stays inside the printable area.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sheet/sheet_print.h"
#include "tests/page_setup.h"
#include "toolkit/print/print_layout.h"
#include "toolkit/text/text.h"

namespace osv {
namespace {

// Every character half as wide as the font is high, bold ones a little wider.
TextMeasure FixedMeasure() {
  // Widths and line height are multiples of the font size, so no real font is needed: "Итог" at
  // size 9 is 4 * 0.5 * 9 = 18 wide, or 19.8 in bold.
  TextMeasure m;
  m.width = [](std::string_view text, bool bold) { return CharCount(std::string(text)) * (bold ? 0.55 : 0.5); };
  m.line_height = 1.2;
  return m;
}

using test_support::Page;

// The header row, one row for each account, then the totals row. Account 3 becomes "03", "300,00",
// "", "", "30,00", "300,00", "". The totals are fixed texts, not sums, and with 0 accounts they
// are the only row below the headers.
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

// Matches the whole text, so "1" does not find "10". The pointers lead into the page's own texts,
// so the page must outlive the result and stay unchanged.
std::vector<const PrintText*> Find(const PrintPage& page, const std::string& text) {
  std::vector<const PrintText*> found;
  for (const PrintText& t : page.texts)
    if (t.text == text) found.push_back(&t);
  return found;
}

// The first column's texts below the header row, page by page, in order.
std::vector<std::string> FirstColumn(const PrintLayout& layout, double first_column_right) {
  // A text belongs to the first column when it is left-aligned and its right edge is within the
  // given limit. Height is checked only by y > 0, so repeated headings can come through as well,
  // and the caller has to drop them.
  std::vector<std::string> rows;
  for (const PrintPage& page : layout.pages) {
    std::vector<const PrintText*> cells;
    for (const PrintText& t : page.texts)
      if (t.align == PrintAlign::kLeft && t.x + t.width <= first_column_right && t.y > 0 && !t.text.empty())
        cells.push_back(&t);
    // Sorted by height so that the result does not depend on the order in which the layout stored
    // the texts.
    std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->y < b->y; });
    for (auto* t : cells) rows.push_back(t->text);
  }
  return rows;
}

const PrintHeading kHeading{"урок.осв", "Оборотно-сальдовая ведомость", "23.12.2026"};

TEST(PrintLayout, LongSheetRepeatsHeadingsOnEveryPageAndKeepsEveryRowOnce) {
  const PrintLayout layout =
      LayoutPrintTable(SheetPrintTable(AccountSheet(99), nullptr, kHeading), Page(500, 400), FixedMeasure());
  // At least three pages give a first, a middle and a last one to check.
  ASSERT_GE(layout.pages.size(), 3u);
  for (std::size_t p = 0; p < layout.pages.size(); ++p) {
    const PrintPage& page = layout.pages[p];
    SCOPED_TRACE("page " + std::to_string(p + 1));
    for (const char* text : {"урок.осв", "Оборотно-сальдовая ведомость", "23.12.2026", "Сальдо начальное", "Обороты",
                             "Сальдо конечное", "Счет"})
      EXPECT_EQ(Find(page, text).size(), 1u) << text;
    // "Дебет" and "Кредит" stand once under each of the three groups: opening balance, turnover
    // and closing balance.
    EXPECT_EQ(Find(page, "Дебет").size(), 3u);
    EXPECT_EQ(Find(page, "Кредит").size(), 3u);
    EXPECT_EQ(Find(page, "Страница " + std::to_string(p + 1) + " из " + std::to_string(layout.pages.size())).size(),
              1u);
  }
  // The data rows, then "Итог", each once and in order across the pages.
  std::vector<std::string> expected;
  // Numbers below ten are padded as AccountSheet pads them. With "Итог" this makes 100 entries,
  // and a row lost, repeated or moved at a page break makes the lists differ.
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
  // At size 9 this name would be 400 * 0.5 * 9 = 1800 wide and at size 5 still 1000, so a smaller
  // font alone cannot bring it within a 300 wide page.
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
    // Without a page the loops below would check nothing and the test would pass.
    ASSERT_FALSE(layout.pages.empty());
    for (const PrintPage& page : layout.pages) {
      for (const PrintText& t : page.texts) {
        EXPECT_GE(t.x, 0);
        // The small allowance takes up floating-point rounding when a column ends exactly at the
        // page edge.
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
  // Size 9 is kept while the table fits the width. At 150 it has to shrink, but not below 5, where
  // the text would stop being readable.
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
  // The at(0) call throws when the text is missing, which fails the test instead of reading past
  // the end of an empty vector.
  const double totals_y = Find(tall.pages[0], "Итог").at(0)->y;
  const auto title = Find(tall.pages[0], "Проверка:");
  ASSERT_EQ(title.size(), 1u);
  EXPECT_GT(title[0]->y, totals_y);
  for (const char* text : {"СБ     = 20000,00", "СБ/2 = 10000,00", "7000,00"})
    EXPECT_GT(Find(tall.pages[0], text).at(0)->y, title[0]->y) << text;

  const double row = tall.pages[0].texts.back().height;
  // Measured from the top of the totals row: that row takes one of the three heights, and the two
  // left are too few for the four panel lines. A larger factor could let the panel fit and the
  // split would no longer be tested.
  const double page_height = totals_y + row * 3;  // the totals row, a little room, the footer
  const PrintLayout split = LayoutPrintTable(table, Page(500, page_height), FixedMeasure());
  ASSERT_EQ(split.pages.size(), 2u);
  EXPECT_EQ(Find(split.pages[0], "Итог").size(), 1u);
  EXPECT_TRUE(Find(split.pages[0], "Проверка:").empty());
  for (const char* text : {"Проверка:", "Общая сумма баланса (табл. 1):", "СБ     = 20000,00",
                           "Общая сумма хозяйственных операций (табл. 3):", "7000,00"})
    EXPECT_EQ(Find(split.pages[1], text).size(), 1u) << text;
  // The page that holds only the panel is numbered and counted like the others.
  EXPECT_EQ(Find(split.pages[1], "Страница 2 из 2").size(), 1u);
}

TEST(PrintLayout, EmptySheetPrintsItsHeadingsAndTheEmptyTotalsRow) {
  // The header row and one row of empty cells, with only its first cell filled in below: a sheet
  // without a single account.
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
  // Account 3 has "300,00" in two of its money columns, and the first one found will do.
  EXPECT_EQ(Find(layout.pages[0], "300,00").at(0)->align, PrintAlign::kRight);
  EXPECT_EQ(Find(layout.pages[0], "03").at(0)->align, PrintAlign::kLeft);
}

// ---- pages made when asked for ----

bool SamePage(const PrintPage& a, const PrintPage& b) {
  // Sizes are compared first so that indexing b by a's count stays in range. Coordinates are
  // compared exactly, without an allowance, so both ways of making a page must do the same
  // arithmetic, and the order of texts and lines counts too.
  if (a.texts.size() != b.texts.size() || a.lines.size() != b.lines.size()) return false;
  for (std::size_t i = 0; i < a.texts.size(); ++i) {
    const PrintText &x = a.texts[i], &y = b.texts[i];
    if (x.x != y.x || x.y != y.y || x.width != y.width || x.height != y.height || x.text != y.text ||
        x.align != y.align || x.bold != y.bold)
      return false;
  }
  for (std::size_t i = 0; i < a.lines.size(); ++i) {
    const PrintLine &x = a.lines[i], &y = b.lines[i];
    if (x.x1 != y.x1 || x.y1 != y.y1 || x.x2 != y.x2 || x.y2 != y.y2) return false;
  }
  return true;
}

// The same table with its rows read where they stand instead of held.
PrintTable ReadInPlace(const PrintTable& held) {
  // The copy gives up its rows and gets a row count and a cell reader instead. The reader keeps a
  // reference to the held table and returns views of its strings, so that table must outlive the
  // copy.
  PrintTable table = held;
  table.rows.clear();
  table.row_count = held.rows.size();
  table.cell = [&held](std::size_t row, std::size_t column) {
    const auto& cells = held.rows[row];
    // A row may have fewer cells than the table has columns; the missing ones read as empty.
    return column < cells.size() ? std::string_view(cells[column]) : std::string_view();
  };
  return table;
}

// Asked for in any order, one at a time, the pages are those laid out
// together: where the rows break, where the panel goes and what the footers
// count, for rows held or read in place.
TEST(PrintPages, EachPageAsTheWholeLayoutHasIt) {
  const SheetCheck check = Check();
  // With 0 accounts the totals row stands alone, and the heights run from a page of very few rows
  // to a tall one, so the rows and the panel meet the page end at different places.
  for (const int accounts : {0, 1, 12, 77})
    for (const double height : {90.0, 200.0, 333.3, 1000.0}) {
      SCOPED_TRACE(std::to_string(accounts) + " accounts, page " + std::to_string(height));
      const PrintTable held = SheetPrintTable(AccountSheet(accounts), &check, kHeading);
      const PrintLayout whole = LayoutPrintTable(held, Page(500, height), FixedMeasure());
      for (const PrintTable& table : {held, ReadInPlace(held)}) {
        const auto pages = PageTable(table, Page(500, height), FixedMeasure());
        ASSERT_EQ(pages->Count(), whole.pages.size());
        EXPECT_EQ(pages->FontSize(), whole.font_size);
        // Pages are asked for from the last to the first, so none can rely on an earlier one
        // having been made. The decrement sits in the condition because the index is unsigned:
        // with 3 pages it visits 2, 1, 0.
        for (std::size_t p = pages->Count(); p-- > 0;) EXPECT_TRUE(SamePage(pages->Page(p), whole.pages[p])) << p;
      }
    }
}

// A page of a long table reads only its own rows: the first page of
// 200 000 rows is there without the other 4 000 pages.
TEST(PrintPages, APageOfALongTableReadsOnlyItsRows) {
  constexpr std::size_t kRows = 200000;
  std::size_t reads = 0;
  PrintTable table;
  table.headers = {"№", "Содержание операции", "Сумма"};
  table.row_count = kRows;
  std::string text;
  // Each call overwrites the one shared string, so a view is good only until the next call and the
  // layout must finish with a cell before it reads another. The return type is spelled out because
  // a deduced one would be a std::string copy, and a view of that temporary would dangle.
  table.cell = [&](std::size_t row, std::size_t column) -> std::string_view {
    ++reads;
    text = column == 0 ? std::to_string(row + 1) : column == 1 ? "Операция" : "100,00";
    return text;
  };
  const auto pages = PageTable(table, Page(500, 700), FixedMeasure());
  const std::size_t measured = reads;
  // Measuring happens inside PageTable, before a page is asked for: 200000 * 3 = 600000 reads. The
  // counter is then reset so that it shows the reads of a single page.
  EXPECT_EQ(measured, kRows * 3) << "each cell measured once";
  reads = 0;
  const PrintPage first = pages->Page(0);
  // Three reads make a row, so this is the number of rows on the first page.
  const std::size_t per_page = reads / 3;
  ASSERT_GT(per_page, 10u);
  // Division rounded up, as a partly filled last page still counts. With 49 rows a page it would
  // be 200048 / 49 = 4082 pages, the last one holding 31 rows.
  EXPECT_EQ(pages->Count(), (kRows + per_page - 1) / per_page);
  reads = 0;
  const PrintPage last = pages->Page(pages->Count() - 1);
  // At most a full page's reads, since the last page may hold fewer rows; reading through the rows
  // before it would go far over this limit.
  EXPECT_LE(reads, per_page * 3);
  EXPECT_EQ(Find(last, std::to_string(kRows)).size(), 1u);
  EXPECT_EQ(Find(last, "Страница " + std::to_string(pages->Count()) + " из " + std::to_string(pages->Count())).size(),
            1u);
  EXPECT_EQ(Find(first, "1").size(), 1u);
}

}  // namespace
}  // namespace osv
