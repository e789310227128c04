// SPDX-License-Identifier: GPL-3.0-or-later
// The colours the program sets itself (the blue of figures, the maroon of a
// title, the grey of a rule), kept readable on whatever palette the desktop
// has: as they are where they read well, otherwise the same hue made lighter
// on a dark background or darker on a light one until they do.
#pragma once

#include <QColor>

class QLabel;

namespace osv::ui {

// WCAG's contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// Text reads at 4.5:1, a rule or a frame is seen at 3:1 (WCAG 2's levels).
inline constexpr double kReadableText = 4.5;
inline constexpr double kVisibleLine = 3.0;

// `wanted`, or the nearest colour of its hue that has `ratio` to the background.
QColor ReadableOn(const QColor& wanted, const QColor& background, double ratio = kReadableText);

// `hue` mixed into `background` by `share` (0 to 1), or by less where text
// in `text` would no longer read on it: a row's tint under its text.
QColor TintOn(const QColor& hue, const QColor& background, const QColor& text, double share);

// The label's text in `wanted`, readable on the label's background, now and
// whenever the palette changes. Called again, it takes the new colour.
void ColourText(QLabel* label, const QColor& wanted);

// A separator line painted in `wanted`, seen on its window's background now
// and whenever the palette changes.
void ColourRule(QLabel* rule, const QColor& wanted);

}  // namespace osv::ui
