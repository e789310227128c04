#include "workbook/ui/window_layout.h"

#include <cmath>

#include <QFontMetricsF>
#include <QStringList>

namespace osv::ui {

QFont WindowFont() {
  QFont font;
  font.setFamilies(QStringList() << QStringLiteral("Nimbus Sans") << QStringLiteral("Liberation Sans")
                                  << QStringLiteral("Arial"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

QFont TitleFont() {
  QFont font = WindowFont();
  font.setPixelSize(13);
  font.setBold(true);
  return font;
}

qreal LetterSpacingToFill(const QFont& font, const QString& text, int width) {
  if (text.isEmpty()) return 0;
  QFont natural = font;
  natural.setLetterSpacing(QFont::AbsoluteSpacing, 0);
  const qreal spare = width - QFontMetricsF(natural).horizontalAdvance(text);
  // Whole hundredths keep the text's right end safely inside the width.
  const qreal spacing = std::floor(spare / text.size() * 100) / 100;
  return spacing > 0 ? spacing : 0;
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
