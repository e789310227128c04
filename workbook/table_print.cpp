// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/table_print.h"

#include <utility>

namespace osv {

// Turns a document table into plain rows of text or into a print description. The first copies
// every cell, headers included; the second copies the headers and reads data cells through a
// callback when they are asked for.
std::vector<std::vector<std::string>> TableRows(const DocumentTable& table) {
  std::vector<std::vector<std::string>> rows(static_cast<std::size_t>(table.RowCount()));
  for (int r = 0; r < table.RowCount(); ++r)
    for (int c = 0; c < table.ColumnCount(); ++c) rows[static_cast<std::size_t>(r)].emplace_back(table.Cell(c, r));
  return rows;
}

std::string DocumentTableTitle(Table table) {
  switch (table) {
    case Table::kBalance:
      return "Баланс (выписка остатков), табл. 1";
    case Table::kRemainders:
      return "Выписка остатков по незаконченным операциям, табл. 2";
    case Table::kJournal:
      return "Журнал хозяйственных операций, табл. 3";
  }
  // Reached when the value matches none of the cases above.
  NoSuchTable();
}

PrintTable DocumentTablePrintTable(const DocumentTable& table, Table which, PrintHeading heading) {
  PrintTable print;
  print.heading = std::move(heading);
  for (int c = 0; c < table.ColumnCount(); ++c) print.headers.emplace_back(table.Cell(c, 0).view());
  print.row_count = static_cast<std::size_t>(table.DataRowCount());
  // Data rows count from 0 here and from 1 in the table, whose row 0 went to the headers: print
  // row 0 reads table row 1.
  print.cell = [&table](std::size_t row, std::size_t column) {
    return table.Cell(static_cast<int>(column), static_cast<int>(row) + 1).view();
  };
  // Sized before the switch, because money() sets flags by column index.
  print.right_aligned.assign(static_cast<std::size_t>(table.ColumnCount()), false);
  auto money = [&print](int column) { print.right_aligned[static_cast<std::size_t>(column)] = true; };
  switch (which) {
    case Table::kBalance:
      money(balance_col::kSum);
      break;
    case Table::kRemainders:
      money(remainders_col::kDebit), money(remainders_col::kCredit);
      break;
    case Table::kJournal:
      money(journal_col::kAmount), money(journal_col::kTotal);
      break;
  }
  return print;
}

}  // namespace osv
