// SPDX-License-Identifier: GPL-3.0-or-later
// The list-choice dialog, and the frames the windows draw.
#include <QTest>

#include "tests/case_name.h"
#include "tests/ui/dialog_fixture.h"

namespace osv::ui {
namespace {

using namespace dialog_test;
using test_support::PrintTo;

// --- List dialog ------------------------------------------------------------

struct ChoiceCase {
  // ChooseFromListTest sets the selection before it types, so in a case with both the typed text
  // is the last word: row 0 selected and then "2 - Поставщик Б" typed must give row 1, not row 0.
  const char* name;
  int select;         // -1: leave as opened
  const char* typed;  // nullptr: type nothing
  const char* press;
  // The row ChooseIndexFromList must return, counted from 0. With -1, nothing chosen,
  // ChooseFromList must answer an empty string instead of an entry.
  int index;
};

class ChooseFromListTest : public testing::TestWithParam<ChoiceCase> {};

// Runs the same actions through both entry points, the one that answers a row and the one that
// answers the entry's text, so that the two cannot drift apart.
TEST_P(ChooseFromListTest, AnswersTheEntryChosenWithOk) {
  const ChoiceCase& c = GetParam();
  const auto act = [&c](QWidget* dialog) {
    QComboBox* combo = ComboOf(dialog);
    // Setting the index of an editable combo box also rewrites its edit text, so this must come
    // before the typing below or it would wipe what was typed.
    if (combo && c.select >= 0) combo->setCurrentIndex(c.select);
    if (combo && c.typed) combo->setEditText(QString::fromUtf8(c.typed));
    Click(dialog, QString::fromUtf8(c.press));
  };
  {
    // The watcher has to exist before the dialog is opened, because the call returns only once the
    // dialog is answered. The inner block ends this watcher before the second one is made for the
    // second dialog.
    WhenModal answer(act);
    EXPECT_EQ(ChooseIndexFromList(QStringLiteral("Выбор объекта!"), QString(), kObjects), c.index);
  }
  WhenModal answer(act);
  EXPECT_EQ(ChooseFromList(QStringLiteral("Выбор объекта!"), QString(), kObjects),
            c.index >= 0 ? kObjects[c.index] : QString());
}

// The last case shows that a typed text which matches no entry is not replaced by the earlier
// selection: row 0 is selected, "4 - Поставщик Г" is typed, and "OK" answers -1. "OK" with nothing
// selected or typed gives -1 as well.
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
  // Starts at 0, a value the dialog must not report, so that the -1 expected below can only come
  // from the combo box.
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

// The line count is read from the open combo box and compared with DropDownLines for an empty, a
// short and a long list. None of the lists has a preselected row, so "OK" must answer -1 each
// time, the empty list included.
TEST(ChooseFromList, DropDownShowsUpToTwentyLines) {
  for (const int entries : {0, 3, 50}) {
    QStringList list;
    for (int i = 0; i < entries; ++i) list << QString::number(i);
    int lines = -1;
    WhenModal look([&](QWidget* dialog) {
      if (QComboBox* combo = ComboOf(dialog)) lines = combo->maxVisibleItems();
      Click(dialog, QStringLiteral("OK"));
    });
    EXPECT_EQ(ChooseIndexFromList(QString(), QString(), list), -1) << entries;
    EXPECT_EQ(lines, DropDownLines(static_cast<std::size_t>(entries))) << entries;
  }
}

// Both texts are passed empty, and the standard ones are read off the open dialog. They are copied
// out because the comparison is made after the dialog has closed.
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

// Checks the layout to the pixel. The dialog is 8 + 256 + 8 = 272 wide; the two 75-pixel buttons
// stand 8 apart around its middle, so "OK" starts at (272 - 8) / 2 - 75 = 57 and "Отмена" at (272
// + 8) / 2 = 140.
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
    // QRect::bottom() is the last row inside the rectangle, hence the + 1 before the gap of 8.
    const int top = combo->geometry().bottom() + 1 + 8;
    EXPECT_EQ(ok->geometry(), QRect(57, top, 75, 25));
    EXPECT_EQ(cancel->geometry(), QRect(140, top, 75, 25));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(dialog->size(), QSize(272, top + 25 + 8));
    dialog->close();
  });
  ChooseIndexFromList(QStringLiteral("Выбор объекта!"), QStringLiteral("Объект:"), kObjects);
  // The expectations sit inside the callback; if it had not run, they would have checked nothing
  // and the test would still pass.
  EXPECT_TRUE(check.Acted());
}

