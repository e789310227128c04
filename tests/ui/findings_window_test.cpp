// SPDX-License-Identifier: GPL-3.0-or-later
// Why the sheet does not balance, in the windows: a mistake planted in the
// bundled example is named in the findings list and marked on its row, the
// list leads to the row, and the final sheet tells its verdict.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "sheet/ui/findings_window.h"
#include "tests/case_name.h"
#include "tests/ui/road_fixture.h"
#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/text/ui/qt_text.h"
#include "workbook/document.h"
#include "workbook/ui/row_marks.h"

namespace osv::ui::test {
namespace {

using test_support::PrintTo;

using ::testing::HasSubstr;

// A cell of the example changed as a file may hold it.
struct PlantedCell {
  Table table;
  int row;
  int column;
  const char* text;
};

class Findings : public RoadTest {
 protected:
  // The example with the cells changed, saved in the test's folder and opened.
  void OpenPlanted(std::initializer_list<PlantedCell> cells) {
    Document d;
    ASSERT_TRUE(OpenDocumentFile(S(ExamplePath()), d));
    for (const PlantedCell& c : cells) {
      DocumentTable& t = c.table == Table::kBalance      ? d.balance
                         : c.table == Table::kRemainders ? d.remainders
                                                         : d.journal;
      t.SetCell(c.column, c.row, c.text);
    }
    const QString path = dir_.filePath(QStringLiteral("ученик.осв"));
    ASSERT_TRUE(SaveDocumentFile(S(path), d, {}));
    prompts.file_answers.push_back(path);
    Window().OpenDocument();
    QApplication::processEvents();
  }

  FindingsWindow& List() { return App().FindingsWindow(); }

  // The list's item of the first finding of `kind` that names the row, and
  // the row's table; any row when `row` is 0.
  QTreeWidgetItem* ItemOf(FindingKind kind, Table table, int row) {
    QTreeWidget* tree = List().List();
    for (int g = 0; g < tree->topLevelItemCount(); ++g)
      for (int i = 0; i < tree->topLevelItem(g)->childCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(g)->child(i);
        tree->setCurrentItem(item);
        const Finding* f = List().CurrentFinding();
        if (!f || f->kind != kind) continue;
        if (row == 0) return item;
        for (const FindingRow& at : f->rows)
          if (at.table == table && at.row == row) return item;
      }
    return nullptr;
  }

  // What a screen reader reads for the cell.
  QString Heard(Table table, int row, int column) {
    const QModelIndex cell = Grid(table)->model()->index(row - 1, column);
    return cell.data(Qt::AccessibleTextRole).toString();
  }

  std::string Cell(Table table, int column, int row) {
    return std::string(App().Workbook().TableOf(table).Cell(column, row));
  }

