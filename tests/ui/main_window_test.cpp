// SPDX-License-Identifier: GPL-3.0-or-later
// Editing the three tables through the main window's fields, buttons and grids.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "tests/case_name.h"
#include "tests/ui/main_window_fixture.h"
#include "toolkit/text/ui/qt_text.h"
#include "workbook/chart.h"

namespace osv::ui::test {
namespace {

using test_support::PrintTo;

using ::testing::ElementsAre;

// Item indexes of the side selector. Rows store the side as a word instead: a row added with 0
// reads "Дебет" in the table, one added with 1 reads "Кредит".
constexpr int kDebit = 0;
constexpr int kCredit = 1;

TEST_F(MainWindowTest, StartsEmptyWithDebitSelectedAndTheTitleAsCaption) {
  EXPECT_EQ(Doc().balance.DataRowCount(), 0);
  EXPECT_EQ(Doc().remainders.DataRowCount(), 0);
  EXPECT_EQ(Doc().journal.DataRowCount(), 0);
  for (QLineEdit* edit : {BalanceAccountEdit(), BalanceSumEdit(), RemaindersAccountEdit(), RemaindersObjectEdit(),
                          RemaindersDebitEdit(), RemaindersCreditEdit(), JournalNumberEdit(), JournalContentEdit(),
                          JournalAmountEdit(), JournalDebitEdit(), JournalCreditEdit()})
    EXPECT_TRUE(edit->text().isEmpty());
  EXPECT_TRUE(BalanceNameChoice()->currentText().isEmpty());
  EXPECT_EQ(BalanceSideChoice()->ItemIndex(), kDebit);
  EXPECT_EQ(Caption(), QStringLiteral("Без имени - Оборотно-сальдовая ведомость"));
  // One selector item for each account from 01 to 99. Items count from 0, so an account's item is
  // its number minus one: item 49 below is account 50.
  EXPECT_EQ(BalanceNameChoice()->count(), 99);
  EXPECT_EQ(BalanceNameChoice()->itemText(49), QString::fromStdString(ChartName(50)));
  EXPECT_TRUE(prompts.log.empty());
}

// ---- coupling of the account field, the name selector and the side ----

struct EntryCase {
  const char* name;
  const char* typed;
  // Set before the account is typed. A case that expects the side to switch has to start from the
  // other side, as 60 starts from debit and ends on credit.
  int side_before;
  const char* name_after;  // nullptr: the selector keeps its text
  int side_after;
};

class AccountEntry : public MainWindowTest, public ::testing::WithParamInterface<EntryCase> {};

// Seeds the selector and the side, then changes the account as the last step, because that change
// is what sets off the coupling under test. setText emits textChanged but not textEdited, so the
// coupling has to react to changes made by code as well as to typing.
TEST_P(AccountEntry, ShowsTheNameAndDefaultSide) {
  const EntryCase& c = GetParam();
  // A marker that none of the cases expects as a name, so a selector left alone can be told from
  // one that was filled in.
  BalanceNameChoice()->setEditText(QStringLiteral("прежний текст"));
  BalanceSideChoice()->SetItemIndex(c.side_before);
  BalanceAccountEdit()->setText(QString::fromUtf8(c.typed));
  EXPECT_EQ(BalanceNameChoice()->currentText(),
            c.name_after ? QString::fromUtf8(c.name_after) : QStringLiteral("прежний текст"));
  EXPECT_EQ(BalanceSideChoice()->ItemIndex(), c.side_after);
  EXPECT_TRUE(prompts.log.empty());
}

// The digits are read as a number and looked up between 1 and 99. "6" gives account 6, which the
// selector shows as "06", while "60" gives a named account and moves the side to credit. 0, 100
// and letters fall outside and leave both controls alone. 257 is 1 modulo 256, so its case would
// fail if the number were cut to a byte and taken for account 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountEntry,
    ::testing::Values(EntryCase{"SixShowsZeroSix", "6", kCredit, "06", kCredit},
                      EntryCase{"SixtySelectsCredit", "60", kDebit, "Расчеты с поставщиками и подрядчиками", kCredit},
                      EntryCase{"SixteenKeepsTheSide", "16", kCredit, "Отклонение в стоимости материальных ценностей",
                                kCredit},
                      EntryCase{"TenSelectsDebit", "10", kCredit, "Материалы", kDebit},
                      EntryCase{"ZeroChangesNothing", "0", kCredit, nullptr, kCredit},
                      EntryCase{"HundredChangesNothing", "100", kDebit, nullptr, kDebit},
                      EntryCase{"TwoHundredFiftySevenChangesNothing", "257", kCredit, nullptr, kCredit},
                      EntryCase{"LettersChangeNothing", "abc", kCredit, nullptr, kCredit}),
    test_support::CaseName());

TEST_F(MainWindowTest, EachKeystrokeOfTheAccountUpdatesTheSelector) {
  // Account 1 has debit as its default side, so the test starts from credit to make the switch
  // visible.
  BalanceSideChoice()->SetItemIndex(kCredit);
  Type(BalanceAccountEdit(), QStringLiteral("1"));
  EXPECT_EQ(BalanceNameChoice()->currentText(), QStringLiteral("Основные средства"));
  EXPECT_EQ(BalanceSideChoice()->ItemIndex(), kDebit);
  // Type adds to the text already there, so the field now reads "10" and the selector has to move
  // on from account 1 to account 10.
  Type(BalanceAccountEdit(), QStringLiteral("0"));
  EXPECT_EQ(BalanceNameChoice()->currentText(), QStringLiteral("Материалы"));
}

struct PickCase {
  const char* name;
  const char* selector_text;
  int side_before;
  const char* account_after;  // nullptr: the account field keeps its text
  int side_after;
};

class NamePicking : public MainWindowTest, public ::testing::WithParamInterface<PickCase> {};

// The reverse direction of the coupling: a text in the selector that is exactly an item's text
// fills in the account and its default side, and other text leaves both as they were.
TEST_P(NamePicking, SetsTheAccountAndDefaultSide) {
  const PickCase& c = GetParam();
  BalanceAccountEdit()->setText(QStringLiteral("77"));
  // Has to come after the account is set, since a change of the account can itself move the side
  // and would overwrite the starting value.
  BalanceSideChoice()->SetItemIndex(c.side_before);
  // findText matches the whole text and its letter case by default and returns -1 when nothing
  // fits. "Касса" and "06" are therefore picked as items, while "касса" and "Касс" go in as free
  // text, the way a user would type them.
  const int item = BalanceNameChoice()->findText(QString::fromUtf8(c.selector_text));
  if (item >= 0)
    BalanceNameChoice()->setCurrentIndex(item);
  else
    BalanceNameChoice()->setEditText(QString::fromUtf8(c.selector_text));
  EXPECT_EQ(BalanceAccountEdit()->text(), c.account_after ? QString::fromUtf8(c.account_after) : QStringLiteral("77"));
  EXPECT_EQ(BalanceSideChoice()->ItemIndex(), c.side_after);
}

// "Касса" is item 49 and so account 50, whose default side is debit. "06" is item 5 and so account
// 6: the account field gets "6" without the zero, and the side stays on credit.
INSTANTIATE_TEST_SUITE_P(Cases, NamePicking,
                         ::testing::Values(PickCase{"KassaSetsFifty", "Касса", kCredit, "50", kDebit},
                                           PickCase{"ZeroSixSetsSix", "06", kCredit, "6", kCredit},
                                           PickCase{"OtherLetterCaseChangesNothing", "касса", kCredit, nullptr,
                                                    kCredit},
                                           PickCase{"PrefixChangesNothing", "Касс", kCredit, nullptr, kCredit}),
                         test_support::CaseName());

TEST_F(MainWindowTest, PickingTheNameAlreadyShownStillSetsTheAccount) {
  Type(BalanceAccountEdit(), QStringLiteral("50"));
  // "x" is not an account number, so the selector goes on showing "Касса" while the account field
  // no longer agrees with it.
  BalanceAccountEdit()->setText(QStringLiteral("x"));
  const int item = BalanceNameChoice()->findText(QStringLiteral("Касса"));
  ASSERT_EQ(BalanceNameChoice()->currentText(), QStringLiteral("Касса"));
  // Choosing the entry already shown changes neither text nor index, so signals about a change
  // would stay silent. Qt sends activated for a user's choice even then, and the test emits it by
  // hand to stand for that choice.
  emit BalanceNameChoice()->activated(item);
  EXPECT_EQ(BalanceAccountEdit()->text(), QStringLiteral("50"));
}

// ---- account-number checks ----

struct CheckCase {
  const char* name;
  Table table;  // whose "Добавить" is pressed
  const char* account;
  const char* second_account;  // journal only: the credit account
  const char* message;
};

class AccountCheck : public MainWindowTest, public ::testing::WithParamInterface<CheckCase> {};

// Fills in just the account fields of one table and presses its add button. The other fields stay
// empty, so the refusal has to come from the account check.
TEST_P(AccountCheck, RefusesWithTheMessageAndAddsNothing) {
  const CheckCase& c = GetParam();
  const QString account = QString::fromUtf8(c.account);
  switch (c.table) {
    case Table::kBalance:
      BalanceAccountEdit()->setText(account);
      AddButton(Table::kBalance)->click();
      break;
    case Table::kRemainders:
      RemaindersAccountEdit()->setText(account);
      AddButton(Table::kRemainders)->click();
      break;
    case Table::kJournal:
      JournalDebitEdit()->setText(account);
      // For the journal both accounts are set, and each case makes one of them wrong. The other is
      // 51, which is valid, so the message must name the side that is at fault.
      JournalCreditEdit()->setText(QString::fromUtf8(c.second_account));
      AddButton(Table::kJournal)->click();
      break;
  }
  // Exactly one message per press, and a fatal check, because the lines below read the last entry
  // of the log.
  ASSERT_EQ(prompts.Count(Prompt::Info), 1);
  EXPECT_EQ(prompts.log.back().caption, QStringLiteral("Ошибка!"));
  EXPECT_EQ(prompts.log.back().text, QString::fromUtf8(c.message));
  // Row counts cannot be negative, so a sum of 0 proves that all three tables stayed empty,
  // including those whose button was not pressed.
  EXPECT_EQ(Doc().balance.DataRowCount() + Doc().remainders.DataRowCount() + Doc().journal.DataRowCount(), 0);
}

// An empty field has a message of its own, while anything else is read as a number and reported
// with at least two digits: "0" and "abc" both become 00, "100" stays 100 and "-5" keeps its sign.
// The journal's messages also say whether the debit or the credit account is meant.
INSTANTIATE_TEST_SUITE_P(
    Cases, AccountCheck,
    ::testing::Values(CheckCase{"BalanceEmpty", Table::kBalance, "", "", "Введите номер счета!"},
                      CheckCase{"BalanceZero", Table::kBalance, "0", "",
                                "Неверно введен номер счета 00! Введите в пределах от 01 до 99!"},
                      CheckCase{"BalanceLetters", Table::kBalance, "abc", "",
                                "Неверно введен номер счета 00! Введите в пределах от 01 до 99!"},
                      CheckCase{"RemaindersHundred", Table::kRemainders, "100", "",
                                "Неверно введен номер счета 100! Введите в пределах от 01 до 99!"},
                      CheckCase{"RemaindersNegative", Table::kRemainders, "-5", "",
                                "Неверно введен номер счета -5! Введите в пределах от 01 до 99!"},
                      CheckCase{"JournalDebitEmpty", Table::kJournal, "", "51", "Введите номер счета дебета!"},
                      CheckCase{"JournalDebitTooLarge", Table::kJournal, "150", "51",
                                "Неверно введен номер счета 150! Введите дебет в пределах от 01 до 99!"},
                      CheckCase{"JournalCreditEmpty", Table::kJournal, "51", "", "Введите номер счета кредита!"},
                      CheckCase{"JournalCreditTooLarge", Table::kJournal, "51", "150",
                                "Неверно введен номер счета 150! Введите кредит в пределах от 01 до 99!"}),
    test_support::CaseName());

TEST_F(MainWindowTest, AccountTextKeepsOnlyItsDigits) {
  // The letter is dropped and the digits join up, so "1a2" is account 12, whereas "abc" in the
  // cases above leaves no digit and counts as 00. The sum is left empty and is stored as an empty
  // cell, not as "0,00".
  AddBalance(QStringLiteral("1a2"), kDebit, QString());
  EXPECT_THAT(DataRows(Doc().balance), ElementsAre(ElementsAre("Дебет", "12", ChartName(12), "")));
  EXPECT_EQ(prompts.Count(Prompt::Info), 0);
}

// ---- table 1 ----

TEST_F(MainWindowTest, AddingABalanceRowWritesItAndMakesItCurrent) {
  // Three conversions show in the stored row: account "1" is padded to "01", the space in "1 000"
  // is dropped, and the sum gets a comma and two decimals. The side is credit although typing
  // account 1 selects debit, so the side chosen last is the one stored.
  AddBalance(QStringLiteral("1"), kCredit, QStringLiteral("1 000"));
  EXPECT_THAT(DataRows(Doc().balance), ElementsAre(ElementsAre("Кредит", "01", "Основные средства", "1000,00")));
  // The window's current row and the grid's highlighted row are two separate values, both counted
  // from 1. They must agree, since the buttons act on one while the user sees the other.
  EXPECT_EQ(Window().CurrentRow(Table::kBalance), 1);
  EXPECT_EQ(Grid(Table::kBalance)->Row(), 1);
}

TEST_F(MainWindowTest, ChangeBeforeAnyRowChangesNothing) {
  // The accounts typed here are valid, so the account check cannot be what stops the button. What
  // stops it is that no row is current, and that happens without a message.
  BalanceAccountEdit()->setText(QStringLiteral("50"));
  ChangeButton(Table::kBalance)->click();
  RemaindersAccountEdit()->setText(QStringLiteral("60"));
  ChangeButton(Table::kRemainders)->click();
  JournalDebitEdit()->setText(QStringLiteral("50"));
  JournalCreditEdit()->setText(QStringLiteral("51"));
  ChangeButton(Table::kJournal)->click();
  EXPECT_EQ(Doc().balance.DataRowCount() + Doc().remainders.DataRowCount() + Doc().journal.DataRowCount(), 0);
  EXPECT_TRUE(prompts.log.empty());
}

// The row added is highlighted and shown, so the student sees that
// "Добавить" worked; "Изменить" acts on the highlighted row.
TEST_F(MainWindowTest, AddedRowIsHighlightedAndCurrent) {
  AddBalance(QStringLiteral("50"), kDebit, QStringLiteral("1"));
  AddBalance(QStringLiteral("51"), kDebit, QStringLiteral("2"));
  AddBalance(QStringLiteral("80"), kCredit, QStringLiteral("3"));
  EXPECT_EQ(Grid(Table::kBalance)->Row(), 3);
  EXPECT_EQ(Window().CurrentRow(Table::kBalance), 3);
  EXPECT_EQ(BalanceSumEdit()->text(), QStringLiteral("3,00"));
  // Only the sum is edited, and row 3 is the current one. "30" has to land there as "30,00" while
  // row 1 keeps its "1,00".
  BalanceSumEdit()->setText(QStringLiteral("30"));
  ChangeButton(Table::kBalance)->click();
  EXPECT_EQ(Doc().balance.Cell(balance_col::kSum, 1), "1,00");
  EXPECT_EQ(Doc().balance.Cell(balance_col::kSum, 3), "30,00");

  // Moving back to the first row has to reload the fields from that row, replacing the "30" typed
  // for row 3.
  ClickRow(Grid(Table::kBalance), 1);
  EXPECT_EQ(Window().CurrentRow(Table::kBalance), 1);
  EXPECT_EQ(BalanceAccountEdit()->text(), QStringLiteral("50"));
  EXPECT_EQ(BalanceSumEdit()->text(), QStringLiteral("1,00"));
  EXPECT_EQ(BalanceNameChoice()->currentText(), QStringLiteral("Касса"));
}

// Whatever key moves the current cell moves the highlight and the fields
// with it: Ctrl+Home moved the current cell alone, and "Изменить" then
// overwrote the row the fields still showed.
struct GridKeyCase {
  const char* name;
  int from;  // the row highlighted first
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  int to;  // 0: any row but `from`
};

class GridKeys : public MainWindowTest, public ::testing::WithParamInterface<GridKeyCase> {};

// Fills the table, highlights one row, presses one key, and then checks that the highlight, the
// grid's current cell, the window's current row and the fields all name the same row. Pressing the
// change button at the end proves that the edit goes to that row and not to the one left behind.
TEST_P(GridKeys, MoveTheHighlightTheCurrentCellAndTheFieldsTogether) {
  const GridKeyCase& c = GetParam();
  constexpr int kRows = 30;  // more than a page of the grid
  // Row, account and sum share one number, and odd rows are debit while even rows are credit. The
  // fields alone therefore tell which row is shown: row 5 has account 05, debit and 5,00.
  for (int r = 1; r <= kRows; ++r) AddBalance(QString::number(r), r % 2 ? kDebit : kCredit, QString::number(r));
  ClickRow(Grid(Table::kBalance), c.from);
  // A widget gets the keyboard focus only inside the active window, so the window is activated
  // before the grid asks for the focus.
  QApplication::setActiveWindow(&Window());
  Grid(Table::kBalance)->setFocus();
  QTest::keyClick(Grid(Table::kBalance), c.key, c.modifiers);
  const int row = Grid(Table::kBalance)->Row();
  // How far a page key moves depends on the height of the grid, so those cases check only that the
  // row changed.
  if (c.to > 0)
    EXPECT_EQ(row, c.to);
  else
    EXPECT_NE(row, c.from);
  // Model indexes count from 0 and the grid's Row() from 1, hence the added one.
  EXPECT_EQ(Grid(Table::kBalance)->currentIndex().row() + 1, row);
  EXPECT_EQ(Window().CurrentRow(Table::kBalance), row);
  EXPECT_EQ(BalanceAccountEdit()->text(), Q(Doc().balance.Cell(balance_col::kAccount, row)));
  EXPECT_EQ(BalanceSideChoice()->ItemIndex(), row % 2 ? kDebit : kCredit);
  // 777 is none of the sums from 1 to 30, so finding it in a row shows that this change wrote it.
  BalanceSumEdit()->setText(QStringLiteral("777"));
  ChangeButton(Table::kBalance)->click();
  EXPECT_EQ(Doc().balance.Cell(balance_col::kSum, row), "777,00");
  // The row the key left must still hold its own sum, for example "5,00" when the start was row 5.
  EXPECT_EQ(Doc().balance.Cell(balance_col::kSum, c.from), QString::number(c.from).toStdString() + ",00");
}

// CtrlEnd's target and PageUp's start are both 30, the number of rows the test adds, so these
// cases have to change together with kRows. Ctrl and Shift do not alter where the down key goes:
// from row 5 it leads to row 6, with the highlight following.
INSTANTIATE_TEST_SUITE_P(Keys, GridKeys,
                         ::testing::Values(GridKeyCase{"Down", 1, Qt::Key_Down, Qt::NoModifier, 2},
                                           GridKeyCase{"Up", 5, Qt::Key_Up, Qt::NoModifier, 4},
                                           GridKeyCase{"CtrlHome", 5, Qt::Key_Home, Qt::ControlModifier, 1},
                                           GridKeyCase{"CtrlEnd", 5, Qt::Key_End, Qt::ControlModifier, 30},
                                           GridKeyCase{"CtrlDown", 5, Qt::Key_Down, Qt::ControlModifier, 6},
                                           GridKeyCase{"ShiftDown", 5, Qt::Key_Down, Qt::ShiftModifier, 6},
                                           GridKeyCase{"PageDown", 1, Qt::Key_PageDown, Qt::NoModifier, 0},
                                           GridKeyCase{"PageUp", 30, Qt::Key_PageUp, Qt::NoModifier, 0},
                                           GridKeyCase{"CtrlPageDown", 1, Qt::Key_PageDown, Qt::ControlModifier, 0}),
                         test_support::CaseName());

// A row shows the side it holds, even against its account's default side;
// changing only its sum then keeps that side.
TEST_F(MainWindowTest, SelectingARowShowsTheSideItHolds) {
  // Both rows are stored against the default side of their account: account 1 defaults to debit
  // and is stored as credit, account 60 the other way round.
  AddBalance(QStringLiteral("1"), kCredit, QStringLiteral("5"));
  AddBalance(QStringLiteral("60"), kDebit, QStringLiteral("7"));
  // Typing 99 takes the fields away from both rows, so the click that follows has to load the
  // account, the name and the side from row 1 again.
  BalanceAccountEdit()->setText(QStringLiteral("99"));
  ClickRow(Grid(Table::kBalance), 1);
  EXPECT_EQ(BalanceSideChoice()->ItemIndex(), kCredit);
  EXPECT_EQ(BalanceNameChoice()->currentText(), QStringLiteral("Основные средства"));
  // Loading the account must not bring back its default side. Otherwise this change of the sum
  // would turn the stored "Кредит" into "Дебет".
  BalanceSumEdit()->setText(QStringLiteral("6"));
  ChangeButton(Table::kBalance)->click();
  EXPECT_EQ(DataRows(Doc().balance)[0], (std::vector<std::string>{"Кредит", "01", "Основные средства", "6,00"}));
  ClickRow(Grid(Table::kBalance), 2);
  EXPECT_EQ(BalanceSideChoice()->ItemIndex(), kDebit);
  // Typing an account still selects its default side.
  BalanceAccountEdit()->setText(QStringLiteral("1"));
  EXPECT_EQ(BalanceSideChoice()->ItemIndex(), kDebit);
  // The current row 2 holds account 60 as debit, yet typing 60 selects credit. A stored side is
  // shown when the row is selected, not whenever its account appears in the field.
  BalanceAccountEdit()->setText(QStringLiteral("60"));
  EXPECT_EQ(BalanceSideChoice()->ItemIndex(), kCredit);
}

// The buttons act on the row the grid highlights, whatever the mouse did.
struct GridClickCase {
  // Becomes the end of the test's name through the lambda below, so it has to be unique in the
  // list and made of letters, digits and underscores, as googletest demands.
  const char* name;
  Table table;
};

class GridClicks : public MainWindowTest, public ::testing::WithParamInterface<GridClickCase> {
 protected:
  // Puts accounts 50, 51 and 52 into rows 1 to 3 of the table under test. The account field then
  // identifies the row: 51 means row 2 and 52 means row 3.
  void FillThreeRows() {
    for (const char* account : {"50", "51", "52"}) {
      switch (GetParam().table) {
        case Table::kBalance:
          AddBalance(QString::fromUtf8(account), kDebit, QStringLiteral("1"));
          break;
        case Table::kRemainders:
          AddRemainder(QString::fromUtf8(account), QStringLiteral("объект"), QStringLiteral("1"), QString());
          break;
        // The debit account is the one that varies here. None of these accounts has a remainder,
        // so no object has to be chosen and no list prompt needs an answer.
        case Table::kJournal:
          AddJournal(QStringLiteral("1"), QStringLiteral("Оплата"), QStringLiteral("1"), QString::fromUtf8(account),
                     QStringLiteral("80"));
      }
    }
  }
  // For the journal this is the debit field: the tests expect 51 or 52 in it, while the credit
  // account is 80 in all three rows.
  QString AccountField() { return Edit(ControlsOf(GetParam().table).account_edit)->text(); }
};

TEST_P(GridClicks, ClickBelowTheRowsChangesNothing) {
  FillThreeRows();
  DocumentGrid* grid = Grid(GetParam().table);
  ASSERT_NE(grid, nullptr);
  // Filling leaves the last row current. Row 2 is chosen so that a jump to the last row would show
  // up as a wrong result.
  ClickRow(grid, 2);
  ASSERT_EQ(Window().CurrentRow(GetParam().table), 2);
  // Zero-based model index: the third and last row, second column.
  const QModelIndex last = grid->model()->index(2, 1);
  // 40 pixels below the middle of the last row is empty space under the rows, where a click hits
  // no item.
  ClickAt(grid, grid->visualRect(last).center() + QPoint(0, 40));
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(Window().CurrentRow(GetParam().table), 2);
  EXPECT_EQ(AccountField(), QStringLiteral("51"));
}

TEST_P(GridClicks, RightClickMakesTheRowCurrent) {
  FillThreeRows();
  DocumentGrid* grid = Grid(GetParam().table);
  ASSERT_NE(grid, nullptr);
  // Row 3 is current after filling, so the selection is moved away first. Without this the right
  // click would have nothing to prove.
  ClickRow(grid, 1);
  ClickRow(grid, 3, 1, Qt::RightButton);
  EXPECT_EQ(grid->Row(), 3);
  EXPECT_EQ(Window().CurrentRow(GetParam().table), 3);
  EXPECT_EQ(AccountField(), QStringLiteral("52"));
}

// The same two click tests run on all three tables, so a grid that handled the mouse differently
// from the others would fail here.
INSTANTIATE_TEST_SUITE_P(Grids, GridClicks,
                         ::testing::Values(GridClickCase{"Balance", Table::kBalance},
                                           GridClickCase{"Remainders", Table::kRemainders},
                                           GridClickCase{"Journal", Table::kJournal}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(MainWindowTest, DeleteAfterAClickBelowTheRowsDeletesTheHighlightedRow) {
  AddBalance(QStringLiteral("50"), kDebit, QStringLiteral("1"));
  AddBalance(QStringLiteral("51"), kDebit, QStringLiteral("2"));
  DocumentGrid* grid = Grid(Table::kBalance);
  ClickRow(grid, 2);
  // Five pixels above the lower edge of the viewport, far below the two rows, so the click hits no
  // item and row 2 has to stay highlighted.
  ClickAt(grid, QPoint(10, grid->viewport()->height() - 5));
  // Answers have to be queued before the click, because the dialog is answered while click() is
  // still running. They count the dialog's choices from 1, so 1 is "Да".
  prompts.dialog_answers = {1};
  RemoveButton(Table::kBalance)->click();
  ASSERT_EQ(prompts.Count(Prompt::Dialog), 1);
  EXPECT_EQ(DataRows(Doc().balance), (Rows{{"Дебет", "50", "Касса", "1,00"}}));
  // The deleted row was the last one, so the selection falls back to the new last row, and the
  // fields show its account.
  EXPECT_EQ(Window().CurrentRow(Table::kBalance), 1);
  EXPECT_EQ(BalanceAccountEdit()->text(), QStringLiteral("50"));
}

TEST_F(MainWindowTest, ClickingTheHighlightedRowMakesItCurrentAgain) {
  AddBalance(QStringLiteral("50"), kDebit, QStringLiteral("1"));
  AddBalance(QStringLiteral("51"), kDebit, QStringLiteral("2"));
  ASSERT_EQ(Grid(Table::kBalance)->Row(), 2);
  ClickRow(Grid(Table::kBalance), 1);
  EXPECT_EQ(Window().CurrentRow(Table::kBalance), 1);
  // The row is already highlighted, so this click moves nothing in the grid. The row has to be the
  // window's current one all the same.
  ClickRow(Grid(Table::kBalance), 1);
  EXPECT_EQ(Window().CurrentRow(Table::kBalance), 1);
}

TEST_F(MainWindowTest, BalanceDeleteAsksAndOnlyYesDeletes) {
  AddBalance(QStringLiteral("1"), kDebit, QString());
  // Two refusals: 2 is "Нет" and 3 is the third, empty choice. Neither of them may delete the row.
  prompts.dialog_answers = {2, 3};
  RemoveButton(Table::kBalance)->click();
  RemoveButton(Table::kBalance)->click();
  EXPECT_EQ(Doc().balance.DataRowCount(), 1);
  ASSERT_EQ(prompts.Count(Prompt::Dialog), 2);
  // This reference is used only before the next click logs another prompt, since a container that
  // grows may move its items.
  const Prompt& asked = prompts.log.front();
  // The two spaces before "руб." are where the sum would stand. The row was added without one, and
  // its empty cell goes into the question as it is.
  EXPECT_EQ(asked.text, QStringLiteral("Вы действительно хотите удалить счет 01 на сумму  руб.?"));
  EXPECT_TRUE(asked.caption.isEmpty());
  EXPECT_EQ(asked.choices, (QStringList{"Да", "Нет", ""}));
  EXPECT_EQ(asked.dialog_kind, kQuestion);

  prompts.dialog_answers = {1};
  RemoveButton(Table::kBalance)->click();
  EXPECT_EQ(Doc().balance.DataRowCount(), 0);
  // Nothing is current any more: the buttons do nothing and ask nothing.
  BalanceAccountEdit()->setText(QStringLiteral("50"));
  ChangeButton(Table::kBalance)->click();
  RemoveButton(Table::kBalance)->click();
  EXPECT_EQ(Doc().balance.DataRowCount(), 0);
  // Two refusals and one consent make three. The later presses of the change and remove buttons
  // must add none, even though a valid account has been typed.
  EXPECT_EQ(prompts.Count(Prompt::Dialog), 3);
}

struct DeletionCase {
  const char* name;
  // Row that is deleted, counted from 1.
  int selected;
  int highlighted_after;
  const char* shown_after;  // account of the row shown in the fields
};

class BalanceDeletion : public MainWindowTest, public ::testing::WithParamInterface<DeletionCase> {};

// Deletes one of the three rows 50, 51 and 52 and checks that the highlight, the current row and
// the fields agree on the row that is selected afterwards.
TEST_P(BalanceDeletion, SelectionKeepsItsPlaceOrMovesToTheNewLastRow) {
  const DeletionCase& c = GetParam();
  for (const char* account : {"50", "51", "52"}) AddBalance(QString::fromUtf8(account), kDebit, QStringLiteral("1"));
  ClickRow(Grid(Table::kBalance), c.selected);
  prompts.dialog_answers = {1};
  RemoveButton(Table::kBalance)->click();
  EXPECT_EQ(Doc().balance.DataRowCount(), 2);
  EXPECT_EQ(Grid(Table::kBalance)->Row(), c.highlighted_after);
  EXPECT_EQ(Window().CurrentRow(Table::kBalance), c.highlighted_after);
  EXPECT_EQ(BalanceAccountEdit()->text(), QString::fromUtf8(c.shown_after));
}

// The row selected afterwards is the smaller of the deleted row's number and the number of rows
// left, which is 2. Deleting row 2 leaves 50 and 52, so row 2 now shows 52. Deleting row 3 leaves
// 50 and 51, and the selection drops to row 2 with 51.
INSTANTIATE_TEST_SUITE_P(Cases, BalanceDeletion,
                         ::testing::Values(DeletionCase{"FirstOfThree", 1, 1, "51"},
                                           DeletionCase{"MiddleOfThree", 2, 2, "52"},
                                           DeletionCase{"LastOfThree", 3, 2, "51"}),
                         test_support::CaseName());

TEST_F(MainWindowTest, FirstRowOfAnEmptyTableGetsTheSelection) {
  AddRemainder(QStringLiteral("60"), QStringLiteral("А"), QString(), QStringLiteral("1"));
  EXPECT_EQ(Grid(Table::kRemainders)->Row(), 1);
  prompts.dialog_answers = {1};
  RemoveButton(Table::kRemainders)->click();
  // 0 stands for no highlighted row. The next addition has to highlight row 1 again, so a table
  // that has been emptied behaves like one that never held a row.
  EXPECT_EQ(Grid(Table::kRemainders)->Row(), 0);
  AddRemainder(QStringLiteral("62"), QStringLiteral("Б"), QStringLiteral("1"), QString());
  EXPECT_EQ(Grid(Table::kRemainders)->Row(), 1);
}

// ---- table 2 and the derived balance rows ----

TEST_F(MainWindowTest, RemainderDerivesItsBalanceRowAndMakesItCurrent) {
  // A balance row that exists already puts the derived one at row 2, so the checks below can see
  // both the current row and the fields move to it.
  AddBalance(QStringLiteral("50"), kDebit, QStringLiteral("10"));
  AddRemainder(QStringLiteral("60"), QStringLiteral("объект А"), QString(), QStringLiteral("500"));
  EXPECT_THAT(DataRows(Doc().remainders), ElementsAre(ElementsAre("60", "объект А", "", "500,00")));
  // The credit of 500 in table 2 becomes a balance row on the credit side, with the account's name
  // taken from the chart. The row for account 50 is not touched.
  EXPECT_THAT(DataRows(Doc().balance),
              ElementsAre(ElementsAre("Дебет", "50", "Касса", "10,00"),
                          ElementsAre("Кредит", "60", "Расчеты с поставщиками и подрядчиками", "500,00")));
  EXPECT_EQ(Window().CurrentRow(Table::kBalance), 2);
  EXPECT_EQ(Grid(Table::kBalance)->Row(), 2);
  // The entry was made in the fields of table 2, but the fields of table 1 follow as well, because
  // the derived row has become the current balance row.
  EXPECT_EQ(BalanceAccountEdit()->text(), QStringLiteral("60"));
  EXPECT_EQ(BalanceSumEdit()->text(), QStringLiteral("500,00"));
}

struct DerivationCase {
  const char* name;
  // Remainders rows (account, credit) added in order, then the action.
  std::vector<std::pair<const char*, const char*>> rows;
  // Both actions apply to the first remainders row. The second one changes its account to 62 and
  // leaves its object and amount alone.
  enum Action { DeleteFirst, ChangeFirstTo62 } action;
  // The whole balance table expected after the action, so a surplus row fails the case as much as
  // a wrong sum does.
  Rows balance_after;
};

class DerivedBalance : public MainWindowTest, public ::testing::WithParamInterface<DerivationCase> {};

TEST_P(DerivedBalance, FollowsTableTwo) {
  const DerivationCase& c = GetParam();
  for (const auto& [account, credit] : c.rows)
    AddRemainder(QString::fromUtf8(account), QStringLiteral("объект"), QString(), QString::fromUtf8(credit));
  // Adding makes the last row current, so the first one has to be selected before the button is
  // pressed.
  ClickRow(Grid(Table::kRemainders), 1);
  if (c.action == DerivationCase::DeleteFirst) {
    prompts.dialog_answers = {1};
    RemoveButton(Table::kRemainders)->click();
  } else {
    RemaindersAccountEdit()->setText(QStringLiteral("62"));
    ChangeButton(Table::kRemainders)->click();
  }
  EXPECT_EQ(DataRows(Doc().balance), c.balance_after);
}

// Chart names of accounts 60 and 62, exactly as the derived balance rows store them.
const std::string k60 = "Расчеты с поставщиками и подрядчиками";
const std::string k62 = "Расчеты с покупателями и заказчиками";

// A balance row is recomputed from the remainders its account still has, and is kept unchanged
// when there are none. With 500 and 300 under account 60, deleting the first leaves 300,00;
// deleting the only row leaves the old 500,00. Moving the 500 from 60 to 62 therefore ends with
// two rows of 500,00, the kept one and the new one.
INSTANTIATE_TEST_SUITE_P(Cases, DerivedBalance,
                         ::testing::Values(DerivationCase{"OnlyRowDeletedKeepsTheSum",
                                                          {{"60", "500"}},
                                                          DerivationCase::DeleteFirst,
                                                          {{"Кредит", "60", k60, "500,00"}}},
                                           DerivationCase{"OneOfTwoDeletedLeavesTheOther",
                                                          {{"60", "500"}, {"60", "300"}},
                                                          DerivationCase::DeleteFirst,
                                                          {{"Кредит", "60", k60, "300,00"}}},
                                           DerivationCase{
                                               "AccountChangedDerivesTheNewOne",
                                               {{"60", "500"}},
                                               DerivationCase::ChangeFirstTo62,
                                               {{"Кредит", "60", k60, "500,00"}, {"Кредит", "62", k62, "500,00"}}}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

TEST_F(MainWindowTest, RemainderDeleteAsksWithTheObjectName) {
  AddRemainder(QStringLiteral("60"), QStringLiteral("ООО Ромашка"), QString(), QStringLiteral("5"));
  prompts.dialog_answers = {2};
  RemoveButton(Table::kRemainders)->click();
  // Comparing the whole list also proves that the question was asked just once.
  EXPECT_EQ(prompts.Texts(Prompt::Dialog),
            QStringList{QStringLiteral("Вы действительно хотите удалить остаток \"ООО Ромашка\"?")});
  EXPECT_EQ(Doc().remainders.DataRowCount(), 1);
}

TEST_F(MainWindowTest, SelectingARemainderShowsIt) {
  AddRemainder(QStringLiteral("60"), QStringLiteral("А"), QString(), QStringLiteral("5"));
  // Account 7 is stored and shown as "07" and the sum 2,5 as "2,50", but the object's name is free
  // text: its double space and the space at its end have to survive.
  AddRemainder(QStringLiteral("7"), QStringLiteral("Б  с пробелами "), QStringLiteral("2,5"), QString());
  ClickRow(Grid(Table::kRemainders), 2);
  EXPECT_EQ(Window().CurrentRow(Table::kRemainders), 2);
  EXPECT_EQ(RemaindersAccountEdit()->text(), QStringLiteral("07"));
  EXPECT_EQ(RemaindersObjectEdit()->text(), QStringLiteral("Б  с пробелами "));
  EXPECT_EQ(RemaindersDebitEdit()->text(), QStringLiteral("2,50"));
  EXPECT_EQ(RemaindersCreditEdit()->text(), QString());
}

// ---- table 3 ----

class JournalTest : public MainWindowTest {
 protected:
  // Objects of account 60 in rows 1 and 3.
  void SetUp() override {
    // The base setup has to run first, because the additions below already work through the main
    // window's fields.
    MainWindowTest::SetUp();
    AddRemainder(QStringLiteral("60"), QStringLiteral("А"), QString(), QStringLiteral("100"));
    AddRemainder(QStringLiteral("62"), QStringLiteral("В"), QStringLiteral("100"), QString());
    AddRemainder(QStringLiteral("60"), QStringLiteral("Б"), QString(), QStringLiteral("100"));
    // Account 6 stands beside the two rows of account 60, so a lookup that compared only the
    // beginning of the number would offer the wrong objects.
    AddRemainder(QStringLiteral("6"), QStringLiteral("Г"), QStringLiteral("100"), QString());
    // Drops whatever the additions above logged, so that a test can treat the first entry as its
    // own prompt and an empty log as "nothing was asked".
    prompts.log.clear();
  }
};

struct ChoiceCase {
  const char* name;
  const char* debit_typed;
  const char* answer;  // the entry chosen; empty cancels
  const char* prompt;
  // Each entry is the row number in the remainders table, a dash and the object's name. The
  // numbers may have gaps, as rows of other accounts are left out.
  QStringList entries;
  // The debit cell afterwards: the two-digit account followed by the chosen remainders row, or the
  // account alone when the choice was cancelled.
  const char* stored;
};

class ObjectChoice : public JournalTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ObjectChoice, StoresTheAccountAndTheChosenRow) {
  const ChoiceCase& c = GetParam();
  prompts.list_answers = {QString::fromUtf8(c.answer)};
  // The credit account 51 has no remainders, so the debit side alone asks, and the count of one
  // list prompt below holds.
  AddJournal(QStringLiteral("1"), QStringLiteral("Оплата"), QStringLiteral("10"), QString::fromUtf8(c.debit_typed),
             QStringLiteral("51"));
  ASSERT_EQ(prompts.Count(Prompt::List), 1);
  const Prompt& asked = prompts.log.front();
  EXPECT_EQ(asked.caption, QStringLiteral("Выбор объекта!"));
  EXPECT_EQ(asked.text, QString::fromUtf8(c.prompt));
  EXPECT_EQ(asked.choices, c.entries);
  EXPECT_EQ(Doc().journal.Cell(journal_col::kDebit, 1), c.stored);
  EXPECT_EQ(Doc().journal.Cell(journal_col::kCredit, 1), "51");
}

// Account 60 has its objects in rows 1 and 3, so "3 - Б" is stored as "60 3". Cancelling still
// adds the entry, with a bare "60". For account 6 the prompt shows the number as typed, while the
// cell gets the padded form "06 4".
INSTANTIATE_TEST_SUITE_P(Cases, ObjectChoice,
                         ::testing::Values(ChoiceCase{"SecondObjectChosen", "60", "3 - Б",
                                                      "Пожалуйста, для счета 60 выберите название объекта по остаткам:",
                                                      QStringList{"1 - А", "3 - Б"}, "60 3"},
                                           ChoiceCase{"Cancelled", "60", "",
                                                      "Пожалуйста, для счета 60 выберите название объекта по остаткам:",
                                                      QStringList{"1 - А", "3 - Б"}, "60"},
                                           ChoiceCase{"AccountTypedWithoutZero", "6", "4 - Г",
                                                      "Пожалуйста, для счета 6 выберите название объекта по остаткам:",
                                                      QStringList{"4 - Г"}, "06 4"}),
                         test_support::CaseName());

TEST_F(JournalTest, AccountWithoutObjectsAsksNothing) {
  AddJournal(QStringLiteral("1"), QStringLiteral("Снято в кассу"), QStringLiteral("10"), QStringLiteral("50"),
             QStringLiteral("51"));
  // The columns are number, content, amount, total, debit and credit. The total equals the amount
  // because this is the only row of entry 1.
  EXPECT_THAT(DataRows(Doc().journal), ElementsAre(ElementsAre("1", "Снято в кассу", "10,00", "10,00", "50", "51")));
  EXPECT_TRUE(prompts.log.empty());
}

TEST_F(JournalTest, BothSidesAreAskedForInTurn) {
  // The answers are used up in the order of the questions, debit before credit. The first belongs
  // to account 60, the second to account 62.
  prompts.list_answers = {QStringLiteral("1 - А"), QStringLiteral("2 - В")};
  AddJournal(QStringLiteral("1"), QStringLiteral("Зачет"), QStringLiteral("10"), QStringLiteral("60"),
             QStringLiteral("62"));
  EXPECT_EQ(Doc().journal.Cell(journal_col::kDebit, 1), "60 1");
  EXPECT_EQ(Doc().journal.Cell(journal_col::kCredit, 1), "62 2");
}

TEST_F(MainWindowTest, EntryNumbersAreNormalised) {
  // Digits alone count and leading zeros go: "01" becomes 1, "a5" becomes 5, and an empty field
  // becomes 0 rather than being refused. Empty contents and amounts are accepted too.
  for (const char* typed : {"01", "", "a5"}) AddJournal(QString::fromUtf8(typed), QString(), QString(), "50", "51");
  EXPECT_EQ(Doc().journal.Cell(journal_col::kNumber, 1), "1");
  EXPECT_EQ(Doc().journal.Cell(journal_col::kNumber, 2), "0");
  EXPECT_EQ(Doc().journal.Cell(journal_col::kNumber, 3), "5");
}

TEST_F(MainWindowTest, TotalsFollowAdditionsAndDeletions) {
  // Entry 1 is split over rows 1 and 3, with entry 2 between them, so its total has to be gathered
  // from rows that are not neighbours.
  AddJournal(QStringLiteral("1"), QStringLiteral("а"), QStringLiteral("100"), "50", "51");
  AddJournal(QStringLiteral("2"), QStringLiteral("б"), QStringLiteral("50"), "50", "51");
  AddJournal(QStringLiteral("1"), QStringLiteral("в"), QStringLiteral("30"), "50", "51");
  // Reads the total column from top to bottom, with an empty string for a row that shows no total.
  auto totals = [this] {
    std::vector<std::string> t;
    for (int r = 1; r <= Doc().journal.DataRowCount(); ++r) t.emplace_back(Doc().journal.Cell(journal_col::kTotal, r));
    return t;
  };
  // An entry's total stands in its first row and its later rows stay empty: 100 and 30 make 130,00
  // in row 1, and row 3 shows nothing.
  EXPECT_THAT(totals(), ElementsAre("130,00", "50,00", ""));
  ClickRow(Grid(Table::kJournal), 1);
  prompts.dialog_answers = {1};
  RemoveButton(Table::kJournal)->click();
  // With the first row of entry 1 gone, its other row has become the first and has to take over
  // the total, now 30,00. Entry 2 moves up to row 1 with its total unchanged.
  EXPECT_THAT(totals(), ElementsAre("50,00", "30,00"));
  EXPECT_EQ(prompts.Texts(Prompt::Dialog),
            QStringList{QStringLiteral("Вы действительно хотите удалить операцию \"а\" на сумму 100,00 руб.?")});
  // The row that took the deleted one's place is shown.
  EXPECT_EQ(JournalContentEdit()->text(), QStringLiteral("б"));
}

TEST_F(JournalTest, SelectedRowShowsAccountsWithoutObjectsAndChangeAsksAgain) {
  prompts.list_answers = {QStringLiteral("3 - Б")};
  AddJournal(QStringLiteral("4"), QStringLiteral("Оплата"), QStringLiteral("1200"), QStringLiteral("60"),
             QStringLiteral("51"));
  ClickRow(Grid(Table::kJournal), 1);
  EXPECT_EQ(JournalNumberEdit()->text(), QStringLiteral("4"));
  EXPECT_EQ(JournalContentEdit()->text(), QStringLiteral("Оплата"));
  EXPECT_EQ(JournalAmountEdit()->text(), QStringLiteral("1200,00"));
  // The cell holds "60 3", but the field shows the account without the number of its object. That
  // is why a change has to ask for the object again.
  EXPECT_EQ(JournalDebitEdit()->text(), QStringLiteral("60"));
  EXPECT_EQ(JournalCreditEdit()->text(), QStringLiteral("51"));

  // Asked again, the choice starts on the row's own object; called off, it
  // leaves the row as it was, object and all.
  JournalAmountEdit()->setText(QStringLiteral("999"));
  // An empty answer cancels the list. Unlike when adding, where cancelling stores the bare
  // account, here it calls off the whole change.
  prompts.list_answers = {QString()};
  ChangeButton(Table::kJournal)->click();
  ASSERT_EQ(prompts.Count(Prompt::List), 2);
  // Position in the list, counted from 0, not a row number: the entries are "1 - А" and "3 - Б",
  // so the object in row 3 is at position 1.
  EXPECT_EQ(prompts.log.back().initial, 1);
  EXPECT_EQ(Doc().journal.Cell(journal_col::kDebit, 1), "60 3");
  // The 999 typed above must not be written either, since the change is taken as a whole or not at
  // all.
  EXPECT_EQ(Doc().journal.Cell(journal_col::kAmount, 1), "1200,00");
}

TEST_F(MainWindowTest, UnreadableAmountIsExplainedAndReadAsZero) {
  // 1e999 lies beyond the range of a double, whose largest value is about 1.8e308, so the text
  // cannot be read as a number.
  AddBalance(QStringLiteral("50"), kDebit, QStringLiteral("1e999"));
  ASSERT_EQ(prompts.Count(Prompt::Error), 1);
  EXPECT_TRUE(prompts.log.front().text.contains(QStringLiteral("is not a valid floating point value")));
  // The row is added in spite of the error. Its sum is an empty cell, the same as for an amount
  // left blank.
  EXPECT_EQ(Doc().balance.Cell(balance_col::kSum, 1), "");
}

// Two amounts of 1e308 under one entry overflow its total: the cell stays
// empty rather than "inf", and one notice says why.
// A line field holds at most 32 767 characters; a longer text shown in it
// must come back whole from "Изменить" and "Добавить" unless the user edits
// the field, and then it is the field's text.
TEST_F(MainWindowTest, TextLongerThanItsFieldIsWrittenBackWhole) {
  const std::string object(40000, 'o');
  // The last letter lies far beyond the end of what the field can hold, so it survives only if the
  // stored text is used. It also takes two bytes in UTF-8, unlike the letters before it.
  const std::string content = std::string(50000, 'c') + "Ж";
  AddRemainder(QStringLiteral("60"), QString::fromStdString(object).left(10), QString(), QStringLiteral("1"));
  // Written straight into the document, because a text of this length cannot be entered through
  // the field itself.
  Doc().remainders.SetCell(remainders_col::kObject, 1, object);
  AddJournal(QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("5"), QStringLiteral("50"), QStringLiteral("51"));
  Doc().journal.SetCell(journal_col::kContent, 1, content);

  ClickRow(Grid(Table::kRemainders), 1);
  ASSERT_LT(RemaindersObjectEdit()->text().size(), static_cast<qsizetype>(object.size()))
      << "the field holds only the start";
  ChangeButton(Table::kRemainders)->click();
  EXPECT_EQ(Doc().remainders.Cell(remainders_col::kObject, 1), object);

  ClickRow(Grid(Table::kJournal), 1);
  ChangeButton(Table::kJournal)->click();  // "Изменить"
  EXPECT_EQ(Doc().journal.Cell(journal_col::kContent, 1), content);
  // The field holds a shortened text here as well, so the new row has to get its content from the
  // stored row and not from the field.
  AddButton(Table::kJournal)->click();  // "Добавить" of the row shown
  ASSERT_EQ(Doc().journal.DataRowCount(), 2);
  EXPECT_EQ(Doc().journal.Cell(journal_col::kContent, 2), content);

  // The addition has made row 2 current, so row 1 is selected again before it is edited.
  ClickRow(Grid(Table::kJournal), 1);
  // setText would not do here, since it clears the field's modified flag. Replacing the selection
  // with insert acts like a user's edit.
  JournalContentEdit()->selectAll();
  JournalContentEdit()->insert(QStringLiteral("новый"));  // as typing does, which marks the field modified
  ChangeButton(Table::kJournal)->click();
  EXPECT_EQ(Doc().journal.Cell(journal_col::kContent, 1), "новый") << "what the user typed wins";
}

TEST_F(MainWindowTest, TotalTooLargeToShowStaysEmptyWithOneNotice) {
  // 1e308 fits into a double, so one such amount can be shown and brings no notice. A second one
  // under the same entry makes 2e308, which is past the limit of about 1.8e308.
  AddJournal(QStringLiteral("1"), QStringLiteral("а"), QStringLiteral("1e308"), QStringLiteral("50"),
             QStringLiteral("51"));
  EXPECT_EQ(prompts.Count(Prompt::Info), 0);
  AddJournal(QStringLiteral("1"), QStringLiteral("б"), QStringLiteral("1e308"), QStringLiteral("50"),
             QStringLiteral("51"));
  EXPECT_EQ(Doc().journal.Cell(journal_col::kTotal, 1), "");
  EXPECT_EQ(prompts.Texts(Prompt::Info),
            QStringList{QStringLiteral("Сумма слишком велика, чтобы ее показать; ее ячейка оставлена пустой.")});
  // Entry 2 has a small total of its own, but adding it works out the totals again. Entry 1
  // overflows once more, and so the notice comes a second time.
  AddJournal(QStringLiteral("2"), QStringLiteral("в"), QStringLiteral("5"), QStringLiteral("50"), QStringLiteral("51"));
  EXPECT_EQ(prompts.Count(Prompt::Info), 2) << "the total of entry 1 is still too large";
  EXPECT_EQ(Doc().journal.Cell(journal_col::kTotal, 3), "5,00");
}

TEST_F(MainWindowTest, RemaindersTooLargeToShowLeaveTheBalanceRowEmpty) {
  AddRemainder(QStringLiteral("60"), QStringLiteral("А"), QString(), QStringLiteral("1e308"));
  AddRemainder(QStringLiteral("60"), QStringLiteral("Б"), QString(), QStringLiteral("1e308"));
  // Both remainders belong to account 60 and feed a single balance row. Their sum overflows just
  // as an entry's total does, and its cell is left empty in the same way.
  EXPECT_EQ(Doc().balance.Cell(balance_col::kSum, 1), "");
  // One notice for two additions: the first remainder alone is still small enough to show.
  EXPECT_EQ(prompts.Count(Prompt::Info), 1);
}

// Every change the grids' models announce must keep Qt's rules for models:
// a wrong row count in an insertion or a reset seen late corrupts a view.
TEST_F(MainWindowTest, GridModelsKeepQtsModelRules) {
  {
    // Attached before the first row is added and kept to the end of the block, so it sees
    // insertions, removals, a change and the emptying of the tables.
    const ModelRulesWatch watch(
        {Grid(Table::kBalance)->model(), Grid(Table::kRemainders)->model(), Grid(Table::kJournal)->model()});
    AddBalance(QStringLiteral("50"), kDebit, QStringLiteral("1"));
    // The remainders insert rows in two models, since each of these two accounts is new to the
    // balance and gets a derived row there too.
    AddRemainder(QStringLiteral("60"), QStringLiteral("А"), QString(), QStringLiteral("5"));
    AddRemainder(QStringLiteral("62"), QStringLiteral("Б"), QStringLiteral("7"), QString());
    AddJournal(QStringLiteral("1"), QStringLiteral("а"), QStringLiteral("1"), QStringLiteral("50"),
               QStringLiteral("51"));
    AddJournal(QStringLiteral("1"), QStringLiteral("б"), QStringLiteral("2"), QStringLiteral("50"),
               QStringLiteral("51"));
    // One "Да" for each of the three deletions that follow.
    prompts.dialog_answers = {1, 1, 1};
    ClickRow(Grid(Table::kJournal), 1);
    RemoveButton(Table::kJournal)->click();
    ClickRow(Grid(Table::kRemainders), 1);
    RemoveButton(Table::kRemainders)->click();
    ClickRow(Grid(Table::kBalance), 1);
    RemoveButton(Table::kBalance)->click();
    JournalContentEdit()->setText(QStringLiteral("в"));
    // One journal row is left after the deletion, and it is the current one, so this press does
    // write a change through the model.
    ChangeButton(Table::kJournal)->click();
    // With this 2 queued, the tables are still emptied below, unlike a deletion, which a 2 calls
    // off.
    prompts.dialog_answers = {2};
    CreateAction()->trigger();  // "Создать" empties every table at once
    EXPECT_EQ(Doc().journal.DataRowCount(), 0);
  }
}

}  // namespace
}  // namespace osv::ui::test
