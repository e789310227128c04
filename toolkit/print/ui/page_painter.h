// SPDX-License-Identifier: GPL-3.0-or-later
// Painting laid-out pages (toolkit/print/print_layout.h) on a printer, a PDF file
// or a preview, with the printing font measured on that device.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include <QFont>
#include <QPagedPaintDevice>
#include <QString>

class QPainter;

#include "toolkit/print/print_layout.h"

namespace osv::ui {

QFont PrintFont();

// Text widths of PrintFont() on `device`, per point of font size, in points.
TextMeasure MeasureOn(QPaintDevice& device);

// The printable area of `device` in points, with the default font sizes.
PageSetup PageSetupOf(QPagedPaintDevice& device);

// Paints every page, a new page before each but the first. False when the
// device cannot be painted on (a file that cannot be written).
bool PaintLayout(QPagedPaintDevice& device, const PrintLayout& layout);

// The same, each page made as it is painted. `go_on`, when given, hears
// after each page how many are done and may stop the painting by answering
// false; then the answer is false too.
using PaintProgress = std::function<bool(std::size_t done, std::size_t count)>;
bool PaintPages(QPagedPaintDevice& device, const PrintPages& pages, const PaintProgress& go_on = {});

// One page in points on `painter`, `per_point` device units to the point,
// the texts in PrintFont() at `font_size` points. On a screen a text comes
// out a little wider than measured for the printer; `squeeze` narrows such a
// text into its box instead of losing its last letter.
void PaintPage(QPainter& painter, const PrintPage& page, double font_size, double per_point, bool squeeze = false);

// A4 portrait, 15 mm margins: the page the layout is made for.
void UseDefaultPage(QPagedPaintDevice& device);

// Pages laid out for a device, measured on it.
using LayoutMaker = std::function<PrintLayout(QPagedPaintDevice& device)>;
// Pages to be made for a device as they are asked for, measured on it.
using PagesMaker = std::function<std::unique_ptr<PrintPages>(QPagedPaintDevice& device)>;

// The pages as the bytes of a PDF file on the default page, starting a
// windowless Qt application when none runs; the caller writes them where
// they go. False when they could not be painted.
bool WritePdf(std::string& pdf, const QString& title, const LayoutMaker& make);

}  // namespace osv::ui
