// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/taccount_print.h"

#include <algorithm>
#include <cmath>

#include "accounts/diagram.h"

namespace osv {
namespace {

// The screen diagram's measures beyond what the drawing itself gives, in its pixels.
constexpr double kStep = 220;  // from one diagram's left edge to the next
constexpr double kGap = 8;     // between rows
constexpr int kLine = 16;      // one line of text: the header, the openings, a posting
constexpr int kRuleX = 109;    // the middle rule
constexpr int kCreditLabelX = 175;
constexpr double kPointsPerPixel = 0.75;  // a 96 dpi screen
constexpr double kScreenFont = 8;         // points

// Lines below the header: the openings, then one per posting of the longer
// side (one at least). The closing part follows them.
int BodyLines(const TAccountPicture& p) { return (DiagramHeight(p.debit, p.credit) - 85) / kLine + 2; }
int ClosingTop(int lines) { return kLine * (1 + lines); }

// How far a text may run: to the middle rule on the debit side, to the edge
// on the credit side; the header stops where "Кредит" begins.
double TextRoom(const DiagramItem& item, int header_x) {
  if (item.y == 0) {
    if (item.x == 0) return std::min(header_x, kRuleX);
    if (item.x >= kCreditLabelX) return kDiagramWidth - item.x;
    return kCreditLabelX - item.x;
  }
  return (item.x < kRuleX ? kRuleX : kDiagramWidth) - item.x;
}

class Pager {
 public:
  Pager(const PrintHeading& heading, const PageSetup& page, double scale, double row)
      : heading_(heading), page_(page), s_(scale), row_(row), bottom_(page.height - row) {}

  PrintLayout Run(const std::vector<TAccountPicture>& pictures, double font) {
    NewPage();
    const int per_row = std::max(1, static_cast<int>(std::floor((page_.width / s_ + kGap) / kStep)));
    for (std::size_t first = 0; first < pictures.size(); first += static_cast<std::size_t>(per_row)) {
      const std::size_t end = std::min(pictures.size(), first + static_cast<std::size_t>(per_row));
      double tallest = 0;
      for (std::size_t i = first; i < end; ++i)
        tallest = std::max(tallest, double(DiagramHeight(pictures[i].debit, pictures[i].credit)));
      if (y_ + tallest * s_ > bottom_ && !page_empty_) NewPage();
      if (y_ + tallest * s_ <= bottom_) {
        for (std::size_t i = first; i < end; ++i) Piece(pictures[i], i - first, 0, BodyLines(pictures[i]), true);
        y_ += (tallest + kGap) * s_;
      } else {
        Continued(pictures, first, end);
      }
    }
    AddPageNumbers(layout_, page_.width, page_.height, row_);
    layout_.font_size = font;
    return std::move(layout_);
  }

 private:
  void NewPage() {
    layout_.pages.emplace_back();
    y_ = AddPageHeading(layout_.pages.back(), heading_, page_.width, row_);
    page_empty_ = true;
  }

  // A row with a diagram taller than a page: page by page, each diagram shows
  // the lines that fit under its repeated header, the turnovers and closings
  // on the page its last line is on.
  void Continued(const std::vector<TAccountPicture>& pictures, std::size_t first, std::size_t end) {
    std::vector<int> next(end - first, 0);
    std::vector<bool> done(end - first, false);
    for (;;) {
      const double room = (bottom_ - y_) / s_;
      double used = 0;
      for (std::size_t i = first; i < end; ++i) {
        const std::size_t j = i - first;
        if (done[j]) continue;
        const int lines = BodyLines(pictures[i]);
        const int fit = std::max(0, static_cast<int>(std::floor((room - kLine) / kLine)));
        int to = std::min(lines, next[j] + fit);
        const double closing = DiagramHeight(pictures[i].debit, pictures[i].credit) - ClosingTop(lines);
        bool closes = to == lines && kLine * (to - next[j]) + kLine + closing <= room;
        if (to == lines && !closes) to = std::max(next[j], lines - 1);
        // However small the page, every page moves a diagram on.
        if (to == next[j] && !closes) {
          if (to < lines)
            ++to;
          else
            closes = true;
        }
        used = std::max(used, Piece(pictures[i], j, next[j], to, closes));
        next[j] = to;
        done[j] = closes;
      }
      if (std::all_of(done.begin(), done.end(), [](bool d) { return d; })) {
        y_ += (used + kGap) * s_;
        return;
      }
      NewPage();
    }
  }

