// SPDX-License-Identifier: GPL-3.0-or-later
// The account and sheet windows as a keyboard and screen-reader user meets
// them: what assistive technology is told, where Tab and Esc lead.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "tests/case_name.h"
#include "tests/ui/dialog_fixture.h"
#include "tests/ui/road_fixture.h"
#include "tests/ui/when_modal.h"
#include "tests/ui/window_manager.h"
#include "toolkit/dialogs/ui/about_dialog.h"
#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/dialogs/ui/photo_window.h"
#include "toolkit/grids/ui/grid_commands.h"
#include "toolkit/startup/ui/toolkit_start.h"

namespace osv::ui::test {
namespace {

using ::testing::ElementsAre;

class ScreenReader : public RoadTest {
 protected:
  // Brings a window up as the window system would, so that keys reach it.
  static bool Activate(QWidget* window) {
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
  }
  static QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

  std::vector<QWidget*> Windows() { return {objects_window, object_sheet, accounts_window, account_sheet}; }

  // How long the hint on screen is to stay: the time its label counts down.
  static int TipTime() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() != QLatin1String("qtooltip_label") || !top->isVisible()) continue;
      int longest = 0;
      for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(top))
        longest = std::max(longest, timer.interval);
      return longest;
    }
    return 0;
  }
};

TEST_F(ScreenReader, EachWindowIsAnnouncedAsAWindowWithItsCaption) {
  for (QWidget* window : Windows()) {
    QAccessibleInterface* a = Accessible(window);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Window) << window->objectName().toStdString();
    EXPECT_TRUE(a->text(QAccessible::Name).startsWith(window->windowTitle())) << window->objectName().toStdString();
  }
  // The two account windows bear one caption; what each shows tells them apart.
  EXPECT_EQ(Accessible(objects_window)->text(QAccessible::Name),
            QStringLiteral("Объекты счетов - Оборотно-сальдовая ведомость: открытие счетов"));
  EXPECT_EQ(Accessible(accounts_window)->text(QAccessible::Name),
            QStringLiteral("Все счета - Оборотно-сальдовая ведомость: открытие счетов"));
}

TEST_F(ScreenReader, EscClosesEachWindowWhereverTheFocusIs) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  // The last opened first, then the rest in an odd order.
  for (QWidget* window : {static_cast<QWidget*>(account_sheet), static_cast<QWidget*>(objects_window),
                          static_cast<QWidget*>(accounts_window), static_cast<QWidget*>(object_sheet)}) {
    ASSERT_TRUE(window->isVisible());
    ASSERT_TRUE(Activate(window)) << window->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
  }
  EXPECT_TRUE(Window().isVisible());
  // The objects window emptied its set on the way out, as the close box would.
  EXPECT_TRUE(Shown().Objects().ObjectAccounts.empty());
}

TEST_F(ScreenReader, TabLeavesTheSheetForItsButton) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  ASSERT_TRUE(Activate(object_sheet));
  object_sheet->Grid()->setFocus();
  QTest::keyClick(object_sheet->Grid(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), object_sheet->AccountsButton());
  // The arrows still walk the cells.
  object_sheet->Grid()->setFocus();
  object_sheet->Grid()->setCurrentIndex(object_sheet->Grid()->model()->index(0, 0));
  QTest::keyClick(object_sheet->Grid(), Qt::Key_Right);
  EXPECT_EQ(object_sheet->Grid()->currentIndex().column(), 1);
}

