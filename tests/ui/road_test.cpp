// SPDX-License-Identifier: GPL-3.0-or-later
// The road the program exists for, through the real windows: "Открыть счета",
// the T-accounts, the sheets and the check panel.
#include <fstream>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include "tests/case_name.h"
#include "tests/ui/road_fixture.h"
#include "toolkit/text/text.h"

namespace osv::ui::test {
namespace {

using test_support::PrintTo;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// Walks the program's windows with real clicks and reads back what they show: labels, T-account
// diagrams, captions and sheet grids. The main window's button leads to the objects window when
// table 2 has rows and straight to the accounts window when it has none; the objects window leads
// to its sheet, that sheet to the accounts window, and that one to the final sheet. Tests fill the
// tables through the fixture's helpers or load the example document, and queue answers for dialogs
// in prompts before the command that asks. The fixture's window pointers are shared by every step,
// so a test's clicks must follow the road's order. Later tests edit, close and reopen along the
// way to check that open windows follow the tables.
TEST_F(RoadTest, WithTable2TheRoadGoesThroughTheObjectsToTheFinalSheet) {
  OpenExample();
  Click(OpenAccountsButton());
  ASSERT_TRUE(objects_window->isVisible());
  EXPECT_FALSE(accounts_window->isVisible());
  EXPECT_EQ(objects_window->AccountChoice()->currentText(), QStringLiteral("60"));
  EXPECT_EQ(objects_window->AccountChoice()->count(), 2);
  EXPECT_EQ(objects_window->CountLabel()->text(), QStringLiteral("Количество открытых счетов: 3"));
  EXPECT_THAT(Headers(*objects_window),
              ElementsAre(QStringLiteral("ООО \"Лесторг\""), QStringLiteral("АО \"Металлснаб\""),
                          QStringLiteral("ИП Смирнов А. В.")));

  Click(objects_window->SheetButton());
  ASSERT_TRUE(object_sheet->isVisible());
  const Rows objects = GridRows(*object_sheet);
  // Row 0 is the header and the last row the total, so three objects give 1 + 3 + 1 = 5 rows and
  // object n stands at index n.
  ASSERT_EQ(objects.size(), 5u);
  EXPECT_EQ(objects[0][0], "Наименование объекта");
  // Columns after the name go in pairs, debit then credit: opening, turnover, closing. Here 15000
  // opening credit plus 21600 credit turnover closes at 36600 credit; a zero is shown as an empty
  // cell.
  EXPECT_THAT(objects[2], ElementsAre("АО \"Металлснаб\"", "", "15000,00", "", "21600,00", "", "36600,00"));
  // The total closes by the same arithmetic as a row: 47000 credit - 32000 debit + 21600 credit =
  // 36600 credit.
  EXPECT_THAT(objects[4], ElementsAre("Итог", "", "47000,00", "32000,00", "21600,00", "", "36600,00"));

  Click(object_sheet->AccountsButton());
  ASSERT_TRUE(accounts_window->isVisible());
  EXPECT_EQ(accounts_window->CountLabel()->text(), QStringLiteral("Количество открытых счетов: 18"));
  EXPECT_EQ(accounts_window->Diagrams().size(), 18u);

  Click(accounts_window->SheetButton());
  ASSERT_TRUE(account_sheet->isVisible());
  const Rows sheet = GridRows(*account_sheet);
  // 18 accounts plus the header and the total.
  ASSERT_EQ(sheet.size(), 20u);
  // Double entry makes each pair of totals equal. The check panel below leans on this: 650000 is
  // half of table 1's sum and 652000 is the journal's sum.
  EXPECT_THAT(sheet.back(),
              ElementsAre("Итог", "650000,00", "650000,00", "652000,00", "652000,00", "668600,00", "668600,00"));
  // Figure 0 adds both sides of table 1, 650000 + 650000; figure 1 is half of it, to be compared
  // with the opening totals; figure 2 is the journal's sum, to be compared with the turnovers.
  EXPECT_EQ(account_sheet->CheckFigure(0)->text(), QStringLiteral("СБ     = 1300000,00"));
  EXPECT_EQ(account_sheet->CheckFigure(1)->text(), QStringLiteral("СБ/2 = 650000,00"));
  EXPECT_EQ(account_sheet->CheckFigure(2)->text(), QStringLiteral("652000,00"));
  EXPECT_EQ(account_sheet->CheckTitle()->text(), QStringLiteral("Проверка:"));
  EXPECT_TRUE(account_sheet->CheckTitle()->font().bold());
  for (QLabel* figure : {account_sheet->CheckFigure(0), account_sheet->CheckFigure(1), account_sheet->CheckFigure(2)})
    EXPECT_EQ(figure->palette().color(QPalette::WindowText), QColor(Qt::blue));
  // Every window of the road stays open beside the main window.
  for (QWidget* window : {static_cast<QWidget*>(&Window()), static_cast<QWidget*>(objects_window),
                          static_cast<QWidget*>(object_sheet), static_cast<QWidget*>(accounts_window)})
    EXPECT_TRUE(window->isVisible());
  // The file dialog that opened the example is the single prompt logged, so no step of the road
  // asked or warned about anything.
  EXPECT_TRUE(prompts.log.size() == 1 && prompts.log[0].kind == Prompt::Open);
}

TEST_F(RoadTest, WithoutTable2OpenTheAccountsGoesStraightToAllAccounts) {
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("1000"));
  AddJournal(QStringLiteral("1"), QStringLiteral("Касса"), QStringLiteral("200"), QStringLiteral("50"),
             QStringLiteral("51"));
  AddJournal(QStringLiteral("2"), QStringLiteral("Зарплата"), QStringLiteral("150"), QStringLiteral("70"),
             QStringLiteral("50"));
  Click(OpenAccountsButton());
  EXPECT_FALSE(objects_window->isVisible());
  ASSERT_TRUE(accounts_window->isVisible());
  EXPECT_EQ(accounts_window->CountLabel()->text(), QStringLiteral("Количество открытых счетов: 3"));
  // Accounts open in the order they are first met: table 1 first, then the journal row by row,
  // debit before credit. Operation 1 (debit 50, credit 51) adds 50, operation 2 (debit 70, credit
  // 50) adds 70.
  EXPECT_THAT(Headers(*accounts_window), ElementsAre(QStringLiteral("51"), QStringLiteral("50"), QStringLiteral("70")));
  // Account 50 takes in 200 and gives out 150, so the closing 50 stands on the debit side and the
  // credit side names no closing balance.
  EXPECT_EQ(Described(DiagramOf(*accounts_window, QStringLiteral("50"))),
            QStringLiteral("Дебет: операция 1, 200,00; оборот по дебету 200,00; сальдо конечное 50,00. "
                           "Кредит: операция 2, 150,00; оборот по кредиту 150,00."));

