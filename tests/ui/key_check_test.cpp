// SPDX-License-Identifier: GPL-3.0-or-later
// A student's document set against the answer key in the window: the rows
// that differ are marked, the score stands above the journal, and both
// follow every edit until the check is dropped or another document comes.
#include <fstream>

#include <QAction>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "tests/ui/road_fixture.h"
#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/text/ui/qt_text.h"
#include "workbook/document.h"
#include "workbook/ui/row_marks.h"

namespace osv::ui::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class KeyCheckTest : public RoadTest {
 protected:
  // The example with two postings booked wrong and the last one left out.
  void SetUp() override {
    RoadTest::SetUp();
    Document d;
    ASSERT_TRUE(OpenDocumentFile(S(ExamplePath()), d));
    d.journal.SetCell(journal_col::kDebit, 5, "26");    // the key has 20
    d.journal.SetCell(journal_col::kCredit, 10, "01");  // the key has 02
    d.journal.DeleteRow(d.journal.DataRowCount());      // 99 to 68, 2000,00
    student_ = dir_.filePath(QStringLiteral("ученик.осв"));
    ASSERT_TRUE(SaveDocumentFile(S(student_), d, {}));
    prompts.file_answers.push_back(student_);
    Window().OpenDocument();
  }

  void OpenKey(const QString& path) {
    prompts.file_answers.push_back(path);
    CheckKeyAction()->trigger();
    QApplication::processEvents();
  }
  QLabel* Score() { return Window().KeyScoreLabel(); }
  // Whether the main window has said `text` last, once what is queued is said.
  bool Said(const QString& text) {
    return QTest::qWaitFor([&] { return LastAnnouncement(&Window()) == text; }, 3000);
  }
  QString TipOf(Table table, int row) {
    return Grid(table)->model()->index(row - 1, 0).data(Qt::ToolTipRole).toString();
  }
  bool Marked(Table table, int row) { return Grid(table)->model()->index(row - 1, 0).data(kMarkToneRole).isValid(); }
  Rows Tables() {
    Rows all;
    for (const Table table : kTables)
      for (auto& row : DataRows(App().Workbook().TableOf(table))) all.push_back(row);
    return all;
  }

  QTemporaryDir dir_;
  QString student_;
};

TEST_F(KeyCheckTest, MarksTheRowsThatDifferAndScoresTheJournal) {
  const Rows before = Tables();
  EXPECT_FALSE(Score()->isVisible());
  OpenKey(ExamplePath());
  ASSERT_TRUE(Score()->isVisible());
  EXPECT_EQ(Score()->text(), QStringLiteral("Верно 20 из 23 операций"));
  EXPECT_EQ(TipOf(Table::kJournal, 5), QStringLiteral("неверно: дебет 26, в ответе 20"));
  EXPECT_THAT(S(Grid(Table::kJournal)->model()->index(4, 5).data(Qt::AccessibleTextRole).toString()),
              HasSubstr("10. неверно: дебет 26, в ответе 20"));
  EXPECT_EQ(TipOf(Table::kJournal, 10), QStringLiteral("неверно: кредит 01, в ответе 02"));
  EXPECT_FALSE(Marked(Table::kJournal, 1));
  EXPECT_FALSE(Marked(Table::kBalance, 1));
  // The row left out has no row of the student's to mark: the score's
  // details tell it.
  EXPECT_THAT(S(Score()->toolTip()), HasSubstr("нет проводки: операция 18"));
  EXPECT_THAT(S(Score()->accessibleDescription()), HasSubstr("нет проводки: операция 18"));
  EXPECT_TRUE(Said(QStringLiteral("Сверка с ответом «romashka-january.осв»: Верно 20 из 23 операций")));
  // The key's figures stay out of the student's tables.
  EXPECT_EQ(Tables(), before);
  EXPECT_FALSE(Window().Modified());
}

