#include "sheet/ui/print/sheet_pdf.h"

#include <QPagedPaintDevice>

#include "sheet/sheet_print.h"
#include "toolkit/ui/print/page_painter.h"

namespace osv::ui {

bool WriteSheetPdf(const std::string& path, const Sheet& sheet, const SheetCheck* check, const PrintHeading& heading) {
  return WritePdf(path, QString::fromStdString(heading.centre), [&](QPagedPaintDevice& device) {
    return LayoutPrintTable(SheetPrintTable(sheet, check, heading), PageSetupOf(device), MeasureOn(device));
  });
}

}  // namespace osv::ui
