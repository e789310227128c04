// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/print/sheet_pdf.h"

#include <QPagedPaintDevice>

#include "sheet/sheet_print.h"
#include "toolkit/print/ui/page_painter.h"

namespace osv::ui {

// Lays the sheet out inside the callback because page setup and text measurement come from the PDF
// device, which exists only once WritePdf supplies it.
bool SheetPdf(std::string& pdf, const Sheet& sheet, const SheetCheck* check, const PrintHeading& heading) {
  return WritePdf(pdf, QString::fromStdString(heading.centre), [&](QPagedPaintDevice& device) {
    return LayoutPrintTable(SheetPrintTable(sheet, check, heading), PageSetupOf(device), MeasureOn(device));
  });
}

}  // namespace osv::ui
