// SPDX-License-Identifier: GPL-3.0-or-later
// A T-account as it reaches the screen: painted on an offscreen image.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <string>

#include "accounts/ui/t_account_diagram.h"
#include "tests/account_side.h"
#include "toolkit/numbers/locale.h"

namespace osv::ui {
namespace {

using test_support::Side;

QImage Render(TAccountDiagram& diagram, const QRegion& region = {}) {
  QImage image(diagram.size(), QImage::Format_RGB32);
  image.fill(Qt::red);
  diagram.render(&image, QPoint(), region, QWidget::DrawChildren);
  return image;
}

bool IsBlack(QRgb c) { return qRed(c) < 64 && qGreen(c) < 64 && qBlue(c) < 64; }
bool IsWhite(QRgb c) { return c == qRgb(255, 255, 255); }

class DiagramPainting : public ::testing::Test {
 protected:
  DiagramPainting() : saved_(SystemDecimalSeparator()) { SetSystemDecimalSeparator(","); }
  ~DiagramPainting() override { SetSystemDecimalSeparator(saved_); }
  std::string saved_;
};

TEST_F(DiagramPainting, WhiteGroundWithTheRulesWhereTheyBelong) {
  const AccountSide debit = Side(0, {{1, 10}, {2, 20}, {3, 30}}, 60), credit = Side(0, {{4, 0}}, -60);
  TAccountDiagram diagram;
  diagram.SetFigures(QStringLiteral("10"), kAccountHeaderX, &debit, &credit);
  ASSERT_EQ(diagram.size(), QSize(212, 117));
  const QImage image = Render(diagram);
  for (int x : {0, 60, 150, 211}) {
    EXPECT_TRUE(IsBlack(image.pixel(x, 16))) << "top rule at x " << x;
    EXPECT_TRUE(IsBlack(image.pixel(x, 83))) << "closing rule at x " << x;
  }
  for (int y : {17, 50, 84, 116}) EXPECT_TRUE(IsBlack(image.pixel(109, y))) << "middle rule at y " << y;
  // Between the texts and the rules, nothing but white.
  for (const QPoint at : {QPoint(100, 30), QPoint(200, 100), QPoint(150, 70), QPoint(60, 15), QPoint(95, 5)})
    EXPECT_TRUE(IsWhite(image.pixel(at))) << at.x() << "," << at.y();
}

TEST_F(DiagramPainting, ALaterTextCoversAnEarlierOne) {
  const AccountSide none = Side(0, {}, 0);
  TAccountDiagram long_name, no_name;
  long_name.SetFigures(QStringLiteral("ООО \"Очень-очень длинное наименование поставщика\""), kObjectHeaderX, &none,
                       &none);
  no_name.SetFigures(QString(), kObjectHeaderX, &none, &none);
  const QImage a = Render(long_name), b = Render(no_name);
  // Under "Кредит" its own white box hides the name; before it, the name shows.
  const int label_width = QFontMetrics(long_name.font()).horizontalAdvance(QStringLiteral("Кредит"));
  for (int y = 0; y < 13; ++y)
    for (int x = 175; x < std::min(212, 175 + label_width); ++x)
      ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
  bool name_shows = false;
  for (int y = 0; y < 13; ++y)
    for (int x = 100; x < 170; ++x) name_shows |= IsBlack(a.pixel(x, y));
  EXPECT_TRUE(name_shows);
}

// Painting a strip shows what painting the whole diagram shows there.
TEST_F(DiagramPainting, AStripPaintsAsTheWholeDoes) {
  std::vector<Posting> postings;
  for (int k = 0; k < 50; ++k) postings.push_back({k + 1, 100.0 + k});
  const AccountSide debit = Side(1000, postings, 5), credit = Side(0, {postings.begin(), postings.begin() + 20}, -5);
  TAccountDiagram diagram;
  diagram.SetFigures(QStringLiteral("51"), kAccountHeaderX, &debit, &credit);
  const QImage whole = Render(diagram);
  for (const QRect strip : {QRect(0, 37, 212, 40), QRect(0, 300, 212, 7), QRect(0, diagram.height() - 40, 212, 40)}) {
    const QImage part = Render(diagram, QRegion(strip));
    for (int y = strip.top(); y <= strip.bottom(); ++y)
      for (int x = 0; x < 212; ++x) ASSERT_EQ(part.pixel(x, y - strip.top()), whole.pixel(x, y)) << x << "," << y;
  }
}

// On a screen of device pixel ratio 2 (ctest runs this suite with
// QT_SCALE_FACTOR=2): a rule one pixel wide is two device pixels of black
// between white, not a ratio-1 picture scaled up into grey.
class DoubleRatio : public DiagramPainting {};

TEST_F(DoubleRatio, RulesAreTwoDevicePixelsOfBlack) {
  if (qApp->devicePixelRatio() != 2) GTEST_SKIP() << "runs with QT_SCALE_FACTOR=2";
  const AccountSide debit = Side(0, {{1, 10}, {2, 20}, {3, 30}}, 60), credit = Side(0, {{4, 0}}, -60);
  TAccountDiagram diagram;
  diagram.SetFigures(QStringLiteral("10"), kAccountHeaderX, &debit, &credit);
  const QImage image = diagram.grab().toImage();
  ASSERT_EQ(image.size(), 2 * diagram.size());
  // Device pixels across a rule, from `from` on, one logical pixel before it
  // to one after: white, black, black, white.
  const auto across = [&](QPoint from, QPoint step) {
    std::string seen;
    for (int k = 0; k < 4; ++k) {
      const QRgb c = image.pixel(from + k * step);
      seen += IsBlack(c) && qRed(c) == 0 ? 'B' : IsWhite(c) ? 'W' : '?';
    }
    return seen;
  };
  // The top rule (logical row 16) away from the texts, and the middle rule
  // (logical column 109) between the lines of figures.
  for (int x : {2 * 205, 2 * 205 + 1})
    EXPECT_EQ(across({x, 2 * 16 - 1}, {0, 1}), "WBBW") << "top rule at device column " << x;
  for (int y : {2 * 70, 2 * 70 + 1})
    EXPECT_EQ(across({2 * 109 - 1, y}, {1, 0}), "WBBW") << "middle rule at device row " << y;
}

}  // namespace
}  // namespace osv::ui