  // Closed and shown again, the diagrams are built anew from the tables.
  Close(accounts_window);
  EXPECT_TRUE(accounts_window->Diagrams().empty());
  // Debit 10, credit 60: neither was open, so one row raises the count from 3 to 5 and both go to
  // the end of the order.
  AddJournal(QStringLiteral("3"), QStringLiteral("Материалы"), QStringLiteral("10"), QStringLiteral("10"),
             QStringLiteral("60"));
  Click(OpenAccountsButton());
  EXPECT_EQ(accounts_window->CountLabel()->text(), QStringLiteral("Количество открытых счетов: 5"));
  EXPECT_THAT(Headers(*accounts_window), ElementsAre(QStringLiteral("51"), QStringLiteral("50"), QStringLiteral("70"),
                                                     QStringLiteral("10"), QStringLiteral("60")));
}

TEST_F(RoadTest, OpenWindowsFollowEveryEditOfTheTables) {
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("1000"));
  Click(OpenAccountsButton());
  Click(accounts_window->SheetButton());
  // Header, account 51 and the total. The count is the starting point for the edit below, after
  // which no button is pressed before the windows are read again.
  EXPECT_EQ(GridRows(*account_sheet).size(), 3u);
  AddBalance(QStringLiteral("01"), 0, QStringLiteral("500"));
  EXPECT_EQ(accounts_window->CountLabel()->text(), QStringLiteral("Количество открытых счетов: 2"));
  EXPECT_THAT(Headers(*accounts_window), ElementsAre(QStringLiteral("51"), QStringLiteral("01")));
  EXPECT_EQ(GridRows(*account_sheet).size(), 4u);
  // 1000 + 500, both debit: the sum covers table 1 whether or not its two sides agree.
  EXPECT_EQ(account_sheet->CheckFigure(0)->text(), QStringLiteral("СБ     = 1500,00"));
  EXPECT_EQ(account_sheet->CheckFigure(0)->accessibleName(),
            QStringLiteral("Общая сумма баланса (табл. 1): СБ     = 1500,00"));

