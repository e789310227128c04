// SPDX-License-Identifier: GPL-3.0-or-later
// A document table printed or exported as it stands in the main window.
#pragma once

#include <string>
#include <vector>

#include "toolkit/print/print_layout.h"
#include "workbook/tables.h"

namespace osv {

// Row 0 the headers, then the data rows.
std::vector<std::vector<std::string>> TableRows(const DocumentTable& table);

// The table's title in print: "Журнал хозяйственных операций, табл. 3".
std::string DocumentTableTitle(Table table);

// The table under its headers, money read from the right. The rows are read
// from `table` where they stand, as the pages are made: it must stay, and
// stay unchanged, while they are.
PrintTable DocumentTablePrintTable(const DocumentTable& table, Table which, PrintHeading heading);

}  // namespace osv
