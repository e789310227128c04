#include "accounts/taccount_print.h"

#include <algorithm>
#include <cmath>

#include "workbook/tables.h"

namespace osv {
namespace {

// The screen diagram's measures, in its pixels.
constexpr double kWidth = 212;
constexpr double kStep = 220;         // from one diagram's left edge to the next
constexpr double kGap = 8;            // between rows
constexpr double kLine = 16;          // one line of text: the header, the openings, a posting
constexpr double kSideX = 110;        // the credit side's texts
constexpr double kRuleX = 109;        // the middle rule
constexpr double kCreditLabelX = 175;
constexpr double kFooter = 34;        // below the closing rule: turnovers, closings
constexpr double kBodyEnd = 3;        // between the last posting line and the closing rule
constexpr double kPointsPerPixel = 0.75;  // a 96 dpi screen
constexpr double kScreenFont = 8;         // points

// Lines below the header: the openings, then one per posting of the longer side (one at least).
int BodyLines(const TAccountPicture& p) {
  const auto longer = std::max(p.debit.Postings.size(), p.credit.Postings.size());
  return 1 + static_cast<int>(std::max<std::size_t>(longer, 1));
}

std::string PostingText(const tPosting& posting) { return std::to_string(posting.Number) + ") " + FormatSum(posting.Sum); }

// The texts of body line `line` of one side.
std::string SideLine(const tDK& side, int line) {
  if (line == 0) return side.Opening != 0 ? "Сн = " + FormatSum(side.Opening) : std::string();
  const auto k = static_cast<std::size_t>(line - 1);
  return k < side.Postings.size() ? PostingText(side.Postings[k]) : std::string();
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
      for (std::size_t i = first; i < end; ++i) tallest = std::max(tallest, double(TAccountHeight(pictures[i])));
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
        bool closes = to == lines && kLine * (to - next[j]) + kLine + kBodyEnd + kFooter <= room;
        if (to == lines && !closes) to = std::max(next[j], lines - 1);
        // However small the page, every page moves a diagram on.
        if (to == next[j] && !closes) {
          if (to < lines) ++to;
          else closes = true;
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

  void Text(double x, double y, double width, std::string text) {
    if (text.empty()) return;
    layout_.pages.back().texts.push_back(
        PrintText{x * s_, y * s_, std::max(0.0, width) * s_, kLine * s_, std::move(text), PrintAlign::kLeft, false});
  }
  void Line(double x1, double y1, double x2, double y2) {
    layout_.pages.back().lines.push_back(PrintLine{x1 * s_, y1 * s_, x2 * s_, y2 * s_});
  }

  // Body lines [from, to) of diagram `column` of the row under its header,
  // and its closing part when `closes`. Returns the piece's height in pixels.
  double Piece(const TAccountPicture& p, std::size_t column, int from, int to, bool closes) {
    page_empty_ = false;
    const double x = kStep * static_cast<double>(column), y = y_ / s_;
    // A long name stops where "Кредит" begins instead of running under it.
    Text(x, y, std::min(p.header_x, kRuleX), "Дебет");
    Text(x + p.header_x, y, kCreditLabelX - p.header_x, p.header);
    Text(x + kCreditLabelX, y, kWidth - kCreditLabelX, "Кредит");
    Line(x, y + kLine, x + kWidth, y + kLine);
    for (int line = from; line < to; ++line) {
      const double ty = y + kLine * (1 + line - from) + 2;
      Text(x, ty, kRuleX, SideLine(p.debit, line));
      Text(x + kSideX, ty, kWidth - kSideX, SideLine(p.credit, line));
    }
    double height = kLine * (1 + to - from);
    if (closes) {
      const double rule = y + height + kBodyEnd;
      Line(x, rule, x + kWidth, rule);
      Text(x, rule + 2, kRuleX, "Од = " + FormatSumFull(p.debit.Turnover));
      Text(x + kSideX, rule + 2, kWidth - kSideX, "Ок = " + FormatSumFull(p.credit.Turnover));
      if (p.debit.Closing > 0) Text(x, rule + 18, kRuleX, "Ск = " + FormatSum(p.debit.Closing));
      if (p.credit.Closing > 0) Text(x + kSideX, rule + 18, kWidth - kSideX, "Ск = " + FormatSum(p.credit.Closing));
      height += kBodyEnd + kFooter;
    }
    Line(x + kRuleX, y + kLine, x + kRuleX, y + height);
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
  for (std::size_t i = 0; i < accounts.OpenedAccounts.size() && i < accounts.AccountFigures.size(); ++i)
    pictures.push_back({accounts.OpenedAccounts[i], 102, accounts.AccountFigures[i].Debit,
                        accounts.AccountFigures[i].Credit});
  return pictures;
}

std::vector<TAccountPicture> ObjectPictures(const ObjectSet& objects) {
  std::vector<TAccountPicture> pictures;
  if (objects.CurrentAccount < 0 || static_cast<std::size_t>(objects.CurrentAccount) >= objects.ObjectAccounts.size())
    return pictures;
  const auto& list = objects.ObjectAccounts[static_cast<std::size_t>(objects.CurrentAccount)].Objects;
  const std::size_t n = std::min(list.size(), static_cast<std::size_t>(std::max(objects.ObjectCount, 0)));
  for (std::size_t i = 0; i < n; ++i) pictures.push_back({list[i].Name, 40, list[i].Debit, list[i].Credit});
  return pictures;
}

int TAccountHeight(const TAccountPicture& p) { return 85 + 16 * (BodyLines(p) - 2); }

PrintLayout LayoutTAccountsPrint(const std::vector<TAccountPicture>& pictures, const PrintHeading& heading,
                                 const PageSetup& page, const TextMeasure& measure) {
  // As on a 96 dpi screen; a page narrower than one diagram draws it smaller.
  const double scale = std::min(kPointsPerPixel, page.width / kWidth);
  const double font = kScreenFont * scale / kPointsPerPixel;
  return Pager(heading, page, scale, PrintRowHeight(measure, page.font_size)).Run(pictures, font);
}

}  // namespace osv
