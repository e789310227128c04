// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/print/print_layout.h"

#include <algorithm>
#include <cstddef>

namespace osv {
namespace {

// Proportions of the font size.
constexpr double kCellPadding = 0.4;  // left and right inside a cell
constexpr double kRowLeading = 0.45;  // added to the line height in a row
constexpr double kBlockGap = 0.8;     // between the page header, table and panel, in rows

struct Geometry {
  double font = 0;
  double row = 0;  // height of a table row or a text line
  double padding = 0;
  std::vector<double> column_x;  // left edges, and the right edge last
};

double TextWidth(const TextMeasure& measure, std::string_view text, bool bold, double font) {
  return measure.width ? measure.width(text, bold) * font : 0;
}

// The widest text of each column at a size of 1 point, the padding left out:
// every width is in proportion to the font size, so one pass over the cells
// serves every size tried.
struct TextExtents {
  std::vector<double> column;
  std::vector<double> group;
};

// The data rows, held or read where they stand.
std::size_t RowCount(const PrintTable& table) { return table.cell ? table.row_count : table.rows.size(); }

// Cells of a held row beyond its end are not printed at all.
std::size_t ColumnsOf(const PrintTable& table, std::size_t row) {
  const std::size_t columns = table.headers.size();
  return table.cell ? columns : std::min(columns, table.rows[row].size());
}

std::string_view CellOf(const PrintTable& table, std::size_t row, std::size_t column) {
  return table.cell ? table.cell(row, column) : std::string_view(table.rows[row][column]);
}

TextExtents MeasureTexts(const PrintTable& table, const TextMeasure& measure) {
  const std::size_t columns = table.headers.size();
  TextExtents e{std::vector<double>(columns, 0), {}};
  for (std::size_t c = 0; c < columns; ++c) e.column[c] = TextWidth(measure, table.headers[c], true, 1);
  const std::size_t rows = RowCount(table);
  for (std::size_t r = 0; r < rows; ++r) {
    const bool bold = table.last_row_bold && r + 1 == rows;
    for (std::size_t c = 0, n = ColumnsOf(table, r); c < n; ++c) {
      const std::string_view text = CellOf(table, r, c);
      if (!text.empty()) e.column[c] = std::max(e.column[c], TextWidth(measure, text, bold, 1));
    }
  }
  for (const PrintColumnGroup& group : table.groups) e.group.push_back(TextWidth(measure, group.text, true, 1));
  return e;
}

std::vector<double> NaturalWidths(const PrintTable& table, const TextExtents& extents, double font) {
  const std::size_t columns = table.headers.size();
  const double padding = 2 * kCellPadding * font;
  std::vector<double> width(columns);
  for (std::size_t c = 0; c < columns; ++c) width[c] = extents.column[c] * font + padding;
  // A group heading wider than its columns widens them alike.
  for (std::size_t g = 0; g < table.groups.size(); ++g) {
    const PrintColumnGroup& group = table.groups[g];
    if (group.first < 0 || group.count < 1 || static_cast<std::size_t>(group.first + group.count) > columns) continue;
    double have = 0;
    for (int c = group.first; c < group.first + group.count; ++c) have += width[static_cast<std::size_t>(c)];
    const double need = extents.group[g] * font + padding;
    if (need > have)
      for (int c = group.first; c < group.first + group.count; ++c)
        width[static_cast<std::size_t>(c)] += (need - have) / group.count;
  }
  return width;
}

double Sum(const std::vector<double>& values) {
  double total = 0;
  for (const double v : values) total += v;
  return total;
}

Geometry Fit(const PrintTable& table, const PageSetup& page, const TextMeasure& measure) {
  Geometry g;
  g.font = page.font_size;
  const TextExtents extents = MeasureTexts(table, measure);
  std::vector<double> width = NaturalWidths(table, extents, g.font);
  const double natural = Sum(width);
  if (natural > page.width && natural > 0) {
    // Every width is in proportion to the font size.
    g.font = std::max(page.min_font_size, page.font_size * page.width / natural);
    width = NaturalWidths(table, extents, g.font);
  }
  double total = Sum(width);
  if (total > page.width && !width.empty()) {
    // Still too wide at the smallest size: the widest column gives way.
    auto widest = std::max_element(width.begin(), width.end());
    *widest = std::max(2 * kCellPadding * g.font, *widest - (total - page.width));
    total = Sum(width);
  }
  if (total < page.width && total > 0)
    for (double& w : width) w *= page.width / total;
  g.row = PrintRowHeight(measure, g.font);
  g.padding = kCellPadding * g.font;
  g.column_x.push_back(0);
  for (const double w : width) g.column_x.push_back(g.column_x.back() + w);
  return g;
}

// Writes one page at a time. Every page of the table starts its rows at the
// same height and holds as many as fit, so where a row goes follows from its
// number alone; the heights are summed row by row, as on the page itself, so
// that no rounding moves a break.
class Pager {
 public:
  Pager(const PrintTable& table, const PageSetup& page, const TextMeasure& measure)
      : table_(table), page_(page), g_(Fit(table, page, measure)), body_bottom_(page.height - g_.row) {
    double label_width = 0;
    for (const auto& [label, value] : table_.panel)
      label_width = std::max(label_width, TextWidth(measure, label, false, g_.font));
    panel_value_x_ = label_width + g_.font;

    PrintPage scratch;
    Start(scratch, true);
    rows_top_ = y_;
    const std::size_t rows = RowCount(table_);
    // One row at least on every page, however small the page.
    double y = rows_top_;
    for (rows_per_page_ = 0; rows_per_page_ < std::max<std::size_t>(rows, 1); ++rows_per_page_) {
      if (y + g_.row > body_bottom_ && rows_per_page_ > 0) break;
      y += g_.row;
    }
    table_pages_ = rows == 0 ? 1 : (rows + rows_per_page_ - 1) / rows_per_page_;
    const std::size_t last_rows = rows - (table_pages_ - 1) * rows_per_page_;
    double end = rows_top_;
    for (std::size_t r = 0; r < last_rows; ++r) end += g_.row;
    panel_apart_ = HasPanel() && end + PanelHeight() > body_bottom_;
  }