// Tab walks the window in reading order: the account choice, each diagram,
// the button, and round again; a screen reader reads each diagram it reaches.
TEST_F(ScreenReader, TabWalksTheChoiceTheDiagramsAndTheButton) {
  OpenExample();
  Click(OpenAccountsButton());
  ASSERT_TRUE(Activate(objects_window));
  QWidget* focus = QApplication::focusWidget();
  ASSERT_NE(focus, nullptr);
  EXPECT_TRUE(focus == objects_window->AccountChoice() || objects_window->AccountChoice()->isAncestorOf(focus));
  QStringList reached;
  for (int i = 0; i < 6; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    ASSERT_NE(now, nullptr);
    reached << (objects_window->AccountChoice()->isAncestorOf(now) ? QStringLiteral("ComboBox1")
                                                                   : now->accessibleName());
  }
  EXPECT_EQ(reached, (QStringList{QStringLiteral("Количество открытых счетов: 3"), QStringLiteral("ООО \"Лесторг\""),
                                  QStringLiteral("АО \"Металлснаб\""), QStringLiteral("ИП Смирнов А. В."),
                                  QStringLiteral("Составить таблицу ОСВ"), QStringLiteral("ComboBox1")}));
  // Another account: its count and diagrams take the places in the chain.
  objects_window->AccountChoice()->setEditText(QStringLiteral("62"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("Количество открытых счетов: 2"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget()->accessibleName(), QStringLiteral("ООО \"Мебель-Сервис\""));
}

TEST_F(ScreenReader, TheViewFollowsTheFocusedDiagram) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  ASSERT_TRUE(Activate(accounts_window));
  ASSERT_GT(accounts_window->Contents()->height(), accounts_window->ScrollArea()->viewport()->height());
  accounts_window->SheetButton()->setFocus();
  // Round from the button to the last diagram, which lies below the view.
  QTest::keyClick(accounts_window->SheetButton(), Qt::Key_Backtab);
  TAccountDiagram* last = accounts_window->Diagrams().back();
  ASSERT_EQ(QApplication::focusWidget(), last);
  const QRect seen(accounts_window->Contents()->mapFrom(accounts_window->ScrollArea()->viewport(), QPoint(0, 0)),
                   accounts_window->ScrollArea()->viewport()->size());
  EXPECT_TRUE(seen.contains(last->geometry())) << "diagram at " << last->y() << ", view from " << seen.top();
}

// Heard alone, "Сн = 22000.00" says neither the side nor what it is, and "Ок"
// is heard as "OK": a T-account is read in words, side by side.
TEST_F(ScreenReader, ATAccountIsHeardInWordsSideBySide) {
  OpenExample();
  Click(OpenAccountsButton());
  ASSERT_FALSE(objects_window->Diagrams().empty());
  QAccessibleInterface* object = Accessible(objects_window->Diagrams().front());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->role(), QAccessible::Graphic);
  EXPECT_EQ(object->text(QAccessible::Name), QStringLiteral("ООО \"Лесторг\""));
  EXPECT_EQ(object->text(QAccessible::Description),
            QStringLiteral("Дебет: операция 1, 22000,00; оборот по дебету 22000,00. "
                           "Кредит: сальдо начальное 22000,00; оборот по кредиту 0,00. Сальдо конечное 0,00."));

  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  QAccessibleInterface* account = Accessible(DiagramOf(*accounts_window, QStringLiteral("51")));
  ASSERT_NE(account, nullptr);
  EXPECT_EQ(account->text(QAccessible::Name), QStringLiteral("Счет 51"));
  EXPECT_EQ(account->text(QAccessible::Description),
            QStringLiteral("Дебет: сальдо начальное 120000,00; операция 10, 30000,00; операция 16, 60000,00; "
                           "оборот по дебету 90000,00; сальдо конечное 125000,00. Кредит: операция 1, 22000,00; "
                           "операция 8, 38000,00; операция 14, 15000,00; операция 15, 10000,00; оборот по кредиту "
                           "85000,00."));
}

// Qt on Linux gives a combo box its text as name; what it is for comes from its label.
TEST_F(ScreenReader, TheAccountChoiceIsLabelledByTheTitle) {
  QAccessibleInterface* combo = Accessible(objects_window->AccountChoice());
  ASSERT_NE(combo, nullptr);
  QStringList labels;
  for (const auto& [other, relation] : combo->relations(QAccessible::Label)) labels << other->text(QAccessible::Name);
  EXPECT_THAT(labels, ElementsAre(QStringLiteral("Оборотно-сальдовая ведомость к счету")));
}