  // Asked for again, a visible window only comes to the front: it shows the same.
  const Rows shown = GridRows(*account_sheet);
  Click(OpenAccountsButton());
  Click(accounts_window->SheetButton());
  EXPECT_EQ(GridRows(*account_sheet), shown);

  // Rows are counted from 1 here, so this selects account 51. The answer must be queued before the
  // click on the remove button, since the question is asked during that click.
  ClickRow(Grid(Table::kBalance), 1);
  prompts.dialog_answers.push_back(1);
  Click(RemoveButton(Table::kBalance));
  EXPECT_EQ(accounts_window->CountLabel()->text(), QStringLiteral("Количество открытых счетов: 1"));
  // With 51 gone, 01 moves up to index 1, right under the header. It has no operations, so its
  // opening 500 is also its closing balance.
  EXPECT_THAT(GridRows(*account_sheet)[1], ElementsAre("01", "500,00", "", "", "", "500,00", ""));
  EXPECT_EQ(account_sheet->CheckFigure(0)->text(), QStringLiteral("СБ     = 500,00"));
}

TEST_F(RoadTest, TheSheetOfAccountsFollowsTheTablesAfterTheAccountWindowClosed) {
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("1000"));
  Click(OpenAccountsButton());
  Click(accounts_window->SheetButton());
  // The accounts window loses its diagrams on closing, but the sheet stays open. The edit that
  // follows must still reach the sheet, which therefore cannot depend on those diagrams.
  Close(accounts_window);
  EXPECT_TRUE(accounts_window->Diagrams().empty());
  AddBalance(QStringLiteral("01"), 0, QStringLiteral("500"));
  EXPECT_THAT(GridRows(*account_sheet)[2], ElementsAre("01", "500,00", "", "", "", "500,00", ""));
}

// Two objects of 60, one owing and one owed: the account shows both
// balances while the objects window is open, the net balance after.
class ExpandedBalances : public RoadTest {
 protected:
  // The base set-up must run first, because the helpers used here work on the windows it prepares.
  // The 4000 on 51 equals the net credit of the two objects, 5000 - 1000, so the opening balances
  // agree.
  void SetUp() override {
    RoadTest::SetUp();
    AddRemainder(QStringLiteral("60"), QStringLiteral("Поставщик А"), QString(), QStringLiteral("5000"));
    AddRemainder(QStringLiteral("60"), QStringLiteral("Поставщик Б"), QStringLiteral("1000"), QString());
    AddBalance(QStringLiteral("51"), 0, QStringLiteral("4000"));
  }
  // Finds the figures by position: OpenedAccounts and Figures run in parallel, so the index of
  // "60" in one is its index in the other. The result is a reference into the set on show, so
  // tests call this again after each change instead of keeping it.
  const AccountFigures& Account60() {
    const AccountSet& set = Shown().Accounts();
    for (std::size_t i = 0; i < set.OpenedAccounts.size(); ++i)
      if (set.OpenedAccounts[i] == "60") return set.Figures[i];
    // ASSERT macros need a function returning void, so a missing account is recorded as a failure
    // and the test goes on. The static object gives the returned reference something that outlives
    // the call.
    ADD_FAILURE() << "account 60 not opened";
    static const AccountFigures none;
    return none;
  }
};

