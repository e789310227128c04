// The printed sheet written into a PDF file, for osv-report: the same pages
// the program prints.
#pragma once

#include <string>

#include "sheet/sheet.h"
#include "toolkit/print_layout.h"

namespace osv::ui {

// Starts a windowless Qt application when none runs. False when the file
// cannot be written.
bool WriteSheetPdf(const std::string& path, const Sheet& sheet, const SheetCheck* check, const PrintHeading& heading);

}  // namespace osv::ui
