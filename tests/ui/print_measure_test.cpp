// SPDX-License-Identifier: GPL-3.0-or-later
// Printed texts are measured character by character; the sum must be what
// the font gives for the whole text, or cells would be cut or spaced wrongly.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <QPdfWriter>

#include "toolkit/print/ui/page_painter.h"

namespace osv::ui::test {
namespace {

TEST(PrintMeasure, CharacterSumsAreTheWholeTextsWidth) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  const TextMeasure measure = MeasureOn(writer);
  for (const bool bold : {false, true}) {
    QFont font = PrintFont();
    font.setPointSizeF(100);
    font.setBold(bold);
    const QFontMetricsF metrics(font, &writer);
    const double per_point = writer.logicalDpiX() / 72.0 * 100;
    for (const char* text : {"Сальдо начальное", "1300000,00", "ООО \"Лесторг\"", "Итог", "Оплачено поставщику",
                             "Страница 12 из 240", "AV Wa To"}) {
      const double whole = metrics.horizontalAdvance(QString::fromUtf8(text)) / per_point;
      EXPECT_NEAR(measure.width(text, bold), whole, whole * 0.005) << text << (bold ? " bold" : "");
    }
  }
  EXPECT_GT(measure.line_height, 1.0);
}

}  // namespace
}  // namespace osv::ui::test