// Six columns read "Дебет" or "Кредит"; heard alone, a cell must say which pair it is in.
TEST_F(ScreenReader, ColumnHeadersAreHeardWithTheirGroup) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  const QStringList expected = {QStringLiteral("Сальдо начальное, Дебет"), QStringLiteral("Сальдо начальное, Кредит"),
                                QStringLiteral("Обороты, Дебет"),          QStringLiteral("Обороты, Кредит"),
                                QStringLiteral("Сальдо конечное, Дебет"),  QStringLiteral("Сальдо конечное, Кредит")};
  for (SheetWindow* window : {static_cast<SheetWindow*>(object_sheet), static_cast<SheetWindow*>(account_sheet)}) {
    QAccessibleInterface* grid = Accessible(window->Grid());
    ASSERT_NE(grid, nullptr);
    // The header cells as the table's children, which the table keeps; those
    // a cell hands out as its column header nobody frees.
    QStringList heard;
    for (int i = 0; i < grid->childCount(); ++i) {
      QAccessibleInterface* child = grid->child(i);
      if (child && child->role() == QAccessible::ColumnHeader) heard << child->text(QAccessible::Name);
    }
    ASSERT_EQ(heard.size(), kSheetColumns);
    EXPECT_EQ(heard.mid(1), expected) << window->objectName().toStdString();
    // The screen shows the short headers.
    EXPECT_EQ(window->Grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Дебет"));
  }
}

// Read row by row, a sheet row that left its empty cells out would put the
// closing balance under the turnovers: an empty cell says so.
TEST_F(ScreenReader, AnEmptySheetCellIsHeardAsEmpty) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  QTableView* grid = account_sheet->Grid();
  const Rows rows = GridRows(*account_sheet);
  int row = -1;
  for (std::size_t r = 1; r < rows.size(); ++r)
    if (rows[r][0] == "51") row = static_cast<int>(r) - 1;
  ASSERT_GE(row, 0);
  ASSERT_THAT(rows[static_cast<std::size_t>(row) + 1],
              ElementsAre("51", "120000,00", "", "90000,00", "85000,00", "125000,00", ""));
  QAccessibleTableInterface* table = Accessible(grid)->tableInterface();
  ASSERT_NE(table, nullptr);
  QStringList heard;
  for (int c = 0; c < kSheetColumns; ++c) heard << table->cellAt(row, c)->text(QAccessible::Name);
  EXPECT_EQ(heard, (QStringList{QStringLiteral("51"), QStringLiteral("120000,00"), QStringLiteral("пусто"),
                                QStringLiteral("90000,00"), QStringLiteral("85000,00"), QStringLiteral("125000,00"),
                                QStringLiteral("пусто")}));
  // Only heard: the screen and a copy keep the cell empty.
  grid->selectionModel()->select(grid->model()->index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  EXPECT_THAT(grid->findChild<GridCommands*>()->CopyText().toStdString(),
              ::testing::EndsWith("\n51\t120000,00\t\t90000,00\t85000,00\t125000,00\t\n"));
}

// A label's accessible name replaces its text for a screen reader, so a figure
// named only by its caption was never heard.
TEST_F(ScreenReader, CheckFiguresAreHeardWithTheirValues) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  for (const auto& [caption, figure] : {std::pair{account_sheet->CheckCaption(0), account_sheet->CheckFigure(0)},
                                        std::pair{account_sheet->CheckCaption(1), account_sheet->CheckFigure(1)},
                                        std::pair{account_sheet->CheckCaption(2), account_sheet->CheckFigure(2)}}) {
    ASSERT_FALSE(figure->text().isEmpty());
    EXPECT_EQ(Accessible(figure)->text(QAccessible::Name), caption->text() + QLatin1Char(' ') + figure->text());
  }
  // Shown again after the tables changed, the names follow the new figures.
  Close(account_sheet);
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("1000"));
  Click(accounts_window->SheetButton());
  EXPECT_THAT(Accessible(account_sheet->CheckFigure(0))->text(QAccessible::Name).toStdString(),
              ::testing::EndsWith(account_sheet->CheckFigure(0)->text().toStdString()));
  EXPECT_THAT(account_sheet->CheckFigure(0)->text().toStdString(), ::testing::HasSubstr("1301000"));
}

