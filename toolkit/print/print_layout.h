// SPDX-License-Identifier: GPL-3.0-or-later
// Printed tables laid out on pages: where every text and rule goes, in
// points from the top left corner of the printable area. Plain arithmetic:
// the printing side measures texts with its real font and paints the result.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace osv {

enum class PrintAlign { kLeft, kCenter, kRight };

struct PrintText {
  double x = 0, y = 0, width = 0, height = 0;
  std::string text;
  PrintAlign align = PrintAlign::kLeft;
  bool bold = false;
};

struct PrintLine {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct PrintPage {
  std::vector<PrintText> texts;
  std::vector<PrintLine> lines;
};

struct PrintLayout {
  double font_size = 0;  // points; the same for every text of every page
  std::vector<PrintPage> pages;
};

// Text widths and the line height of the printing font at a size of 1 point;
// at other sizes they scale in proportion.
struct TextMeasure {
  std::function<double(std::string_view text, bool bold)> width;
  double line_height = 1.2;
};

struct PageSetup {
  double width = 0, height = 0;  // the printable area, points
  double font_size = 9;
  // A table too wide at this size has its widest column cut instead.
  double min_font_size = 5;
};

// Page header and footer texts. The footer numbers the pages.
struct PrintHeading {
  std::string left;    // the document's file name
  std::string centre;  // what is printed
  std::string right;   // the date
};

// A heading over the columns first .. first+count-1, in one line above the
// header row.
struct PrintColumnGroup {
  int first = 0;
  int count = 1;
  std::string text;
};

struct PrintTable {
  PrintHeading heading;
  std::vector<PrintColumnGroup> groups;
  std::vector<std::string> headers;
  std::vector<std::vector<std::string>> rows;
  // Instead of `rows`, when given: the data rows read where they stand, so
  // that a long table is not copied to be printed. A cell is read again for
  // each page that shows it; the texts must stay as they are, and alive, as
  // long as the pages are made.
  std::size_t row_count = 0;
  std::function<std::string_view(std::size_t row, std::size_t column)> cell;
  std::vector<bool> right_aligned;  // per column, for the data rows
  bool last_row_bold = false;
  // Printed after the last row, kept together on one page: a title line, then
  // one line per label and value.
  std::string panel_title;
  std::vector<std::pair<std::string, std::string>> panel;
};

// The height of a table row or text line at `font_size`.
double PrintRowHeight(const TextMeasure& measure, double font_size);
// Starts `page` with the page header: the file name on the left, the title in
// the middle, the date on the right, a rule below. Returns where the page's
// content may start.
double AddPageHeading(PrintPage& page, const PrintHeading& heading, double width, double row_height);
// "Страница N из M" at the foot of every page; the content ends a row above.
void AddPageNumbers(PrintLayout& layout, double width, double height, double row_height);

// Pages of the table: it fits the page width (the font made smaller when
// needed), every page repeats the page header, the group headings and the
// header row, and the footer reads "Страница N из M".
PrintLayout LayoutPrintTable(const PrintTable& table, const PageSetup& page, const TextMeasure& measure);

// Pages made one at a time, when asked for: a preview shows the first of a
// long table at once and holds only those on screen.
class PrintPages {
 public:
  virtual ~PrintPages() = default;
  virtual std::size_t Count() const = 0;
  // Points; the same for every text of every page.
  virtual double FontSize() const = 0;
  virtual PrintPage Page(std::size_t index) const = 0;
};

// The pages of LayoutPrintTable, each made when asked for. Only the column
// widths come from a pass over every cell; every page holds the same number
// of rows, so any page is made without the ones before it.
std::unique_ptr<PrintPages> PageTable(PrintTable table, const PageSetup& page, const TextMeasure& measure);

// Pages laid out beforehand, handed out one by one.
std::unique_ptr<PrintPages> LaidOutPages(PrintLayout layout);

}  // namespace osv
