#include "sheet/report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "toolkit/numbers.h"
#include "toolkit/text.h"

namespace osv {
namespace {

void Pad(std::string& out, const std::string& text, std::size_t width, bool right) {
  const std::size_t n = CharCount(text);
  const std::size_t fill = width > n ? width - n : 0;
  if (right) out.append(fill, ' ');
  out += text;
  if (!right) out.append(fill, ' ');
}

std::string Centered(const std::string& text, std::size_t width) {
  const std::size_t n = CharCount(text);
  if (n >= width) return text;
  const std::size_t left = (width - n) / 2;
  return std::string(left, ' ') + text + std::string(width - n - left, ' ');
}

// The JSON text in pieces of a fixed buffer handed to the sink as it fills:
// the report of a large document never exists whole in memory, and the
// pieces are written with plain stores instead of growing a string.
class JsonWriter {
 public:
  explicit JsonWriter(const TextSink& sink) : sink_(sink) {}
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;
  ~JsonWriter() { Flush(); }

  void Text(std::string_view text) {
    if (text.size() > Room()) {
      Flush();
      if (text.size() > sizeof buffer_) {
        sink_(text);
        return;
      }
    }
    std::memcpy(p_, text.data(), text.size());
    p_ += text.size();
  }
  void Char(char c) {
    if (Room() < 1) Flush();
    *p_++ = c;
  }
  void Json(const nlohmann::json& value) { Text(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)); }
  void Number(double value);
  void Number(std::int64_t value) {
    if (Room() < 24) Flush();
    p_ = std::to_chars(p_, p_ + 24, value).ptr;
  }
  void Side(const AccountSide& side);
  // The two sides of an account or object, closing its object.
  void Sides(const AccountSide& debit, const AccountSide& credit) {
    Text(",\"debit\":");
    Side(debit);
    Text(",\"credit\":");
    Side(credit);
    Char('}');
  }

 private:
  std::size_t Room() const { return static_cast<std::size_t>(buffer_ + sizeof buffer_ - p_); }
  void Flush() {
    if (p_ != buffer_) sink_(std::string_view(buffer_, static_cast<std::size_t>(p_ - buffer_)));
    p_ = buffer_;
  }

  const TextSink& sink_;
  char buffer_[1 << 16];
  char* p_ = buffer_;
};

// Sums are mostly whole hundredths. When the value is exactly the double
// nearest to c/100 with |c| below 10^15, that decimal has at most 15
// significant digits, and no other decimal of at most 15 digits reads back to
// the same double; so its digits are the shortest text's, and only the choice
// between plain and exponent form is left: the exponent form only when
// shorter, as std::to_chars chooses. Null when the value is not such a
// number or the exponent form wins; the caller then asks std::to_chars.
char* WriteHundredths(char* out, double value) {
  // Any rounding will do for the guess of c: the test below is exact. (A
  // library call for the rounding cost more than the rest.)
  const double hundred_times = std::fabs(value) * 100;
  if (!(hundred_times < 1e15)) return nullptr;
  const auto c = static_cast<std::uint64_t>(hundred_times + 0.5);
  if (c == 0 || static_cast<double>(c) / 100 != std::fabs(value)) return nullptr;
  const std::uint64_t whole = c / 100, cents = c % 100;
  // The whole part's digits, from the right end of a small buffer.
  char digits[20];
  char* const digits_end = digits + sizeof digits;
  char* first = digits_end;
  for (std::uint64_t v = whole; v; v /= 10) *--first = static_cast<char>('0' + v % 10);
  const int whole_digits = static_cast<int>(digits_end - first);
  int trailing = 0;  // zeros at the right end of c's digits
  if (cents != 0) {
    trailing = cents % 10 == 0 ? 1 : 0;
  } else {
    trailing = 2;
    for (const char* q = digits_end; q > first && q[-1] == '0'; --q) ++trailing;
  }
  const int n = whole ? whole_digits + 2 : (cents >= 10 ? 2 : 1);  // digits of c
  const int significant = n - trailing;
  const int fraction = cents == 0 ? 0 : cents % 10 == 0 ? 1 : 2;
  const int plain = (whole ? whole_digits : 1) + (fraction ? fraction + 1 : 0);
  const int exponent_form = significant + (significant > 1 ? 1 : 0) + 4;  // d.ddde+XX, |XX| < 100
  if (exponent_form < plain) return nullptr;
  char* p = out;
  if (value < 0) *p++ = '-';
  if (whole) {
    std::memcpy(p, first, static_cast<std::size_t>(whole_digits));
    p += whole_digits;
  } else {
    *p++ = '0';
  }
  if (fraction) {
    *p++ = '.';
    *p++ = static_cast<char>('0' + cents / 10);
    if (fraction == 2) *p++ = static_cast<char>('0' + cents % 10);
  }
  return p;
}

// The shortest text that reads back to the same double; null for what JSON
// cannot hold.
void JsonWriter::Number(double value) {
  if (!std::isfinite(value)) {
    Text("null");
    return;
  }
  if (Room() < 32) Flush();
  if (char* end = WriteHundredths(p_, value)) {
    p_ = end;
    return;
  }
  p_ = std::to_chars(p_, p_ + 32, value).ptr;
}

void JsonWriter::Side(const AccountSide& side) {
  Text("{\"opening\":");
  Number(side.Opening);
  Text(",\"postings\":[");
  for (std::size_t i = 0; i < side.Postings.size(); ++i) {
    if (i) Char(',');
    Text("{\"number\":");
    Number(static_cast<std::int64_t>(side.Postings[i].Number));
    Text(",\"sum\":");
    Number(side.Postings[i].Sum);
    Char('}');
  }
  Text("],\"turnover\":");
  Number(side.Turnover);
  Text(",\"closing\":");
  Number(side.Closing);
  Char('}');
}

}  // namespace

