// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet.h"

#include <algorithm>

#include "toolkit/numbers/numbers.h"

namespace osv {
namespace {

// Builds the turnover sheet as rows of ready text, together with the figures it is checked
// against. Both composers lay out the headers, one row per account or object, then a blank last
// row that AddTotalsRow fills by reading the shown texts back, so the totals agree with the cells
// as displayed rather than with the raw figures. A closing figure of zero or below becomes an
// empty cell. The check sums come separately, from the document's balance table and the journal's
// total.
std::vector<std::string> Row(const std::string& label, const AccountSide& debit, const AccountSide& credit) {
  return {label,
          FormatSum(debit.Opening),
          FormatSum(credit.Opening),
          FormatSum(debit.Turnover),
          FormatSum(credit.Turnover),
          debit.Closing > 0 ? FormatSum(debit.Closing) : std::string(),
          credit.Closing > 0 ? FormatSum(credit.Closing) : std::string()};
}

}  // namespace

const std::vector<std::string>& AccountSheetHeaders() {
  static const std::vector<std::string> h = {"Счет", "Дебет", "Кредит", "Дебет", "Кредит", "Дебет", "Кредит"};
  return h;
}

const std::vector<std::string>& ObjectSheetHeaders() {
  static const std::vector<std::string> h = {
      "Наименование объекта", "Дебет", "Кредит", "Дебет", "Кредит", "Дебет", "Кредит"};
  return h;
}

const std::vector<std::string>& SheetGroupHeadings() {
  static const std::vector<std::string> h = {"Сальдо начальное", "Обороты", "Сальдо конечное"};
  return h;
}

Sheet ComposeAccountSheet(const AccountSet& accounts) {
  Sheet sheet;
  sheet.reserve(accounts.OpenedAccounts.size() + 2);
  sheet.push_back(AccountSheetHeaders());
  for (std::size_t k = 0; k < accounts.OpenedAccounts.size(); ++k)
    sheet.push_back(Row(accounts.OpenedAccounts[k], accounts.Figures[k].Debit, accounts.Figures[k].Credit));
  // The blank row must be in place before AddTotalsRow, which overwrites whatever row is last.
  sheet.emplace_back(kSheetColumns);
  AddTotalsRow(sheet);
  return sheet;
}

namespace {
Sheet ObjectRows(const ObjectFigures* list, std::size_t n) {
  Sheet sheet;
  sheet.reserve(n + 2);
  sheet.push_back(ObjectSheetHeaders());
  for (std::size_t k = 0; k < n; ++k) sheet.push_back(Row(list[k].Name, list[k].Debit, list[k].Credit));
  sheet.emplace_back(kSheetColumns);
  AddTotalsRow(sheet);
  return sheet;
}
}  // namespace

Sheet ComposeObjectSheet(const std::vector<ObjectFigures>& objects) {
  return ObjectRows(objects.data(), objects.size());
}

void AddTotalsRow(Sheet& sheet) {
  // With the header alone, the totals would overwrite it; with no rows at all, back() would have
  // nothing to return.
  if (sheet.size() < 2) return;
  auto& totals = sheet.back();
  totals.resize(kSheetColumns);
  totals[0] = kTotalsText;
  for (int c = 1; c < kSheetColumns; ++c) {
    double t = 0;
    // Skips the header and the totals row itself: in a sheet of four rows r takes 1 and 2, so
    // cells of 10.00 and 2.50 add up to 12.50.
    for (std::size_t r = 1; r + 1 < sheet.size(); ++r) t += TextToFloat(sheet[r][static_cast<std::size_t>(c)]);
    totals[static_cast<std::size_t>(c)] = FormatSum(t);
  }
}

namespace {

// The journal's total comes as a callable so that both overloads share the balance sum and the
// texts; it runs only after the balance table is summed.
template <class JournalTotal>
SheetCheck CheckOf(const Document& d, JournalTotal journal_total) {
  double s = 0;
  for (int r = 1; r <= d.balance.DataRowCount(); ++r) s += TextToFloat(d.balance.Cell(balance_col::kSum, r));
  const double j = journal_total();
  return {"СБ     = " + FormatSum(s), "СБ/2 = " + FormatSum(s / 2), FormatSum(j), s, j};
}

}  // namespace

SheetCheck ComposeSheetCheck(const Document& d, const JournalSource& journal, const Cancellation* cancel) {
  return CheckOf(d, [&journal, cancel] { return journal.Total(cancel); });
}

SheetCheck ComposeSheetCheck(const Document& d, double journal_total) {
  return CheckOf(d, [journal_total] { return journal_total; });
}

std::vector<std::pair<std::string, std::string>> CheckPanelLines(const SheetCheck& check) {
  return {{"Общая сумма баланса (табл. 1):", check.balance_total},
          {"Итоговая сумма сальдо начальное (табл. ОСВ):", check.half_balance},
          {"Общая сумма хозяйственных операций (табл. 3):", check.operations_total}};
}

}  // namespace osv
