// SPDX-License-Identifier: GPL-3.0-or-later
// A document table printed or exported as it stands in the main window.
#pragma once

#include <string>
#include <vector>

#include "toolkit/print_layout.h"
#include "workbook/tables.h"

namespace osv {

// Row 0 the headers, then the data rows.
std::vector<std::vector<std::string>> TableRows(const DocumentTable& table);

// The table's title in print, for table 1, 2 or 3.
std::string DocumentTableTitle(int table_number);

// The table under its headers, money read from the right. The rows are read
// from `table` where they stand, as the pages are made: it must stay, and
// stay unchanged, while they are.
PrintTable DocumentTablePrintTable(const DocumentTable& table, int table_number, PrintHeading heading);

}  // namespace osv
