// SPDX-License-Identifier: GPL-3.0-or-later
// Why a turnover-balance sheet does not balance, and what else a teacher
// would point out in the three tables: each finding a sentence for the
// student, its figures and the rows it points at. Composed as a part of the
// analysis (sheet/analysis.h) from what the analysis composed; it never
// changes a figure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "accounts/postings.h"
#include "sheet/sheet.h"
#include "workbook/tables.h"

namespace osv {

// The kinds, in the order a list of findings shows them.
enum class FindingKind : std::uint8_t {
  kCheck,            // a check of the sheet fails, and by how much
  kBalanceTotals,    // table 1's debit and credit totals differ
  kBalanceRepeated,  // an account twice in table 1, or its rows apart from table 2's
  kJournalRow,       // a journal row's account, its two sides, its amount
  kObjectReference,  // a journal reference to table 2
  kEntryOrder,       // an entry's rows apart, entry numbers going back
  kUnexpectedSide,   // a balance on a side its account does not have; a negative amount
  kObjectSide,       // a supplier or customer on the other side: an advance
};
inline constexpr int kFindingKindCount = 8;

enum class Severity : std::uint8_t { kError, kLikelyMistake, kNote };

// A row a finding points at: its table, its row (from 1) and the column
// concerned (the table's own column number), -1 for the row as a whole.
struct FindingRow {
  Table table = Table::kBalance;
  int row = 0;
  int column = -1;
  bool operator==(const FindingRow&) const = default;
};

// A figure of a finding under a name that stays the same for scripts:
// "debit", "credit", "expected", "difference", "amount", "table2",
// "closing", "number", "previous".
struct FindingFigure {
  std::string_view name;
  double value = 0;
  bool money = true;  // an amount; else a whole number (an entry number)
};

struct Finding {
  FindingKind kind = FindingKind::kCheck;
  Severity severity = Severity::kError;
  std::string text;     // what a student reads: one or two plain sentences
  std::string account;  // the account concerned as two digits, empty for none
  std::vector<FindingFigure> figures;
  std::vector<FindingRow> rows;  // in the order the text names them
};

class Diagnosis {
 public:
  Diagnosis() = default;
  Diagnosis(std::vector<Finding> findings, bool balanced);

  // Grouped by kind, in the order of FindingKind.
  const std::vector<Finding>& All() const { return findings_; }
  std::size_t Count() const { return findings_.size(); }
  // Every check of the sheet holds.
  bool Balanced() const { return balanced_; }
  // "Ведомость сходится" or "Ведомость не сходится".
  std::string Verdict() const;
  // The verdict with the count: "Ведомость не сходится: 3 замечания";
  // "Ведомость сходится, но есть 1 замечание"; the verdict alone with none.
  std::string VerdictLine() const;

  // The findings that point at a row of a table, as indexes into All(), in
  // order; none for a row no finding names.
  std::vector<std::size_t> At(Table table, int row) const;
  // The rows of a table that findings point at, each once, in order.
  std::vector<int> MarkedRows(Table table) const;

 private:
  std::vector<Finding> findings_;
  bool balanced_ = true;
  // Per table: (row, finding) in order of rows.
  std::vector<std::pair<int, std::uint32_t>> marks_[std::size(kTables)];
};

// The heading of a kind's group in a list: "Проверка ведомости", ...
const char* FindingKindTitle(FindingKind kind);
// The kind's name in JSON: "check", "balance_totals", ...
const char* FindingKindKey(FindingKind kind);
// "error", "likely_mistake", "note".
const char* SeverityKey(Severity severity);
// "ошибка", "вероятная ошибка", "примечание".
const char* SeverityText(Severity severity);

// The noun's Russian form for a count: one (1, 21, ...), few (2-4, 22-24,
// ...), many (0, 5-20, 25-30, ...).
const char* RussianPlural(std::size_t n, const char* one, const char* few, const char* many);
// "1 замечание", "3 замечания", "5 замечаний".
std::string FindingCountText(std::size_t n);

// A money figure as a finding writes it: two decimals with the system's
// separator and the thousands apart, "1 300 000,00" (no-break spaces).
std::string FindingSum(double value);

// Whether the balance of account n may close on a side: the chart's default
// side, but for the settlement accounts with suppliers and customers (60,
// 62) and with staff on other operations (73), which may stand on either,
// and the reserves 14, 59, 63 and the deferred expenses 97, whose default
// side in the chart is the other one.
enum class NormalSide : std::uint8_t { kEither, kDebit, kCredit };
NormalSide NormalBalanceSide(std::int64_t account);

}  // namespace osv