  QTemporaryDir dir_;
};

TEST_F(Findings, TheExampleHasNoneAndNothingIsMarked) {
  OpenExample();
  EXPECT_FALSE(FindingsAction()->isEnabled());
  for (const Table table : kTables)
    for (int row = 1; row <= Grid(table)->model()->rowCount(); ++row)
      EXPECT_FALSE(Grid(table)->model()->index(row - 1, 0).data(kMarkToneRole).isValid())
          << TableNumber(table) << ":" << row;
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  EXPECT_EQ(account_sheet->VerdictLabel()->text(), QStringLiteral("Ведомость сходится"));
  EXPECT_FALSE(account_sheet->FindingsButton()->isEnabled());
}

// Each mistake of a student's, planted in the example: the list names it,
// its row is marked with it, and Enter on it brings the row up in the main
// window with its fields filled, as a click on the row does.
struct MistakeCase {
  const char* name;
  PlantedCell cell;
  FindingKind kind;
  Table table;
  int row;  // the row the finding names; 0 for a finding of the check, which names none
};

class PlantedMistake : public Findings, public ::testing::WithParamInterface<MistakeCase> {};

TEST_P(PlantedMistake, IsNamedMarkedOnItsRowAndLedTo) {
  const MistakeCase& c = GetParam();
  OpenPlanted({c.cell});
  ASSERT_TRUE(FindingsAction()->isEnabled());
  FindingsAction()->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(List().isVisible());
  QTreeWidgetItem* item = ItemOf(c.kind, c.table, c.row);
  ASSERT_NE(item, nullptr) << "no finding of the kind naming the row";
  const Finding finding = *List().CurrentFinding();
  // One sentence, its severity first.
  EXPECT_EQ(item->text(0), QString::fromUtf8(SeverityText(finding.severity)) + QStringLiteral(": ") + Q(finding.text));

  if (c.row == 0) {
    // The check points at the sheet.
    EXPECT_EQ(List().GoButton()->text(), QStringLiteral("Открыть ведомость"));
    PressKey(List().List(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_TRUE(account_sheet->isVisible());
    EXPECT_THAT(S(account_sheet->VerdictLabel()->text()), HasSubstr("Ведомость не сходится: "));
    return;
  }
  // The row the student changed carries the finding, seen and heard.
  const DocumentTableModel* model = Grid(c.table)->Model();
  const QModelIndex first = model->index(c.row - 1, 0);
  EXPECT_TRUE(first.data(kMarkToneRole).isValid());
  EXPECT_THAT(S(first.data(Qt::ToolTipRole).toString()), HasSubstr(S(item->text(0))));
  const int last = model->columnCount() - 1;
  EXPECT_THAT(S(Heard(c.table, c.row, last)), HasSubstr(S(item->text(0))));
  // After the cell's own text.
  const std::string shown = Cell(c.table, last, c.row);
  EXPECT_EQ(S(Heard(c.table, c.row, last).section(QStringLiteral(". "), 0, 0)), shown.empty() ? "пусто" : shown);

  // Enter leads to the first row it names in each table, as chosen by hand.
  Grid(Table::kBalance)->SetRow(2);
  Grid(Table::kJournal)->SetRow(2);
  PressKey(List().List(), Qt::Key_Return);
  QApplication::processEvents();
  const FindingRow to = finding.rows.front();
  EXPECT_EQ(Window().CurrentRow(to.table), to.row);
  // A field of each table's input that shows the row's first shown cell.
  const Control fields[] = {Control::kBalanceAccountEdit, Control::kRemaindersAccountEdit, Control::kJournalNumberEdit};
  const int cells[] = {balance_col::kAccount, remainders_col::kAccount, journal_col::kNumber};
  EXPECT_EQ(S(Edit(fields[TableIndex(to.table)])->text()), Cell(to.table, cells[TableIndex(to.table)], to.row));
}

INSTANTIATE_TEST_SUITE_P(Cases, PlantedMistake,
                         ::testing::Values(MistakeCase{"ACheckFailsByASumMistyped",
                                                       {Table::kBalance, 1, balance_col::kSum, "351000,00"},
                                                       FindingKind::kCheck,
                                                       Table::kBalance,
                                                       0},
                                           MistakeCase{"ABalanceOnTheWrongSide",
                                                       {Table::kBalance, 7, balance_col::kSide, "Кредит"},
                                                       FindingKind::kBalanceTotals,
                                                       Table::kBalance,
                                                       7},
                                           MistakeCase{"AnAccountTwiceInTable1",
                                                       {Table::kBalance, 3, balance_col::kAccount, "50"},
                                                       FindingKind::kBalanceRepeated,
                                                       Table::kBalance,
                                                       3},
                                           MistakeCase{"AnAccountTheChartHasNot",
                                                       {Table::kJournal, 5, journal_col::kDebit, "30"},
                                                       FindingKind::kJournalRow,
                                                       Table::kJournal,
                                                       5},
                                           MistakeCase{"AReferenceBeyondTable2",
                                                       {Table::kJournal, 1, journal_col::kDebit, "60 7"},
                                                       FindingKind::kObjectReference,
                                                       Table::kJournal,
                                                       1},
                                           MistakeCase{"AnEntrysRowsApart",
                                                       {Table::kJournal, 12, journal_col::kNumber, "3"},
                                                       FindingKind::kEntryOrder,
                                                       Table::kJournal,
                                                       12},
                                           MistakeCase{"ABalanceOnASideItNeverHas",
                                                       {Table::kJournal, 14, journal_col::kAmount, "45000,00"},
                                                       FindingKind::kUnexpectedSide,
                                                       Table::kJournal,
                                                       14},
                                           MistakeCase{"ASupplierPaidInAdvance",
                                                       {Table::kJournal, 1, journal_col::kAmount, "25000,00"},
                                                       FindingKind::kObjectSide,
                                                       Table::kRemainders,
                                                       1}),
                         test_support::CaseName());

// The list follows the document: a mistake mended goes, the one the
// keyboard is on stays current while it is there.
TEST_F(Findings, TheListFollowsEveryEdit) {
  OpenPlanted({{Table::kJournal, 5, journal_col::kDebit, "30"}, {Table::kJournal, 12, journal_col::kNumber, "3"}});
  FindingsAction()->trigger();
  QApplication::processEvents();
  ASSERT_NE(ItemOf(FindingKind::kEntryOrder, Table::kJournal, 12), nullptr);
  // Row 5's debit mended by hand.
  ClickRow(Grid(Table::kJournal), 5);
  JournalDebitEdit()->setText(QStringLiteral("20"));
  ChangeButton(Table::kJournal)->click();
  QApplication::processEvents();
  EXPECT_EQ(ItemOf(FindingKind::kJournalRow, Table::kJournal, 5), nullptr);
  ASSERT_NE(List().List()->currentItem(), nullptr);
  EXPECT_EQ(List().CurrentFinding()->kind, FindingKind::kEntryOrder);
  EXPECT_FALSE(Grid(Table::kJournal)->model()->index(4, 0).data(kMarkToneRole).isValid());
  EXPECT_TRUE(Grid(Table::kJournal)->model()->index(11, 0).data(kMarkToneRole).isValid());
  // And undone: the finding and its mark are back.
  Window().Undo();
  QApplication::processEvents();
  EXPECT_NE(ItemOf(FindingKind::kJournalRow, Table::kJournal, 5), nullptr);
  EXPECT_TRUE(Grid(Table::kJournal)->model()->index(4, 0).data(kMarkToneRole).isValid());
  // Another document: none of them.
  prompts.dialog_answers.push_back(2);  // the changes not saved
  Window().CreateDocument();
  QApplication::processEvents();
  EXPECT_EQ(List().VerdictLabel()->text(), QStringLiteral("Ведомость сходится"));
  ASSERT_EQ(List().List()->topLevelItemCount(), 1);
  EXPECT_EQ(List().List()->topLevelItem(0)->text(0), QStringLiteral("Замечаний нет."));
  EXPECT_EQ(List().CurrentFinding(), nullptr);
  EXPECT_FALSE(List().GoButton()->isEnabled());
}

// The verdict stands under the check, in words and colour, and a screen
// reader hears it when the sheet opens and whenever it changes.
TEST_F(Findings, TheVerdictIsShownAndHeardAsItChanges) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  EXPECT_TRUE(QTest::qWaitFor([&] { return LastAnnouncement(account_sheet) == QStringLiteral("Ведомость сходится"); }));
  // The sheet stays the active window (a dialog closing leaves none active
  // for a moment): the verdict is said where the tables were changed all the same.
  ASSERT_TRUE(QTest::qWaitForWindowActive(account_sheet));
  const QColor balanced = account_sheet->VerdictLabel()->palette().color(QPalette::WindowText);

  // An opening balance typed once more: table 1 no longer balances.
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("1000"));
  QApplication::processEvents();
  const QString verdict = account_sheet->VerdictLabel()->text();
  EXPECT_THAT(S(verdict), HasSubstr("Ведомость не сходится: "));
  EXPECT_NE(account_sheet->VerdictLabel()->palette().color(QPalette::WindowText), balanced);
  EXPECT_TRUE(account_sheet->FindingsButton()->isEnabled());
  // Heard in the main window, after what the edit says of itself.
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return LastAnnouncement(&Window()) == QStringLiteral("Строка 13 баланса добавлена ") + verdict;
  })) << LastAnnouncement(&Window()).toStdString();

  // An edit that leaves the verdict as it was says nothing of it again.
  AddJournal(QStringLiteral("19"), QStringLiteral("Оплата"), QStringLiteral("10"), QStringLiteral("50"),
             QStringLiteral("51"));
  EXPECT_TRUE(QTest::qWaitFor([&] {
    return LastAnnouncement(&Window()) == QStringLiteral("Строка 24 журнала добавлена");
  })) << LastAnnouncement(&Window()).toStdString();

  Click(account_sheet->FindingsButton());
  EXPECT_TRUE(List().isVisible());
  EXPECT_EQ(List().VerdictLabel()->text(), verdict);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(List().List())->text(QAccessible::Name),
            QStringLiteral("Замечания: ") + verdict);
}

}  // namespace
}  // namespace osv::ui::test
