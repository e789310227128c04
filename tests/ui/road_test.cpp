// The road the program exists for, through the real windows: "Открыть счета",
// the T-accounts, the sheets and the check panel.
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "tests/case_name.h"
#include "tests/ui/road_fixture.h"

namespace osv::ui::test {
namespace {

using test_support::PrintTo;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

TEST_F(RoadTest, WithTable2TheRoadGoesThroughTheObjectsToTheFinalSheet) {
  OpenExample();
  Click(Button(10));
  ASSERT_TRUE(form3->isVisible());
  EXPECT_FALSE(form4->isVisible());
  EXPECT_EQ(form3->ComboBox1->currentText(), QStringLiteral("60"));
  EXPECT_EQ(form3->ComboBox1->count(), 2);
  EXPECT_EQ(form3->Label1->text(), QStringLiteral("Количество открытых счетов: 3"));
  EXPECT_THAT(Headers(*form3), ElementsAre(QStringLiteral("ООО \"Лесторг\""), QStringLiteral("АО \"Металлснаб\""),
                                           QStringLiteral("ИП Смирнов А. В.")));

  Click(form3->Button1);
  ASSERT_TRUE(form3_1->isVisible());
  const Rows objects = GridRows(*form3_1);
  ASSERT_EQ(objects.size(), 5u);
  EXPECT_EQ(objects[0][0], "Наименование объекта");
  EXPECT_THAT(objects[2], ElementsAre("АО \"Металлснаб\"", "", "15000,00", "", "21600,00", "", "36600,00"));
  EXPECT_THAT(objects[4], ElementsAre("Итог", "", "47000,00", "32000,00", "21600,00", "", "36600,00"));

  Click(form3_1->Button10);
  ASSERT_TRUE(form4->isVisible());
  EXPECT_EQ(form4->Label1->text(), QStringLiteral("Количество открытых счетов: 18"));
  EXPECT_EQ(form4->Diagrams().size(), 18u);

  Click(form4->Button1);
  ASSERT_TRUE(form4_1->isVisible());
  const Rows sheet = GridRows(*form4_1);
  ASSERT_EQ(sheet.size(), 20u);
  EXPECT_THAT(sheet.back(),
              ElementsAre("Итог", "650000,00", "650000,00", "652000,00", "652000,00", "668600,00", "668600,00"));
  EXPECT_EQ(form4_1->Label4->text(), QStringLiteral("СБ     = 1300000,00"));
  EXPECT_EQ(form4_1->Label6->text(), QStringLiteral("СБ/2 = 650000,00"));
  EXPECT_EQ(form4_1->Label8->text(), QStringLiteral("652000,00"));
  EXPECT_EQ(form4_1->Label2->text(), QStringLiteral("Проверка:"));
  EXPECT_TRUE(form4_1->Label2->font().bold());
  for (QLabel* figure : {form4_1->Label4, form4_1->Label6, form4_1->Label8})
    EXPECT_EQ(figure->palette().color(QPalette::WindowText), QColor(Qt::blue));
  // Every window of the road stays open beside the main window.
  for (QWidget* window : {static_cast<QWidget*>(&w()), static_cast<QWidget*>(form3.get()),
                          static_cast<QWidget*>(form3_1.get()), static_cast<QWidget*>(form4.get())})
    EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(prompts.log.size() == 1 && prompts.log[0].kind == Prompt::Open);
}

TEST_F(RoadTest, WithoutTable2OpenTheAccountsGoesStraightToAllAccounts) {
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("1000"));
  AddJournal(QStringLiteral("1"), QStringLiteral("Касса"), QStringLiteral("200"), QStringLiteral("50"),
             QStringLiteral("51"));
  AddJournal(QStringLiteral("2"), QStringLiteral("Зарплата"), QStringLiteral("150"), QStringLiteral("70"),
             QStringLiteral("50"));
  Click(Button(10));
  EXPECT_FALSE(form3->isVisible());
  ASSERT_TRUE(form4->isVisible());
  EXPECT_EQ(form4->Label1->text(), QStringLiteral("Количество открытых счетов: 3"));
  EXPECT_THAT(Headers(*form4), ElementsAre(QStringLiteral("51"), QStringLiteral("50"), QStringLiteral("70")));
  EXPECT_EQ(Described(DiagramOf(*form4, QStringLiteral("50"))),
            QStringLiteral("Дебет: операция 1, 200,00; оборот по дебету 200,00; сальдо конечное 50,00. "
                           "Кредит: операция 2, 150,00; оборот по кредиту 150,00."));