  std::size_t Count() const { return table_pages_ + (panel_apart_ ? 1 : 0); }
  double FontSize() const { return g_.font; }

  PrintPage Page(std::size_t index) {
    PrintPage page;
    if (index < table_pages_) {
      Start(page, true);
      const std::size_t first = index * rows_per_page_;
      const std::size_t end = std::min(RowCount(table_), first + rows_per_page_);
      for (std::size_t r = first; r < end; ++r) Row(page, r);
      CloseTable(page);
      if (index + 1 == table_pages_ && HasPanel() && !panel_apart_) {
        y_ += g_.row * kBlockGap;
        Panel(page);
      }
    } else if (index == table_pages_ && panel_apart_) {
      Start(page, false);
      Panel(page);
    } else {
      return page;
    }
    page.texts.push_back(PrintText{0, page_.height - g_.row, Width(), g_.row,
                                   "Страница " + std::to_string(index + 1) + " из " + std::to_string(Count()),
                                   PrintAlign::kRight, false});
    return page;
  }

 private:
  double Right() const { return g_.column_x.back(); }
  double Width() const { return std::max(Right(), page_.width); }
  bool HasPanel() const { return !table_.panel.empty() || !table_.panel_title.empty(); }
  double PanelHeight() const { return g_.row * (kBlockGap + 1 + static_cast<double>(table_.panel.size())); }

  void Text(PrintPage& page, double x, double y, double width, std::string text, PrintAlign align, bool bold) {
    page.texts.push_back(PrintText{x, y, width, g_.row, std::move(text), align, bold});
  }
  void Line(PrintPage& page, double x1, double y1, double x2, double y2) {
    page.lines.push_back(PrintLine{x1, y1, x2, y2});
  }
  void Cell(PrintPage& page, std::size_t c, double y, std::string text, PrintAlign align, bool bold) {
    const double left = g_.column_x[c], right = g_.column_x[c + 1];
    Text(page, left + g_.padding, y, std::max(0.0, right - left - 2 * g_.padding), std::move(text), align, bold);
  }

  void Start(PrintPage& page, bool with_table) {
    y_ = AddPageHeading(page, table_.heading, Width(), g_.row);
    table_open_ = with_table;
    if (with_table) Head(page);
  }

  // The group headings and the header row; rules between the columns of one
  // group stop below its heading.
  void Head(PrintPage& page) {
    table_top_ = y_;
    inner_from_.assign(g_.column_x.size(), y_);
    Line(page, 0, y_, Right(), y_);
    std::vector<bool> grouped(table_.headers.size(), false);
    if (!table_.groups.empty()) {
      for (const PrintColumnGroup& group : table_.groups) {
        if (group.first < 0 || group.count < 1 ||
            static_cast<std::size_t>(group.first + group.count) >= g_.column_x.size())
          continue;
        const double left = g_.column_x[static_cast<std::size_t>(group.first)];
        const double right = g_.column_x[static_cast<std::size_t>(group.first + group.count)];
        Text(page, left + g_.padding, y_, right - left - 2 * g_.padding, group.text, PrintAlign::kCenter, true);
        Line(page, left, y_ + g_.row, right, y_ + g_.row);
        for (int c = group.first; c < group.first + group.count; ++c) {
          grouped[static_cast<std::size_t>(c)] = true;
          if (c > group.first) inner_from_[static_cast<std::size_t>(c)] = y_ + g_.row;
        }
      }
      y_ += g_.row;
    }
    const double head_top = table_top_;
    for (std::size_t c = 0; c < table_.headers.size(); ++c) {
      Cell(page, c, y_, table_.headers[c], PrintAlign::kCenter, true);
      // A header without a group heading stands in the middle of both lines.
      if (!grouped[c]) page.texts.back().y = (head_top + y_) / 2;
    }
    y_ += g_.row;
    Line(page, 0, y_, Right(), y_);
  }