TEST_F(KeyCheckTest, FollowsEveryEditUntilDroppedOrAnotherDocument) {
  OpenKey(ExamplePath());
  ASSERT_TRUE(Said(QStringLiteral("Сверка с ответом «romashka-january.осв»: Верно 20 из 23 операций")));
  ClickRow(Grid(Table::kJournal), 5);
  JournalDebitEdit()->setText(QStringLiteral("20"));
  ChangeButton(Table::kJournal)->click();
  QApplication::processEvents();
  EXPECT_EQ(Score()->text(), QStringLiteral("Верно 21 из 23 операций"));
  EXPECT_FALSE(Marked(Table::kJournal, 5));
  // Said after what the edit says of itself.
  EXPECT_TRUE(Said(QStringLiteral("Строка 5 журнала изменена Верно 21 из 23 операций")));
  Window().Undo();
  QApplication::processEvents();
  EXPECT_TRUE(Said(QStringLiteral("Отменено: изменение строки журнала Верно 20 из 23 операций")));
  EXPECT_EQ(Score()->text(), QStringLiteral("Верно 20 из 23 операций"));
  EXPECT_TRUE(Marked(Table::kJournal, 5));

  ASSERT_TRUE(DropKeyAction()->isEnabled());
  DropKeyAction()->trigger();
  QApplication::processEvents();
  EXPECT_FALSE(Score()->isVisible());
  EXPECT_FALSE(Marked(Table::kJournal, 5));
  EXPECT_FALSE(DropKeyAction()->isEnabled());
  EXPECT_TRUE(Said(QStringLiteral("Сверка с ответом снята")));

  // Another document is not the one the key answers.
  OpenKey(ExamplePath());
  ASSERT_TRUE(Score()->isVisible());
  prompts.file_answers.push_back(student_);
  Window().OpenDocument();
  QApplication::processEvents();
  EXPECT_FALSE(Score()->isVisible());
  EXPECT_FALSE(Marked(Table::kJournal, 5));
  OpenKey(ExamplePath());
  Window().CreateDocument();
  QApplication::processEvents();
  EXPECT_FALSE(Score()->isVisible());
}

// A key is read as a document is: what cannot be one is told and changes
// nothing, a check already set stays.
TEST_F(KeyCheckTest, AFileThatIsNoDocumentIsRefused) {
  OpenKey(ExamplePath());
  const QString foreign = dir_.filePath(QStringLiteral("ключ.осв"));
  std::ofstream(S(foreign)) << "not a document\r\n";
  OpenKey(foreign);
  EXPECT_THAT(S(prompts.Texts(Prompt::Info).back()), HasSubstr("Извините, этот файл не соответствует программе!"));
  OpenKey(dir_.filePath(QStringLiteral("нет.осв")));
  EXPECT_THAT(S(prompts.Texts(Prompt::Info).back()), HasSubstr("нет.осв"));
  EXPECT_EQ(Score()->text(), QStringLiteral("Верно 20 из 23 операций"));
  // A cancelled choice is no key either.
  OpenKey(QString());
  EXPECT_TRUE(Score()->isVisible());
}

// A large document follows on the worker: the marks come with its
// composition, never from the tables of before.
TEST_F(KeyCheckTest, OnTheWorkerTheMarksComeWithTheComposition) {
  App().Analysis().SetWorkerThreshold(0);
  OpenKey(ExamplePath());
  App().Analysis().WaitForComposition();
  EXPECT_TRUE(Marked(Table::kJournal, 5));
  ClickRow(Grid(Table::kJournal), 5);
  JournalDebitEdit()->setText(QStringLiteral("20"));
  ChangeButton(Table::kJournal)->click();
  App().Analysis().WaitForComposition();
  EXPECT_FALSE(Marked(Table::kJournal, 5));
  EXPECT_EQ(Score()->text(), QStringLiteral("Верно 21 из 23 операций"));
  EXPECT_THAT(S(TipOf(Table::kJournal, 10)), Not(HasSubstr("дебет")));
}

// Comparing the rows with a key costs about as much again as the rest: a
// document set against one is composed on the worker from fewer rows.
TEST_F(KeyCheckTest, WithAKeyTheWorkerTakesOverSooner) {
  App().Analysis().SetWorkerThreshold(40);  // the student's 22 rows are below it, above its quarter
  AddJournal(QStringLiteral("19"), QStringLiteral("Оплата"), QStringLiteral("10"), QStringLiteral("50"),
             QStringLiteral("51"));
  EXPECT_FALSE(App().Analysis().Composing());
  OpenKey(ExamplePath());
  App().Analysis().WaitForComposition();
  AddJournal(QStringLiteral("20"), QStringLiteral("Оплата"), QStringLiteral("10"), QStringLiteral("50"),
             QStringLiteral("51"));
  EXPECT_TRUE(App().Analysis().Composing());
  App().Analysis().WaitForComposition();
  EXPECT_EQ(Score()->text(), QStringLiteral("Верно 20 из 25 операций"));
}

}  // namespace
}  // namespace osv::ui::test