// The whole road by keyboard alone: Tab to each window's button, Enter to press it.
TEST_F(ScreenReader, TheRoadCanBeWalkedWithTabAndEnter) {
  OpenExample();
  Click(OpenAccountsButton());
  ASSERT_TRUE(Activate(objects_window));
  // Back from the account choice, round to the button after the diagrams.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), objects_window->SheetButton());
  QTest::keyClick(objects_window->SheetButton(), Qt::Key_Return);
  ASSERT_TRUE(object_sheet->isVisible());

  ASSERT_TRUE(Activate(object_sheet));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), object_sheet->AccountsButton());
  QTest::keyClick(object_sheet->AccountsButton(), Qt::Key_Enter);
  ASSERT_TRUE(accounts_window->isVisible());

  ASSERT_TRUE(Activate(accounts_window));
  accounts_window->SheetButton()->setFocus();
  QTest::keyClick(accounts_window->SheetButton(), Qt::Key_Return);
  EXPECT_TRUE(account_sheet->isVisible());
  EXPECT_THAT(GridRows(*account_sheet).back().front(), "Итог");
}

// The columns keep their widths: a cell cut at its edge shows whole under the pointer.
TEST_F(ScreenReader, ACellCutAtItsColumnShowsWholeUnderThePointer) {
  const QString long_name = QStringLiteral("Общество с ограниченной ответственностью \"Лесторг и партнеры\"");
  AddRemainder(QStringLiteral("60"), long_name, QString(), QStringLiteral("123456789012345678901234567890"));
  AddRemainder(QStringLiteral("60"), QStringLiteral("Б"), QString(), QStringLiteral("5"));
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  ASSERT_TRUE(Activate(object_sheet));
  QTableView* grid = object_sheet->Grid();
  const auto tip_at = [&grid](int row, int column) {
    QToolTip::hideText();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    const QRect cell = grid->visualRect(grid->model()->index(row, column));
    QHelpEvent help(QEvent::ToolTip, cell.center(), grid->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(grid->viewport(), &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  };
  EXPECT_EQ(tip_at(0, 0), long_name);
  // It stays while the pointer stays, as every other hint: Qt's own time for
  // a hint shown this way is ten seconds.
  EXPECT_EQ(TipTime(), kHintDisplayMilliseconds);
  EXPECT_THAT(tip_at(0, 2).toStdString(), ::testing::StartsWith("1234567890123456"));
  // Cells that fit, and empty ones, show nothing more.
  EXPECT_EQ(tip_at(1, 0), QString());
  EXPECT_EQ(tip_at(1, 2), QString());
  EXPECT_EQ(tip_at(0, 1), QString());

  // The main window's grids as well: table 2's sums stand in 40 pixels.
  QTableView* remainders = Grid(Table::kRemainders);
  ASSERT_NE(remainders, nullptr);
  ASSERT_TRUE(Activate(&Window()));
  grid = remainders;
  EXPECT_THAT(tip_at(0, 3).toStdString(), ::testing::StartsWith("1234567890123456"));
  EXPECT_EQ(TipTime(), kHintDisplayMilliseconds);
  EXPECT_EQ(tip_at(1, 3), QString()) << "\"5,00\" fits";
  EXPECT_EQ(tip_at(1, 1), QString());
  QToolTip::hideText();
}

TEST(AboutKeys, EnterPressesTheFocusedButton) {
  bool photo_opened = false, about_open_after_photo = false;
  WhenModal inside([](QWidget* w) { return w->objectName() == QLatin1String("About"); },
                   [&](QWidget* about) {
                     ASSERT_TRUE(QTest::qWaitForWindowActive(about));
                     auto* ok = about->findChild<QPushButton*>(QStringLiteral("ButtonOK"));
                     auto* photo = about->findChild<QPushButton*>(QStringLiteral("ButtonPhoto"));
                     ASSERT_EQ(QApplication::focusWidget(), ok);
                     QTest::keyClick(ok, Qt::Key_Tab);
                     ASSERT_EQ(QApplication::focusWidget(), photo);
                     WhenModal shown([](QWidget* w) { return w->windowTitle() == QStringLiteral("Мое фото!"); },
                                     [&photo_opened](QWidget* window) {
                                       photo_opened = true;
                                       window->close();
                                     });
                     QTest::keyClick(photo, Qt::Key_Return);
                     about_open_after_photo = about->isVisible();
                     // Giving the focus back to the dialog below is the window manager's part.
                     about->activateWindow();
                     EXPECT_TRUE(QTest::qWaitForWindowActive(about));
                     ok->setFocus();
                     QTest::keyClick(ok, Qt::Key_Return);
                   });
  ShowAbout(QStringLiteral("03.08.2014"), QStringLiteral("13.12.2016"), QStringLiteral("1.6"));
  EXPECT_TRUE(inside.Acted());
  EXPECT_TRUE(photo_opened);
  EXPECT_TRUE(about_open_after_photo);
}

TEST(MyPhotoKeys, EscClosesThePhoto) {
  WhenModal inside([](QWidget* w) { return w->windowTitle() == QStringLiteral("Мое фото!"); },
                   [](QWidget* window) {
                     EXPECT_TRUE(QTest::qWaitForWindowActive(window));
                     QTest::keyClick(window, Qt::Key_Escape);
                     QApplication::processEvents();
                     EXPECT_FALSE(window->isVisible());
                   });
  ShowAuthorPhoto();
  EXPECT_TRUE(inside.Acted());
}

// A control that only its caption names on screen is a blank to a screen
// reader; the separators too are announced, so they must say what they are.
TEST_F(ScreenReader, EveryControlOfTheMainWindowHasASpokenName) {
  QStringList unnamed;
  for (QWidget* control : Window().findChildren<QWidget*>()) {
    if (!control->isVisible() || control->objectName().isEmpty()) continue;
    QAccessibleInterface* a = Accessible(control);
    if (a == nullptr) continue;
    const QAccessible::Role role = a->role();
    const bool speaks = role == QAccessible::EditableText || role == QAccessible::ComboBox ||
                        role == QAccessible::PushButton || role == QAccessible::RadioButton ||
                        role == QAccessible::Table || role == QAccessible::Grouping || role == QAccessible::Graphic;
    if (speaks && a->text(QAccessible::Name).trimmed().isEmpty()) unnamed << control->objectName();
  }
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
}

// The account window for all accounts opens on its count, so the count is
// the first thing heard; the check figures of the final sheet follow the
// sheet in the Tab order, each heard once with its caption.
TEST_F(ScreenReader, TheCountIsHeardFirstAndEachCheckFigureWithItsCaption) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  ASSERT_TRUE(Activate(accounts_window));
  EXPECT_EQ(QApplication::focusWidget(), accounts_window->CountLabel());
  EXPECT_EQ(Accessible(accounts_window->CountLabel())->text(QAccessible::Name),
            QStringLiteral("Количество открытых счетов: 18"));

  Click(accounts_window->SheetButton());
  ASSERT_TRUE(Activate(account_sheet));
  account_sheet->Grid()->setFocus();
  QStringList heard;
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    heard << Accessible(QApplication::focusWidget())->text(QAccessible::Name);
  }
  // The verdict last; its button waits for findings to show.
  EXPECT_EQ(heard, (QStringList{QStringLiteral("Общая сумма баланса (табл. 1): СБ     = 1300000,00"),
                                QStringLiteral("Итоговая сумма сальдо начальное (табл. ОСВ): СБ/2 = 650000,00"),
                                QStringLiteral("Общая сумма хозяйственных операций (табл. 3): 652000,00"),
                                QStringLiteral("Ведомость сходится"),
                                QStringLiteral("Оборотно-сальдовая ведомость по счетам")}));
  // A caption is said with its figure, not again on its own.
  for (int i = 0; i < 3; ++i) {
    QAccessibleInterface* caption = Accessible(account_sheet->CheckCaption(i));
    EXPECT_TRUE(caption->state().invisible);
    EXPECT_TRUE(caption->text(QAccessible::Name).isEmpty());
  }
}

