#include "sheet/report.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "toolkit/memory.h"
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

std::string QuoteCsv(const std::string& field) {
  if (field.find_first_of(";\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

void AppendJson(std::string& out, const nlohmann::json& value) {
  out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The shortest text that reads back to the same double; a document has
// hundreds of thousands of them, so they skip the JSON tree.
// Sums are mostly whole hundredths. When the value is exactly the double
// nearest to c/100 with |c| below 10^15, that decimal has at most 15
// significant digits, and no other decimal of at most 15 digits reads back to
// the same double; so its digits are the shortest text's, and only the choice
// between plain and exponent form is left: the exponent form only when
// shorter, as std::to_chars chooses. False when the value is not such a
// number or the exponent form wins; the caller then asks std::to_chars.
bool AppendHundredths(std::string& out, double value) {
  const double scaled = std::nearbyint(value * 100);
  if (!(std::fabs(scaled) < 1e15) || scaled == 0 || scaled / 100 != value) return false;
  auto c = static_cast<std::uint64_t>(std::fabs(scaled));
  char digits[20] = {};
  int n = 0;
  for (std::uint64_t v = c; v; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);  // lowest first
  int trailing = 0;
  while (digits[trailing] == '0') ++trailing;
  const int significant = n - trailing;
  const std::uint64_t whole = c / 100, cents = c % 100;
  const int fraction = cents == 0 ? 0 : cents % 10 == 0 ? 1 : 2;
  const int plain = (whole ? n - 2 : 1) + (fraction ? fraction + 1 : 0);
  const int exponent_form = significant + (significant > 1 ? 1 : 0) + 4;  // d.ddde+XX, |XX| < 100
  if (exponent_form < plain) return false;
  char buf[24];
  char* p = buf;
  if (value < 0) *p++ = '-';
  if (whole)
    for (int i = n - 1; i >= 2; --i) *p++ = digits[i];
  else
    *p++ = '0';
  if (fraction) {
    *p++ = '.';
    *p++ = n >= 2 ? digits[1] : '0';
    if (fraction == 2) *p++ = digits[0];
  }
  out.append(buf, p);
  return true;
}

void AppendNumber(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (AppendHundredths(out, value)) return;
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void AppendNumber(std::string& out, std::int64_t value) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, value);
  out.append(buf, r.ptr);
}

void AppendSide(std::string& out, const tDK& side) {
  out += "{\"opening\":";
  AppendNumber(out, side.Opening);
  out += ",\"postings\":[";
  for (std::size_t i = 0; i < side.Postings.size(); ++i) {
    if (i) out += ',';
    out += "{\"number\":";
    AppendNumber(out, static_cast<std::int64_t>(side.Postings[i].Number));
    out += ",\"sum\":";
    AppendNumber(out, side.Postings[i].Sum);
    out += '}';
  }
  out += "],\"turnover\":";
  AppendNumber(out, side.Turnover);
  out += ",\"closing\":";
  AppendNumber(out, side.Closing);
  out += '}';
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
    out += "\nПроверка:\n";
    out += "Общая сумма баланса (табл. 1): " + check->balance_total + "\n";
    out += "Итоговая сумма сальдо начальное (табл. ОСВ): " + check->half_balance + "\n";
    out += "Общая сумма хозяйственных операций (табл. 3): " + check->operations_total + "\n";
  }
  return out;
}

std::string FormatSheetCsv(const Sheet& sheet) {
  std::string out;
  for (const auto& row : sheet) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) out += ';';
      out += QuoteCsv(row[c]);
    }
    out += "\r\n";
  }
  return out;
}

std::string FormatReportJson(const AccountSet& accounts, const ObjectSet& objects,
                             const std::vector<std::string>& object_choices, const Sheet& sheet,
                             const SheetCheck& check) {
  // Written as a stream: a document of 100 000 postings must not become a
  // tree of 100 000 objects first.
  std::size_t postings = 0;
  for (const auto& a : accounts.AccountFigures) postings += a.Debit.Postings.size() + a.Credit.Postings.size();
  for (const auto& entry : objects.ObjectAccounts)
    for (const auto& o : entry.Objects) postings += o.Debit.Postings.size() + o.Credit.Postings.size() + 4;
  std::string out;
  out.reserve(64 * postings + 4096);  // one allocation for the usual sizes of a posting's text
  AdviseHugePages(out.data(), out.capacity());
  out = "{\"accounts\":[";
  for (std::size_t i = 0; i < accounts.OpenedAccounts.size(); ++i) {
    if (i) out += ',';
    out += "{\"account\":";
    AppendJson(out, accounts.OpenedAccounts[i]);
    out += ",\"debit\":";
    AppendSide(out, accounts.AccountFigures[i].Debit);
    out += ",\"credit\":";
    AppendSide(out, accounts.AccountFigures[i].Credit);
    out += '}';
  }
  out += "],\"objects\":[";
  for (std::size_t p = 0; p < objects.ObjectAccounts.size(); ++p) {
    const tScheta& entry = objects.ObjectAccounts[p];
    if (p) out += ',';
    out += "{\"account\":";
    AppendNumber(out, static_cast<std::int64_t>(entry.Account));
    out += ",\"text\":";
    AppendJson(out, p < object_choices.size() ? object_choices[p] : std::string());
    out += ",\"objects\":[";
    for (std::size_t k = 0; k < entry.Objects.size(); ++k) {
      if (k) out += ',';
      out += "{\"name\":";
      AppendJson(out, entry.Objects[k].Name);
      out += ",\"debit\":";
      AppendSide(out, entry.Objects[k].Debit);
      out += ",\"credit\":";
      AppendSide(out, entry.Objects[k].Credit);
      out += '}';
    }
    out += "]}";
  }
  out += "],\"sheet\":";
  AppendJson(out, sheet);
  out += ",\"check\":";
  AppendJson(out, std::vector<std::string>{check.balance_total, check.half_balance, check.operations_total});
  out += "}\n";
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
