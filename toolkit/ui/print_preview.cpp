/*
 * Shows a modal preview whose pages are laid out afresh for the printer at each repaint request.
 */
#include "toolkit/ui/print_preview.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

namespace osv::ui {

void ShowPrintPreview(QWidget* parent, const QString& document_name, const LayoutMaker& make) {
  QPrinter printer(QPrinter::HighResolution);
  UseDefaultPage(printer);
  printer.setDocName(document_name);
  QPrintPreviewDialog preview(&printer, parent);
  preview.setObjectName(QStringLiteral("PrintPreview"));
  // `make` is held by reference, which lasts because exec() returns only once the preview is
  // closed.
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                   [&make](QPrinter* target) { PaintLayout(*target, make(*target)); });
  preview.exec();
}

}  // namespace osv::ui