TEST_F(ScreenReader, TheMainWindowsFieldsAndGroupsAreNamedWithoutTheirPadding) {
  QAccessibleInterface* selector = Accessible(BalanceNameChoice()->lineEdit());
  EXPECT_EQ(selector->text(QAccessible::Name), QStringLiteral("Наименование статьи"));
  QAccessibleInterface* group = Accessible(BalanceSideChoice());
  EXPECT_EQ(group->role(), QAccessible::Grouping);
  EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("Операция"));
  EXPECT_EQ(Accessible(BalanceFieldsLabel())->text(QAccessible::Name), QStringLiteral("Счет: Сумма, руб.:"));
  EXPECT_EQ(Accessible(objects_window->AccountChoice()->lineEdit())->text(QAccessible::Name), QStringLiteral("Счет"));
  // An empty cell of a table is heard as empty.
  AddBalance(QStringLiteral("51"), 0, QString());
  const QModelIndex sum = Grid(Table::kBalance)->model()->index(0, balance_col::kSum);
  EXPECT_EQ(sum.data(Qt::AccessibleTextRole).toString(), QStringLiteral("пусто"));
  EXPECT_EQ(sum.data(Qt::DisplayRole).toString(), QString());
}

// Every command of the rows says what it did, after the keyboard's place:
// "Добавить" alone was heard, by way of the table read as its row moved.
TEST_F(ScreenReader, EachCommandOfTheRowsSaysWhatItDid) {
  OpenExample();
  ASSERT_TRUE(Activate(&Window()));
  QString before;
  // The next thing said, once the commands' events are done.
  const auto heard = [&] {
    if (!QTest::qWaitFor([&] { return LastAnnouncement(&Window()) != before; }, 3000)) return std::string("(nothing)");
    before = LastAnnouncement(&Window());
    return before.toStdString();
  };
  AddButton(Table::kJournal)->setFocus();
  AddJournal(QStringLiteral("24"), QStringLiteral("Сдано в банк"), QStringLiteral("100"), QStringLiteral("51"),
             QStringLiteral("50"));
  EXPECT_EQ(heard(), "Строка 24 журнала добавлена");
  // The keyboard stays on the button pressed, though the grid showed the row.
  EXPECT_EQ(QApplication::focusWidget(), AddButton(Table::kJournal));
  JournalContentEdit()->setText(QStringLiteral("Сдана выручка в банк"));
  Click(ChangeButton(Table::kJournal));
  EXPECT_EQ(heard(), "Строка 24 журнала изменена");
  Click(ChangeButton(Table::kJournal));
  EXPECT_EQ(heard(), "Строка 24 журнала не изменилась");
  prompts.dialog_answers = {1};
  Click(RemoveButton(Table::kJournal));
  EXPECT_EQ(heard(), "Строка 24 журнала удалена");
  Window().Undo();
  EXPECT_EQ(heard(), "Отменено: удаление строки журнала");
  Window().Redo();
  EXPECT_EQ(heard(), "Повторено: удаление строки журнала");
  ClickRow(Grid(Table::kBalance), 2);
  BalanceSumEdit()->setText(QStringLiteral("50000,01"));
  Click(ChangeButton(Table::kBalance));
  EXPECT_EQ(heard(), "Строка 2 баланса изменена");
  AddRemainder(QStringLiteral("62"), QStringLiteral("ООО \"Новый\""), QStringLiteral("100"), QString());
  EXPECT_EQ(heard(), "Строка 6 остатков добавлена");
}

