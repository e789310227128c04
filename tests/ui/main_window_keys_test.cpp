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

#include "tests/ui/main_window_fixture.h"
#include "toolkit/ui/grid_commands.h"

namespace osv::ui::test {
namespace {

const QString kExample = QStringLiteral(OSV_SOURCE_DIR "/examples/romashka-january.осв");
constexpr int kDebit = 0;
constexpr int kCredit = 1;

QAction* Action(MainWindow& w, const char* name) { return w.findChild<QAction*>(QString::fromLatin1(name)); }

TEST_F(MainWindowTest, EnterAndKeypadEnterPressTheFocusedButton) {
  QApplication::setActiveWindow(&Window());
  for (int n = 1; n <= 10; ++n) {
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)}) {
      QPushButton* button = Button(n);
      QSignalSpy pressed(button, &QPushButton::clicked);
      button->setFocus();
      QTest::keyClick(button, modifiers ? Qt::Key_Enter : Qt::Key_Return, modifiers);
      EXPECT_EQ(pressed.count(), 1) << "Button" << n;
    }
  }
}

TEST_F(MainWindowTest, UndoBringsBackADeletedRowAndTheDocumentClosesWithoutAQuestion) {
  AddJournal(QStringLiteral("1"), QStringLiteral("а"), QStringLiteral("100"), QStringLiteral("50"),
             QStringLiteral("51"));
  AddJournal(QStringLiteral("2"), QStringLiteral("б"), QStringLiteral("200"), QStringLiteral("51"),
             QStringLiteral("50"));
  prompts.dialog_answers.push_back(2);  // the new document is not saved
  Window().CreateDocument();
  AddJournal(QStringLiteral("1"), QStringLiteral("а"), QStringLiteral("100"), QStringLiteral("50"),
             QStringLiteral("51"));
  ClickRow(Grid(3), 1);
  prompts.dialog_answers.push_back(1);
  Button(9)->click();
  ASSERT_EQ(Doc().journal.DataRowCount(), 0);
  QAction* undo = Action(Window(), "UndoAction");
  QAction* redo = Action(Window(), "RedoAction");
  EXPECT_EQ(undo->text(), QStringLiteral("&Отменить удаление строки журнала"));
  undo->trigger();
  ASSERT_EQ(Doc().journal.DataRowCount(), 1);
  EXPECT_EQ(Grid(3)->Row(), 1);
  EXPECT_EQ(Edit(8)->text(), QStringLiteral("а"));
  EXPECT_EQ(redo->text(), QStringLiteral("&Повторить удаление строки журнала"));
  undo->trigger();
  EXPECT_EQ(Doc().journal.DataRowCount(), 0);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_FALSE(Window().Modified());
  // Back where the document was made: nothing to ask about (an unscripted
  // question would fail the test).
  Window().close();
  EXPECT_FALSE(Window().isVisible());
}

TEST_F(MainWindowTest, TheStandardKeysReachTheMenusItems) {
  struct Key {
    const char* action;
    QKeySequence keys;
  };
  const Key keys[] = {{"N2", QKeySequence::New},
                      {"N3", QKeySequence::Open},
                      {"N4", QKeySequence::Save},
                      {"N5", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
                      {"N7", QKeySequence(Qt::CTRL | Qt::Key_Q)},
                      {"UndoAction", QKeySequence(Qt::CTRL | Qt::Key_Z)},
                      {"RedoAction", QKeySequence(Qt::CTRL | Qt::Key_Y)}};
  for (const Key& k : keys) EXPECT_TRUE(Action(Window(), k.action)->shortcuts().contains(k.keys)) << k.action;
  EXPECT_TRUE(Action(Window(), "RedoAction")->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)));
}

TEST_F(MainWindowTest, F10OpensTheMenuBar) {
  QApplication::setActiveWindow(&Window());
  Edit(1)->setFocus();
  QTest::keyClick(Edit(1), Qt::Key_F10);
  ASSERT_NE(Window().menuBar()->activeAction(), nullptr);
  EXPECT_EQ(Window().menuBar()->activeAction()->text(), QStringLiteral("&Файл"));
}

// Leaving the name selector with Tab tells Qt's editing-finished pick: the
// account and the side the fields show stay as they are.
TEST_F(MainWindowTest, MovingTheFocusThroughTheNameSelectorChangesNoField) {
  AddBalance(QStringLiteral("01"), kCredit, QStringLiteral("5"));
  ClickRow(Grid(1), 1);
  ASSERT_EQ(Edit(1)->text(), QStringLiteral("01"));
  ASSERT_EQ(RadioGroup1()->ItemIndex(), kCredit);
  QApplication::setActiveWindow(&Window());
  ComboBox1()->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), ComboBox1()->lineEdit());
  EXPECT_EQ(Edit(1)->text(), QStringLiteral("01"));
  EXPECT_EQ(RadioGroup1()->ItemIndex(), kCredit);
  // A name the user picks still sets the account and its side.
  ComboBox1()->setCurrentIndex(49);
  emit ComboBox1()->activated(49);
  EXPECT_EQ(Edit(1)->text(), QStringLiteral("50"));
  EXPECT_EQ(RadioGroup1()->ItemIndex(), kDebit);
}

TEST_F(MainWindowTest, ADroppedDocumentOpensAfterTheQuestionAboutChanges) {
  AddBalance(QStringLiteral("50"), kDebit, QStringLiteral("1"));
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
  prompts.dialog_answers.push_back(2);
  drop();
  EXPECT_GT(Doc().journal.DataRowCount(), 10);
  EXPECT_EQ(Window().DocumentFileName(), kExample);
  EXPECT_EQ(prompts.Count(Prompt::Dialog), 2);
}

TEST_F(MainWindowTest, CtrlAInAGridSelectsEveryRowAndCopyCarriesThemAll) {
  Start({kExample});
  QApplication::setActiveWindow(&Window());
  DocumentGrid* grid = Grid(1);
  grid->setFocus();
  QTest::keySequence(grid, QKeySequence::SelectAll);
  auto* commands = grid->findChild<GridCommands*>();
  ASSERT_NE(commands, nullptr);
  const QStringList lines = commands->CopyText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  EXPECT_EQ(lines.size(), Doc().balance.DataRowCount() + 1) << "the headers and every row";
  // A click selects one row again.
  ClickRow(grid, 2);
  EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(Window().CurrentRow(Table::kBalance), 2);
}

TEST_F(MainWindowTest, ShiftF10OpensAGridsMenu) {
  QApplication::setActiveWindow(&Window());
  QSignalSpy asked(Grid(3), &QWidget::customContextMenuRequested);
  Grid(3)->setFocus();
  QTest::keyClick(Grid(3), Qt::Key_F10, Qt::ShiftModifier);
  EXPECT_EQ(asked.count(), 1);
  if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
}

TEST_F(MainWindowTest, SaveAsStartsOnTheDocumentsOwnName) {
  Start({kExample});
  prompts.file_answers.push_back(QString());
  Window().SaveDocumentAs();
  ASSERT_EQ(prompts.Count(Prompt::Save), 1);
  EXPECT_EQ(prompts.log.back().suggested, kExample);
}

}  // namespace
}  // namespace osv::ui::test