TEST_F(ExpandedBalances, WhileTheObjectsWindowIsOpenAndPlainAfterItClosed) {
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  // The balances of the two objects are not set off against each other: 1000 owed by one stays on
  // the debit side and 5000 owed to the other on the credit side.
  EXPECT_EQ(Account60().Debit.Closing, 1000);
  EXPECT_EQ(Account60().Credit.Closing, 5000);
  const QString expanded = Described(DiagramOf(*accounts_window, QStringLiteral("60")));
  EXPECT_THAT(expanded.toStdString(), HasSubstr("сальдо конечное 1000,00"));
  EXPECT_THAT(expanded.toStdString(), HasSubstr("сальдо конечное 5000,00"));

  // The accounts window is closed as well, so that the click on the sheet's button below has to
  // show it again, with the objects window already gone.
  Close(accounts_window);
  Close(objects_window);
  // Its diagrams go with it; the sheet of objects still open keeps only its sheet.
  EXPECT_TRUE(objects_window->Diagrams().empty());
  Click(object_sheet->AccountsButton());
  // Now the sides are netted: 1000 - 5000 = -4000 on the debit, and the same amount with the
  // opposite sign on the credit. Only the positive one is written on the diagram.
  EXPECT_EQ(Account60().Debit.Closing, -4000);
  EXPECT_EQ(Account60().Credit.Closing, 4000);
  const QString plain = Described(DiagramOf(*accounts_window, QStringLiteral("60")));
  EXPECT_THAT(plain.toStdString(), HasSubstr("сальдо конечное 4000,00"));
  EXPECT_THAT(plain.toStdString(), Not(HasSubstr("сальдо конечное 1000,00")));
}

// One document shows one set of figures whatever was open before it: its
// accounts are corrected by objects only while the objects window is open on it.
TEST_F(RoadTest, TheCorrectionByObjectsFollowsTheObjectsWindowOfThisDocument) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("без-остатков.осв"));
  std::string bytes;
  // The document has no rows for table 2: 5 on the debit of 01 and one operation of 5, debit 01,
  // credit 80. The encoding is asserted because a failed one would leave the later steps reading a
  // wrong file.
  ASSERT_TRUE(EncodeCp1251("[Баланс]\r\nДебет|01|5\r\n[Журнал]\r\n1|a|5|01|80\r\n", bytes));
  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // opened below. Binary mode keeps the line ends exactly as written.
  std::ofstream(path.toStdString(), std::ios::binary) << bytes;
  // The path is queued first because OpenDocument asks for a file name. The founder is added after
  // opening, so table 2 gets its row while no objects window is open on this document.
  const auto open_and_add_the_founder = [&] {
    prompts.file_answers.push_back(path);
    Window().OpenDocument();
    AddRemainder(QStringLiteral("80"), QStringLiteral("Учредитель"), QString(), QStringLiteral("5"));
  };
  // Returns a copy of the row, or an empty one if 80 is not listed, which then fails the matcher
  // instead of reading past the end. It looks at account_sheet at the time of the call, so it also
  // serves after the windows are taken anew.
  const auto account80 = [&] {
    for (const std::vector<std::string>& row : GridRows(*account_sheet))
      if (row[0] == "80") return row;
    return std::vector<std::string>{};
  };

  // A fresh start: the plain figures, the founder's 5 in table 1 and the journal's 5.
  Click(OpenAccountsButton());
  Click(accounts_window->SheetButton());
  open_and_add_the_founder();
  ASSERT_FALSE(objects_window->isVisible());
  EXPECT_THAT(account80(), ElementsAre("80", "", "5,00", "", "5,00", "", "10,00"));
  // Kept as a copy, since it is compared with the sheet after a new start and again after the
  // objects window closes.
  const Rows fresh = GridRows(*account_sheet);

  // After the road through another document's objects, the same.
  Start({});
  // The fixture's pointers must be refreshed after the new start, before any window is used.
  TakeWindows();
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  open_and_add_the_founder();
  // Opening the second document must have hidden the objects window left open by the example; were
  // it still visible, the correction would carry over to this document.
  ASSERT_FALSE(objects_window->isVisible());
  EXPECT_EQ(GridRows(*account_sheet), fresh);

  // The objects window opened on this document corrects its accounts, and
  // closed, leaves them plain again.
  Click(OpenAccountsButton());
  ASSERT_TRUE(objects_window->isVisible());
  // Opening and turnover stay as they were, but the closing balance is now the founder's own 5
  // instead of 5 + 5 = 10.
  EXPECT_THAT(account80(), ElementsAre("80", "", "5,00", "", "5,00", "", "5,00"));
  Close(objects_window);
  EXPECT_EQ(GridRows(*account_sheet), fresh);
}

