// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's message dialogs and the platform's message boxes: answers,
// keys, layout, fonts and what a screen reader finds in them.
#include "tests/case_name.h"
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/main_window_controls.h"

namespace osv::ui {
namespace {

using namespace dialog_test;
using test::MainWindowControls;
using test_support::PrintTo;

// --- Message dialog --------------------------------------------------------

struct AnswerCase {
  const char* name;
  // Captions for the first, second and third button, in UTF-8. An empty string means that button
  // is left out.
  const char* captions[3];
  // The captions expected on screen, left to right, once the empty ones are dropped.
  QStringList shown;
  const char* press;
  // Position of the pressed button counted from 1 among the buttons shown, not among the three
  // captions: with "Да", "", "Отмена" the press on "Отмена" gives 2, not 3.
  int result;
};

class ShowDialogAnswers : public testing::TestWithParam<AnswerCase> {};

// ShowDialog returns only when the dialog has closed, so the look and the click are handed to
// WhenModal beforehand and run while the dialog is up. What they note in the locals is compared
// afterwards.
TEST_P(ShowDialogAnswers, CountsTheButtonsShown) {
  const AnswerCase& c = GetParam();
  QStringList shown;
  WhenModal answer([&](QWidget* dialog) {
    shown = Captions(VisibleButtons(dialog));
    Click(dialog, QString::fromUtf8(c.press));
  });
  const int result = ShowDialog(QStringLiteral("Вопрос"), QStringLiteral("Текст"), QString::fromUtf8(c.captions[0]),
                                QString::fromUtf8(c.captions[1]), QString::fromUtf8(c.captions[2]), kQuestion);
  // Without this check a dialog that never came up would be told apart only by its empty list of
  // captions.
  EXPECT_TRUE(answer.Acted());
  EXPECT_EQ(shown, c.shown);
  EXPECT_EQ(result, c.result);
}

// The blank case matters for the caller: three empty captions still give one button to answer
// with, captioned with a single space, and it counts as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShowDialogAnswers,
    testing::Values(AnswerCase{"YesOfYesNo", {"Да", "Нет", ""}, {"Да", "Нет"}, "Да", 1},
                    AnswerCase{"NoOfYesNo", {"Да", "Нет", ""}, {"Да", "Нет"}, "Нет", 2},
                    AnswerCase{"LoneNoAnswersOne", {"", "Нет", ""}, {"Нет"}, "Нет", 1},
                    AnswerCase{"CancelAfterYesAnswersTwo", {"Да", "", "Отмена"}, {"Да", "Отмена"}, "Отмена", 2},
                    AnswerCase{"NoCaptionsGiveOneBlankButton", {"", "", ""}, {" "}, " ", 1},
                    AnswerCase{"CancelOfThree", {"Да", "Нет", "Отмена"}, {"Да", "Нет", "Отмена"}, "Отмена", 3}),
    test_support::CaseName());

// Closing the window gives 3 even where two buttons are shown, so it can't be mistaken for "Да"
// (1) or "Нет" (2). In a dialog of three buttons it equals the answer of the third.
TEST(ShowDialog, CloseBoxAnswersThree) {
  WhenModal close([](QWidget* dialog) { dialog->close(); });
  EXPECT_EQ(AskYesNo(QString(), QStringLiteral("Удалить?")), 3);
  EXPECT_TRUE(close.Acted());
}

TEST(ShowDialog, EscIsIgnoredAndEnterPressesTheFirstButton) {
  bool open_after_esc = false;
  WhenModal keys([&](QWidget* dialog) {
    PressKey(dialog, Qt::Key_Escape);
    // Read between the two keys, because after Enter the dialog is gone either way and the result
    // alone would not show what Esc did.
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
  // How many times Tab is pressed before Enter. Past the last button the focus starts over: with
  // two buttons, 2 tabs lead from "Да" to "Нет" and back to "Да".
  int tabs;  // from the first button
  // Caption of the button that must hold the focus when Enter comes. It is checked apart from the
  // result, so a failure shows whether Tab or Enter went wrong.
  const char* focused;
  int result;
};

class EnterOnFocusedButton : public testing::TestWithParam<FocusCase> {};

TEST_P(EnterOnFocusedButton, AnswersThatButton) {
  const FocusCase& c = GetParam();
  QString focused;
  WhenModal keys([&](QWidget* dialog) {
    for (int i = 0; i < c.tabs; ++i) PressKey(dialog, Qt::Key_Tab);
    // Noted before Enter closes the dialog. If the focus is nowhere or on something other than a
    // push button, the cast gives null, the string stays empty and the comparison below fails.
    if (auto* button = qobject_cast<QPushButton*>(dialog->focusWidget())) focused = button->text();
    PressKey(dialog, Qt::Key_Return);
  });
  const int result =
      ShowDialog(QString(), QStringLiteral("Документ изменен. Сохранить изменения?"), QString::fromUtf8(c.captions[0]),
                 QString::fromUtf8(c.captions[1]), QString::fromUtf8(c.captions[2]), kQuestion);
  EXPECT_TRUE(keys.Acted());
  EXPECT_EQ(focused, QString::fromUtf8(c.focused));
  EXPECT_EQ(result, c.result);
}

// The same caption "Нет" is tried with and without a third button, and must answer 2 both times.
// The last case guards the wrap: two tabs over two buttons end on "Да", where Enter is consent
// again and answers 1.
INSTANTIATE_TEST_SUITE_P(Cases, EnterOnFocusedButton,
                         testing::Values(FocusCase{"YesNoOnYes", {"Да", "Нет", ""}, 0, "Да", 1},
                                         FocusCase{"YesNoOnNo", {"Да", "Нет", ""}, 1, "Нет", 2},
                                         FocusCase{"YesNoCancelOnNo", {"Да", "Нет", "Отмена"}, 1, "Нет", 2},
                                         FocusCase{"YesNoCancelOnCancel", {"Да", "Нет", "Отмена"}, 2, "Отмена", 3},
                                         FocusCase{"TabWrapsBackToYes", {"Да", "Нет", ""}, 2, "Да", 1}),
                         [](const testing::TestParamInfo<FocusCase>& case_info) {
                           return std::string(case_info.param.name);
                         });

// The same rule as in the table above, but through AskYesNo, whose callers take 2 as the refusal.
TEST(AskYesNo, TabThenEnterOnNoRefuses) {
  WhenModal keys([](QWidget* dialog) {
    PressKey(dialog, Qt::Key_Tab);
    PressKey(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(AskYesNo(QString(), QStringLiteral("Удалить?")), 2);
  EXPECT_TRUE(keys.Acted());
}

// The main window's own questions, through the real dialogs: Tab onto "Нет"
// or "Отмена" and Enter never deletes or discards anything.
TEST(MainWindowQuestions, TabThenEnterRefuses) {
  Workbook workbook;
  MainWindow form(workbook);
  form.show();
  // Lets the window finish showing before its controls are used.
  QApplication::processEvents();
  const MainWindowControls controls(&form);
  controls.BalanceAccountEdit()->setText(QStringLiteral("50"));
  controls.BalanceSumEdit()->setText(QStringLiteral("1"));
  controls.AddButton(Table::kBalance)->click();
  // The rest depends on this row: it is what the first question would delete, and adding it is the
  // change the second question asks about. So the test stops here if it wasn't added.
  ASSERT_EQ(form.Document().balance.DataRowCount(), 1);
  {
    // One Tab moves from "Да" to "Нет". The block ends this helper's life before the next one is
    // set up for the second question.
    WhenModal no([](QWidget* dialog) {
      PressKey(dialog, Qt::Key_Tab);
      PressKey(dialog, Qt::Key_Return);
    });
    controls.RemoveButton(Table::kBalance)->click();
    EXPECT_TRUE(no.Acted());
  }
  EXPECT_EQ(form.Document().balance.DataRowCount(), 1);
  {
    WhenModal cancel([](QWidget* dialog) {
      // Two tabs pass the second button and reach the third, "Отмена". If this question had only
      // two buttons, the second Tab would wrap to "Да", and the checks after the block would
      // notice the lost row.
      PressKey(dialog, Qt::Key_Tab);
      PressKey(dialog, Qt::Key_Tab);
      PressKey(dialog, Qt::Key_Return);
    });
    controls.CreateAction()->trigger();  // "Создать" asks about the changes
    EXPECT_TRUE(cancel.Acted());
  }
  EXPECT_EQ(form.Document().balance.DataRowCount(), 1);
  // Cancelling must keep the changed mark as well as the row; otherwise the next question about
  // saving would not be asked.
  EXPECT_TRUE(form.Modified());
}

// A second call made while a dialog is open must return at once with 3, the same answer as the
// close box, and leave the first dialog in charge. The nested call is made from inside the first
// dialog's own event handling, so it really overlaps with it.
TEST(ShowDialog, CallWhileOpenAnswersThreeAtOnce) {
  int nested = 0;
  bool first_still_on_top = false;
  WhenModal answer([&](QWidget* dialog) {
    nested = ShowDialog(QString(), QStringLiteral("Второй"), QStringLiteral("Да"), QString(), QString(), kPlain);
    // Had the nested call put up a window of its own and left it there, that window would be the
    // active modal one instead.
    first_still_on_top = QApplication::activeModalWidget() == dialog;
    Click(dialog, QStringLiteral("Нет"));
  });
  // The first dialog still gives its own answer, 2 for "Нет", untouched by the 3 that the nested
  // call returned.
  EXPECT_EQ(AskYesNo(QString(), QStringLiteral("Первый")), 2);
  EXPECT_EQ(nested, 3);
  EXPECT_TRUE(first_still_on_top);
  // Once closed, the next call shows a dialog again.
  WhenModal again([](QWidget* dialog) { Click(dialog, QStringLiteral("Да")); });
  // An answer of 1 can only come from a pressed button here; 3 would mean the call was still
  // turned away as if a dialog were open.
  EXPECT_EQ(AskYesNo(QString(), QStringLiteral("Третий")), 1);
}

// Pins the layout to the pixel. Across: 48 to the text, 200 for it and a margin of 8 make 256.
// Down: 8, the 32 of the icon and 8 put the buttons at 48, and 25 for them plus 8 make 81.
TEST(ShowDialog, ShortQuestionIsLaidOutAsTheSmallestDialog) {
  WhenModal check([](QWidget* dialog) {
    // The caption passed below is empty, so the title falls back to the application's.
    EXPECT_EQ(dialog->windowTitle(), ApplicationTitle());
    EXPECT_TRUE(IsFixedSize(dialog));
    EXPECT_EQ(dialog->size(), QSize(256, 81));
    const auto* yes = dialog->findChild<QPushButton*>(QStringLiteral("button1"));
    const auto* no = dialog->findChild<QPushButton*>(QStringLiteral("button2"));
    ASSERT_TRUE(yes && no);
    // The row of buttons is centred: 75 + 8 + 75 is 158 wide, which leaves (256 - 158) / 2 = 49 on
    // the left. The second button then starts at 49 + 75 + 8 = 132.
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
    // The text may be smaller than the space kept for it, since its size depends on the font, but
    // it must not outgrow the 200 by 32 pixels of the smallest dialog.
    EXPECT_LE(text->width(), 200);
    EXPECT_LE(text->height(), 32);
    dialog->close();
  });
  AskYesNo(QString(), QStringLiteral("Удалить?"));
  EXPECT_TRUE(check.Acted());
}

// Measurements copied out of an open dialog, so that a test can compare them after it has closed.
struct GeometrySeen {
  QRect text;
  QRect icon;
  QRect first_button;
  QSize client;
  // Height the label itself asks for at the width it was given, to be held against the height it
  // really has.
  int text_height_needed = 0;
  bool icon_shown = false;
};

// Shows a dialog with one "OK" button, copies its geometry and closes it, which lets ShowDialog
// return. A part that isn't found leaves its fields at their defaults, so the caller's comparisons
// fail instead of the lookup crashing.
GeometrySeen ShowAndMeasure(const QString& text, DialogKind kind) {
  GeometrySeen seen;
  WhenModal measure([&](QWidget* dialog) {
    const auto* label = dialog->findChild<QLabel*>(QStringLiteral("text"));
    const auto* icon = dialog->findChild<QLabel*>(QStringLiteral("icon"));
    const auto* button = dialog->findChild<QPushButton*>(QStringLiteral("button1"));
    if (label && button) {
      seen.text = label->geometry();
      seen.text_height_needed = label->heightForWidth(label->width());
      seen.first_button = button->geometry();
    }
    if (icon) {
      seen.icon = icon->geometry();
      seen.icon_shown = !icon->pixmap().isNull();
    }
    seen.client = dialog->size();
    dialog->close();
  });
  ShowDialog(QStringLiteral("Размеры"), text, QStringLiteral("OK"), QString(), QString(), kind);
  return seen;
}

TEST(ShowDialog, LongTextWrapsAndPushesTheButtonsDown) {
  QString text;
  for (int i = 0; i < 60; ++i) text += QStringLiteral("Оборот по дебету счета %1 ").arg(i);
  const GeometrySeen seen = ShowAndMeasure(text, kError);
  EXPECT_EQ(seen.text.topLeft(), QPoint(48, 8));
  EXPECT_LE(seen.text.width(), kTextWrapWidth);
  // The lower bound makes sure the text uses the width allowed to it: wrapping much too early
  // would also satisfy the upper bound.
  EXPECT_GT(seen.text.width(), kTextWrapWidth - 100);
  EXPECT_GT(seen.text.height(), 4 * 13);
  // The label must hold all its lines: a shorter one would cut the last off.
  EXPECT_LE(seen.text_height_needed, seen.text.height());
  EXPECT_EQ(seen.icon, QRect(8, 8, 32, 32));
  // The button follows the text: for a label 100 high it starts at 8 + 100 + 8 = 116.
  EXPECT_EQ(seen.first_button.top(), 8 + seen.text.height() + 8);
  // QRect::bottom() is the last row inside the rectangle, hence the + 1. With the button at 116
  // and 25 high, bottom() is 140 and the dialog is 140 + 1 + 8 = 149 high.
  EXPECT_EQ(seen.client, QSize(48 + seen.text.width() + 8, seen.first_button.bottom() + 1 + 8));
}

TEST(ShowDialog, LineBreaksOfTheEngineStartNewLines) {
  const GeometrySeen one = ShowAndMeasure(QStringLiteral("Строка"), kPlain);
  const GeometrySeen three = ShowAndMeasure(QStringLiteral("Строка\r\nСтрока\r\nСтрока"), kPlain);
  // Equal widths show that the three lines were really split and that the carriage returns add
  // nothing to a line.
  EXPECT_EQ(three.text.width(), one.text.width());
  // More than two lines high: a font's line spacing may be a pixel less than its height.
  EXPECT_GT(three.text.height(), 2 * one.text.height());
}

// A single word of 120 letters has no place to break, so the text may exceed the wrap width and
// the dialog must grow with it. A plain dialog has no icon column, so there is a margin of 8 on
// both sides.
TEST(ShowDialog, WordWiderThanTheWrapKeepsItsWidth) {
  const GeometrySeen seen = ShowAndMeasure(QString(120, QChar(u'Ж')), kPlain);
  EXPECT_GT(seen.text.width(), kTextWrapWidth);
  EXPECT_EQ(seen.client.width(), 8 + seen.text.width() + 8);
}

struct KindLookCase {
  const char* name;
  DialogKind kind;
  DialogIcon icon;
  // Left edge of the text: 48 beside the icon column, 8 where there is none.
  int text_left;
};

class ShowDialogKinds : public testing::TestWithParam<KindLookCase> {};

TEST_P(ShowDialogKinds, ShowTheirIconAndPlaceTheText) {
  const KindLookCase& c = GetParam();
  QImage icon;
  // A value no case expects, so a missing text label fails the comparison.
  int text_left = -1;
  WhenModal look([&](QWidget* dialog) {
    if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("icon"))) icon = label->pixmap().toImage();
    if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("text"))) text_left = label->x();
    dialog->close();
  });
  ShowDialog(QString(), QStringLiteral("Текст"), QStringLiteral("OK"), QString(), QString(), c.kind);
  EXPECT_EQ(text_left, c.text_left);
  // A label without a picture and no icon label at all both leave the image null, and either will
  // do here.
  if (c.icon == DialogIcon::None) {
    EXPECT_TRUE(icon.isNull());
  } else {
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(icon, StoreIcon(c.icon).toImage());
  }
}

// Two rows are easy to get wrong. kError shows the warning picture, while the critical one belongs
// to kCritical. An unknown kind such as 7 has no picture yet keeps the text at 48; of these kinds
// just kPlain moves it to 8.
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
    // Compared in device-independent pixels, so a pixmap of 64 by 64 with a pixel ratio of 2 would
    // count as 32 by 32.
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), QSize(32, 32));
    // Each picture is compared with those before it, 0 + 1 + 2 + 3 = 6 comparisons, which covers
    // every pair of the four.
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

