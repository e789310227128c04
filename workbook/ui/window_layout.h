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

// The letter spacing that makes the text as wide as `width` in the font; 0
// when it is that wide already. A one-line title spaced with blanks keeps its
// parts above their tables only when it fills its line exactly.
qreal LetterSpacingToFill(const QFont& font, const QString& text, int width);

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