  // Closed and shown again, the diagrams are built anew from the tables.
  Close(form4.get());
  EXPECT_TRUE(form4->Diagrams().empty());
  AddJournal(QStringLiteral("3"), QStringLiteral("Материалы"), QStringLiteral("10"), QStringLiteral("10"),
             QStringLiteral("60"));
  Click(Button(10));
  EXPECT_EQ(form4->Label1->text(), QStringLiteral("Количество открытых счетов: 5"));
  EXPECT_THAT(Headers(*form4), ElementsAre(QStringLiteral("51"), QStringLiteral("50"), QStringLiteral("70"),
                                           QStringLiteral("10"), QStringLiteral("60")));
}

TEST_F(RoadTest, AskingForAVisibleWindowChangesNothing) {
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("1000"));
  Click(Button(10));
  Click(form4->Button1);
  const Rows first = GridRows(*form4_1);
  AddBalance(QStringLiteral("01"), 0, QStringLiteral("500"));
  Click(Button(10));
  Click(form4->Button1);
  EXPECT_EQ(form4->Label1->text(), QStringLiteral("Количество открытых счетов: 1"));
  EXPECT_EQ(GridRows(*form4_1), first);
  EXPECT_EQ(form4_1->Label4->text(), QStringLiteral("СБ     = 1000,00"));

  // Shown anew, both read the tables as they are now.
  Close(form4_1.get());
  Close(form4.get());
  Click(Button(10));
  Click(form4->Button1);
  EXPECT_EQ(GridRows(*form4_1).size(), 4u);
  EXPECT_EQ(form4_1->Label4->text(), QStringLiteral("СБ     = 1500,00"));
}

TEST_F(RoadTest, ClosingTheSheetOfAccountsKeepsTheAccountSetForIt) {
  AddBalance(QStringLiteral("51"), 0, QStringLiteral("1000"));
  Click(Button(10));
  Close(form4.get());
  // The figures stay with the closed account window; the sheet reads them.
  Click(form3_1->Button10);
  Close(form4.get());
  form4_1->Open();
  QApplication::processEvents();
  EXPECT_THAT(GridRows(*form4_1)[1], ElementsAre("51", "1000,00", "", "", "", "1000,00", ""));
}

// Two objects of 60, one owing and one owed: the account shows both
// balances while the objects window is open, the net balance after.
class ExpandedBalances : public RoadTest {
 protected:
  void SetUp() override {
    RoadTest::SetUp();
    AddRemainder(QStringLiteral("60"), QStringLiteral("Поставщик А"), QString(), QStringLiteral("5000"));
    AddRemainder(QStringLiteral("60"), QStringLiteral("Поставщик Б"), QStringLiteral("1000"), QString());
    AddBalance(QStringLiteral("51"), 0, QStringLiteral("4000"));
  }
  const AccountFigures& Account60() {
    const AccountSet& set = form4->Accounts();
    for (std::size_t i = 0; i < set.OpenedAccounts.size(); ++i)
      if (set.OpenedAccounts[i] == "60") return set.Figures[i];
    ADD_FAILURE() << "account 60 not opened";
    static const AccountFigures none;
    return none;
  }
};

TEST_F(ExpandedBalances, WhileTheObjectsWindowIsOpenAndPlainAfterItClosed) {
  Click(Button(10));
  Click(form3->Button1);
  Click(form3_1->Button10);
  EXPECT_EQ(Account60().Debit.Closing, 1000);
  EXPECT_EQ(Account60().Credit.Closing, 5000);
  const QString expanded = Described(DiagramOf(*form4, QStringLiteral("60")));
  EXPECT_THAT(expanded.toStdString(), HasSubstr("сальдо конечное 1000,00"));
  EXPECT_THAT(expanded.toStdString(), HasSubstr("сальдо конечное 5000,00"));

  Close(form4.get());
  Close(form3.get());
  EXPECT_TRUE(form3->Objects().ObjectAccounts.empty());
  Click(form3_1->Button10);
  EXPECT_EQ(Account60().Debit.Closing, -4000);
  EXPECT_EQ(Account60().Credit.Closing, 4000);
  const QString plain = Described(DiagramOf(*form4, QStringLiteral("60")));
  EXPECT_THAT(plain.toStdString(), HasSubstr("сальдо конечное 4000,00"));
  EXPECT_THAT(plain.toStdString(), Not(HasSubstr("сальдо конечное 1000,00")));
}