// Runs show, which is expected to block in a message box, and copies what the box displays before
// its first button is clicked to end it.
BoxSeen ShowAndLook(const std::function<void()>& show) {
  BoxSeen seen;
  WhenModal look([&](QWidget* widget) {
    auto* box = qobject_cast<QMessageBox*>(widget);
    if (!box) {
      ADD_FAILURE() << "not a message box";
      // The wrong kind of window must still be closed, or show would not return and the test would
      // hang instead of failing.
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
  EXPECT_TRUE(look.Acted());
  return seen;
}

// Every message dialog speaks in the main window's font: family and size.
struct FontCase {
  const char* name;
  // Opens the dialog under test and returns once it is closed.
  std::function<void()> show;
};

class DialogFonts : public testing::TestWithParam<FontCase> {};

TEST_P(DialogFonts, AreTheMainWindowsFont) {
  QFont seen;
  WhenModal look([&](QWidget* dialog) {
    seen = dialog->font();
    dialog->close();
  });
  GetParam().show();
  ASSERT_TRUE(look.Acted());
  // QFontInfo tells which font is really used after any substitution, where QFont holds just what
  // was asked for.
  const QFontInfo expected(WindowFont());
  const QFontInfo actual(seen);
  EXPECT_EQ(actual.family(), expected.family());
  EXPECT_EQ(actual.pixelSize(), 11);
  // If the intended font could not be found, both sides might fall back to the same family and the
  // first comparison would still pass. This one catches that fallback.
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
  // The translator belongs to this test, which must remove and delete it, since the application is
  // shared with the other tests.
  QTranslator* translator = InstallQtTranslation(*QCoreApplication::instance());
  ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is not installed";
  // The texts are fetched while the translation is in and compared after it is out again.
  const QString look_in = QCoreApplication::translate("QFileDialog", "Look in:");
  const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
  const QString file_name = QCoreApplication::translate("QFileDialog", "File &name:");
  QCoreApplication::removeTranslator(translator);
  delete translator;
  EXPECT_EQ(cancel, QStringLiteral("Отмена"));
  EXPECT_NE(look_in, QStringLiteral("Look in:"));
  EXPECT_NE(file_name, QStringLiteral("File &name:"));
  // The English text is back, so nothing of the translation stays behind for later tests.
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(ShowInfo, EmptyCaptionShowsTheApplicationTitle) {
  const BoxSeen seen = ShowAndLook([] { ShowInfo(QStringLiteral("Извините, этот файл не соответствует программе!")); });
  // Written out instead of calling ApplicationTitle(), so a change of the title itself is noticed
  // too.
  EXPECT_EQ(seen.title, QStringLiteral("Оборотно-сальдовая ведомость"));
  EXPECT_EQ(seen.text, QStringLiteral("Извините, этот файл не соответствует программе!"));
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
  EXPECT_EQ(seen.buttons.size(), 1);
}

TEST(ShowInfo, GivenCaptionAndTextAsTheyAre) {
  // With two arguments the caption comes first. The tags in the text must reach the box unchanged,
  // neither stripped nor escaped.
  const BoxSeen seen = ShowAndLook([] { ShowInfo(QStringLiteral("Ошибка!"), QStringLiteral("<b>60</b>")); });
  EXPECT_EQ(seen.title, QStringLiteral("Ошибка!"));
  EXPECT_EQ(seen.text, QStringLiteral("<b>60</b>"));
  EXPECT_EQ(seen.icon, QMessageBox::NoIcon);
}

TEST(ShowErrorMessage, IsTheStandardErrorBox) {
  const BoxSeen seen = ShowAndLook([] { ShowErrorMessage(QStringLiteral("Нет доступа")); });
  // The title stays in English here, unlike the application title that ShowInfo falls back to.
  EXPECT_EQ(seen.title, QStringLiteral("Error"));
  EXPECT_EQ(seen.text, QStringLiteral("Нет доступа"));
  EXPECT_EQ(seen.icon, QMessageBox::Critical);
  EXPECT_EQ(seen.buttons.size(), 1);
}

// --- What a screen reader finds in a dialog ----------------------------------

// The labels, pictures, buttons and choices of a dialog as assistive
// technology lists them, hidden ones too: a screen reader that walks the
// tree meets them all.
struct Listed {
  QString name;
  // Taken from the invisible state of the element. Hidden parts are recorded and not skipped, so
  // that a test can fail on them.
  bool hidden = false;
};

// Walks the tree depth first and appends to parts, a parent before its children, so the order is
// the one in which the tree is met. Elements of other roles, such as the dialog itself, aren't
// recorded, but the walk goes on through them.
void ListParts(QAccessibleInterface* a, std::vector<Listed>& parts) {
  if (!a) return;
  const QAccessible::Role role = a->role();
  if (role == QAccessible::StaticText || role == QAccessible::Graphic || role == QAccessible::PushButton ||
      role == QAccessible::ComboBox) {
    // The state is a one-bit field of an integer type, and braces don't allow it to narrow to bool
    // without the cast.
    parts.push_back({a->text(QAccessible::Name), static_cast<bool>(a->state().invisible)});
    // A combo box's own list and field are Qt's, heard as the combo box.
    if (role == QAccessible::ComboBox) return;
  }
  for (int i = 0; i < a->childCount(); ++i) ListParts(a->child(i), parts);
}

struct PartsCase {
  const char* name;
  std::function<void()> show;
  // The names expected, in the order of the walk. The whole list is compared, so an extra, missing
  // or unnamed part fails as well.
  QStringList names;
};

class DialogParts : public testing::TestWithParam<PartsCase> {};

TEST_P(DialogParts, AreNamedAndNoneIsHidden) {
  std::vector<Listed> parts;
  WhenModal look([&](QWidget* dialog) {
    // The walk has to be done while the dialog is open, because visibility is part of what is
    // checked.
    ListParts(QAccessible::queryAccessibleInterface(dialog), parts);
    dialog->close();
  });
  GetParam().show();
  ASSERT_TRUE(look.Acted());
  QStringList names;
  for (const Listed& part : parts) {
    names << part.name;
    EXPECT_FALSE(part.hidden) << part.name.toStdString();
  }
  EXPECT_EQ(names, GetParam().names);
}

// The picture is listed by a name of its own, such as "Вопрос", ahead of the text; a plain dialog
// lists no picture. Buttons that were given no caption must not turn up at all, not even as hidden
// ones.
INSTANTIATE_TEST_SUITE_P(
    Cases, DialogParts,
    testing::Values(PartsCase{"Question",
                              [] { AskYesNo(QString(), QStringLiteral("Удалить?")); },
                              {"Вопрос", "Удалить?", "Да", "Нет"}},
                    PartsCase{"PlainWithOneButton",
                              [] {
                                // The caption is given in second place on purpose: the unused
                                // first and third must leave nothing in the tree.
                                ShowDialog(QString(), QStringLiteral("Текст"), QString(), QStringLiteral("OK"),
                                           QString(), kPlain);
                              },
                              {"Текст", "OK"}},
                    PartsCase{"CriticalWithThree",
                              [] {
                                ShowDialog(QString(), QStringLiteral("Текст"), QStringLiteral("Да"),
                                           QStringLiteral("Нет"), QStringLiteral("Отмена"), kCritical);
                              },
                              {"Критическая ошибка", "Текст", "Да", "Нет", "Отмена"}},
                    PartsCase{"Info",
                              [] { ShowInfo(QStringLiteral("Извините, этот файл не соответствует программе!")); },
                              {"Извините, этот файл не соответствует программе!", "OK"}},
                    PartsCase{"ErrorMessage",
                              [] { ShowErrorMessage(QStringLiteral("Нет доступа")); },
                              {"Критическая ошибка", "Нет доступа", "OK"}},
                    // Qt names an editable combo box by its text, empty while nothing is chosen.
                    PartsCase{"ListChoice",
                              [] {
                                // The prompt is expected twice, once for the label and once as the
                                // name of the combo box, which would otherwise be empty. The
                                // caption "Выбор объекта!" is not among the parts.
                                ChooseFromList(QStringLiteral("Выбор объекта!"), QStringLiteral("Выберите объект:"),
                                               {QStringLiteral("1 - Поставщик А")});
                              },
                              {"Выберите объект:", "Выберите объект:", "OK", "Отмена"}}),
    test_support::CaseName());

// Orca passes over a dialog's labels of fewer than three words as it opens
// and reads the dialog's description instead, but a description beside a
// longer text it reads after it: "Удалить?" alone was never heard, and every
// longer question was heard twice.
struct DescribedCase {
  const char* name;
  const char* text;
  // The description expected on the dialog: the message itself for one or two words, empty from
  // three words on.
  const char* described;
};

class MessageHeard : public ::testing::TestWithParam<DescribedCase> {};

TEST_P(MessageHeard, OnceAsTheDialogOpens) {
  QString described;
  WhenModal look([&](QWidget* dialog) {
    described = QAccessible::queryAccessibleInterface(dialog)->text(QAccessible::Description);
    dialog->close();
  });
  AskYesNo(QString(), QString::fromUtf8(GetParam().text));
  ASSERT_TRUE(look.Acted());
  EXPECT_EQ(described, QString::fromUtf8(GetParam().described));
}

// A line break separates words just as a space does, so "Удалить\r\nстроку?" counts as two and is
// described, with the break reduced to "\n". In "Удалить строку 3?" the number is the third word,
// which is enough to leave the description empty.
INSTANTIATE_TEST_SUITE_P(Cases, MessageHeard,
                         ::testing::Values(DescribedCase{"OneWord", "Удалить?", "Удалить?"},
                                           DescribedCase{"TwoWordsOnTwoLines", "Удалить\r\nстроку?",
                                                         "Удалить\nстроку?"},
                                           DescribedCase{"ThreeWords", "Удалить строку 3?", ""},
                                           DescribedCase{"Question", "Документ изменен. Сохранить изменения?", ""}),
                         test_support::CaseName());

}  // namespace
}  // namespace osv::ui
