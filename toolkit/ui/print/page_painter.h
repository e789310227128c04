// Painting laid-out pages (toolkit/print_layout.h) on a printer, a PDF file
// or a preview, with the printing font measured on that device.
#pragma once

#include <QFont>
#include <QString>

#include "toolkit/print_layout.h"

class QPagedPaintDevice;
class QPaintDevice;

namespace osv::ui {

QFont PrintFont();

// Text widths of PrintFont() on `device`, per point of font size, in points.
TextMeasure MeasureOn(QPaintDevice& device);

// The printable area of `device` in points, with the default font sizes.
PageSetup PageSetupOf(QPagedPaintDevice& device);

// Paints every page, a new page before each but the first. False when the
// device cannot be painted on (a file that cannot be written).
bool PaintLayout(QPagedPaintDevice& device, const PrintLayout& layout);

// A4 portrait, 15 mm margins: the page the layout is made for.
void UseDefaultPage(QPagedPaintDevice& device);

}  // namespace osv::ui