TEST_F(RoadTest, AnotherAccountChosenReplacesTheDiagrams) {
  OpenExample();
  Click(Button(10));
  ASSERT_EQ(form3->Diagrams().size(), 3u);
  form3->ComboBox1->setCurrentIndex(1);
  emit form3->ComboBox1->activated(1);
  EXPECT_EQ(form3->Label1->text(), QStringLiteral("Количество открытых счетов: 2"));
  EXPECT_THAT(Headers(*form3), ElementsAre(QStringLiteral("ООО \"Мебель-Сервис\""), QStringLiteral("ЗАО \"Уют\"")));
  EXPECT_EQ(Described(form3->Diagrams()[1]),
            QStringLiteral("Дебет: сальдо начальное 25000,00; операция 13, 96000,00; оборот по дебету 96000,00; "
                           "сальдо конечное 61000,00. Кредит: операция 16, 60000,00; оборот по кредиту 60000,00."));
  // The sheet of objects shows the account chosen when it was opened.
  Click(form3->Button1);
  EXPECT_EQ(GridRows(*form3_1).size(), 4u);
  EXPECT_EQ(GridRows(*form3_1)[2][0], "ЗАО \"Уют\"");
}

struct TypedCase {
  const char* name;
  const char* typed;
  int count;
};

class TypedAccount : public RoadTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedAccount, ChoosesOnlyAWholeEntry) {
  OpenExample();
  Click(Button(10));
  form3->ComboBox1->setEditText(QString::fromUtf8(GetParam().typed));
  EXPECT_EQ(form3->Label1->text(), QStringLiteral("Количество открытых счетов: %1").arg(GetParam().count));
  EXPECT_EQ(static_cast<int>(form3->Diagrams().size()), GetParam().count);
  Click(form3->Button1);
  EXPECT_EQ(static_cast<int>(GridRows(*form3_1).size()), GetParam().count + 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypedAccount,
                         ::testing::Values(TypedCase{"other_entry", "62", 2}, TypedCase{"no_entry", "61", 0},
                                           TypedCase{"part_of_an_entry", "6", 0}, TypedCase{"empty", "", 0},
                                           TypedCase{"same_number_other_text", "060", 0}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RoadTest, ATable2WithoutAccountsShowsNoObjects) {
  const int row = doc().remainders.AppendRow();
  doc().remainders.SetCell(remainders_col::kObject, row, "без счета");
  Click(Button(10));
  ASSERT_TRUE(form3->isVisible());
  EXPECT_EQ(form3->ComboBox1->count(), 0);
  EXPECT_EQ(form3->Label1->text(), QStringLiteral("Количество открытых счетов: 0"));
  EXPECT_TRUE(form3->Diagrams().empty());
  Click(form3->Button1);
  EXPECT_THAT(GridRows(*form3_1), ElementsAre(::testing::_, ElementsAre("Итог", "", "", "", "", "", "")));
}

TEST_F(RoadTest, TheDiagramsStandInRowsAsSoonAsTheyAreBuilt) {
  for (const char* account : {"01", "02", "10", "20", "26", "43", "50", "51", "60"})
    AddBalance(QString::fromLatin1(account), 0, QStringLiteral("100"));
  Click(Button(10));
  ASSERT_EQ(form4->Diagrams().size(), 9u);
  const int top = form4->Label1->geometry().bottom() + 1 + 8;
  std::vector<QPoint> places;
  for (const TAccountDiagram* d : form4->Diagrams()) places.push_back(d->pos());
  EXPECT_THAT(places,
              ElementsAre(QPoint(8, top), QPoint(228, top), QPoint(448, top), QPoint(668, top), QPoint(8, top + 93),
                          QPoint(228, top + 93), QPoint(448, top + 93), QPoint(668, top + 93), QPoint(8, top + 186)));
  EXPECT_EQ(form4->Button1->y(), top + 279);
  EXPECT_EQ(form4->Button1->geometry().right() + 1 + 8, form4->width());

  form4->resize(700, form4->height());
  QApplication::processEvents();
  EXPECT_EQ(form4->Diagrams()[3]->pos(), QPoint(8, top + 93));
  // Contents taller than the window scroll.
  EXPECT_GT(form4->Contents()->height(), form4->ScrollArea()->viewport()->height());
}

// Diagrams built anew for each showing are seen from the top, with the count
// above them, wherever the view was left when the window closed.
TEST_F(RoadTest, AWindowOpenedAgainShowsItsDiagramsFromTheTop) {
  for (int account = 1; account <= 40; ++account)
    AddBalance(QStringLiteral("%1").arg(account, 2, 10, QLatin1Char('0')), 0, QStringLiteral("100"));
  Click(Button(10));
  QScrollBar* bar = form4->ScrollArea()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 0);
  bar->setValue(bar->maximum());
  form4->close();
  QApplication::processEvents();
  Click(Button(10));
  EXPECT_EQ(bar->value(), 0);
}

TEST_F(RoadTest, ControlsCarryTheirNamesAndTheWindowsTheirCaptions) {
  EXPECT_EQ(form3->windowTitle(), QStringLiteral("Оборотно-сальдовая ведомость: открытие счетов"));
  EXPECT_EQ(form4->windowTitle(), QStringLiteral("Оборотно-сальдовая ведомость: открытие счетов"));
  EXPECT_EQ(form3_1->windowTitle(), QStringLiteral("Оборотно-сальдовая ведомость к некоторым счетам"));
  EXPECT_EQ(form4_1->windowTitle(), QStringLiteral("Оборотно-сальдовая ведомость"));
  EXPECT_EQ(form3->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
            QStringLiteral("Оборотно-сальдовая ведомость к счету"));
  EXPECT_NE(form3->findChild<QComboBox*>(QStringLiteral("ComboBox1")), nullptr);
  for (QWidget* window : {static_cast<QWidget*>(form3.get()), static_cast<QWidget*>(form4.get())}) {
    auto* button = window->findChild<QPushButton*>(QStringLiteral("Button1"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Составить таблицу ОСВ"));
    EXPECT_TRUE(button->font().bold());
    EXPECT_NE(window->findChild<QLabel*>(QStringLiteral("Label1")), nullptr);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  }
  EXPECT_EQ(form3_1->findChild<QPushButton*>(QStringLiteral("Button10"))->text(), QStringLiteral("Открыть счета"));
  EXPECT_EQ(form4_1->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
            QStringLiteral("Сальдо начальное") + QString(24, u' ') + QStringLiteral("Обороты") + QString(25, u' ') +
                QStringLiteral("Сальдо конечное"));
  EXPECT_EQ(form3_1->Label1->text(), QStringLiteral("Сальдо начальное") + QString(24, u' ') +
                                         QStringLiteral("Обороты") + QString(26, u' ') +
                                         QStringLiteral("Сальдо конечное"));
  for (const SheetWindow* window :
       {static_cast<SheetWindow*>(form3_1.get()), static_cast<SheetWindow*>(form4_1.get())}) {
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(window->StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
  }
  EXPECT_EQ(form4_1->size(), QSize(497, 451));
  EXPECT_EQ(form3_1->size(), QSize(599, 409));
}

// Each heading stands centred over its two columns, in whatever font.
TEST_F(RoadTest, GroupHeadingsStandOverTheirColumnPairs) {
  for (SheetWindow* window : {static_cast<SheetWindow*>(form3_1.get()), static_cast<SheetWindow*>(form4_1.get())}) {
    window->Open();
    QApplication::processEvents();
    const QHeaderView* columns = window->StringGrid1->horizontalHeader();
    const std::vector<int> lefts = window->Label1->HeadingLefts();
    ASSERT_EQ(lefts.size(), 3u);
    const QStringList texts = {QStringLiteral("Сальдо начальное"), QStringLiteral("Обороты"),
                               QStringLiteral("Сальдо конечное")};
    for (int j = 0; j < 3; ++j) {
      const int a = 2 * j + 1;
      const QPoint pair_left = columns->viewport()->mapTo(window, QPoint(columns->sectionViewportPosition(a), 0));
      const int pair_centre = pair_left.x() + (columns->sectionSize(a) + columns->sectionSize(a + 1)) / 2;
      const int text_centre = window->Label1->x() + lefts[static_cast<std::size_t>(j)] +
                              QFontMetrics(window->Label1->font()).horizontalAdvance(texts[j]) / 2;
      EXPECT_NEAR(text_centre, pair_centre, 1) << "heading " << j;
    }
  }
}

}  // namespace
}  // namespace osv::ui::test
