// SPDX-License-Identifier: GPL-3.0-or-later
// Fonts and text arithmetic of the main window, apart from any window so that
// their numbers can be checked.
#pragma once

#include <vector>

#include <QFont>
#include <QString>

namespace osv::ui {

// The window's 11-pixel sans-serif. The blank-spaced labels are laid out for
// its widths (those of Helvetica and Arial), so it is asked for by name.
QFont WindowFont();
// The bold 13-pixel font of the table titles and "Открыть счета".
QFont TitleFont();

// The letter spacing, positive or negative, that makes the text as wide as
// `width` in the font. The layout's label widths are those the original font
// gave the texts, so a label set this way keeps every part spaced with
// blanks above the field it names, whatever the font's own widths.
qreal LetterSpacingToFit(const QFont& font, const QString& text, int width);

// One part of a label spaced with blanks: `first` is its character position.
struct TextPart {
  int first;
  QString text;
};
// The parts of the text between runs of two blanks or more.
std::vector<TextPart> BlankSeparatedParts(const QString& text);

// `count` blanks.
QString Blanks(int count);

}  // namespace osv::ui