  void Row(PrintPage& page, std::size_t r) {
    const bool bold = table_.last_row_bold && r + 1 == RowCount(table_);
    for (std::size_t c = 0, n = ColumnsOf(table_, r); c < n; ++c) {
      const bool right = c < table_.right_aligned.size() && table_.right_aligned[c];
      Cell(page, c, y_, std::string(CellOf(table_, r, c)), right ? PrintAlign::kRight : PrintAlign::kLeft, bold);
    }
    y_ += g_.row;
    Line(page, 0, y_, Right(), y_);
  }

  void CloseTable(PrintPage& page) {
    if (!table_open_) return;
    for (std::size_t c = 0; c < g_.column_x.size(); ++c) {
      const bool outer = c == 0 || c + 1 == g_.column_x.size();
      // Headings without a group leave the rule through the group line.
      Line(page, g_.column_x[c], outer ? table_top_ : inner_from_[c], g_.column_x[c], y_);
    }
    table_open_ = false;
  }

  void Panel(PrintPage& page) {
    if (!table_.panel_title.empty()) {
      Text(page, 0, y_, Right(), table_.panel_title, PrintAlign::kLeft, true);
      y_ += g_.row;
    }
    for (const auto& [label, value] : table_.panel) {
      Text(page, 0, y_, panel_value_x_, label, PrintAlign::kLeft, false);
      Text(page, panel_value_x_, y_, std::max(0.0, Right() - panel_value_x_), value, PrintAlign::kLeft, false);
      y_ += g_.row;
    }
  }

  const PrintTable& table_;
  const PageSetup page_;
  const Geometry g_;
  const double body_bottom_;
  double panel_value_x_ = 0;  // where the panel's values start
  double rows_top_ = 0;
  std::size_t rows_per_page_ = 1;
  std::size_t table_pages_ = 1;
  bool panel_apart_ = false;  // the panel does not fit under the last row
  // The page being written.
  double y_ = 0;
  double table_top_ = 0;
  std::vector<double> inner_from_;
  bool table_open_ = false;
};

class TablePages final : public PrintPages {
 public:
  TablePages(PrintTable table, const PageSetup& page, const TextMeasure& measure)
      : table_(std::move(table)), pager_(table_, page, measure) {}
  std::size_t Count() const override { return pager_.Count(); }
  double FontSize() const override { return pager_.FontSize(); }
  // A page is written by a pager of its own state; the layout stays as it is.
  PrintPage Page(std::size_t index) const override { return Pager(pager_).Page(index); }

 private:
  PrintTable table_;
  Pager pager_;
};

class HeldPages final : public PrintPages {
 public:
  explicit HeldPages(PrintLayout layout) : layout_(std::move(layout)) {}
  std::size_t Count() const override { return layout_.pages.size(); }
  double FontSize() const override { return layout_.font_size; }
  PrintPage Page(std::size_t index) const override {
    return index < layout_.pages.size() ? layout_.pages[index] : PrintPage{};
  }

 private:
  PrintLayout layout_;
};

}  // namespace

double PrintRowHeight(const TextMeasure& measure, double font_size) {
  return (measure.line_height + kRowLeading) * font_size;
}

double AddPageHeading(PrintPage& page, const PrintHeading& heading, double width, double row_height) {
  page.texts.push_back(PrintText{0, 0, width, row_height, heading.left, PrintAlign::kLeft, false});
  page.texts.push_back(PrintText{0, 0, width, row_height, heading.centre, PrintAlign::kCenter, true});
  page.texts.push_back(PrintText{0, 0, width, row_height, heading.right, PrintAlign::kRight, false});
  page.lines.push_back(PrintLine{0, row_height, width, row_height});
  return row_height * (1 + kBlockGap);
}

void AddPageNumbers(PrintLayout& layout, double width, double height, double row_height) {
  const std::size_t count = layout.pages.size();
  for (std::size_t p = 0; p < count; ++p)
    layout.pages[p].texts.push_back(PrintText{0, height - row_height, width, row_height,
                                              "Страница " + std::to_string(p + 1) + " из " + std::to_string(count),
                                              PrintAlign::kRight, false});
}

PrintLayout LayoutPrintTable(const PrintTable& table, const PageSetup& page, const TextMeasure& measure) {
  Pager pager(table, page, measure);
  PrintLayout layout;
  layout.font_size = pager.FontSize();
  const std::size_t count = pager.Count();
  layout.pages.reserve(count);
  for (std::size_t p = 0; p < count; ++p) layout.pages.push_back(pager.Page(p));
  return layout;
}

std::unique_ptr<PrintPages> PageTable(PrintTable table, const PageSetup& page, const TextMeasure& measure) {
  return std::make_unique<TablePages>(std::move(table), page, measure);
}

std::unique_ptr<PrintPages> LaidOutPages(PrintLayout layout) { return std::make_unique<HeldPages>(std::move(layout)); }

}  // namespace osv