struct FilledCase {
  const char* name;
  const char* typed;
  const char* said;
};

class BalanceInputHeard : public ScreenReader, public ::testing::WithParamInterface<FilledCase> {};

// Typing an account fills its name and side where the eye sees them; the ear
// hears them once the typing pauses, for the last key only.
TEST_P(BalanceInputHeard, WhatTheAccountFilledIn) {
  ASSERT_TRUE(Activate(&Window()));
  BalanceAccountEdit()->setFocus();
  Type(BalanceAccountEdit(), QString::fromUtf8(GetParam().typed));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !LastAnnouncement(&Window()).isEmpty(); }, 3000));
  EXPECT_EQ(LastAnnouncement(&Window()).toStdString(), GetParam().said);
}

INSTANTIATE_TEST_SUITE_P(Cases, BalanceInputHeard,
                         ::testing::Values(FilledCase{"NameAndSide", "51", "Расчетные счета, Дебет"},
                                           FilledCase{"CreditSide", "60",
                                                      "Расчеты с поставщиками и подрядчиками, Кредит"},
                                           FilledCase{"NoSideOfItsOwn", "79", "Внутрихозяйственные расчеты"},
                                           FilledCase{"NamedByItsNumber", "06", "06"}),
                         test_support::CaseName());

TEST_F(ScreenReader, AChosenNameSaysTheAccountAndSideItFilledIn) {
  ASSERT_TRUE(Activate(&Window()));
  BalanceNameChoice()->setEditText(QStringLiteral("Уставный капитал"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return !LastAnnouncement(&Window()).isEmpty(); }, 3000));
  EXPECT_EQ(LastAnnouncement(&Window()), QStringLiteral("Счет 80, Кредит"));
  EXPECT_EQ(BalanceAccountEdit()->text(), QStringLiteral("80"));
  // A row shown in the fields fills them too, and is no typing to answer.
  OpenExample();
  ClickRow(Grid(Table::kBalance), 3);
  Pump(std::chrono::milliseconds(1000));
  EXPECT_EQ(LastAnnouncement(&Window()), QStringLiteral("Счет 80, Кредит"));
}

