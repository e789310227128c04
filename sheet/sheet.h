// SPDX-License-Identifier: GPL-3.0-or-later
// The turnover-balance sheet: one row per account (or object) with opening
// balance, turnovers and closing balance, a totals row, and the check figures.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "accounts/postings.h"
#include "workbook/journal_source.h"
#include "workbook/tables.h"

namespace osv {

inline constexpr int kSheetColumns = 7;
inline constexpr const char* kTotalsText = "Итог";

// Row 0 the headers, rows 1..n the accounts or objects, row n+1 the totals.
using Sheet = std::vector<std::vector<std::string>>;

const std::vector<std::string>& AccountSheetHeaders();
const std::vector<std::string>& ObjectSheetHeaders();
// "Сальдо начальное", "Обороты", "Сальдо конечное".
const std::vector<std::string>& SheetGroupHeadings();

Sheet ComposeAccountSheet(const AccountSet& accounts);
// The sheet of these objects, one row each: those of the chosen account
// (ObjectsOfChoice).
Sheet ComposeObjectSheet(const std::vector<ObjectFigures>& objects);
// Fills the last row from the texts of the rows above it.
void AddTotalsRow(Sheet& sheet);

struct SheetCheck {
  std::string balance_total;     // "СБ     = ..."
  std::string half_balance;      // "СБ/2 = ..."
  std::string operations_total;  // the sum alone
  double balance_sum = 0;        // СБ
  double operations_sum = 0;
};
// The journal's amounts summed from its cells or its figures; `cancel`, when
// given, may stop the work part way (Cancelled is thrown).
SheetCheck ComposeSheetCheck(const Document& document, const JournalSource& journal,
                             const Cancellation* cancel = nullptr);
inline SheetCheck ComposeSheetCheck(const Document& document, const Cancellation* cancel = nullptr) {
  return ComposeSheetCheck(document, JournalSource(document.journal), cancel);
}
// The same with the journal's total summed already, in the order of its rows.
SheetCheck ComposeSheetCheck(const Document& document, double journal_total);

// The check panel as the sheet window shows it: "Проверка:", then each
// figure's label and its text.
inline constexpr const char* kCheckPanelTitle = "Проверка:";
std::vector<std::pair<std::string, std::string>> CheckPanelLines(const SheetCheck& check);

}  // namespace osv
