// SPDX-License-Identifier: GPL-3.0-or-later
// The printed sheet as a PDF file, for osv-report: the same pages
// the program prints.
#pragma once

#include <string>

#include "sheet/sheet.h"
#include "toolkit/print/print_layout.h"

namespace osv::ui {

// The PDF file's bytes. Starts a windowless Qt application when none runs.
bool SheetPdf(std::string& pdf, const Sheet& sheet, const SheetCheck* check, const PrintHeading& heading);

}  // namespace osv::ui
