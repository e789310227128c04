/*
 * Drives the modal dialogs as a user would and checks what they show, where they place it and what
 * they answer: message dialogs, the list choice, platform message boxes and file dialogs, and also
 * the replaceable prompts and DrawFrame. A dialog call blocks in an event loop of its own, so a
 * test first creates a WhenModal and then makes the call; a timer runs the test's action inside
 * that loop, and the action has to get the dialog closed. Findings leave the action through
 * captured locals and are mostly compared after the call. ShowDialog answers with the position of
 * the pressed button among those shown, and with 3 for the close box or while another dialog is
 * open.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTranslator>

#include <functional>
#include <vector>

#include "app/main_window.h"
#include "tests/case_name.h"
#include "tests/ui/qt_printing.h"
#include "toolkit/dialog_layout.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/file_dialog.h"
#include "toolkit/ui/image_store.h"
#include "toolkit/ui/list_dialog.h"
#include "toolkit/ui/prompts.h"
#include "toolkit/ui/translation.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {
namespace {

using test_support::PrintTo;

// Runs `action` on the next modal window once it is up. The poll repeats
// because a one-shot timer could fire before the dialog exists. A fault that
// leaves a dialog open (or opens one more) would wait for a user forever; the
// watchdog closes it and fails the test instead.
class WhenModal {
 public:
  // Create it before the call that opens the dialog and keep it alive until that call returns. Its
  // timers tick only while an event loop runs, so nothing happens before the dialog's own loop has
  // started.
  explicit WhenModal(std::function<void(QWidget*)> action) : action_(std::move(action)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
    QObject::connect(&watchdog_, &QTimer::timeout, [this] { Rescue(); });
    poll_.start(10);
    watchdog_.start(5000);
  }

  // Stays false if no modal window came up, which tells a real answer from a call that returned
  // without showing anything.
  bool acted() const { return acted_; }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (!acted_) {
      if (!modal) return;
      // Set before the action runs, so that the flag already holds should a tick arrive while the
      // action is running an event loop of its own.
      acted_ = true;
      dialog_ = modal;
      action_(modal);
    } else if (modal != dialog_) {
      poll_.stop();
      watchdog_.stop();
    }
  }

  void Rescue() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      // ADD_FAILURE records the failure without leaving the function, so the close below still
      // runs and the blocked call can return.
      ADD_FAILURE() << "a dialog stayed open: " << modal->windowTitle().toStdString();
      modal->close();
    }
  }

  std::function<void(QWidget*)> action_;
  QTimer poll_;
  // Not a single-shot timer: it comes back every five seconds as long as it has not been stopped.
  QTimer watchdog_;
  // A QPointer turns null when the dialog is deleted, so the comparison in Poll never uses a stale
  // address.
  QPointer<QWidget> dialog_;
  bool acted_ = false;
};

// Counts only while the dialog is up, since the children of a hidden window are not visible
// either. Buttons the dialog keeps hidden are left out, which is what makes the result comparable
// with the captions a user sees.
std::vector<QPushButton*> VisibleButtons(QWidget* dialog) {
  std::vector<QPushButton*> visible;
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->isVisible()) visible.push_back(button);
  return visible;
}

QStringList Captions(const std::vector<QPushButton*>& buttons) {
  QStringList captions;
  for (const QPushButton* button : buttons) captions << button->text();
  return captions;
}

// Presses the first visible button with exactly this caption. If there is none, the failure is
// recorded and the dialog stays open until the watchdog closes it.
void Click(QWidget* dialog, const QString& caption) {
  for (QPushButton* button : VisibleButtons(dialog))
    if (button->text() == caption) return button->click();
  ADD_FAILURE() << "no visible button " << caption.toStdString();
}

void PressKey(QWidget* dialog, int key) {
  // Looked up once, before the press: Tab moves the focus, and the release still has to go to the
  // widget that got the press. Key events a widget does not accept travel on to its parents, which
  // is how Enter and Esc reach the dialog.
  QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

bool IsFixedSize(const QWidget* dialog) {
  // Equal limits alone would not do; the dialog must also have taken that size.
  return dialog->minimumSize() == dialog->maximumSize() && dialog->size() == dialog->minimumSize();
}

// Compares red, green and blue but not transparency, as QColor::rgb() reports full opacity. An
// image without pixels passes, so check the size separately where the image could be empty.
bool AllPixels(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).rgb() != colour.rgb()) return false;
  return true;
}

const QColor kGrey(128, 128, 128);

// --- Message dialog --------------------------------------------------------

struct AnswerCase {
  const char* name;
  // An empty caption leaves that button out.
  const char* captions[3];
  QStringList shown;
  const char* press;
  // The place of the pressed button among those shown, counted from 1, not its place among the
  // three captions.
  int result;
};

class ShowDialogAnswers : public testing::TestWithParam<AnswerCase> {};

TEST_P(ShowDialogAnswers, CountsTheButtonsShown) {
  const AnswerCase& c = GetParam();
  QStringList shown;
  WhenModal answer([&](QWidget* dialog) {
    // Read before the click, which closes the dialog.
    shown = Captions(VisibleButtons(dialog));
    Click(dialog, QString::fromUtf8(c.press));
  });
  const int result = ShowDialog(QStringLiteral("Вопрос"), QStringLiteral("Текст"), QString::fromUtf8(c.captions[0]),
                                QString::fromUtf8(c.captions[1]), QString::fromUtf8(c.captions[2]), kQuestion);
  EXPECT_TRUE(answer.acted());
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(result, c.result);
}

// The count skips captions left out: with "Да", "" and "Отмена", the last is the second button
// shown and answers 2, while after "Да" and "Нет" it answers 3. A lone "Нет" answers 1. With no
// caption at all, one button with a blank on it is still shown, so the dialog can be answered.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowDialogAnswers,
    testing::Values(AnswerCase{"YesOfYesNo", {"Да", "Нет", ""}, {"Да", "Нет"}, "Да", 1},
                    AnswerCase{"NoOfYesNo", {"Да", "Нет", ""}, {"Да", "Нет"}, "Нет", 2},
                    AnswerCase{"LoneNoAnswersOne", {"", "Нет", ""}, {"Нет"}, "Нет", 1},
                    AnswerCase{"CancelAfterYesAnswersTwo", {"Да", "", "Отмена"}, {"Да", "Отмена"}, "Отмена", 2},
                    AnswerCase{"NoCaptionsGiveOneBlankButton", {"", "", ""}, {" "}, " ", 1},
                    AnswerCase{"CancelOfThree", {"Да", "Нет", "Отмена"}, {"Да", "Нет", "Отмена"}, "Отмена", 3}),
    test_support::CaseName());

TEST(ShowDialog, CloseBoxAnswersThree) {
  WhenModal close([](QWidget* dialog) { dialog->close(); });
  // With two buttons 3 is neither "Да" (1) nor "Нет" (2), so closing the window is not taken for
  // either. With three buttons it is the same number as the last one.
  EXPECT_EQ(AskYesNo(QString(), QStringLiteral("Удалить?")), 3);
  EXPECT_TRUE(close.acted());
}

TEST(ShowDialog, EscIsIgnoredAndEnterPressesTheFirstButton) {
  bool open_after_esc = false;
  WhenModal keys([&](QWidget* dialog) {
    PressKey(dialog, Qt::Key_Escape);
    // Has to be read before Enter is sent, since Enter closes the dialog.
    open_after_esc = dialog->isVisible();
    PressKey(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(AskYesNo(QString(), QStringLiteral("Удалить?")), 1);
  EXPECT_TRUE(open_after_esc);
}

// Enter presses the button that has the focus; only while none has it does
// the first one answer. A refusal must never be read as consent.
struct FocusCase {
  const char* name;
  const char* captions[3];
  // How often Tab is pressed before Enter; 0 leaves the focus where the dialog put it.
  int tabs;  // from the first button
  const char* focused;
  int result;
};

class EnterOnFocusedButton : public testing::TestWithParam<FocusCase> {};

TEST_P(EnterOnFocusedButton, AnswersThatButton) {
  const FocusCase& c = GetParam();
  QString focused;
  WhenModal keys([&](QWidget* dialog) {
    for (int i = 0; i < c.tabs; ++i) PressKey(dialog, Qt::Key_Tab);
    // If the focus is on something other than a button, or nowhere, the text stays empty and the
    // comparison below fails.
    if (auto* button = qobject_cast<QPushButton*>(dialog->focusWidget())) focused = button->text();
    PressKey(dialog, Qt::Key_Return);
  });
  const int result =
      ShowDialog(QString(), QStringLiteral("Документ изменен. Сохранить изменения?"), QString::fromUtf8(c.captions[0]),
                 QString::fromUtf8(c.captions[1]), QString::fromUtf8(c.captions[2]), kQuestion);
  EXPECT_TRUE(keys.acted());
  EXPECT_EQ(focused, QString::fromUtf8(c.focused));
  EXPECT_EQ(result, c.result);
}

// With two buttons the second Tab wraps around: from "Да" to "Нет" and back to "Да", which answers
// 1. With three buttons the same two Tabs reach "Отмена", which answers 3.
INSTANTIATE_TEST_SUITE_P(Cases, EnterOnFocusedButton,
                         testing::Values(FocusCase{"YesNoOnYes", {"Да", "Нет", ""}, 0, "Да", 1},
                                         FocusCase{"YesNoOnNo", {"Да", "Нет", ""}, 1, "Нет", 2},
                                         FocusCase{"YesNoCancelOnNo", {"Да", "Нет", "Отмена"}, 1, "Нет", 2},
                                         FocusCase{"YesNoCancelOnCancel", {"Да", "Нет", "Отмена"}, 2, "Отмена", 3},
                                         FocusCase{"TabWrapsBackToYes", {"Да", "Нет", ""}, 2, "Да", 1}),
                         [](const testing::TestParamInfo<FocusCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

// The same rule for the ready-made yes-or-no question, where 2 is the refusal that callers go by.
TEST(AskYesNo, TabThenEnterOnNoRefuses) {
  WhenModal keys([](QWidget* dialog) {
    PressKey(dialog, Qt::Key_Tab);
    PressKey(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(AskYesNo(QString(), QStringLiteral("Удалить?")), 2);
  EXPECT_TRUE(keys.acted());
}

// The main window's own questions, through the real dialogs: Tab onto "Нет"
// or "Отмена" and Enter never deletes or discards anything.
TEST(MainWindowQuestions, TabThenEnterRefuses) {
  Workbook workbook;
  MainWindow form(workbook);
  form.show();
  QApplication::processEvents();
  form.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("50"));
  form.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(QStringLiteral("1"));
  form.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  // The precondition of the rest: the click on Button1 must have added one row, or there would be
  // nothing to delete or to lose.
  ASSERT_EQ(form.document().balance.DataRowCount(), 1);
  {
    // Each WhenModal gets a block of its own, so that it is gone before the next is set up; two
    // waiting at once would both act on the same dialog.
    WhenModal no([](QWidget* dialog) {
      PressKey(dialog, Qt::Key_Tab);
      PressKey(dialog, Qt::Key_Return);
    });
    form.findChild<QPushButton*>(QStringLiteral("Button3"))->click();
    EXPECT_TRUE(no.acted());
  }
  // Still one row: the question asked by Button3 was refused.
  EXPECT_EQ(form.document().balance.DataRowCount(), 1);
  {
    WhenModal cancel([](QWidget* dialog) {
      // Two Tabs here, because this question has "Отмена" as a third button.
      PressKey(dialog, Qt::Key_Tab);
      PressKey(dialog, Qt::Key_Tab);
      PressKey(dialog, Qt::Key_Return);
    });
    form.findChild<QAction*>(QStringLiteral("N2"))->trigger();  // "Создать" asks about the changes
    EXPECT_TRUE(cancel.acted());
  }
  EXPECT_EQ(form.document().balance.DataRowCount(), 1);
  // The row count alone would not show that the document was left untouched; its unsaved state has
  // to survive as well.
  EXPECT_TRUE(form.Modified());
}

TEST(ShowDialog, CallWhileOpenAnswersThreeAtOnce) {
  int nested = 0;
  bool first_still_on_top = false;
  WhenModal answer([&](QWidget* dialog) {
    // Called from within the open dialog's event loop. It has to return at once with 3, the answer
    // of the close box, so the caller does not read it as consent.
    nested = ShowDialog(QString(), QStringLiteral("Второй"), QStringLiteral("Да"), QString(), QString(), kPlain);
    // The refused call must leave no window on top of the first dialog.
    first_still_on_top = QApplication::activeModalWidget() == dialog;
    Click(dialog, QStringLiteral("Нет"));
  });
  EXPECT_EQ(AskYesNo(QString(), QStringLiteral("Первый")), 2);
  EXPECT_EQ(nested, 3);
  EXPECT_TRUE(first_still_on_top);
  // Once closed, the next call shows a dialog again.
  WhenModal again([](QWidget* dialog) { Click(dialog, QStringLiteral("Да")); });
  // The earlier "answer" is still in scope, but it acts once and has done so; this dialog is left
  // to "again".
  EXPECT_EQ(AskYesNo(QString(), QStringLiteral("Третий")), 1);
}

// The numbers follow from margins and gaps of 8: the icon ends at 8 + 32 = 40, so the text starts
// at 48 and the buttons' top is 40 + 8 = 48 too. The height is 48 + 25 + 8 = 81. Two buttons of 75
// with a gap of 8 take 158 of the 256 pixels, which leaves (256 - 158) / 2 = 49 on the left and
// puts the second at 49 + 75 + 8 = 132.
TEST(ShowDialog, ShortQuestionIsLaidOutAsTheSmallestDialog) {
  WhenModal check([](QWidget* dialog) {
    EXPECT_EQ(dialog->windowTitle(), ApplicationTitle());
    EXPECT_TRUE(IsFixedSize(dialog));
    EXPECT_EQ(dialog->size(), QSize(256, 81));
    const auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("button1"));
    const auto* no = dialog->findChild<QPushButton*>(QStringLiteral("button2"));
    // A failed ASSERT leaves this lambda, not the test, so the close at its end is skipped and the
    // watchdog ends the dialog.
    ASSERT_TRUE(yes && no);
    EXPECT_EQ(yes->geometry(), QRect(49, 48, 75, 25));
    EXPECT_EQ(no->geometry(), QRect(132, 48, 75, 25));
    EXPECT_TRUE(yes->isDefault());
    EXPECT_FALSE(no->isDefault());
    const auto* icon = dialog->findChild<QLabel*>(QStringLiteral("icon"));
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->geometry(), QRect(8, 8, 32, 32));
    EXPECT_EQ(icon->pixmap().toImage(), StoreIcon(DialogIcon::Question).toImage());
    const auto* text = dialog->findChild<QLabel*>(QStringLiteral("text"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->pos(), QPoint(48, 8));
    EXPECT_EQ(text->text(), QStringLiteral("Удалить?"));
    // What remains of the smallest width: 256 - 48 on the left - 8 on the right = 200.
    EXPECT_LE(text->width(), 200);
    EXPECT_LE(text->height(), 32);
    dialog->close();
  });
  AskYesNo(QString(), QStringLiteral("Удалить?"));
  EXPECT_TRUE(check.acted());
}

struct GeometrySeen {
  QRect text;
  QRect icon;
  QRect first_button;
  QSize client;
  // The height the label asks for at the width it was given; if it is more than the real height,
  // lines are cut off.
  int text_height_needed = 0;
  bool icon_shown = false;
};

// Shows a dialog with a single "OK", measures it and closes it. If one of the named parts is
// missing, the rectangles stay empty and the comparisons in the tests fail.
GeometrySeen ShowAndMeasure(const QString& text, DialogKind kind) {
  GeometrySeen seen;
  WhenModal measure([&](QWidget* dialog) {
    const auto* label = dialog->findChild<QLabel*>(QStringLiteral("text"));
    const auto* icon = dialog->findChild<QLabel*>(QStringLiteral("icon"));
    const auto* button = dialog->findChild<QPushButton*>(QStringLiteral("button1"));
    if (label && icon && button) {
      seen.text = label->geometry();
      seen.text_height_needed = label->heightForWidth(label->width());
      seen.icon = icon->geometry();
      // Told by the picture, since a dialog without an icon may still have the label.
      seen.icon_shown = !icon->pixmap().isNull();
      seen.first_button = button->geometry();
    }
    seen.client = dialog->size();
    dialog->close();
  });
  ShowDialog(QStringLiteral("Размеры"), text, QStringLiteral("OK"), QString(), QString(), kind);
  return seen;
}

TEST(ShowDialog, LongTextWrapsAndPushesTheButtonsDown) {
  QString text;
  // Sixty phrases, far more than one line holds, so the text has to wrap.
  for (int i = 0; i < 60; ++i) text += QStringLiteral("Оборот по дебету счета %1 ").arg(i);
  const GeometrySeen seen = ShowAndMeasure(text, kError);
  EXPECT_EQ(seen.text.topLeft(), QPoint(48, 8));
  EXPECT_LE(seen.text.width(), kTextWrapWidth);
  // Not much narrower than the limit either: the lines should use the width they are allowed.
  EXPECT_GT(seen.text.width(), kTextWrapWidth - 100);
  // More than four lines of 13 pixels. At over 52 the text is also taller than the icon's 32, so
  // it is the text that decides where the buttons go.
  EXPECT_GT(seen.text.height(), 4 * 13);
  // The label must hold all its lines: a shorter one would cut the last off.
  EXPECT_LE(seen.text_height_needed, seen.text.height());
  EXPECT_EQ(seen.icon, QRect(8, 8, 32, 32));
  EXPECT_EQ(seen.first_button.top(), 8 + seen.text.height() + 8);
  // Left of the text are the margin, the icon and a gap, 8 + 32 + 8 = 48; to the right and below
  // the buttons 8 pixels stay free. The + 1 is there because QRect::bottom() is the last row
  // inside.
  EXPECT_EQ(seen.client, QSize(48 + seen.text.width() + 8, seen.first_button.bottom() + 1 + 8));
}

TEST(ShowDialog, LineBreaksOfTheEngineStartNewLines) {
  const GeometrySeen one = ShowAndMeasure(QStringLiteral("Строка"), kPlain);
  const GeometrySeen three = ShowAndMeasure(QStringLiteral("Строка\r\nСтрока\r\nСтрока"), kPlain);
  // Three equal lines are as wide as one, so neither the carriage return nor a joined line may add
  // to the width.
  EXPECT_EQ(three.text.width(), one.text.width());
  // More than two lines high: a font's line spacing may be a pixel less than its height.
  EXPECT_GT(three.text.height(), 2 * one.text.height());
}

TEST(ShowDialog, WordWiderThanTheWrapKeepsItsWidth) {
  // 120 letters without a blank offer no place to break the line, so the text runs past the limit
  // and the dialog has to grow with it.
  const GeometrySeen seen = ShowAndMeasure(QString(120, QChar(u'Ж')), kPlain);
  EXPECT_GT(seen.text.width(), kTextWrapWidth);
  // A plain dialog has no icon, which leaves just the two margins of 8 beside the text.
  EXPECT_EQ(seen.client.width(), 8 + seen.text.width() + 8);
}

struct KindLookCase {
  const char* name;
  DialogKind kind;
  DialogIcon icon;
  // 48 where room is kept for an icon, 8 where the text starts at the margin.
  int text_left;
};

class ShowDialogKinds : public testing::TestWithParam<KindLookCase> {};

TEST_P(ShowDialogKinds, ShowTheirIconAndPlaceTheText) {
  const KindLookCase& c = GetParam();
  QImage icon;
  // A position no label is expected at, so a missing text label cannot pass.
  int text_left = -1;
  WhenModal look([&](QWidget* dialog) {
    if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("icon"))) icon = label->pixmap().toImage();
    if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("text"))) text_left = label->x();
    dialog->close();
  });
  ShowDialog(QString(), QStringLiteral("Текст"), QStringLiteral("OK"), QString(), QString(), c.kind);
  EXPECT_EQ(text_left, c.text_left);
  if (c.icon == DialogIcon::None) {
    EXPECT_TRUE(icon.isNull());
  } else {
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon, StoreIcon(c.icon).toImage());
  }
}

// Two rows are easy to get wrong: an error shows the warning icon, not the critical one, and 7,
// which is none of the named kinds, shows no icon but keeps the room for it, so its text still
// starts at 48. Only the plain kind moves the text to 8.
INSTANTIATE_TEST_SUITE_P(Cases, ShowDialogKinds,
                         testing::Values(KindLookCase{"Critical", kCritical, DialogIcon::Critical, 48},
                                         KindLookCase{"Error", kError, DialogIcon::Warning, 48},
                                         KindLookCase{"Information", kInformation, DialogIcon::Information, 48},
                                         KindLookCase{"Question", kQuestion, DialogIcon::Question, 48},
                                         KindLookCase{"Plain", kPlain, DialogIcon::None, 8},
                                         KindLookCase{"Seven", 7, DialogIcon::None, 48}),
                         test_support::CaseName());

TEST(ImageStore, HoldsFourDistinctIconsOfThirtyTwoPixels) {
  const DialogIcon icons[] = {DialogIcon::Critical, DialogIcon::Warning, DialogIcon::Information, DialogIcon::Question};
  std::vector<QImage> images;
  for (const DialogIcon icon : icons) {
    const QPixmap pixmap = StoreIcon(icon);
    ASSERT_FALSE(pixmap.isNull());
    // In logical pixels, so the check also holds on a screen with a device pixel ratio other than
    // 1.
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(32, 32));
    // Each picture is compared with those before it, which covers each pair once.
    for (const QImage& other : images) EXPECT_NE(pixmap.toImage(), other);
    images.push_back(pixmap.toImage());
  }
  EXPECT_TRUE(StoreIcon(DialogIcon::None).isNull());
}

// --- Platform message boxes -------------------------------------------------

struct BoxSeen {
  QString title;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QStringList buttons;
};

// Runs the given call, notes what its message box shows and presses the box's first button, which
// ends the call.
BoxSeen ShowAndLook(const std::function<void()>& show) {
  BoxSeen seen;
  WhenModal look([&](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box) {
      ADD_FAILURE() << "not a message box";
      // A window of another type has to be closed too, or show() would not return.
      widget->close();
      return;
    }
    seen.title = box->windowTitle();
    seen.text = box->text();
    seen.icon = box->icon();
    seen.buttons = Captions(VisibleButtons(box));
    box->buttons().value(0)->click();
  });
  show();
  EXPECT_TRUE(look.acted());
  return seen;
}

// Every message dialog speaks in the main window's font: family and size.
struct FontCase {
  const char* name;
  // A function, because the dialogs are opened by calls with different arguments.
  std::function<void()> show;
};

class DialogFonts : public testing::TestWithParam<FontCase> {};

TEST_P(DialogFonts, AreTheMainWindowsFont) {
  QFont seen;
  WhenModal look([&](QWidget* dialog) {
    // Read while the dialog is open; after the call returns there may be no dialog to ask.
    seen = dialog->font();
    dialog->close();
  });
  GetParam().show();
  ASSERT_TRUE(look.acted());
  // QFontInfo describes the font really in use after matching, while QFont would just repeat what
  // was requested. A family that is not installed shows up this way.
  const QFontInfo expected(WindowFont());
  const QFontInfo actual(seen);
  EXPECT_EQ(actual.family(), expected.family());
  EXPECT_EQ(actual.pixelSize(), 11);
  // Guards the comparison above: if both sides had fallen back to this family, they would be equal
  // and the test would prove nothing.
  EXPECT_NE(actual.family(), QStringLiteral("DejaVu Sans"));
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, DialogFonts,
    testing::Values(FontCase{"ShowDialog", [] { AskYesNo(QString(), QStringLiteral("Удалить?")); }},
                    FontCase{"ShowInfo", [] { ShowInfo(QStringLiteral("Сообщение")); }},
                    FontCase{"ShowErrorMessage", [] { ShowErrorMessage(QStringLiteral("Ошибка")); }},
                    FontCase{"ChooseFromList",
                             [] { ChooseIndexFromList(QString(), QString(), {QStringLiteral("1")}); }}),
    [](const testing::TestParamInfo<FontCase>& case_info) { return std::string(case_info.param.name); });

// Qt's own dialogs and buttons speak Russian once the translation is in.
TEST(QtTranslation, MakesTheStandardDialogsRussian) {
  QTranslator* translator = InstallQtTranslation(*QCoreApplication::instance());
  ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is not installed";
  const QString look_in = QCoreApplication::translate("QFileDialog", "Look in:");
  const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
  const QString file_name = QCoreApplication::translate("QFileDialog", "File &name:");
  // The translator works for the whole application, so it is removed before the checks, and the
  // translated texts were fetched into locals first. Otherwise the tests that follow would run
  // with it.
  QCoreApplication::removeTranslator(translator);
  delete translator;
  EXPECT_EQ(cancel, QStringLiteral("Отмена"));
  // The other two are only required to differ from the English text, so their exact Russian
  // wording is left to Qt's translation.
  EXPECT_NE(look_in, QStringLiteral("Look in:"));
  EXPECT_NE(file_name, QStringLiteral("File &name:"));
  // Without a translator the source text comes back unchanged, which shows that the removal
  // worked.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(ShowInfo, EmptyCaptionShowsTheApplicationTitle) {
  // No caption is passed here, so the title has to come from the program.
  const BoxSeen seen = ShowAndLook([] { ShowInfo(QStringLiteral("Извините, этот файл не соответствует программе!")); });
  EXPECT_EQ(seen.title, QStringLiteral("Оборотно-сальдовая ведомость"));
  EXPECT_EQ(seen.text, QStringLiteral("Извините, этот файл не соответствует программе!"));
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons.size(), 1);
}

TEST(ShowInfo, GivenCaptionAndTextAsTheyAre) {
  const BoxSeen seen = ShowAndLook([] { ShowInfo(QStringLiteral("Ошибка!"), QStringLiteral("<b>60</b>")); });
  EXPECT_EQ(seen.title, QStringLiteral("Ошибка!"));
  EXPECT_EQ(seen.text, QStringLiteral("<b>60</b>"));
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
}

TEST(ShowErrorMessage, IsTheStandardErrorBox) {
  const BoxSeen seen = ShowAndLook([] { ShowErrorMessage(QStringLiteral("Нет доступа")); });
  // Unlike ShowInfo, the error box has a title of its own and the critical icon.
  EXPECT_EQ(seen.title, QStringLiteral("Error"));
  EXPECT_EQ(seen.text, QStringLiteral("Нет доступа"));
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons.size(), 1);
}

// --- List dialog ------------------------------------------------------------

const QStringList kObjects = {QStringLiteral("1 - Поставщик А"), QStringLiteral("2 - Поставщик Б"),
                              QStringLiteral("3 - Поставщик В")};

// Records a failure and returns null when there is no combo box, so check the result before using
// it; the dialog still has to be closed in that case.
QComboBox* ComboOf(QWidget* dialog) {
  auto* combo = dialog->findChild<QComboBox*>();
  if (!combo) ADD_FAILURE() << "no combo box";
  return combo;
}

struct ChoiceCase {
  const char* name;
  int select;         // -1: leave as opened
  const char* typed;  // nullptr: type nothing
  const char* press;
  // The position in the list that the call should return, or -1 for no choice.
  int index;
};

class ChooseFromListTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseFromListTest, AnswersTheEntryChosenWithOk) {
  const ChoiceCase& c = GetParam();
  // Used for two dialogs in turn, one for each of the two calls, so that both are shown to react
  // alike to the same input.
  const auto act = [&c](QWidget* dialog) {
    QComboBox* combo = ComboOf(dialog);
    if (combo && c.select >= 0) combo->setCurrentIndex(c.select);
    // Typing comes after selecting, because selecting an entry of an editable combo box replaces
    // the text in it.
    if (combo && c.typed) combo->setEditText(QString::fromUtf8(c.typed));
    Click(dialog, QString::fromUtf8(c.press));
  };
  {
    // The block ends this one before the second is created, so the second dialog is not met by a
    // leftover.
    WhenModal answer(act);
    EXPECT_EQ(ChooseIndexFromList(QStringLiteral("Выбор объекта!"), QString(), kObjects), c.index);
  }
  WhenModal answer(act);
  // The same choice given as text: the entry itself, or an empty string where the index would be
  // -1.
  EXPECT_EQ(ChooseFromList(QStringLiteral("Выбор объекта!"), QString(), kObjects),
            c.index >= 0 ? kObjects[c.index] : QString());
}

// What counts is the text at the moment of "OK". Typing "3 - Поставщик В" gives index 2 without
// any selection, and typing another entry over a selected one gives the typed one. Text that
// matches no entry gives -1, even though entry 0 had been selected before, and "Отмена" drops a
// selection.
INSTANTIATE_TEST_SUITE_P(Cases, ChooseFromListTest,
                         testing::Values(ChoiceCase{"SecondEntry", 1, nullptr, "OK", 1},
                                         ChoiceCase{"FirstEntry", 0, nullptr, "OK", 0},
                                         ChoiceCase{"NothingSelected", -1, nullptr, "OK", -1},
                                         ChoiceCase{"SelectedThenCancelled", 1, nullptr, "Отмена", -1},
                                         ChoiceCase{"TypedEntry", -1, "3 - Поставщик В", "OK", 2},
                                         ChoiceCase{"TypedOverSelection", 0, "2 - Поставщик Б", "OK", 1},
                                         ChoiceCase{"TypedNoEntry", 0, "4 - Поставщик Г", "OK", -1}),
                         [](const testing::TestParamInfo<ChoiceCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

TEST(ChooseFromList, OpensWithNothingSelectedAndTheListInOrder) {
  QStringList items;
  // Starts at 0, so the -1 expected below can only come from the dialog.
  int current = 0;
  WhenModal look([&](QWidget* dialog) {
    if (QComboBox* combo = ComboOf(dialog)) {
      for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
      current = combo->currentIndex();
      EXPECT_TRUE(combo->isEditable());
      EXPECT_TRUE(combo->currentText().isEmpty());
    }
    dialog->close();
  });
  EXPECT_EQ(ChooseIndexFromList(QString(), QString(), kObjects), -1);
  EXPECT_EQ(items, kObjects);
  EXPECT_EQ(current, -1);
}

TEST(ChooseFromList, DropDownShowsUpToTwentyLines) {
  // An empty list, a short one and one longer than the drop-down shows at once.
  for (const int entries : {0, 3, 50}) {
    QStringList list;
    for (int i = 0; i < entries; ++i) list << QString::number(i);
    int lines = -1;
    WhenModal look([&](QWidget* dialog) {
      if (QComboBox* combo = ComboOf(dialog)) lines = combo->maxVisibleItems();
      Click(dialog, QStringLiteral("OK"));
    });
    // Pressing "OK" with nothing selected chooses nothing, however long the list is.
    EXPECT_EQ(ChooseIndexFromList(QString(), QString(), list), -1) << entries;
    EXPECT_EQ(lines, DropDownLines(static_cast<std::size_t>(entries))) << entries;
  }
}

// Title and prompt are replaced separately from each other; the standard title starts with the
// program's own name.
TEST(ChooseFromList, EmptyCaptionAndPromptGetStandardOnes) {
  QString title, prompt;
  WhenModal look([&](QWidget* dialog) {
    title = dialog->windowTitle();
    if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("prompt"))) prompt = label->text();
    dialog->close();
  });
  ChooseIndexFromList(QString(), QString(), kObjects);
  EXPECT_EQ(title, QStringLiteral("Оборотно-сальдовая ведомость: Выбор элемента из списка"));
  EXPECT_EQ(prompt, QStringLiteral("Выберите элемент из списка:"));
}

// The combo box of 256 with margins of 8 makes the dialog 272 wide. The buttons take 75 + 8 + 75 =
// 158, so the first starts at (272 - 158) / 2 = 57 and the second at 57 + 75 + 8 = 140. Heights
// are derived from the prompt's own height, which depends on the font.
TEST(ChooseFromList, ShortPromptIsLaidOutAsTheSmallestDialog) {
  WhenModal check([](QWidget* dialog) {
    EXPECT_TRUE(IsFixedSize(dialog));
    const auto* prompt = dialog->findChild<QLabel*>(QStringLiteral("prompt"));
    const auto* combo = dialog->findChild<QComboBox*>();
    const auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ok"));
    const auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancel"));
    ASSERT_TRUE(prompt && combo && ok && cancel);
    EXPECT_EQ(prompt->pos(), QPoint(8, 8));
    EXPECT_EQ(combo->geometry().topLeft(), QPoint(8, 8 + prompt->height() + 8));
    EXPECT_EQ(combo->width(), 256);
    const int top = combo->geometry().bottom() + 1 + 8;
    EXPECT_EQ(ok->geometry(), QRect(57, top, 75, 25));
    EXPECT_EQ(cancel->geometry(), QRect(140, top, 75, 25));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(dialog->size(), QSize(272, top + 25 + 8));
    dialog->close();
  });
  ChooseIndexFromList(QStringLiteral("Выбор объекта!"), QStringLiteral("Объект:"), kObjects);
  EXPECT_TRUE(check.acted());
}

TEST(ChooseFromList, WidePromptWidensTheDialog) {
  QString prompt;
  for (int i = 0; i < 12; ++i) prompt += QStringLiteral("Пожалуйста, ");
  int prompt_width = 0, combo_width = 0, width = 0, ok_left = 0, cancel_left = 0;
  WhenModal check([&](QWidget* dialog) {
    const auto* label = dialog->findChild<QLabel*>(QStringLiteral("prompt"));
    const auto* combo = dialog->findChild<QComboBox*>();
    const auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("ok"));
    const auto* cancel = dialog->findChild<QPushButton*>(QStringLiteral("cancel"));
    if (label && combo && ok && cancel) {
      prompt_width = label->width();
      combo_width = combo->width();
      ok_left = ok->x();
      cancel_left = cancel->x();
    }
    width = dialog->width();
    dialog->close();
  });
  ChooseIndexFromList(QString(), prompt, kObjects);
  // The precondition of the test: the prompt really is wider than the smallest combo box, or the
  // checks below would say nothing about widening.
  ASSERT_GT(prompt_width, 256);
  EXPECT_EQ(combo_width, prompt_width);
  EXPECT_EQ(width, prompt_width + 16);
  // The gap of 8 between the buttons is centred: at the smallest width of 272 this gives 132 - 75
  // = 57 and 140, the same places as in the smallest dialog.
  EXPECT_EQ(ok_left, (width - 8) / 2 - 75);
  EXPECT_EQ(cancel_left, (width + 8) / 2);
}

TEST(ChooseFromList, EscIsIgnoredAndCloseBoxChoosesNothing) {
  bool open_after_esc = false;
  WhenModal keys([&](QWidget* dialog) {
    // An entry is selected first, so that the -1 below shows the close box dropping a choice and
    // not merely an empty dialog.
    if (QComboBox* combo = ComboOf(dialog)) combo->setCurrentIndex(1);
    PressKey(dialog, Qt::Key_Escape);
    open_after_esc = dialog->isVisible();
    dialog->close();
  });
  EXPECT_EQ(ChooseIndexFromList(QString(), QString(), kObjects), -1);
  EXPECT_TRUE(open_after_esc);
}

TEST(ChooseFromList, EnterOnFocusedCancelChoosesNothing) {
  QString focused;
  WhenModal keys([&](QWidget* dialog) {
    // With an entry selected, Enter would return 1 if it went to the default button "OK" instead
    // of the focused one.
    if (QComboBox* combo = ComboOf(dialog)) combo->setCurrentIndex(1);
    PressKey(dialog, Qt::Key_Tab);  // the combo box to "OK"
    PressKey(dialog, Qt::Key_Tab);  // to "Отмена"
    if (auto* button = qobject_cast<QPushButton*>(dialog->focusWidget())) focused = button->text();
    PressKey(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(ChooseIndexFromList(QString(), QString(), kObjects), -1);
  EXPECT_EQ(focused, QStringLiteral("Отмена"));
}

// The combo box has the focus here and not a button, so Enter goes to the default button.
TEST(ChooseFromList, EnterInTheListPressesOk) {
  WhenModal keys([&](QWidget* dialog) {
    if (QComboBox* combo = ComboOf(dialog)) combo->setCurrentIndex(1);
    PressKey(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(ChooseIndexFromList(QString(), QString(), kObjects), 1);
}

TEST(ChooseFromList, CallWhileOpenChoosesNothingAtOnce) {
  int nested = 0;
  WhenModal answer([&](QWidget* dialog) {
    // Returns -1 at once because a dialog is already open; the outer one goes on undisturbed and
    // still answers 2.
    nested = ChooseIndexFromList(QString(), QString(), kObjects);
    if (QComboBox* combo = ComboOf(dialog)) combo->setCurrentIndex(2);
    Click(dialog, QStringLiteral("OK"));
  });
  EXPECT_EQ(ChooseIndexFromList(QString(), QString(), kObjects), 2);
  EXPECT_EQ(nested, -1);
}

// --- DrawFrame --------------------------------------------------------------

TEST(DrawFrame, PaintsAWidgetWhole) {
  QWidget separator;
  separator.resize(809, 2);
  DrawFrame(&separator, kGrey);
  // grab() paints the widget into a picture, so this sees what would reach the screen.
  EXPECT_TRUE(AllPixels(separator.grab().toImage(), kGrey));
}

TEST(DrawFrame, PaintsTheLabelsPicture) {
  QLabel image;
  QPixmap picture(2, 345);
  picture.fill(Qt::white);
  image.setPixmap(picture);
  image.resize(2, 345);
  DrawFrame(&image, kGrey);
  // Read back from the label: the colour has to be in the picture it holds, not just painted over
  // the widget.
  const QImage painted = image.pixmap().toImage();
  // Checked separately because AllPixels would accept an empty picture.
  EXPECT_EQ(painted.size(), QSize(2, 345));
  EXPECT_TRUE(AllPixels(painted, kGrey));
}

TEST(DrawFrame, PaintsAnImageWhole) {
  QImage image(2, 185, QImage::Format_RGB32);
  image.fill(Qt::white);
  DrawFrame(image, kGrey);
  EXPECT_TRUE(AllPixels(image, kGrey));
  // The same for a pixmap: as with the image above, the object passed in is itself changed.
  QPixmap pixmap(5, 3);
  pixmap.fill(Qt::white);
  DrawFrame(pixmap, kGrey);
  EXPECT_TRUE(AllPixels(pixmap.toImage(), kGrey));
}

// --- Prompts ----------------------------------------------------------------

class RecordingPrompts final : public Prompts {
 public:
  // Keeps the text for the test to compare and shows no window, so no WhenModal is needed while
  // these prompts are installed.
  void ShowInfo(const QString&, const QString& text) override { infos << text; }
  int ShowDialog(const QString&, const QString&, const QString&, const QString&, const QString&, DialogKind) override {
    // AskYesNo is not overridden here; the test expects this 2 from it as well.
    return 2;
  }
  QString ChooseFromList(const QString&, const QString&, const QStringList&) override { return {}; }
  QString GetOpenFileName(QWidget*, const QString&) override { return {}; }
  QString GetSaveFileName(QWidget*, const QString&) override { return {}; }
  void ShowError(const QString&) override {}

  QStringList infos;
};

TEST(Prompts, InstalledOnesAnswerUntilTheRealOnesComeBack) {
  Prompts& real = CurrentPrompts();
  RecordingPrompts recording;
  // SetPrompts returns the prompts that were in use until now, so a caller can put them back
  // later.
  EXPECT_EQ(SetPrompts(&recording), &real);
  CurrentPrompts().ShowInfo(QString(), QStringLiteral("Ошибка!"));
  EXPECT_EQ(CurrentPrompts().AskYesNo(QString(), QStringLiteral("Удалить?")), 2);
  EXPECT_EQ(recording.infos, QStringList{QStringLiteral("Ошибка!")});
  // Null brings the real prompts back. "recording" is a local object, so it must not be left
  // installed when the test ends.
  EXPECT_EQ(SetPrompts(nullptr), &recording);
  EXPECT_EQ(&CurrentPrompts(), &real);
  // Putting back what SetPrompts returned also restores the real ones.
  SetPrompts(&recording);
  // The pointer obtained earlier does the same as null, so code that saves and restores need not
  // know which prompts were real.
  SetPrompts(&real);
  EXPECT_EQ(&CurrentPrompts(), &real);
}

// No prompts are installed here, so the calls have to open real windows; each is answered by its
// own WhenModal.
TEST(Prompts, RealOnesShowTheToolkitsDialogs) {
  WhenModal answer([](QWidget* dialog) { Click(dialog, QStringLiteral("Да")); });
  EXPECT_EQ(CurrentPrompts().AskYesNo(QString(), QStringLiteral("Удалить?")), 1);
  WhenModal choose([](QWidget* dialog) {
    if (QComboBox* combo = ComboOf(dialog)) combo->setCurrentIndex(0);
    Click(dialog, QStringLiteral("OK"));
  });
  EXPECT_EQ(CurrentPrompts().ChooseFromList(QString(), QString(), kObjects), kObjects[0]);
}

struct FileDialogSeen {
  QStringList filters;
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  // Starts as true, the value the save test rejects, so a dialog that was never examined cannot
  // pass.
  bool confirms_overwrite = true;
};

FileDialogSeen ShowAndCancel(const std::function<QString()>& show) {
  FileDialogSeen seen;
  WhenModal look([&](QWidget* widget) {
    if (auto* dialog = qobject_cast<QFileDialog*>(widget)) {
      // The texts the user reads in the file type list.
      if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < types->count(); ++i) seen.filters << types->itemText(i);
      seen.mode = dialog->acceptMode();
      // The option says what the dialog does not do, hence the negation.
      seen.confirms_overwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
    } else {
      ADD_FAILURE() << "not a file dialog";
    }
    // Outside the branches, so that a window of the wrong type is closed too and the call returns.
    widget->close();
  });
  // A file dialog closed without a choice gives an empty name.
  EXPECT_EQ(show(), QString());
  EXPECT_TRUE(look.acted());
  return seen;
}

TEST(Prompts, FileDialogsTakeTheFilterAndSavingAsksNothing) {
  const QString filter = QStringLiteral("Документы (*.осв)");
  const FileDialogSeen open = ShowAndCancel([&] { return CurrentPrompts().GetOpenFileName(nullptr, filter); });
  EXPECT_EQ(open.mode, QFileDialog::AcceptOpen);
  EXPECT_EQ(open.filters, QStringList{filter});
  const FileDialogSeen save = ShowAndCancel([&] { return CurrentPrompts().GetSaveFileName(nullptr, filter); });
  EXPECT_EQ(save.mode, QFileDialog::AcceptSave);
  EXPECT_EQ(save.filters, QStringList{filter});
  // The save dialog has to leave the question about an existing file to its caller.
  EXPECT_FALSE(save.confirms_overwrite);
}

// The program's own filter lists its documents in any letter case through a
// real dialog; Qt alone matches no "*.осв" at all.
class DocumentFilter : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // Three documents in different letter case and three names that must not pass for one: another
    // extension, the extension's letters without a dot, and a name with the extension in the
    // middle.
    for (const char* name : {"урок.осв", "ЗАДАЧА.ОСВ", "смесь.Осв", "заметки.txt", "осв", "копия.осв.bak"}) {
      QFile file(dir_.filePath(QString::fromUtf8(name)));
      // Opening for writing creates the file; its content does not matter for a listing.
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("папка")));
  }

  // The names the dialog's list shows once the folder is read.
  static QStringList Listed(QFileDialog& dialog) {
    auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
    if (!list) {
      ADD_FAILURE() << "no list view";
      return {};
    }
    // The folder is read on a thread of its own, slowly under a sanitizer on
    // a busy machine: wait by the clock for a listing that has stopped changing.
    QStringList names, before;
    QElapsedTimer clock, steady;
    clock.start();
    steady.start();
    while (clock.elapsed() < 20000) {
      // What the reading thread finds reaches the model through the event loop, so waiting without
      // processing events would show nothing new.
      QApplication::processEvents(QEventLoop::AllEvents, 20);
      names.clear();
      const QModelIndex root = list->rootIndex();
      for (int r = 0; r < list->model()->rowCount(root); ++r)
        names << list->model()->index(r, 0, root).data().toString();
      // A change starts the wait anew. The loop ends once a listing that is not empty has stayed
      // the same for more than 300 ms, or after 20 seconds with whatever is there; an empty one is
      // taken as not read yet.
      if (names != before) {
        before = names;
        steady.restart();
      } else if (!names.isEmpty() && steady.elapsed() > 300) {
        break;
      }
      QThread::msleep(5);
    }
    // Sorted by character code, so the result does not depend on the view's order. Capitals come
    // before small letters, which is why "ЗАДАЧА.ОСВ" leads the expected lists.
    names.sort();
    return names;
  }

  // Made anew for each test and deleted with its content when the fixture goes.
  QTemporaryDir dir_;
};

TEST_F(DocumentFilter, OpenAndSaveListDocumentsInAnyLetterCaseThenEveryFile) {
  for (const bool open : {true, false}) {
    SCOPED_TRACE(open ? "open" : "save");
    QStringList documents, everything;
    QString shown;
    WhenModal look([&](QWidget* widget) {
      auto* dialog = qobject_cast<QFileDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      // The dialog opens in a folder the test does not control, so it is sent to the prepared one
      // first.
      dialog->setDirectory(dir_.path());
      documents = Listed(*dialog);
      if (auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
        shown = types->currentText();
        // The second entry of the type list, which is expected to show each file whatever its
        // name.
        types->setCurrentIndex(1);
      }
      everything = Listed(*dialog);
      dialog->close();
    });
    const QString path = open ? CurrentPrompts().GetOpenFileName(nullptr, DocumentFileFilter())
                              : CurrentPrompts().GetSaveFileName(nullptr, DocumentFileFilter());
    EXPECT_TRUE(look.acted());
    EXPECT_TRUE(path.isEmpty());
    EXPECT_EQ(shown, QStringLiteral("Оборотно-сальдовая ведомость (*.осв)"));
    // The folder is listed along with the documents, since a name filter does not hide folders;
    // otherwise the user could not move into them.
    EXPECT_EQ(documents, (QStringList{"ЗАДАЧА.ОСВ", "папка", "смесь.Осв", "урок.осв"}));
    EXPECT_EQ(everything,
              (QStringList{"ЗАДАЧА.ОСВ", "заметки.txt", "копия.осв.bak", "осв", "папка", "смесь.Осв", "урок.осв"}));
  }
}

TEST_F(DocumentFilter, PatternsListedTogetherAllCount) {
  QFileDialog dialog;
  // Two patterns in one filter, the first in capitals: "заметки.txt" has to match "*.TXT", and
  // "копия.осв.bak" matches through its last extension.
  SetMatchingFilters(dialog, QStringLiteral("Тексты (*.TXT *.bak)"));
  dialog.setDirectory(dir_.path());
  // Shown without a blocking call, so no WhenModal is needed; Listed runs the event loop itself.
  dialog.show();
  EXPECT_EQ(Listed(dialog), (QStringList{"заметки.txt", "копия.осв.bak", "папка"}));
}

}  // namespace
}  // namespace osv::ui
