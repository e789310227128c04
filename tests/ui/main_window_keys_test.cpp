// SPDX-License-Identifier: GPL-3.0-or-later
// The main window from the keyboard and with undo: every button answers
// Enter, the menus their keys, and an edit undone puts its row back where
// the student sees it.
#include <QAction>
#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <vector>

#include "tests/ui/main_window_fixture.h"
#include "toolkit/grids/ui/grid_commands.h"

namespace osv::ui::test {
namespace {

// Drives a shown window with synthetic keys, clicks and drops, and reads the outcome back from the
// fields, the document's tables and the log of prompts. The fixture starts a fresh window for each
// test, and a test that needs a filled document calls Start again with this example or drops it on
// the window. Where a command asks something, its answer has to be in the queue before the command
// runs. The example's path comes from the source directory fixed at build time, so the tests that
// open it need that tree on disk.
const QString kExample = QStringLiteral(OSV_SOURCE_DIR "/examples/romashka-january.осв");
// Positions in the balance side choice, counted from 0: AddBalance hands them to SetItemIndex, and
// the tests compare them with ItemIndex.
constexpr int kDebit = 0;
constexpr int kCredit = 1;

// Focus only takes effect in an active window, hence the activation before the loop.
TEST_F(MainWindowTest, EnterAndKeypadEnterPressTheFocusedButton) {
  QApplication::setActiveWindow(&Window());
  std::vector<QPushButton*> buttons;
  for (const Table t : kTables) buttons.insert(buttons.end(), {AddButton(t), ChangeButton(t), RemoveButton(t)});
  buttons.push_back(OpenAccountsButton());
  for (QPushButton* button : buttons) {
    // The empty modifiers stand for the main Enter, which Qt calls Key_Return; the keypad's Enter
    // is Key_Enter with KeypadModifier set. A new spy in each pass starts counting from 0, so a
    // key that clicked twice would fail as well.
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
      QSignalSpy pressed(button, &QPushButton::clicked);
      button->setFocus();
      QTest::keyClick(button, modifiers ? Qt::Key_Enter : Qt::Key_Return, modifiers);
      EXPECT_EQ(pressed.count(), 1) << button->objectName().toStdString();
    }
  }
}

TEST_F(MainWindowTest, UndoBringsBackADeletedRowAndTheDocumentClosesWithoutAQuestion) {
  // These two rows belong to a document that is then replaced. They make sure there is an undo
  // history which the new document must not inherit.
  AddJournal(QStringLiteral("1"), QStringLiteral("а"), QStringLiteral("100"), QStringLiteral("50"),
             QStringLiteral("51"));
  AddJournal(QStringLiteral("2"), QStringLiteral("б"), QStringLiteral("200"), QStringLiteral("51"),
             QStringLiteral("50"));
  prompts.dialog_answers.push_back(2);  // the new document is not saved
  Window().CreateDocument();
  AddJournal(QStringLiteral("1"), QStringLiteral("а"), QStringLiteral("100"), QStringLiteral("50"),
             QStringLiteral("51"));
  ClickRow(Grid(Table::kJournal), 1);
  // Answer 1 agrees to the removal; it is queued first because the click asks at once.
  prompts.dialog_answers.push_back(1);
  RemoveButton(Table::kJournal)->click();
  ASSERT_EQ(Doc().journal.DataRowCount(), 0);
  QAction* undo = UndoAction();
  QAction* redo = RedoAction();
  EXPECT_EQ(undo->text(), QStringLiteral("&Отменить удаление строки журнала"));
  undo->trigger();
  ASSERT_EQ(Doc().journal.DataRowCount(), 1);
  // Undo restores more than the data: the row is current again (rows count from 1) and its values
  // are back in the fields.
  EXPECT_EQ(Grid(Table::kJournal)->Row(), 1);
  EXPECT_EQ(JournalContentEdit()->text(), QStringLiteral("а"));
  EXPECT_EQ(redo->text(), QStringLiteral("&Повторить удаление строки журнала"));
  undo->trigger();
  EXPECT_EQ(Doc().journal.DataRowCount(), 0);
  // The new document saw two steps, the addition and the removal. Both are undone now, so an
  // action still enabled here would reach into the replaced document.
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(Window().Modified());
  // Back where the document was made: nothing to ask about (an unscripted
  // question would fail the test).
  Window().close();
  EXPECT_FALSE(Window().isVisible());
}

TEST_F(MainWindowTest, TheStandardKeysReachTheMenusItems) {
  struct Key {
    Control action;
    QKeySequence keys;
  };
  // The standard keys turn into the platform's own binding, the others are spelled out. The check
  // asks whether an item's list contains the key, so an item may have further shortcuts.
  const Key keys[] = {{Control::kCreateAction, QKeySequence::New},
                      {Control::kOpenAction, QKeySequence::Open},
                      {Control::kSaveAction, QKeySequence::Save},
                      {Control::kSaveAsAction, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                      {Control::kExitAction, QKeySequence(Qt::CTRL | Qt::Key_Q)},
                      {Control::kUndoAction, QKeySequence(Qt::CTRL | Qt::Key_Z)},
                      {Control::kRedoAction, QKeySequence(Qt::CTRL | Qt::Key_Y)}};
  for (const Key& k : keys)
    EXPECT_TRUE(Find<QAction>(k.action)->shortcuts().contains(k.keys)) << ObjectNameOf(k.action).toStdString();
  EXPECT_TRUE(RedoAction()->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
}

TEST_F(MainWindowTest, F10OpensTheMenuBar) {
  QApplication::setActiveWindow(&Window());
  BalanceAccountEdit()->setFocus();
  // The key is sent to a text field, not to the window, so it also shows that the field lets F10
  // through to the menu bar.
  QTest::keyClick(BalanceAccountEdit(), Qt::Key_F10);
  ASSERT_NE(Window().menuBar()->activeAction(), nullptr);
  EXPECT_EQ(Window().menuBar()->activeAction()->text(), QStringLiteral("&Файл"));
}

// Leaving the name selector with Tab tells Qt's editing-finished pick: the
// account and the side the fields show stay as they are.
TEST_F(MainWindowTest, MovingTheFocusThroughTheNameSelectorChangesNoField) {
  // The credit side is not the first entry, so a side reset to the debit on leaving the selector
  // would show.
  AddBalance(QStringLiteral("01"), kCredit, QStringLiteral("5"));
  ClickRow(Grid(Table::kBalance), 1);
  ASSERT_EQ(BalanceAccountEdit()->text(), QStringLiteral("01"));
  ASSERT_EQ(BalanceSideChoice()->ItemIndex(), kCredit);
  QApplication::setActiveWindow(&Window());
  BalanceNameChoice()->setFocus();
  // The key goes to whatever holds the focus, because an editable combo box passes its focus on to
  // its text field. The next check proves that Tab really left the selector; without it the
  // unchanged fields would mean little.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), BalanceNameChoice()->lineEdit());
  EXPECT_EQ(BalanceAccountEdit()->text(), QStringLiteral("01"));
  EXPECT_EQ(BalanceSideChoice()->ItemIndex(), kCredit);
  // A name the user picks still sets the account and its side.
  BalanceNameChoice()->setCurrentIndex(49);
  // Qt emits activated only for a user's choice, not for setCurrentIndex, so the test emits it
  // itself. Index 49 is the fiftieth name and has to set account 50.
  emit BalanceNameChoice()->activated(49);
  EXPECT_EQ(BalanceAccountEdit()->text(), QStringLiteral("50"));
  EXPECT_EQ(BalanceSideChoice()->ItemIndex(), kDebit);
}

TEST_F(MainWindowTest, ADroppedDocumentOpensAfterTheQuestionAboutChanges) {
  AddBalance(QStringLiteral("50"), kDebit, QStringLiteral("1"));
  // The events only point to this data, so it has to outlive both drops.
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(kExample)});
  // Qt takes a drop only where the drag entered.
  auto drop = [&] {
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent dropped(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Window(), &dropped);
  };
  prompts.dialog_answers.push_back(3);  // "Отмена": the drop opens nothing
  drop();
  EXPECT_EQ(Doc().balance.DataRowCount(), 1);
  // Answer 2 gives up the unsaved row, and the same drop now opens the file. With the cancelled
  // attempt that makes two questions, one for each drop.
  prompts.dialog_answers.push_back(2);
  drop();
  EXPECT_GT(Doc().journal.DataRowCount(), 10);
  EXPECT_EQ(Window().DocumentFileName(), kExample);
  EXPECT_EQ(prompts.Count(Prompt::Dialog), 2);
}

TEST_F(MainWindowTest, CtrlAInAGridSelectsEveryRowAndCopyCarriesThemAll) {
  Start({kExample});
  QApplication::setActiveWindow(&Window());
  DocumentGrid* grid = Grid(Table::kBalance);
  grid->setFocus();
  QTest::keySequence(grid, QKeySequence::SelectAll);
  auto* commands = grid->findChild<GridCommands*>();
  ASSERT_NE(commands, nullptr);
  // Skipping empty parts keeps a line break at the end of the copied text from counting as a row.
  const QStringList lines = commands->CopyText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), Doc().balance.DataRowCount() + 1) << "the headers and every row";
  // A click selects one row again.
  ClickRow(grid, 2);
  EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(Window().CurrentRow(Table::kBalance), 2);
}

TEST_F(MainWindowTest, ShiftF10OpensAGridsMenu) {
  QApplication::setActiveWindow(&Window());
  QSignalSpy asked(Grid(Table::kJournal), &QWidget::customContextMenuRequested);
  Grid(Table::kJournal)->setFocus();
  QTest::keyClick(Grid(Table::kJournal), Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(asked.count(), 1);
  // An open popup would go on catching input after this test, so it is closed.
  if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
}

TEST_F(MainWindowTest, SaveAsStartsOnTheDocumentsOwnName) {
  Start({kExample});
  // The empty answer cancels the dialog, so the example is not written over. The suggested name is
  // in the log all the same, because the prompt is recorded before its answer is taken.
  prompts.file_answers.push_back(QString());
  Window().SaveDocumentAs();
  ASSERT_EQ(prompts.Count(Prompt::Save), 1);
  EXPECT_EQ(prompts.log.back().suggested, kExample);
}

}  // namespace
}  // namespace osv::ui::test