// A prompt wider than the standard 256 pixels sets the width of the combo box and the dialog, and
// the buttons stay centred. For a prompt of 400 the dialog is 416 wide, with "OK" at 129 and
// "Отмена" at 212.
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
  // Guards the test itself: with a font so narrow that the prompt fitted into 256 pixels, the
  // checks below would not be about widening.
  ASSERT_GT(prompt_width, 256);
  EXPECT_EQ(combo_width, prompt_width);
  EXPECT_EQ(width, prompt_width + 16);
  EXPECT_EQ(ok_left, (width - 8) / 2 - 75);
  EXPECT_EQ(cancel_left, (width + 8) / 2);
}

// Esc is "Отмена", whatever is selected; the close box chooses nothing too.
TEST(ChooseFromList, EscAndTheCloseBoxChooseNothing) {
  WhenModal esc([&](QWidget* dialog) {
    // A row is selected first, so that -1 is the work of Esc and not of an empty choice.
    if (QComboBox* combo = ComboOf(dialog)) combo->setCurrentIndex(1);
    PressKey(dialog, Qt::Key_Escape);
  });
  EXPECT_EQ(ChooseIndexFromList(QString(), QString(), kObjects), -1);
  EXPECT_TRUE(esc.Acted());
  WhenModal close([&](QWidget* dialog) {
    if (QComboBox* combo = ComboOf(dialog)) combo->setCurrentIndex(1);
    dialog->close();
  });
  EXPECT_EQ(ChooseIndexFromList(QString(), QString(), kObjects), -1);
}

// A row number typed and Enter take the entry that number begins, with the
// list of completions open or not; one highlighted there is taken as it is.
struct TypedCase {
  const char* name;
  const char* typed;
  bool down;  // into the list of completions before Enter
  int index;
};

class TypedRowNumber : public testing::TestWithParam<TypedCase> {};

