// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/diagnosis.h"

#include <algorithm>
#include <cmath>

#include "sheet/diagnosis_scan.h"
#include "sheet/report.h"
#include "toolkit/numbers/numbers.h"
#include "workbook/chart.h"

namespace osv {

// Keeps the findings about a sheet together with an index from table rows to findings, and
// supplies the wording shown for them. The constructor builds one sorted list of row and finding
// number for each table, and At and MarkedRows answer from those lists. The findings must keep
// their order afterwards, since the lists refer to them by position. The free functions turn
// kinds, severities, counts and sums into text, and give the side on which an account's balance is
// expected.
Diagnosis::Diagnosis(std::vector<Finding> findings, bool balanced)
    : findings_(std::move(findings)), balanced_(balanced) {
  for (std::size_t i = 0; i < findings_.size(); ++i)
    for (const FindingRow& at : findings_[i].rows)
      marks_[TableIndex(at.table)].emplace_back(at.row, static_cast<std::uint32_t>(i));
  for (auto& marks : marks_) {
    // At searches by halves and MarkedRows compares neighbours, so both need this order. Removing
    // duplicates keeps a finding that names the same row twice from being returned twice for it.
    std::sort(marks.begin(), marks.end());
    marks.erase(std::unique(marks.begin(), marks.end()), marks.end());
  }
}

std::string Diagnosis::Verdict() const { return balanced_ ? "Ведомость сходится" : "Ведомость не сходится"; }

std::string Diagnosis::VerdictLine() const {
  if (findings_.empty()) return Verdict();
  // A balanced sheet with two findings reads "Ведомость сходится, но есть 2 замечания"; an
  // unbalanced one has a colon before the count.
  return Verdict() + (balanced_ ? ", но есть " : ": ") + FindingCountText(findings_.size());
}

std::vector<std::size_t> Diagnosis::At(Table table, int row) const {
  std::vector<std::size_t> found;
  const auto& marks = marks_[TableIndex(table)];
  // Zero is the lowest finding number, so the search lands on the row's first entry. The results
  // come in ascending order of finding, and a row without marks gives an empty list.
  for (auto it = std::lower_bound(marks.begin(), marks.end(), std::pair<int, std::uint32_t>(row, 0));
       it != marks.end() && it->first == row; ++it)
    found.push_back(it->second);
  return found;
}

std::vector<int> Diagnosis::MarkedRows(Table table) const {
  std::vector<int> rows;
  // Several findings on one row stand next to each other, so comparing with the last row added is
  // enough to list it once.
  for (const auto& [row, finding] : marks_[TableIndex(table)])
    if (rows.empty() || rows.back() != row) rows.push_back(row);
  return rows;
}

// The switch has no default, which lets compilers warn when a new kind is left without a title.
// The empty text is reached only by a value outside the enumerators.
const char* FindingKindTitle(FindingKind kind) {
  switch (kind) {
    case FindingKind::kCheck:
      return "Проверка ведомости";
    case FindingKind::kBalanceTotals:
      return "Итоги баланса (таблица 1)";
    case FindingKind::kBalanceRepeated:
      return "Счета в таблице 1";
    case FindingKind::kJournalRow:
      return "Записи журнала";
    case FindingKind::kObjectReference:
      return "Ссылки на объекты таблицы 2";
    case FindingKind::kEntryOrder:
      return "Номера операций";
    case FindingKind::kUnexpectedSide:
      return "Необычное сальдо и отрицательные суммы";
    case FindingKind::kObjectSide:
      return "Сальдо поставщиков и покупателей";
  }
  return "";
}

const char* FindingKindKey(FindingKind kind) {
  switch (kind) {
    case FindingKind::kCheck:
      return "check";
    case FindingKind::kBalanceTotals:
      return "balance_totals";
    case FindingKind::kBalanceRepeated:
      return "balance_accounts";
    case FindingKind::kJournalRow:
      return "journal_row";
    case FindingKind::kObjectReference:
      return "object_reference";
    case FindingKind::kEntryOrder:
      return "entry_order";
    case FindingKind::kUnexpectedSide:
      return "unexpected_side";
    case FindingKind::kObjectSide:
      return "object_side";
  }
  return "";
}

const char* SeverityKey(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "error";
    case Severity::kLikelyMistake:
      return "likely_mistake";
    case Severity::kNote:
      return "note";
  }
  return "";
}

const char* SeverityText(Severity severity) {
  switch (severity) {
    case Severity::kError:
      return "ошибка";
    case Severity::kLikelyMistake:
      return "вероятная ошибка";
    case Severity::kNote:
      return "примечание";
  }
  return "";
}

const char* RussianPlural(std::size_t n, const char* one, const char* few, const char* many) {
  const std::size_t tens = n % 100, units = n % 10;
  // Tested before the last digit: 12 and 111 take the "many" form, although 2 and 1 alone would
  // not, while 21 takes "one".
  if (tens >= 11 && tens <= 14) return many;
  if (units == 1) return one;
  if (units >= 2 && units <= 4) return few;
  return many;
}

std::string FindingCountText(std::size_t n) {
  return std::to_string(n) + " " + RussianPlural(n, "замечание", "замечания", "замечаний");
}

// Spaces go only into the whole part, counted from its right end: for "-1234567" the digits end at
// 8, so breaks fall before positions 2 and 5, giving "-1 234 567".
std::string FindingSum(double value) {
  const std::string plain = FormatSumFull(value);
  const std::size_t sign = !plain.empty() && plain[0] == '-' ? 1 : 0;
  std::size_t digits = sign;
  while (digits < plain.size() && plain[digits] >= '0' && plain[digits] <= '9') ++digits;
  std::string grouped = plain.substr(0, sign);
  for (std::size_t i = sign; i < digits; ++i) {
    // Without the first condition a number such as 123 would start with a space, as three digits
    // remain at its first position too.
    if (i > sign && (digits - i) % 3 == 0) grouped += "\u00A0";
    grouped += plain[i];
  }
  return grouped + plain.substr(digits);
}

NormalSide NormalBalanceSide(std::int64_t account) {
  // These accounts are settled before DefaultSide is asked, so a case here overrides whatever side
  // it would give.
  switch (account) {
    case 60:
    case 62:
    case 73:
      return NormalSide::kEither;
    case 14:
    case 59:
    case 63:
      return NormalSide::kCredit;
    case 97:
      return NormalSide::kDebit;
    default:
      break;
  }
  // An account for which DefaultSide names no side is accepted with a balance on either.
  switch (DefaultSide(account)) {
    case Side::Debit:
      return NormalSide::kDebit;
    case Side::Credit:
      return NormalSide::kCredit;
    case Side::None:
      break;
  }
  return NormalSide::kEither;
}

}  // namespace osv