TEST_F(RoadTest, AnotherAccountChosenReplacesTheDiagrams) {
  OpenExample();
  Click(OpenAccountsButton());
  ASSERT_EQ(objects_window->Diagrams().size(), 3u);
  objects_window->AccountChoice()->setCurrentIndex(1);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user. The
  // test emits it by hand to stand for that choice.
  emit objects_window->AccountChoice()->activated(1);
  EXPECT_EQ(objects_window->CountLabel()->text(), QStringLiteral("Количество открытых счетов: 2"));
  EXPECT_THAT(Headers(*objects_window),
              ElementsAre(QStringLiteral("ООО \"Мебель-Сервис\""), QStringLiteral("ЗАО \"Уют\"")));
  // 25000 + 96000 - 60000 = 61000, left on the debit side.
  EXPECT_EQ(Described(objects_window->Diagrams()[1]),
            QStringLiteral("Дебет: сальдо начальное 25000,00; операция 13, 96000,00; оборот по дебету 96000,00; "
                           "сальдо конечное 61000,00. Кредит: операция 16, 60000,00; оборот по кредиту 60000,00."));
  Click(objects_window->SheetButton());
  EXPECT_EQ(GridRows(*object_sheet).size(), 4u);
  EXPECT_EQ(GridRows(*object_sheet)[2][0], "ЗАО \"Уют\"");
  // The sheet of objects follows the account chosen in the objects window.
  objects_window->AccountChoice()->setCurrentIndex(0);
  emit objects_window->AccountChoice()->activated(0);
  EXPECT_EQ(GridRows(*object_sheet).size(), 5u);
  EXPECT_EQ(GridRows(*object_sheet)[1][0], "ООО \"Лесторг\"");
}

// One text typed into the account choice and the number of objects it should show. A count of 0
// means that the text chose no account.
struct TypedCase {
  // Becomes the suffix of the test's name, so it may hold only ASCII letters, digits and
  // underscores.
  const char* name;
  const char* typed;
  int count;
};

class TypedAccount : public RoadTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedAccount, ChoosesOnlyAWholeEntry) {
  OpenExample();
  Click(OpenAccountsButton());
  // Only the text changes here and no activated signal is emitted by hand, so this covers typing,
  // while the test above covers picking from the list.
  objects_window->AccountChoice()->setEditText(QString::fromUtf8(GetParam().typed));
  EXPECT_EQ(objects_window->CountLabel()->text(),
            QStringLiteral("Количество открытых счетов: %1").arg(GetParam().count));
  EXPECT_EQ(static_cast<int>(objects_window->Diagrams().size()), GetParam().count);
  Click(objects_window->SheetButton());
  // Header and total are there even with no objects, so a text that chooses nothing leaves a sheet
  // of two rows.
  EXPECT_EQ(static_cast<int>(GridRows(*object_sheet).size()), GetParam().count + 2);
}

