// Qt's print preview over laid-out pages; its print button leads on to the
// print dialog, where printing into a PDF file is one of the choices.
#pragma once

#include <QString>

#include "toolkit/ui/print/page_painter.h"

class QWidget;

namespace osv::ui {

void ShowPrintPreview(QWidget* parent, const QString& document_name, const LayoutMaker& make);

}  // namespace osv::ui