// The rows are numbered 1, 3 and 12, so the number typed differs from the index expected: "3" must
// give index 1 and "12" index 2.
TEST_P(TypedRowNumber, AndEnterChooseItsEntry) {
  const TypedCase& c = GetParam();
  const QStringList rows = {QStringLiteral("1 - Поставщик А"), QStringLiteral("3 - Поставщик Б"),
                            QStringLiteral("12 - Поставщик В")};
  // Keys go where the keyboard is: the list of completions while it is open.
  const auto key = [](QWidget* dialog, int k) {
    // An open list of completions is a popup that takes the keyboard; a key sent to the dialog's
    // focus widget would bypass it. Asked anew for each key, since typing or a previous key may
    // have opened or closed it.
    QWidget* popup = QApplication::activePopupWidget();
    QTest::keyClick(popup ? popup : dialog->focusWidget(), static_cast<Qt::Key>(k));
  };
  WhenModal keys([&](QWidget* dialog) {
    QTest::keyClicks(dialog->focusWidget(), QString::fromLatin1(c.typed));
    if (c.down) key(dialog, Qt::Key_Down);
    key(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(ChooseIndexFromList(QStringLiteral("Выбор объекта!"), QString(), rows), c.index);
  EXPECT_TRUE(keys.Acted());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "one Enter closes the dialog";
}

// "1" must find "1 - Поставщик А" and not "12 - Поставщик В", which begins with the same digit.
// "2" must find nothing, although 12 contains it.
INSTANTIATE_TEST_SUITE_P(Cases, TypedRowNumber,
                         testing::Values(TypedCase{"Three", "3", false, 1},
                                         TypedCase{"OneThoughTwelveBeginsWithIt", "1", false, 0},
                                         TypedCase{"Twelve", "12", false, 2}, TypedCase{"NoSuchRow", "2", false, -1},
                                         TypedCase{"HighlightedCompletion", "1", true, 0}),
                         test_support::CaseName());

TEST(ChooseFromList, EnterOnFocusedCancelChoosesNothing) {
  QString focused;
  WhenModal keys([&](QWidget* dialog) {
    if (QComboBox* combo = ComboOf(dialog)) combo->setCurrentIndex(1);
    PressKey(dialog, Qt::Key_Tab);  // the combo box to "OK"
    PressKey(dialog, Qt::Key_Tab);  // to "Отмена"
    // Noted before Enter is pressed, while the dialog still has its focus. The check of this text
    // proves that Enter met "Отмена" and that -1 did not come from a wrong tab order.
    if (auto* button = qobject_cast<QPushButton*>(dialog->focusWidget())) focused = button->text();
    PressKey(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(ChooseIndexFromList(QString(), QString(), kObjects), -1);
  EXPECT_EQ(focused, QStringLiteral("Отмена"));
}

// Enter with the focus where the dialog opens acts as the default button and takes the selected
// row, in contrast to Enter on a focused "Отмена".
TEST(ChooseFromList, EnterInTheListPressesOk) {
  WhenModal keys([&](QWidget* dialog) {
    if (QComboBox* combo = ComboOf(dialog)) combo->setCurrentIndex(1);
    PressKey(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(ChooseIndexFromList(QString(), QString(), kObjects), 1);
}

// A list that starts on an entry shows it selected, as the focus leaves a
// text; Enter then still presses "OK" and chooses it.
TEST(ChooseFromList, StartsOnTheEntryGivenAndEnterChoosesIt) {
  WhenModal keys([&](QWidget* dialog) {
    QComboBox* combo = ComboOf(dialog);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 2);
    // Puts the edit text into the state the comment above describes; a selected text must not make
    // Enter do anything but press "OK".
    combo->lineEdit()->selectAll();
    PressKey(dialog, Qt::Key_Return);
  });
  EXPECT_EQ(ChooseIndexFromList(QString(), QString(), kObjects, 2), 2);
}

// The inner call is made while the outer dialog is open. It must return -1 without a second
// dialog, and the outer one must go on working and answer row 2.
TEST(ChooseFromList, CallWhileOpenChoosesNothingAtOnce) {
  // Any value but -1 will do as a start: it shows that the inner call did return its answer.
  int nested = 0;
  WhenModal answer([&](QWidget* dialog) {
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
  // grab() renders the widget into a picture, so the check covers what would appear on the screen.
  EXPECT_TRUE(AllPixels(separator.grab().toImage(), kGrey));
}

TEST(DrawFrame, PaintsTheLabelsPicture) {
  QLabel image;
  QPixmap picture(2, 345);
  picture.fill(Qt::white);
  image.setPixmap(picture);
  image.resize(2, 345);
  DrawFrame(&image, kGrey);
  // Taken from the label's own pixmap and not from a grab: for a label with a picture, DrawFrame
  // must paint the picture itself and keep its size.
  const QImage painted = image.pixmap().toImage();
  EXPECT_EQ(painted.size(), QSize(2, 345));
  EXPECT_TRUE(AllPixels(painted, kGrey));
}

// Images and pixmaps are passed directly and changed in place. Both start white, so a pixel left
// unpainted fails the comparison with grey.
TEST(DrawFrame, PaintsAnImageWhole) {
  QImage image(2, 185, QImage::Format_RGB32);
  image.fill(Qt::white);
  DrawFrame(image, kGrey);
  EXPECT_TRUE(AllPixels(image, kGrey));
  QPixmap pixmap(5, 3);
  pixmap.fill(Qt::white);
  DrawFrame(pixmap, kGrey);
  EXPECT_TRUE(AllPixels(pixmap.toImage(), kGrey));
}

}  // namespace
}  // namespace osv::ui