// Every dialog of the road, one after another, answered as a student does,
// with the window manager giving the keyboard back as each goes: after
// each, Qt has the main window active again (its tooltips show, a screen
// reader hears Tab) with the keyboard on the control it left. A file dialog
// closed by Enter in the name left its list of completions open behind it,
// and Qt then passed over the main window's activation for good.
TEST_F(ScreenReader, AfterEveryDialogOfTheRoadTheMainWindowIsActiveWithTheKeyboardBack) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString document = dir.filePath(QStringLiteral("урок.осв")), key = dir.filePath(QStringLiteral("ответ.осв"));
  ASSERT_TRUE(QFile::copy(ExamplePath(), document));
  ASSERT_TRUE(QFile::copy(ExamplePath(), key));
  // The name saved as only begins another document's, so that completions are offered for it.
  ASSERT_TRUE(QFile::copy(ExamplePath(), dir.filePath(QStringLiteral("копия-старая.осв"))));
  const WindowManager window_manager;
  const struct RealDialogs {
    Prompts* scripted = SetPrompts(nullptr);
    ~RealDialogs() { SetPrompts(scripted); }
  } real_dialogs;
  ASSERT_TRUE(Activate(&Window()));

  struct Step {
    const char* name;
    std::function<void()> command;
    std::vector<std::function<void(QWidget*)>> answers;  // the dialogs it opens, in order
  };
  const auto typed = [](const QString& path) {
    return [path](QWidget* dialog) { dialog_test::TypeTheNameWithItsCompletionsOpen(dialog, path); };
  };
  const auto pressed = [](const char* caption) {
    return [caption](QWidget* dialog) { dialog_test::Click(dialog, QString::fromUtf8(caption)); };
  };
  const Step road[] = {
      {"open", [&] { OpenAction()->trigger(); }, {typed(document)}},
      {"the question before a deletion", [&] { RemoveButton(Table::kJournal)->click(); }, {pressed("Да")}},
      {"the question about the changes, then open",
       [&] { OpenAction()->trigger(); },
       {pressed("Нет"), typed(document)}},
      {"save as", [&] { SaveAsAction()->trigger(); }, {typed(dir.filePath(QStringLiteral("копия")))}},
      {"the check against a key", [&] { CheckKeyAction()->trigger(); }, {typed(key)}},
      {"about", [&] { AboutAction()->trigger(); }, {pressed("OK")}},
  };
  QWidget* const control = OpenAccountsButton();
  for (const Step& step : road) {
    SCOPED_TRACE(step.name);
    control->setFocus();
    std::vector<std::unique_ptr<WhenModal>> dialogs;
    std::size_t next = 0;
    for (const auto& answer : step.answers)
      dialogs.push_back(std::make_unique<WhenModal>([&next, i = dialogs.size()](QWidget*) { return next == i; },
                                                    [&, answer](QWidget* dialog) {
                                                      ++next;
                                                      answer(dialog);
                                                    }));
    step.command();
    for (const auto& dialog : dialogs) EXPECT_TRUE(dialog->Acted());
    // At once, before the program says anything of its own.
    EXPECT_EQ(QApplication::activeWindow(), &Window());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == control; }, 3000))
        << "the keyboard is on "
        << (QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "nothing");
    EXPECT_TRUE(Window().isActiveWindow());
  }
  EXPECT_EQ(Window().DocumentFileName(), dir.filePath(QStringLiteral("копия.осв")));
}

}  // namespace
}  // namespace osv::ui::test
