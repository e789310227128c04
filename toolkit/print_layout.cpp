#include "toolkit/print_layout.h"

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

TextExtents MeasureTexts(const PrintTable& table, const TextMeasure& measure) {
  const std::size_t columns = table.headers.size();
  TextExtents e{std::vector<double>(columns, 0), {}};
  for (std::size_t c = 0; c < columns; ++c) e.column[c] = TextWidth(measure, table.headers[c], true, 1);
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const bool bold = table.last_row_bold && r + 1 == table.rows.size();
    for (std::size_t c = 0; c < columns && c < table.rows[r].size(); ++c)
      if (!table.rows[r][c].empty()) e.column[c] = std::max(e.column[c], TextWidth(measure, table.rows[r][c], bold, 1));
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

class Pager {
 public:
  Pager(const PrintTable& table, const PageSetup& page, const Geometry& g, double panel_value_x)
      : table_(table), page_(page), g_(g), body_bottom_(page.height - g.row), panel_value_x_(panel_value_x) {}

  PrintLayout Run() {
    NewPage(true);
    for (std::size_t r = 0; r < table_.rows.size(); ++r) {
      // One row at least on every page, however small the page.
      if (y_ + g_.row > body_bottom_ && rows_on_page_ > 0) {
        CloseTable();
        NewPage(true);
      }
      Row(table_.rows[r], table_.last_row_bold && r + 1 == table_.rows.size());
    }
    CloseTable();
    Panel();
    Footers();
    layout_.font_size = g_.font;
    return std::move(layout_);
  }

 private:
  PrintPage& Page() { return layout_.pages.back(); }
  double Right() const { return g_.column_x.back(); }

  void Text(double x, double y, double width, std::string text, PrintAlign align, bool bold) {
    Page().texts.push_back(PrintText{x, y, width, g_.row, std::move(text), align, bold});
  }
  void Line(double x1, double y1, double x2, double y2) { Page().lines.push_back(PrintLine{x1, y1, x2, y2}); }
  void Cell(std::size_t c, double y, std::string text, PrintAlign align, bool bold) {
    const double left = g_.column_x[c], right = g_.column_x[c + 1];
    Text(left + g_.padding, y, std::max(0.0, right - left - 2 * g_.padding), std::move(text), align, bold);
  }

  void NewPage(bool with_table) {
    layout_.pages.emplace_back();
    y_ = AddPageHeading(Page(), table_.heading, std::max(Right(), page_.width), g_.row);
    rows_on_page_ = 0;
    table_open_ = with_table;
    if (with_table) Head();
  }

  // The group headings and the header row; rules between the columns of one
  // group stop below its heading.
  void Head() {
    table_top_ = y_;
    inner_from_.assign(g_.column_x.size(), y_);
    Line(0, y_, Right(), y_);
    std::vector<bool> grouped(table_.headers.size(), false);
    if (!table_.groups.empty()) {
      for (const PrintColumnGroup& group : table_.groups) {
        if (group.first < 0 || group.count < 1 ||
            static_cast<std::size_t>(group.first + group.count) >= g_.column_x.size())
          continue;
        const double left = g_.column_x[static_cast<std::size_t>(group.first)];
        const double right = g_.column_x[static_cast<std::size_t>(group.first + group.count)];
        Text(left + g_.padding, y_, right - left - 2 * g_.padding, group.text, PrintAlign::kCenter, true);
        Line(left, y_ + g_.row, right, y_ + g_.row);
        for (int c = group.first; c < group.first + group.count; ++c) {
          grouped[static_cast<std::size_t>(c)] = true;
          if (c > group.first) inner_from_[static_cast<std::size_t>(c)] = y_ + g_.row;
        }
      }
      y_ += g_.row;
    }
    const double head_top = table_top_;
    for (std::size_t c = 0; c < table_.headers.size(); ++c) {
      Cell(c, y_, table_.headers[c], PrintAlign::kCenter, true);
      // A header without a group heading stands in the middle of both lines.
      if (!grouped[c]) Page().texts.back().y = (head_top + y_) / 2;
    }
    y_ += g_.row;
    Line(0, y_, Right(), y_);
  }

  void Row(const std::vector<std::string>& cells, bool bold) {
    for (std::size_t c = 0; c < cells.size() && c < table_.headers.size(); ++c) {
      const bool right = c < table_.right_aligned.size() && table_.right_aligned[c];
      Cell(c, y_, cells[c], right ? PrintAlign::kRight : PrintAlign::kLeft, bold);
    }
    y_ += g_.row;
    Line(0, y_, Right(), y_);
    ++rows_on_page_;
  }

  void CloseTable() {
    if (!table_open_) return;
    for (std::size_t c = 0; c < g_.column_x.size(); ++c) {
      const bool outer = c == 0 || c + 1 == g_.column_x.size();
      // Headings without a group leave the rule through the group line.
      Line(g_.column_x[c], outer ? table_top_ : inner_from_[c], g_.column_x[c], y_);
    }
    table_open_ = false;
  }

  void Panel() {
    if (table_.panel.empty() && table_.panel_title.empty()) return;
    const double height = g_.row * (kBlockGap + 1 + static_cast<double>(table_.panel.size()));
    if (y_ + height > body_bottom_) {
      NewPage(false);
    } else {
      y_ += g_.row * kBlockGap;
    }
    if (!table_.panel_title.empty()) {
      Text(0, y_, Right(), table_.panel_title, PrintAlign::kLeft, true);
      y_ += g_.row;
    }
    for (const auto& [label, value] : table_.panel) {
      Text(0, y_, panel_value_x_, label, PrintAlign::kLeft, false);
      Text(panel_value_x_, y_, std::max(0.0, Right() - panel_value_x_), value, PrintAlign::kLeft, false);
      y_ += g_.row;
    }
  }

  void Footers() { AddPageNumbers(layout_, std::max(Right(), page_.width), page_.height, g_.row); }

  const PrintTable& table_;
  const PageSetup& page_;
  const Geometry& g_;
  const double body_bottom_;
  const double panel_value_x_;  // where the panel's values start
  PrintLayout layout_;
  double y_ = 0;
  double table_top_ = 0;
  std::vector<double> inner_from_;
  int rows_on_page_ = 0;
  bool table_open_ = false;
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
  const Geometry g = Fit(table, page, measure);
  double label_width = 0;
  for (const auto& [label, value] : table.panel)
    label_width = std::max(label_width, TextWidth(measure, label, false, g.font));
  return Pager(table, page, g, label_width + g.font).Run();
}

}  // namespace osv