  // The elements of the diagram's rows [top, bottom) at (x, y), moved up by `shift`; rules cut to the rows.
  void Band(const TAccountPicture& p, int top, int bottom, double x, double y, int shift) {
    const int header_x = static_cast<int>(p.header_x);
    PrintPage& page = layout_.pages.back();
    for (const DiagramItem& item : DrawTAccount(p.header, header_x, p.debit, p.credit, top, bottom, 1)) {
      if (item.kind == DiagramItem::kText) {
        if (item.y < top || item.y >= bottom || item.text.empty()) continue;
        page.texts.push_back(PrintText{(x + item.x) * s_, (y + item.y - shift) * s_,
                                       std::max(0.0, TextRoom(item, header_x)) * s_, kLine * s_, item.text,
                                       PrintAlign::kLeft, false});
        continue;
      }
      const double y1 = std::clamp(item.y, top, bottom), y2 = std::clamp(item.y2, top, bottom);
      // The rules end at the picture's edge, as on screen.
      const double x1 = std::min(item.x, kDiagramWidth), x2 = std::min(item.x2, kDiagramWidth);
      if (x1 == x2 && y1 == y2) continue;
      page.lines.push_back(PrintLine{(x + x1) * s_, (y + y1 - shift) * s_, (x + x2) * s_, (y + y2 - shift) * s_});
    }
  }

  // Body lines [from, to) of diagram `column` of the row under its header,
  // and its closing part when `closes`. Returns the piece's height in pixels.
  double Piece(const TAccountPicture& p, std::size_t column, int from, int to, bool closes) {
    page_empty_ = false;
    const double x = kStep * static_cast<double>(column), y = y_ / s_;
    const int shift = kLine * from;
    Band(p, 0, kLine, x, y, 0);
    Band(p, kLine * (1 + from), kLine * (1 + to), x, y, shift);
    double height = kLine * (1 + to - from);
    if (closes) {
      const int closing_top = ClosingTop(BodyLines(p)), bottom = DiagramHeight(p.debit, p.credit);
      Band(p, closing_top, bottom, x, y, shift);
      height += bottom - closing_top;
    }
    return height;
  }

  const PrintHeading& heading_;
  const PageSetup& page_;
  const double s_;  // points per screen pixel
  const double row_;
  const double bottom_;
  PrintLayout layout_;
  double y_ = 0;
  bool page_empty_ = true;
};

}  // namespace

std::vector<TAccountPicture> AccountPictures(const AccountSet& accounts) {
  std::vector<TAccountPicture> pictures;
  for (std::size_t i = 0; i < accounts.OpenedAccounts.size() && i < accounts.Figures.size(); ++i)
    pictures.push_back({accounts.OpenedAccounts[i], 102, accounts.Figures[i].Debit, accounts.Figures[i].Credit});
  return pictures;
}

std::vector<TAccountPicture> ObjectPictures(const std::vector<ObjectFigures>& objects) {
  std::vector<TAccountPicture> pictures;
  for (const ObjectFigures& o : objects) pictures.push_back({o.Name, 40, o.Debit, o.Credit});
  return pictures;
}

PrintLayout LayoutTAccountsPrint(const std::vector<TAccountPicture>& pictures, const PrintHeading& heading,
                                 const PageSetup& page, const TextMeasure& measure) {
  // As on a 96 dpi screen; a page narrower than one diagram draws it smaller.
  const double scale = std::min(kPointsPerPixel, page.width / kDiagramWidth);
  const double font = kScreenFont * scale / kPointsPerPixel;
  return Pager(heading, page, scale, PrintRowHeight(measure, page.font_size)).Run(pictures, font);
}

}  // namespace osv