std::string FormatSheetText(const Sheet& sheet, const SheetCheck* check) {
  std::vector<std::size_t> width(kSheetColumns, 0);
  for (const auto& row : sheet)
    for (std::size_t c = 0; c < row.size() && c < width.size(); ++c) width[c] = std::max(width[c], CharCount(row[c]));
  const auto& groups = SheetGroupHeadings();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const std::size_t need = CharCount(groups[g]);
    const std::size_t have = width[1 + 2 * g] + 2 + width[2 + 2 * g];
    if (need > have) width[2 + 2 * g] += need - have;
  }
  std::string out;
  out.append(width[0], ' ');
  for (std::size_t g = 0; g < groups.size(); ++g) {
    out += "  ";
    out += Centered(groups[g], width[1 + 2 * g] + 2 + width[2 + 2 * g]);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  out += '\n';
  for (std::size_t r = 0; r < sheet.size(); ++r) {
    std::string line;
    for (std::size_t c = 0; c < width.size(); ++c) {
      if (c) line += "  ";
      const std::string& cell = c < sheet[r].size() ? sheet[r][c] : std::string();
      // Headers and names read from the left, money from the right.
      Pad(line, cell, width[c], c > 0 && r > 0);
    }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    out += line;
    out += '\n';
  }
  if (check) {
    out += std::string("\n") + kCheckPanelTitle + "\n";
    for (const auto& [label, value] : CheckPanelLines(*check)) out += label + " " + value + "\n";
  }
  return out;
}

void WriteReportJson(const AccountSet& accounts, const ObjectSet& objects,
                     const std::vector<std::string>& object_choices, const Sheet& sheet, const SheetCheck& check,
                     const TextSink& sink) {
  // Written as a stream: a document of 100 000 postings must not become a
  // tree of 100 000 objects first.
  JsonWriter out(sink);
  out.Text("{\"accounts\":[");
  for (std::size_t i = 0; i < accounts.OpenedAccounts.size(); ++i) {
    if (i) out.Char(',');
    out.Text("{\"account\":");
    out.Json(accounts.OpenedAccounts[i]);
    out.Sides(accounts.Figures[i].Debit, accounts.Figures[i].Credit);
  }
  out.Text("],\"objects\":[");
  for (std::size_t p = 0; p < objects.ObjectAccounts.size(); ++p) {
    const ObjectAccount& entry = objects.ObjectAccounts[p];
    if (p) out.Char(',');
    out.Text("{\"account\":");
    out.Number(static_cast<std::int64_t>(entry.Account));
    out.Text(",\"text\":");
    out.Json(p < object_choices.size() ? object_choices[p] : std::string());
    out.Text(",\"objects\":[");
    for (std::size_t k = 0; k < entry.Objects.size(); ++k) {
      if (k) out.Char(',');
      out.Text("{\"name\":");
      out.Json(entry.Objects[k].Name);
      out.Sides(entry.Objects[k].Debit, entry.Objects[k].Credit);
    }
    out.Text("]}");
  }
  out.Text("],\"sheet\":");
  out.Json(sheet);
  out.Text(",\"check\":");
  out.Json(std::vector<std::string>{check.balance_total, check.half_balance, check.operations_total});
  out.Text("}\n");
}

std::string FormatReportJson(const AccountSet& accounts, const ObjectSet& objects,
                             const std::vector<std::string>& object_choices, const Sheet& sheet,
                             const SheetCheck& check) {
  std::string out;
  WriteReportJson(accounts, objects, object_choices, sheet, check, [&out](std::string_view piece) { out += piece; });
  return out;
}

std::vector<CheckResult> CheckAccountSheet(const Sheet& sheet, const SheetCheck& check) {
  const auto& totals = sheet.back();
  const std::string half = FormatSum(check.balance_sum / 2), operations = FormatSum(check.operations_sum);
  auto shown = [](const std::string& t) { return t.empty() ? std::string("0") : t; };
  return {
      {"Сальдо начальное: дебет " + shown(totals[1]) + ", кредит " + shown(totals[2]) + ", СБ/2 " + shown(half),
       totals[1] == totals[2] && totals[1] == half},
      {"Обороты: дебет " + shown(totals[3]) + ", кредит " + shown(totals[4]) + ", операции " + shown(operations),
       totals[3] == totals[4] && totals[3] == operations},
      {"Сальдо конечное: дебет " + shown(totals[5]) + ", кредит " + shown(totals[6]), totals[5] == totals[6]},
  };
}

}  // namespace osv