// "6" begins both entries and "060" equals 60 as a number, yet neither chooses one: the whole text
// has to match. An unmatched text clears the diagrams instead of keeping the previous account's.
INSTANTIATE_TEST_SUITE_P(Cases, TypedAccount,
                         ::testing::Values(TypedCase{"other_entry", "62", 2}, TypedCase{"no_entry", "61", 0},
                                           TypedCase{"part_of_an_entry", "6", 0}, TypedCase{"empty", "", 0},
                                           TypedCase{"same_number_other_text", "060", 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoadTest, ATable2WithoutAccountsShowsNoObjects) {
  // The row is written straight into the document with an object and no account. It is enough to
  // make table 2 non-empty, so the road still goes by way of the objects window.
  const int row = Doc().remainders.AppendRow();
  Doc().remainders.SetCell(remainders_col::kObject, row, "без счета");
  Click(OpenAccountsButton());
  ASSERT_TRUE(objects_window->isVisible());
  EXPECT_EQ(objects_window->AccountChoice()->count(), 0);
  EXPECT_EQ(objects_window->CountLabel()->text(), QStringLiteral("Количество открытых счетов: 0"));
  EXPECT_TRUE(objects_window->Diagrams().empty());
  Click(objects_window->SheetButton());
  // The header may be anything; the total follows at once, with blank sums rather than 0,00.
  EXPECT_THAT(GridRows(*object_sheet), ElementsAre(::testing::_, ElementsAre("Итог", "", "", "", "", "", "")));
}

TEST_F(RoadTest, TheDiagramsStandInRowsAsSoonAsTheyAreBuilt) {
  for (const char* account : {"01", "02", "10", "20", "26", "43", "50", "51", "60"})
    AddBalance(QString::fromLatin1(account), 0, QStringLiteral("100"));
  Click(OpenAccountsButton());
  ASSERT_EQ(accounts_window->Diagrams().size(), 9u);
  // QRect::bottom() is the last pixel inside the rectangle, so 1 leads to the edge and 8 is the
  // gap beneath the label.
  const int top = accounts_window->CountLabel()->geometry().bottom() + 1 + 8;
  std::vector<QPoint> places;
  for (const TAccountDiagram* d : accounts_window->Diagrams()) places.push_back(d->pos());
  // Diagrams stand 220 apart across and 93 down, four to a row at this width: 8 + 3 * 220 = 668
  // for the fourth, and the ninth starts the third row at 2 * 93 = 186.
  EXPECT_THAT(places,
              ElementsAre(QPoint(8, top), QPoint(228, top), QPoint(448, top), QPoint(668, top), QPoint(8, top + 93),
                          QPoint(228, top + 93), QPoint(448, top + 93), QPoint(668, top + 93), QPoint(8, top + 186)));
  // Below three rows: 3 * 93 = 279.
  EXPECT_EQ(accounts_window->SheetButton()->y(), top + 279);
  EXPECT_EQ(accounts_window->SheetButton()->geometry().right() + 1 + 8, accounts_window->width());

  // At 700 wide a fourth column starting at 668 no longer fits, so diagram 3 moves to the start of
  // the second row. The events are processed so that the resize reaches the layout before it is
  // measured.
  accounts_window->resize(700, 300);
  QApplication::processEvents();
  EXPECT_EQ(accounts_window->Diagrams()[3]->pos(), QPoint(8, top + 93));
  // Contents taller than the window scroll.
  EXPECT_GT(accounts_window->Contents()->height(), accounts_window->ScrollArea()->viewport()->height());
}

// Diagrams built anew for each showing are seen from the top, with the count
// above them, wherever the view was left when the window closed.
TEST_F(RoadTest, AWindowOpenedAgainShowsItsDiagramsFromTheTop) {
  // Padded to two digits, "01" to "40", which makes forty different accounts and enough diagrams
  // to need scrolling.
  for (int account = 1; account <= 40; ++account)
    AddBalance(QStringLiteral("%1").arg(account, 2, 10, QLatin1Char('0')), 0, QStringLiteral("100"));
  Click(OpenAccountsButton());
  QScrollBar* bar = accounts_window->ScrollArea()->verticalScrollBar();
  // Without a range to scroll, the value would be 0 from the start and the last check would prove
  // nothing.
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  accounts_window->close();
  QApplication::processEvents();
  Click(OpenAccountsButton());
  EXPECT_EQ(bar->value(), 0);
}

// Each window keeps its caption and begins it with what it shows, so that
// the task bar, Alt+Tab and a screen reader tell the five apart.
TEST_F(RoadTest, EachWindowsCaptionSaysWhatItShows) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  EXPECT_EQ(objects_window->windowTitle(),
            QStringLiteral("Объекты счета 60 - Оборотно-сальдовая ведомость: открытие счетов"));
  EXPECT_EQ(object_sheet->windowTitle(),
            QStringLiteral("Таблица ОСВ по объектам счета 60 - Оборотно-сальдовая ведомость к некоторым счетам"));
  EXPECT_EQ(accounts_window->windowTitle(),
            QStringLiteral("Все счета - Оборотно-сальдовая ведомость: открытие счетов"));
  EXPECT_EQ(account_sheet->windowTitle(), QStringLiteral("Таблица ОСВ по счетам - Оборотно-сальдовая ведомость"));
  EXPECT_EQ(Caption(), QStringLiteral("romashka-january.осв - Оборотно-сальдовая ведомость"));
  // The sheet of objects says its account to a screen reader on the grid too.
  EXPECT_EQ(object_sheet->Grid()->accessibleName(),
            QStringLiteral("Оборотно-сальдовая ведомость по объектам счета 60"));

  // Both follow the account chosen; a text that names none is no account.
  objects_window->AccountChoice()->setEditText(QStringLiteral("62"));
  EXPECT_EQ(objects_window->windowTitle(),
            QStringLiteral("Объекты счета 62 - Оборотно-сальдовая ведомость: открытие счетов"));
  EXPECT_EQ(object_sheet->windowTitle(),
            QStringLiteral("Таблица ОСВ по объектам счета 62 - Оборотно-сальдовая ведомость к некоторым счетам"));
  // 61 is not among the entries, so both captions fall back to their form without a number instead
  // of keeping 62 or repeating what was typed.
  objects_window->AccountChoice()->setEditText(QStringLiteral("61"));
  EXPECT_EQ(objects_window->windowTitle(),
            QStringLiteral("Объекты счетов - Оборотно-сальдовая ведомость: открытие счетов"));
  EXPECT_EQ(object_sheet->windowTitle(),
            QStringLiteral("Таблица ОСВ по объектам - Оборотно-сальдовая ведомость к некоторым счетам"));
}

TEST_F(RoadTest, ControlsCarryTheirNamesAndTheWindowsTheirCaptions) {
  EXPECT_EQ(objects_window->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
            QStringLiteral("Оборотно-сальдовая ведомость к счету"));
  EXPECT_NE(objects_window->findChild<QComboBox*>(QStringLiteral("ComboBox1")), nullptr);
  // Both windows use the same object names for their controls, so each search starts from its own
  // window.
  for (QWidget* window : {static_cast<QWidget*>(objects_window), static_cast<QWidget*>(accounts_window)}) {
    auto* button = window->findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Составить таблицу ОСВ"));
    EXPECT_TRUE(button->font().bold());
    EXPECT_NE(window->findChild<QLabel*>(QStringLiteral("Label1")), nullptr);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  }
  EXPECT_EQ(object_sheet->findChild<QPushButton*>(QStringLiteral("Button10"))->text(), QStringLiteral("Открыть счета"));
  // The three headings are one string spaced out with blanks, and the second gap differs between
  // the sheets: 25 here, 26 in the sheet of objects.
  EXPECT_EQ(account_sheet->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
            QStringLiteral("Сальдо начальное") + QString(24, u' ') + QStringLiteral("Обороты") + QString(25, u' ') +
                QStringLiteral("Сальдо конечное"));
  EXPECT_EQ(object_sheet->Headings()->text(), QStringLiteral("Сальдо начальное") + QString(24, u' ') +
                                                  QStringLiteral("Обороты") + QString(26, u' ') +
                                                  QStringLiteral("Сальдо конечное"));
  for (const SheetWindow* window :
       {static_cast<SheetWindow*>(object_sheet), static_cast<SheetWindow*>(account_sheet)}) {
    // Equal minimum and maximum sizes make the window fixed, which goes with the missing maximize
    // button checked next.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(window->Grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
  }
  // Taller than the original's 451 by the verdict's line.
  EXPECT_EQ(account_sheet->size(), QSize(497, 485));
  EXPECT_EQ(object_sheet->size(), QSize(599, 409));
}

// Each heading stands centred over its two columns, in whatever font.
TEST_F(RoadTest, GroupHeadingsStandOverTheirColumnPairs) {
  for (SheetWindow* window : {static_cast<SheetWindow*>(object_sheet), static_cast<SheetWindow*>(account_sheet)}) {
    // The sheets are opened directly, without the road. They must be shown and laid out before the
    // columns and headings have positions worth measuring.
    window->Open();
    QApplication::processEvents();
    const QHeaderView* columns = window->Grid()->horizontalHeader();
    const std::vector<int> lefts = window->Headings()->HeadingLefts();
    ASSERT_EQ(lefts.size(), 3u);
    const QStringList texts = {QStringLiteral("Сальдо начальное"), QStringLiteral("Обороты"),
                               QStringLiteral("Сальдо конечное")};
    for (int j = 0; j < 3; ++j) {
      // Column 0 holds the name, so heading j covers columns 2j + 1 and 2j + 2: 1 and 2, 3 and 4,
      // 5 and 6.
      const int a = 2 * j + 1;
      // Section positions are relative to the header's viewport; mapping them to the window gives
      // the same origin as the heading's x below.
      const QPoint pair_left = columns->viewport()->mapTo(window, QPoint(columns->sectionViewportPosition(a), 0));
      const int pair_centre = pair_left.x() + (columns->sectionSize(a) + columns->sectionSize(a + 1)) / 2;
      const int text_centre = window->Headings()->x() + lefts[static_cast<std::size_t>(j)] +
                              QFontMetrics(window->Headings()->font()).horizontalAdvance(texts[j]) / 2;
      // Both centres come from integer halving, which drops half a pixel for an odd width, hence
      // the tolerance of 1.
      EXPECT_NEAR(text_centre, pair_centre, 1) << "heading " << j;
    }
  }
}

}  // namespace
}  // namespace osv::ui::test

