// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/ui/window_layout.h"

#include <cmath>

#include <QFontMetricsF>
#include <QStringList>

#include "toolkit/dialogs/ui/dialog_window.h"

namespace osv::ui {

// The dialogs share it, so a message reads as the window does.
QFont WindowFont() { return DialogFont(); }

QFont TitleFont() {
  QFont font = WindowFont();
  font.setPixelSize(13);
  font.setBold(true);
  return font;
}

qreal LetterSpacingToFit(const QFont& font, const QString& text, int width) {
  if (text.isEmpty()) return 0;
  QFont fitted = font;
  auto width_with = [&](qreal spacing) {
    fitted.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return QFontMetricsF(fitted).horizontalAdvance(text);
  };
  // Text positions are kept in 64ths of a pixel; a spacing between two of
  // them rounds either way, so the guess is stepped down until the text fits.
  constexpr qreal kStep = 1.0 / 64;
  qreal spacing = std::floor((width - width_with(0)) / static_cast<qreal>(text.size()) / kStep) * kStep;
  for (int i = 0; i < 64 && width_with(spacing) > width; ++i) spacing -= kStep;
  return spacing;
}

std::vector<TextPart> BlankSeparatedParts(const QString& text) {
  std::vector<TextPart> parts;
  const QString gap = QStringLiteral("  ");
  int pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && text[pos] == QLatin1Char(' ')) ++pos;
    if (pos >= text.size()) break;
    int end = text.indexOf(gap, pos);
    if (end < 0) end = static_cast<int>(text.size());
    QString part = text.mid(pos, end - pos);
    while (part.endsWith(QLatin1Char(' '))) part.chop(1);
    parts.push_back({pos, part});
    pos = end;
  }
  return parts;
}

QString Blanks(int count) { return QString(count, QLatin1Char(' ')); }

}  // namespace osv::ui
