// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/compare.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string_view>

namespace osv {
namespace {

// Sets a document's composed sheets against those of a key and collects what differs.
// CompareWithKey takes the sheet of accounts first and then the sheets of objects, passing each
// pair to CompareSheets. That one pairs rows by label and occurrence and compares cells as decimal
// numbers on their text. The first row is taken as the heading and the last as the totals, so
// neither takes part in the pairing.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The money text in one spelling: sign, whole part without leading zeros,
// "." and the fraction without trailing zeros; the empty text is zero. Done on
// the digits, so a sum of any size compares exactly; nothing for a text that
// is no plain decimal number.
std::optional<std::string> CanonicalMoney(std::string_view text) {
  if (text.empty()) return std::string("0");
  std::size_t i = 0;
  const bool negative = text[0] == '-';
  if (negative) ++i;
  const std::size_t whole_start = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  std::string_view whole = text.substr(whole_start, i - whole_start);
  std::string_view fraction;
  if (i < text.size() && (text[i] == ',' || text[i] == '.')) {
    const std::size_t fraction_start = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    fraction = text.substr(fraction_start, i - fraction_start);
  }
  // Leftover characters, as in "1 200", or a text without digits, such as "-" or ",", make it no
  // number. One side may be empty: ",5" is accepted and becomes "0.5".
  if (i != text.size() || (whole.empty() && fraction.empty())) return std::nullopt;
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  // Returns before the sign is added, so "-0,00" equals "0" and the empty cell. Otherwise the sign
  // stays: "-007,50" becomes "-7.5".
  if (whole.empty() && fraction.empty()) return std::string("0");
  std::string out = negative ? "-" : "";
  out += whole.empty() ? std::string_view("0") : whole;
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return out;
}

bool SameMoney(const std::string& a, const std::string& b) {
  // Equal texts agree without being parsed, which is the one way cells that are not numbers can
  // agree.
  if (a == b) return true;
  const auto ca = CanonicalMoney(a), cb = CanonicalMoney(b);
  return ca && cb && *ca == *cb;
}

// A data row's label and which occurrence of that label it is.
using RowKey = std::pair<std::string, int>;

// Labels A, B, A give (A,0), (B,0), (A,1). Entry i describes sheet row i + 1, an offset
// CompareSheets relies on.
std::vector<RowKey> RowKeys(const Sheet& sheet) {
  std::vector<RowKey> keys;
  std::map<std::string, int> seen;
  // Written as r + 1 < size so that an empty sheet does not wrap the unsigned size around.
  for (std::size_t r = 1; r + 1 < sheet.size(); ++r) {
    const std::string& label = sheet[r].empty() ? std::string() : sheet[r][0];
    keys.emplace_back(label, seen[label]++);
  }
  return keys;
}

const std::string& CellOf(const std::vector<std::string>& row, int column) {
  // Static, so the reference returned for a short row stays valid. A cell that is not there reads
  // as empty and thus compares as zero.
  static const std::string empty;
  const auto c = static_cast<std::size_t>(column);
  return c < row.size() ? row[c] : empty;
}

void CompareRows(const std::string& label, bool totals, const std::vector<std::string>& row,
                 const std::vector<std::string>& key_row, SheetDifferences& out) {
  for (int c = 1; c < kSheetColumns; ++c) {
    const std::string& value = CellOf(row, c);
    const std::string& key_value = CellOf(key_row, c);
    if (!SameMoney(value, key_value)) out.cells.push_back({label, c, value, key_value, totals});
  }
}

// "60" meets "60"; failing that, an account written "6" meets "06".
std::optional<long> AccountNumber(std::string_view text) {
  // Nine digits at most, since 999999999 fits even a 32-bit long and std::stol then cannot
  // overflow.
  if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), IsDigit)) return std::nullopt;
  return std::stol(std::string(text));
}

// The exact spelling wins over the number, whatever the order of the sheets. The result points
// into the document and is null when neither pass finds the account.
const Sheet* FindObjectSheet(const ComposedSheets& document, const std::string& account) {
  for (const auto& [text, sheet] : document.objects)
    if (text == account) return &sheet;
  const auto number = AccountNumber(account);
  if (!number) return nullptr;
  for (const auto& [text, sheet] : document.objects)
    if (AccountNumber(text) == number) return &sheet;
  return nullptr;
}

}  // namespace

SheetDifferences CompareSheets(const Sheet& sheet, const Sheet& key) {
  SheetDifferences out;
  const std::vector<RowKey> rows = RowKeys(sheet), key_rows = RowKeys(key);
  std::map<RowKey, std::size_t> row_of;
  for (std::size_t i = 0; i < rows.size(); ++i) row_of.emplace(rows[i], i + 1);
  std::map<RowKey, std::size_t> key_row_of;
  for (std::size_t i = 0; i < key_rows.size(); ++i) key_row_of.emplace(key_rows[i], i + 1);

  // Walking the key's rows puts the missing rows and the differing cells in the key's order.
  for (std::size_t i = 0; i < key_rows.size(); ++i) {
    const auto found = row_of.find(key_rows[i]);
    if (found == row_of.end())
      out.missing.push_back(key_rows[i].first);
    else
      CompareRows(key_rows[i].first, false, sheet[found->second], key[i + 1], out);
  }
  for (const auto& row : rows)
    if (!key_row_of.count(row)) out.extra.push_back(row.first);
  // With fewer than two rows the last row would be the heading, so the totals are compared only
  // when both sheets have more than that.
  if (sheet.size() >= 2 && key.size() >= 2) CompareRows(kTotalsText, true, sheet.back(), key.back(), out);
  return out;
}

std::string SheetColumnHeading(int column) {
  if (column < 1 || column >= kSheetColumns) return {};
  // Columns go in pairs of debit and credit after the label: column 5 gives group (5 - 1) / 2 = 2
  // and, being odd, the debit side.
  return SheetGroupHeadings()[static_cast<std::size_t>((column - 1) / 2)] + (column % 2 ? ", дебет" : ", кредит");
}

AnswerDifferences CompareWithKey(const ComposedSheets& document, const ComposedSheets& key) {
  AnswerDifferences out;
  out.accounts = CompareSheets(document.accounts, key.accounts);
  if (document.objects.empty() || key.objects.empty()) return out;
  for (const auto& [account, key_sheet] : key.objects) {
    ObjectDifferences entry;
    entry.account = account;
    if (const Sheet* sheet = FindObjectSheet(document, account)) {
      entry.differences = CompareSheets(*sheet, key_sheet);
      // Equal accounts are left out, because AnswerDifferences::Equal takes an empty list to mean
      // agreement.
      if (entry.differences.Equal()) continue;
    } else {
      entry.account_missing = true;
    }
    out.objects.push_back(std::move(entry));
  }
  return out;
}

}  // namespace osv