namespace osv::ui::test {
namespace {

// Forty accounts: more than the window shows at once.
class TallAccountWindow : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    for (int account = 1; account <= 40; ++account)
      AddBalance(QStringLiteral("%1").arg(account, 2, 10, QLatin1Char('0')), 0, QStringLiteral("100"));
    Click(OpenAccountsButton());
    // The scroll bar belongs to the window's scroll area, and tests keep using this pointer
    // through edits and even a new document.
    bar = accounts_window->ScrollArea()->verticalScrollBar();
  }
  QScrollBar* bar = nullptr;
};

TEST_F(TallAccountWindow, AnEditThatKeepsTheAccountsKeepsTheViewWhereItWas) {
  ASSERT_GT(bar->maximum(), 0);
  // The middle is chosen so that a jump to either end would show.
  bar->setValue(bar->maximum() / 2);
  const int at = bar->value();
  // Clicking the row loads it into the fields, so only the sum differs when the change button
  // writes it back. The list of accounts stays the same, and with it the layout of the diagrams.
  ClickRow(Grid(Table::kBalance), 40);
  BalanceSumEdit()->setText(QStringLiteral("250"));
  Click(ChangeButton(Table::kBalance));
  EXPECT_EQ(bar->value(), at);
  // Another account: the diagrams are other ones, read from the top.
  AddBalance(QStringLiteral("41"), 0, QStringLiteral("1"));
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(TallAccountWindow, ASmallerDocumentLeavesNoRoomOfTheLargerOne) {
  ASSERT_GT(accounts_window->Contents()->height(), accounts_window->ScrollArea()->viewport()->height());
  // Queued before CreateDocument, which asks about the unsaved rows added in the set-up.
  prompts.dialog_answers.push_back(2);  // not saved
  Window().CreateDocument();
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("100"));
  QApplication::processEvents();
  EXPECT_EQ(bar->maximum(), 0);
  // The contents shrink back to fill the viewport exactly; a height kept from the forty accounts
  // would leave blank space to scroll through.
  EXPECT_EQ(accounts_window->Contents()->height(), accounts_window->ScrollArea()->viewport()->height());
  // The button stands in the window, clear of where a scroll bar would be.
  const QPushButton* button = accounts_window->SheetButton();
  // Measured against the viewport, not the window, because a visible vertical scroll bar would
  // take its width from the viewport.
  EXPECT_EQ(button->geometry().right() + 1 + 8, accounts_window->ScrollArea()->viewport()->width());
  EXPECT_LT(button->geometry().bottom(), accounts_window->ScrollArea()->viewport()->height());
}

