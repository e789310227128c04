// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/diagram.h"

#include <algorithm>

#include "toolkit/numbers/numbers.h"

namespace osv {
namespace {

// Turns the two sides of an account into the texts and lines of a T-shaped diagram, the same
// figures into sentences, and diagram heights into window positions. DrawTAccount takes the height
// from DiagramHeight and offers each element to a Band, which keeps those reaching into the rows
// asked for. Headers, openings and postings hang from the top by these constants, while turnovers
// and closings are placed upward from the height, so DiagramHeight and the offsets must change
// together.
constexpr int kHeaderTop = 0;
constexpr int kTopRule = 16;
constexpr int kMiddleRule = 109;
constexpr int kCreditLeft = 110;
constexpr int kCreditLabelX = 175;
constexpr int kOpeningTop = 18;
constexpr int kFirstPostingTop = 34;
constexpr int kLineStep = 16;

// Rounds down where plain division rounds toward zero: FloorDiv(-1, 16) is -1, not 0. Postings
// needs this for bands near the top. b must not be 0.
int FloorDiv(int a, int b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string PostingText(const Posting& p) { return std::to_string(p.Number) + ") " + FormatSum(p.Sum); }

// Collects the elements of a band; every element is offered in drawing order.
class Band {
 public:
  Band(int top, int bottom, int text_height) : top_(top), bottom_(bottom), text_height_(text_height) {}

  // A text fills the rows from y up to, but not including, y + text_height_, so one that ends
  // exactly at top_ is left out.
  void Text(int x, int y, std::string text) {
    if (y < bottom_ && y + text_height_ > top_) items_.push_back({DiagramItem::kText, x, y, 0, 0, std::move(text)});
  }
  void Line(int x, int y, int x2, int y2) {
    if (std::min(y, y2) < bottom_ && std::max(y, y2) >= top_) items_.push_back({DiagramItem::kLine, x, y, x2, y2, {}});
  }
  // The postings of one side whose texts reach into the band.
  void Postings(int x, const std::vector<Posting>& postings) {
    const int n = static_cast<int>(postings.size());
    // Solves the test in Text for k, so postings outside the band are not even visited. With top
    // 100, bottom 150 and text height 13, first is 53 / 16 + 1 = 4 (at y 98) and end is 115 / 16 +
    // 1 = 8 (posting 7 stands at y 146).
    const int first = std::max(0, FloorDiv(top_ - text_height_ - kFirstPostingTop, kLineStep) + 1);
    const int end = std::min(n, std::max(0, FloorDiv(bottom_ - kFirstPostingTop - 1, kLineStep) + 1));
    for (int k = first; k < end; ++k)
      Text(x, kFirstPostingTop + kLineStep * k, PostingText(postings[static_cast<std::size_t>(k)]));
  }

  std::vector<DiagramItem> HandOverItems() { return std::move(items_); }

 private:
  int top_, bottom_, text_height_;
  std::vector<DiagramItem> items_;
};

}  // namespace

int DiagramHeight(const AccountSide& debit, const AccountSide& credit) {
  // Posting counts beyond the 32-bit range cannot be drawn anyway; the sizes
  // are kept from wrapping into negative heights.
  auto lines = [](const AccountSide& side) {
    return static_cast<std::int32_t>(std::min<std::size_t>(side.Postings.size(), 1u << 26));
  };
  // An empty side gives -1, which the 0 lifts, so no posting and one posting both give 85; 3
  // against 1 gives 85 + 16 * 2 = 117. At the cap the result still fits an int.
  const std::int32_t m = MaxOf({lines(debit) - 1, lines(credit) - 1, 0});
  return 85 + kLineStep * m;
}

std::vector<DiagramItem> DrawTAccount(std::string_view header, int header_x, const AccountSide& debit,
                                      const AccountSide& credit, int top, int bottom, int text_height) {
  const int h = DiagramHeight(debit, credit);
  Band band(top, bottom, text_height);
  band.Text(0, kHeaderTop, std::string(kDebitText));
  band.Text(header_x, kHeaderTop, std::string(header));
  band.Text(kCreditLabelX, kHeaderTop, std::string(kCreditText));
  // The top rule and the middle rule are one stroke.
  band.Line(0, kTopRule, kDiagramRuleEnd, kTopRule);
  band.Line(kDiagramRuleEnd, kTopRule, kMiddleRule, kTopRule);
  band.Line(kMiddleRule, kTopRule, kMiddleRule, h);
  if (debit.Opening != 0) band.Text(0, kOpeningTop, "Сн = " + FormatSum(debit.Opening));
  if (credit.Opening != 0) band.Text(kCreditLeft, kOpeningTop, "Сн = " + FormatSum(credit.Opening));
  band.Postings(0, debit.Postings);
  band.Postings(kCreditLeft, credit.Postings);
  band.Line(0, h - 34, kDiagramRuleEnd, h - 34);
  band.Text(0, h - 32, "Од = " + FormatSumFull(debit.Turnover));
  band.Text(kCreditLeft, h - 32, "Ок = " + FormatSumFull(credit.Turnover));
  // The two closings are counted in opposite directions: 50000 against 20000 shows 30000 under the
  // debit, and the credit's -30000 is left out.
  if (debit.Closing > 0) band.Text(0, h - 16, "Ск = " + FormatSum(debit.Closing));
  if (credit.Closing > 0) band.Text(kCreditLeft, h - 16, "Ск = " + FormatSum(credit.Closing));
  return band.HandOverItems();
}

std::vector<DiagramItem> DrawTAccount(std::string_view header, int header_x, const AccountSide& debit,
                                      const AccountSide& credit) {
  return DrawTAccount(header, header_x, debit, credit, 0, DiagramHeight(debit, credit) + 1, 1);
}

std::string DiagramTitle(std::string_view header, int header_x) {
  if (header_x != kAccountHeaderX) return std::string(header);
  return "Счет " + std::string(header);
}

std::string DiagramInWords(const AccountSide& debit, const AccountSide& credit) {
  std::string text;
  // About 40 bytes a posting: a long account is written without regrowing.
  text.reserve(160 + 40 * (debit.Postings.size() + credit.Postings.size()));
  // Uses the same conditions for opening and closing as DrawTAccount, so words and picture leave
  // out the same figures; change them together.
  auto side = [&text](std::string_view name, const AccountSide& figures, std::string_view turnover) {
    text += name;
    text += ": ";
    if (figures.Opening != 0) {
      text += "сальдо начальное ";
      text += FormatSumFull(figures.Opening);
      text += "; ";
    }
    for (const Posting& p : figures.Postings) {
      text += "операция ";
      text += std::to_string(p.Number);
      text += ", ";
      text += FormatSumFull(p.Sum);
      text += "; ";
    }
    text += turnover;
    text += FormatSumFull(figures.Turnover);
    if (figures.Closing > 0) {
      text += "; сальдо конечное ";
      text += FormatSumFull(figures.Closing);
    }
    text += '.';
  };
  side(kDebitText, debit, "оборот по дебету ");
  text += ' ';
  side(kCreditText, credit, "оборот по кредиту ");
  // The picture shows no "Ск" on either side; heard, a closed account says so.
  if (!(debit.Closing > 0) && !(credit.Closing > 0)) text += " Сальдо конечное 0,00.";
  return text;
}

DiagramArrangement ArrangeDiagrams(const std::vector<int>& heights, int outer_width, int label_bottom, int client_width,
                                   int button_width) {
  DiagramArrangement result;
  int top = label_bottom + 8;
  if (heights.empty()) return result;
  int left = 8;
  std::int32_t row_height = 0;
  result.places.reserve(heights.size());
  for (const int height : heights) {
    result.places.push_back({left, top});
    row_height = MaxOf({row_height, height});
    left += 220;
    // Tested after a diagram is placed, so even a narrow window gets one per row. At outer_width
    // 700 the limit is 448: diagrams stand at 8, 228 and 448, and the next edge, 668, starts a new
    // row below the tallest of the three.
    if (left > outer_width - 252) {
      top += row_height + 8;
      left = 8;
      row_height = 0;
    }
  }
  result.button = DiagramPlace{client_width - button_width - 8, top + row_height + 8};
  return result;
}

}  // namespace osv
