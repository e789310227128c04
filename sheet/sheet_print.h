// SPDX-License-Identifier: GPL-3.0-or-later
// The turnover-balance sheet as printed: the window's group headings over the
// column pairs, money read from the right, the totals row in bold and the
// check panel after it.
#pragma once

#include <string>

#include "sheet/sheet.h"
#include "toolkit/print/print_layout.h"

namespace osv {

// `check` is given for the sheet of accounts only. `heading`: the file name,
// the title and the date of the page header.
PrintTable SheetPrintTable(const Sheet& sheet, const SheetCheck* check, PrintHeading heading);

// A4 portrait with 15 mm margins, the size printing starts from.
PageSetup DefaultPageSetup();

}  // namespace osv