// A large document is composed on a worker after an edit; the windows show
// its figures once it is done, and an edit on the way calls it off.
TEST_F(RoadTest, OnTheWorkerTheWindowsShowTheLastEditsFigures) {
  // At 0 even these tiny documents go to the worker. It is set before the first edit so that every
  // composition in the test takes that path.
  App().Analysis().SetWorkerThreshold(0);
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("1000"));
  Click(OpenAccountsButton());
  Click(accounts_window->SheetButton());
  AddBalance(QStringLiteral("01"), 0, QStringLiteral("500"));
  // This edit follows at once, with no wait after the previous one, so it may find that
  // composition still running. Side 1 puts the 300 on the credit.
  AddBalance(QStringLiteral("02"), 1, QStringLiteral("300"));
  // Figures arrive later than the edits that cause them, so nothing is read from the windows
  // before this wait.
  App().Analysis().WaitForComposition();
  EXPECT_FALSE(App().Analysis().Composing());
  EXPECT_EQ(accounts_window->CountLabel()->text(), QStringLiteral("Количество открытых счетов: 3"));
  // 1000 + 500 + 300: debit and credit are added together, and the sum holds both late edits, not
  // just the first.
  EXPECT_EQ(account_sheet->CheckFigure(0)->text(), QStringLiteral("СБ     = 1800,00"));
  EXPECT_THAT(GridRows(*account_sheet)[3], ElementsAre("02", "", "300,00", "", "", "", "300,00"));
}

}  // namespace
}  // namespace osv::ui::test
