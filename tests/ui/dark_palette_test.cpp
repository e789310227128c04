// SPDX-License-Identifier: GPL-3.0-or-later
// The colours the program sets itself, on a light desktop and a dark one:
// the blue check figures of the final sheet, the grey rules of the main
// window, the maroon and blue of the About dialog (about_dialog_test).
#include <algorithm>

#include <QImage>
#include <QLabel>
#include <QPalette>
#include <QPixmap>

#include "tests/case_name.h"
#include "tests/ui/road_fixture.h"
#include "toolkit/dialogs/ui/readable_colour.h"
#include "workbook/ui/row_marks.h"

namespace osv::ui::test {
namespace {

using test_support::PrintTo;

// The dark theme the issue was seen on: #222020 behind light text.
QPalette DarkPalette(const QPalette& from) {
  QPalette dark = from;
  dark.setColor(QPalette::Window, QColor(0x22, 0x20, 0x20));
  dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Base, QColor(0x2d, 0x2d, 0x2d));
  dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Button, QColor(0x33, 0x33, 0x33));
  dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
  return dark;
}

class Palettes : public RoadTest {
 protected:
  ~Palettes() override { QApplication::setPalette(saved_); }
  const QPalette saved_ = QApplication::palette();

  std::vector<QLabel*> Figures() {
    return {account_sheet->CheckFigure(0), account_sheet->CheckFigure(1), account_sheet->CheckFigure(2)};
  }
  std::vector<QLabel*> Rules() { return {HorizontalRule(), TablesRule(), AccountsRule()}; }
  static QColor Text(const QLabel* label) { return label->palette().color(QPalette::WindowText); }
  static QColor Background(const QLabel* label) { return label->palette().color(QPalette::Window); }
  static QColor Painted(const QLabel* rule) { return rule->pixmap().toImage().pixelColor(0, 0); }
};

// The windows live for the whole run, so a theme changed meanwhile counts:
// the colours follow it both ways.
TEST_F(Palettes, CheckFiguresAndRulesStayReadableWhenTheDesktopTurnsDarkAndBack) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  ASSERT_TRUE(account_sheet->isVisible());
  for (QLabel* figure : Figures()) EXPECT_EQ(Text(figure), QColor(0, 0, 255));
  for (QLabel* rule : Rules()) EXPECT_EQ(Painted(rule), QColor(128, 128, 128));

  QApplication::setPalette(DarkPalette(saved_));
  QApplication::processEvents();
  const QColor window(0x22, 0x20, 0x20);
  for (QLabel* figure : Figures()) {
    ASSERT_EQ(Background(figure), window);
    EXPECT_GE(ContrastRatio(Text(figure), window), kReadableText) << Text(figure).name().toStdString();
    // Still a blue, only lighter.
    EXPECT_GT(Text(figure).blue(), Text(figure).red() + 64);
  }
  for (QLabel* rule : Rules()) EXPECT_GE(ContrastRatio(Painted(rule), window), kVisibleLine);

  QApplication::setPalette(saved_);
  QApplication::processEvents();
  for (QLabel* figure : Figures()) EXPECT_EQ(Text(figure), QColor(0, 0, 255));
  for (QLabel* rule : Rules()) EXPECT_EQ(Painted(rule), QColor(128, 128, 128));
}

// The verdict under the check and the marked rows of the main window read
// on a dark desktop as on a light one: the verdict's text, a tinted row's
// text, and the bar that tells a marked row from the others.
TEST_F(Palettes, TheVerdictAndTheMarkedRowsReadOnEitherDesktop) {
  OpenExample();
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("1000"));
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  for (const QPalette& palette : {saved_, DarkPalette(saved_)}) {
    QApplication::setPalette(palette);
    QApplication::processEvents();
    const QLabel* verdict = account_sheet->VerdictLabel();
    EXPECT_GE(ContrastRatio(Text(verdict), Background(verdict)), kReadableText) << Text(verdict).name().toStdString();
    const QColor base = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
    for (const MarkTone tone : {MarkTone::kError, MarkTone::kWarning, MarkTone::kNote}) {
      const QColor tint = MarkTint(tone, palette);
      EXPECT_NE(tint, base);
      EXPECT_GE(ContrastRatio(text, tint), std::min(kReadableText, ContrastRatio(text, base)));
      EXPECT_GE(ContrastRatio(MarkBar(tone, palette), base), kVisibleLine);
    }
  }
}

// A colour keeps its own value where it reads, and is moved the least it
// must where it does not, on either kind of background.
struct ReadableCase {
  const char* name;
  QColor wanted, background;
  double ratio;
  bool kept;
};

class Readable : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(Readable, ReachesTheRatioOrKeepsTheColour) {
  const ReadableCase& c = GetParam();
  const QColor got = ReadableOn(c.wanted, c.background, c.ratio);
  EXPECT_GE(ContrastRatio(got, c.background), c.ratio) << got.name().toStdString();
  if (c.kept) {
    EXPECT_EQ(got, c.wanted);
  }
  EXPECT_NEAR(got.hslHueF(), c.wanted.hslHueF(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Readable,
    ::testing::Values(ReadableCase{"BlueOnLightGrey", QColor(0, 0, 255), QColor(0xef, 0xef, 0xef), 4.5, true},
                      ReadableCase{"BlueOnDark", QColor(0, 0, 255), QColor(0x22, 0x20, 0x20), 4.5, false},
                      ReadableCase{"MaroonOnDark", QColor(128, 0, 0), QColor(0x2d, 0x2d, 0x2d), 4.5, false},
                      ReadableCase{"PaleBlueOnWhite", QColor(150, 150, 255), QColor(255, 255, 255), 4.5, false},
                      ReadableCase{"GreyRuleOnDark", QColor(128, 128, 128), QColor(0x22, 0x20, 0x20), 3.0, true},
                      ReadableCase{"GreyRuleOnBlack", QColor(128, 128, 128), QColor(0, 0, 0), 3.0, true}),
    test_support::CaseName());

}  // namespace
}  // namespace osv::ui::test
