// Painting laid-out pages (toolkit/print_layout.h) on a printer, a PDF file
// or a preview, with the printing font measured on that device.
#pragma once

#include <functional>
#include <string>

#include <QFont>
#include <QPagedPaintDevice>
#include <QString>

#include "toolkit/print_layout.h"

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

// Pages laid out for a device, measured on it.
using LayoutMaker = std::function<PrintLayout(QPagedPaintDevice& device)>;

// The pages as the bytes of a PDF file on the default page, starting a
// windowless Qt application when none runs; the caller writes them where
// they go. False when they could not be painted.
bool WritePdf(std::string& pdf, const QString& title, const LayoutMaker& make);

}  // namespace osv::ui
