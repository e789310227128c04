// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/ui/main_window_fixture.h"
#include "tests/ui/when_modal.h"
#include "toolkit/dialogs/about_layout.h"
#include "toolkit/dialogs/ui/about_dialog.h"
#include "toolkit/dialogs/ui/dialog_window.h"
#include "toolkit/dialogs/ui/dialogs.h"
#include "toolkit/startup/settings.h"

namespace osv::ui {
namespace {

using test::WhenModal;

// Checks the About dialog from outside, finding its widgets by object name. ShowAbout, or the menu
// action in the last test, runs the dialog modally, so each test first arms a WhenModal whose
// callback does its work while the dialog is open and then presses "OK" to let the call return.
// What the callback learns is copied out by value, mostly into a Seen filled by Look, because the
// expectations run once the dialog has closed. ShowAndLook wraps that sequence for tests that only
// need to look.
bool IsAbout(QWidget* w) { return w->objectName() == QLatin1String("About"); }

// Searches the whole widget tree under the dialog and gives null when no label has that name; the
// tests for left-out rows depend on that null.
QLabel* LabelNamed(QWidget* dialog, const char* name) { return dialog->findChild<QLabel*>(QLatin1String(name)); }
QPushButton* ButtonNamed(QWidget* dialog, const char* name) {
  return dialog->findChild<QPushButton*>(QLatin1String(name));
}

// What a test saw of the dialog while it was open.
struct Seen {
  QString caption;
  Qt::WindowFlags flags;
  QSize size;
  bool fixed = false;
  std::vector<QRect> boxes;  // every label and button
  // Runs parallel to the front of boxes: entry i is the text of box i, and the buttons, added
  // after the labels, have no entry here.
  std::vector<QString> texts;
  QRect ok, photo;
  // Both start at the failing value, so a dialog lacking either button fails the first test
  // instead of passing unnoticed.
  bool ok_first = false, any_default = true;
  QColor title_colour, value_colour;
  // Kept apart from the texts because a missing row and a row with an empty value both read as an
  // empty string.
  bool has_version = false, has_created = false, has_changed = false;
  QString version, created, changed, emails, site, author;
};

// Takes copies only, no widget pointers, so the result outlives the dialog. It must run while the
// dialog is shown, when its layout and palette are final.
Seen Look(QWidget* dialog) {
  Seen seen;
  seen.caption = dialog->windowTitle();
  seen.flags = dialog->windowFlags();
  seen.size = dialog->size();
  seen.fixed = dialog->minimumSize() == dialog->maximumSize();
  for (QLabel* label : dialog->findChildren<QLabel*>()) {
    // geometry() is relative to the parent widget, so these boxes compare with each other and with
    // the window's area only while the labels are direct children of the dialog.
    seen.boxes.push_back(label->geometry());
    seen.texts.push_back(label->text());
  }
  QPushButton* ok = ButtonNamed(dialog, "ButtonOK");
  QPushButton* photo = ButtonNamed(dialog, "ButtonPhoto");
  if (ok && photo) {
    seen.ok = ok->geometry();
    seen.photo = photo->geometry();
    seen.boxes.push_back(seen.ok);
    seen.boxes.push_back(seen.photo);
    seen.ok_first = ok->text() == "OK" && photo->text() == "Фото" && ok->nextInFocusChain() == photo;
    // All four flags must be off: an autoDefault button becomes the default as soon as it gets the
    // focus.
    seen.any_default = ok->isDefault() || photo->isDefault() || ok->autoDefault() || photo->autoDefault();
  }
  const auto text = [dialog](const char* name, bool* present = nullptr) {
    QLabel* label = LabelNamed(dialog, name);
    if (present) *present = label != nullptr;
    return label ? label->text() : QString();
  };
  seen.version = text("Version", &seen.has_version);
  seen.created = text("Created", &seen.has_created);
  seen.changed = text("Changed", &seen.has_changed);
  seen.emails = text("Emails");
  seen.site = text("Site");
  seen.author = text("Author");
  if (QLabel* title = LabelNamed(dialog, "Title")) seen.title_colour = title->palette().color(QPalette::WindowText);
  if (QLabel* site = LabelNamed(dialog, "Site")) seen.value_colour = site->palette().color(QPalette::WindowText);
  return seen;
}

// The callback fills the local Seen while ShowAbout is still running, so it is complete by the
// time it is returned.
Seen ShowAndLook(const QString& created, const QString& changed, const QString& version) {
  Seen seen;
  WhenModal inside(IsAbout, [&seen](QWidget* dialog) {
    seen = Look(dialog);
    ButtonNamed(dialog, "ButtonOK")->click();
  });
  ShowAbout(created, changed, version);
  // Not an ASSERT, which returns without a value and cannot stand in a function returning Seen. If
  // the dialog never came up, callers get a default Seen.
  EXPECT_TRUE(inside.Acted());
  return seen;
}

TEST(AboutDialog, ShowsEveryRowAndTheButtonsAtTheRight) {
  const Seen seen = ShowAndLook("03.08.2014", "13.12.2016", "1.6");
  EXPECT_EQ(seen.caption, QStringLiteral("О программе \"Оборотно-сальдовая ведомость\""));
  EXPECT_FALSE(seen.flags & Qt::WindowCloseButtonHint) << "no close box";
  EXPECT_FALSE(seen.flags & Qt::WindowSystemMenuHint);
  EXPECT_TRUE(seen.fixed);
  EXPECT_EQ(seen.version, "1.6");
  EXPECT_EQ(seen.created, "03.08.2014");
  EXPECT_EQ(seen.changed, "13.12.2016");
  EXPECT_EQ(seen.emails, WithPlainLineBreaks(QString::fromUtf8(AuthorEmails)));
  EXPECT_EQ(seen.site, QString::fromUtf8(AuthorSite));
  EXPECT_EQ(seen.author, QString::fromUtf8(AuthorName));
  EXPECT_EQ(seen.title_colour, QColor(128, 0, 0));
  EXPECT_EQ(seen.value_colour, QColor(0, 0, 255));
  // Both buttons flush right, "Фото" 8 pixels above "OK", whose bottom edge
  // is 32 pixels above the bottom of the window.
  EXPECT_EQ(seen.ok.size(), QSize(75, 25));
  // QRect::right() is x + width - 1, hence the + 1. In a window W wide the 75-pixel button starts
  // at W - 83, right() is W - 9, and the edge lies at W - 8. bottom() below works the same way.
  EXPECT_EQ(seen.ok.right() + 1, seen.size.width() - 8);
  EXPECT_EQ(seen.photo.x(), seen.ok.x());
  EXPECT_EQ(seen.photo.bottom() + 1 + 8, seen.ok.top());
  EXPECT_EQ(seen.ok.bottom() + 1, seen.size.height() - 32);
  EXPECT_TRUE(seen.ok_first);
  EXPECT_FALSE(seen.any_default);
}

TEST(AboutDialog, NothingOverlapsAndEverythingIsInside) {
  // The two extremes, all rows and no optional rows; both dialogs have been opened and closed
  // before the loop body first runs.
  for (const Seen& seen : {ShowAndLook("03.08.2014", "13.12.2016", "1.6"), ShowAndLook("", "", "")}) {
    const QRect client(QPoint(0, 0), seen.size);
    for (std::size_t i = 0; i < seen.boxes.size(); ++i) {
      EXPECT_TRUE(client.contains(seen.boxes[i])) << i;
      // Starting at i + 1 compares each pair once and no box with itself. Boxes that merely touch
      // do not intersect.
      for (std::size_t j = i + 1; j < seen.boxes.size(); ++j)
        EXPECT_FALSE(seen.boxes[i].intersects(seen.boxes[j]))
            << (i < seen.texts.size() ? seen.texts[i].toStdString() : "a button") << " and "
            << (j < seen.texts.size() ? seen.texts[j].toStdString() : "a button");
    }
  }
}

TEST(AboutDialog, EmptyArgumentsLeaveTheirRowsOutAndTheRestMovesUp) {
  const Seen full = ShowAndLook("03.08.2014", "13.12.2016", "1.6");
  const Seen empty = ShowAndLook("", "", "");
  EXPECT_FALSE(empty.has_version || empty.has_created || empty.has_changed);
  EXPECT_EQ(empty.author, QString::fromUtf8(AuthorName));
  EXPECT_LT(empty.size.height(), full.size.height());
  // One argument alone shows that each row depends on its own argument, not on all three being
  // given.
  const Seen one = ShowAndLook("", "13.12.2016", "");
  EXPECT_TRUE(one.has_changed);
  EXPECT_FALSE(one.has_version || one.has_created);
}

TEST(AboutDialog, PhotoOpensOverTheDialogWhichStaysUntilOk) {
  bool photo_opened = false;
  bool about_open_after_photo = false;
  WhenModal inside(IsAbout, [&](QWidget* about) {
    // Armed inside the outer callback and before the click, since the click returns only once the
    // photo window has closed. The title check keeps it from acting on the About dialog, which is
    // still open beneath.
    WhenModal photo([](QWidget* w) { return w->windowTitle() == QStringLiteral("Мое фото!"); },
                    [&photo_opened](QWidget* window) {
                      photo_opened = true;
                      window->close();
                    });
    ButtonNamed(about, "ButtonPhoto")->click();
    about_open_after_photo = about->isVisible() && QApplication::activeModalWidget() == about;
    ButtonNamed(about, "ButtonOK")->click();
  });
  ShowAbout("", "", "");
  EXPECT_TRUE(photo_opened);
  EXPECT_TRUE(about_open_after_photo);
}

// Only "OK" closes it, and Enter on it: neither Esc nor a close asked of
// the window (the close box a window manager may draw, Alt+F4) does.
TEST(AboutDialog, OnlyOkClosesIt) {
  // Visibility is noted after each attempt and judged after the dialog ends, so one list tells
  // which attempt closed it.
  std::vector<std::pair<const char*, bool>> open_after;
  WhenModal inside(IsAbout, [&](QWidget* about) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Sent to the focused widget, as a real key would be; a key press that widget ignores travels
    // up to its parents and so reaches the dialog.
    QApplication::sendEvent(about->focusWidget() ? about->focusWidget() : about, &press);
    QApplication::processEvents();
    open_after.emplace_back("Esc", about->isVisible());
    // What the window manager's close reaches Qt as.
    QCloseEvent close;
    QApplication::sendEvent(about->windowHandle(), &close);
    QApplication::processEvents();
    open_after.emplace_back("the window manager's close", about->isVisible());
    about->close();
    open_after.emplace_back("close()", about->isVisible());
    QPushButton* ok = ButtonNamed(about, "ButtonOK");
    // The refused attempts must also leave the focus on "OK", or Enter would go elsewhere.
    ASSERT_EQ(about->focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Return);
  });
  ShowAbout("", "", "");
  ASSERT_TRUE(inside.Acted());
  for (const auto& [how, open] : open_after) EXPECT_TRUE(open) << how;
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// Orca reads the labels of a dialog that label nothing and have three words
// or more, so "Версия: 1.6" and "Сайт: ..." were never heard: the rows are
// each a caption labelling its value, and the dialog's description reads
// them all in order.
TEST(AboutDialog, EveryRowIsHeardWhenItOpens) {
  QString description;
  QStringList labelled;
  WhenModal inside(IsAbout, [&](QWidget* dialog) {
    description = QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Description);
    for (const char* name : {"Version", "Created", "Changed", "Emails", "Site", "Author"}) {
      QAccessibleInterface* value = QAccessible::queryAccessibleInterface(LabelNamed(dialog, name));
      // Asks the value for the objects that label it. Captions are gathered in row order, so a
      // missing, extra or swapped one breaks the list comparison below.
      for (const auto& [caption, relation] : value->relations(QAccessible::Label))
        labelled << caption->text(QAccessible::Name);
    }
    ButtonNamed(dialog, "ButtonOK")->click();
  });
  ShowAbout("03.08.2014", "13.12.2016", "1.6");
  ASSERT_TRUE(inside.Acted());
  QString emails = WithPlainLineBreaks(QString::fromUtf8(AuthorEmails));
  // The addresses stand on separate lines on screen but are read as one sentence: "a\nb" becomes
  // "a, b".
  emails.replace(QLatin1Char('\n'), QStringLiteral(", "));
  EXPECT_EQ(description, QStringLiteral("Версия: 1.6. Дата создания: 03.08.2014. Дата изменения: 13.12.2016. "
                                        "Мои координаты: E-mail: %1. Сайт: %2. Автор: %3.")
                             .arg(emails, QString::fromUtf8(AuthorSite), QString::fromUtf8(AuthorName)));
  EXPECT_EQ(labelled, (QStringList{"Версия:", "Дата создания:", "Дата изменения:", "E-mail:", "Сайт:", "Автор:"}));
}

// Relative luminance, from 0 for black to 1 for white: each sRGB channel is made linear, then
// weighted. Pure blue gives only 0.0722.
double Luminance(const QColor& c) {
  const auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}
double Contrast(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Maroon and blue on a dark window all but vanish; on a light one they are
// the dialog's own colours (the first test).
TEST(AboutDialog, TitleAndValuesStayReadableOnADarkPalette) {
  const QPalette saved = QApplication::palette();
  QPalette dark = saved;
  dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x2d));
  dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  QApplication::setPalette(dark);
  const Seen seen = ShowAndLook("03.08.2014", "13.12.2016", "1.6");
  // The palette belongs to the whole application, so it is put back before anything is checked and
  // later tests see the usual colours.
  QApplication::setPalette(saved);
  const QColor window = dark.color(QPalette::Window);
  EXPECT_GE(Contrast(seen.title_colour, window), 4.5) << seen.title_colour.name().toStdString();
  EXPECT_GE(Contrast(seen.value_colour, window), 4.5) << seen.value_colour.name().toStdString();
  // Still a red title and blue values.
  EXPECT_GT(seen.title_colour.red(), seen.title_colour.green() + 64);
  // Contrast alone would accept a near-white value: (200, 200, 255) reads well on dark but fails
  // here, as 255 is not above 200 + 64.
  EXPECT_GT(seen.value_colour.blue(), seen.value_colour.red() + 64);
}

class AboutMenuTest : public test::MainWindowTest {};

// The other tests pass the dates and version in themselves; here they come from the program
// through its menu action, so changing them there means changing them here.
TEST_F(AboutMenuTest, AboutItemShowsTheProgramsDatesAndVersion) {
  Seen seen;
  WhenModal inside(IsAbout, [&seen](QWidget* dialog) {
    seen = Look(dialog);
    ButtonNamed(dialog, "ButtonOK")->click();
  });
  AboutAction()->trigger();
  ASSERT_TRUE(inside.Acted());
  EXPECT_EQ(seen.created, "03.08.2014");
  EXPECT_EQ(seen.changed, "13.12.2016");
  EXPECT_EQ(seen.version, "1.6");
}

}  // namespace
}  // namespace osv::ui
