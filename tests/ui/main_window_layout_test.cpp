// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's frame, fonts and grids: what a user sees before touching
// anything.

#include <QAction>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QTest>

#include "tests/case_name.h"
#include "tests/ui/main_window_fixture.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui::test {
namespace {

using test_support::PrintTo;

// Measures the window in pixels and compares its menus, tab order, columns, labels and fonts with
// fixed expectations. Labels that head several fields hold one text with runs of blanks in it, so
// PartLeft and PartRight compute where a part lies from the label's font, and ColumnLeft does the
// same for a grid's column; all three give client coordinates that can be compared directly.
// GridLook and LabelAlignment repeat a check for each case on a fresh window, while LetterSpacing
// and BlankParts test the layout functions without one. The measured widths depend on the fonts in
// use, which is why many checks allow a few pixels.
TEST_F(MainWindowTest, ClientAreaIsFixedAndCannotBeMaximised) {
  EXPECT_EQ(Window().centralWidget()->size(), QSize(823, 542));
  EXPECT_EQ(Window().minimumSize(), Window().maximumSize());
  EXPECT_FALSE(Window().windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(Window().windowFlags() & Qt::WindowMinimizeButtonHint);
  // The client area starts below the menu.
  EXPECT_EQ(Window().centralWidget()->y(), Window().menuBar()->height());
}

// The menu as the keyboard reaches it: a mnemonic in every text, and the
// standard keys beside the items they press.
TEST_F(MainWindowTest, MenuHasTheCommandsWithTheirMnemonicsAndKeys) {
  // A top menu's text is followed by those of its items. A separator adds "-" to the texts but
  // nothing to the keys, and an item without a shortcut adds an empty string, so the 11 keys match
  // the 11 real items in order.
  QStringList seen, keys;
  for (QAction* top : Window().menuBar()->actions()) {
    seen << top->text();
    for (QAction* item : top->menu()->actions()) {
      seen << (item->isSeparator() ? QStringLiteral("-") : item->text());
      if (!item->isSeparator()) {
        QStringList all;
        // The portable form reads "Ctrl+S" on any platform; the native form would vary with the
        // system.
        for (const QKeySequence& key : item->shortcuts()) all << key.toString(QKeySequence::PortableText);
        keys << all.join(QLatin1Char(' '));
      }
    }
  }
  EXPECT_EQ(seen, (QStringList{"&Файл", "&Создать", "&Открыть...", "С&охранить", "Сохранить &как...", "-",
                               "Све&рить с ответом...", "Снять св&ерку", "-", "В&ыход", "&Правка", "&Отменить",
                               "&Повторить", "Про&верка", "&Почему не сходится?", "&Справка", "&О программе..."}));
  EXPECT_EQ(keys, (QStringList{"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+Shift+S", "", "", "Ctrl+Q", "Ctrl+Z",
                               "Ctrl+Y Ctrl+Shift+Z", "", ""}));
}

TEST_F(MainWindowTest, TabOrderRunsThroughTheControlsInTheirPlaces) {
  // The order is the three grids, then the fields and buttons of the balance, the remainders and
  // the journal, and last the accounts button. The side choice counts as two stops, one for each
  // radio button.
  const std::vector<QWidget*> expected = {Grid(Table::kBalance),
                                          Grid(Table::kJournal),
                                          Grid(Table::kRemainders),
                                          BalanceNameChoice(),
                                          BalanceAccountEdit(),
                                          BalanceSideChoice()->Item(0),
                                          BalanceSideChoice()->Item(1),
                                          BalanceSumEdit(),
                                          AddButton(Table::kBalance),
                                          ChangeButton(Table::kBalance),
                                          RemoveButton(Table::kBalance),
                                          RemaindersAccountEdit(),
                                          RemaindersObjectEdit(),
                                          RemaindersDebitEdit(),
                                          RemaindersCreditEdit(),
                                          AddButton(Table::kRemainders),
                                          ChangeButton(Table::kRemainders),
                                          RemoveButton(Table::kRemainders),
                                          JournalNumberEdit(),
                                          JournalContentEdit(),
                                          JournalAmountEdit(),
                                          JournalDebitEdit(),
                                          JournalCreditEdit(),
                                          AddButton(Table::kJournal),
                                          ChangeButton(Table::kJournal),
                                          RemoveButton(Table::kJournal),
                                          OpenAccountsButton()};
  std::vector<QWidget*> chain;
  // Qt's focus chain is a ring of all the window's widgets, so the walk may start anywhere and
  // ends when it meets its start again. The condition stands after the step because start and end
  // are the same widget.
  QWidget* at = Grid(Table::kBalance);
  do {
    // The selector's own text field belongs to the selector.
    if ((at->focusPolicy() & Qt::TabFocus) && !qobject_cast<QComboBox*>(at->parentWidget())) chain.push_back(at);
    at = at->nextInFocusChain();
  } while (at != Grid(Table::kBalance) && chain.size() < 2 * expected.size());
  // The chain is cut to the 27 expected stops, so the comparison covers the walk up to the
  // accounts button. The loop's limit of twice that number ends the walk even if the chain never
  // comes back to the grid.
  chain.resize(std::min(chain.size(), expected.size()));
  EXPECT_EQ(chain, expected);
}

struct GridCase {
  const char* name;
  Table table;
  // Pixels from left to right; the last one is a least width, not an exact one.
  std::vector<int> widths;
  QStringList headers;
};

class GridLook : public MainWindowTest, public ::testing::WithParamInterface<GridCase> {};

// For the balance, columns 0 to 2 must measure exactly 55, 30 and 150, while the last must be
// wider than its own 65 because it also fills what is left of the viewport.
TEST_P(GridLook, HasTheHeaderRowAndColumnWidths) {
  const GridCase& c = GetParam();
  DocumentGrid* grid = Grid(c.table);
  QStringList headers;
  const int last = grid->model()->columnCount() - 1;
  int width = 0;
  for (int col = 0; col <= last; ++col) {
    headers << grid->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
    width += grid->horizontalHeader()->sectionSize(col);
    if (col < last) {
      EXPECT_EQ(grid->horizontalHeader()->sectionSize(col), c.widths[static_cast<std::size_t>(col)]) << col;
    }
  }
  EXPECT_EQ(headers, c.headers);
  // The last column takes the width the others leave free, no less than its own.
  EXPECT_GT(grid->horizontalHeader()->sectionSize(last), c.widths.back());
  // The sum equals the viewport's width, so there is neither a gap on the right nor a need to
  // scroll sideways.
  EXPECT_EQ(width, grid->viewport()->width());
  EXPECT_EQ(grid->horizontalHeader()->height(), 16);
  EXPECT_EQ(grid->verticalHeader()->defaultSectionSize(), 16);
  EXPECT_TRUE(grid->showGrid());
  // A cell can't be edited in place: rows change through the fields and buttons of their table.
  EXPECT_EQ(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridLook,
    ::testing::Values(
        GridCase{
            "Balance", Table::kBalance, {55, 30, 150, 65}, {"Операция", "Счет", "Наименование статьи", "Сумма, руб."}},
        GridCase{
            "Remainders", Table::kRemainders, {30, 194, 40, 40}, {"Счет", "Наименование объектов", "Дебет", "Кредит"}},
        GridCase{"Journal",
                 Table::kJournal,
                 {24, 200, 70, 70, 40, 40},
                 {"№", "Содержание операции", "частная, руб.", "общая, руб.", "дебет", "кредит"}}),
    test_support::CaseName());

// A column too narrow for its sums is widened with the mouse, as in any
// table; the last one still reaches the grid's right edge, and a cell shows
// as much of its text as its wider column holds.
TEST_F(MainWindowTest, TheUserWidensAColumnByItsEdgeAndTheLastTakesTheFreeWidth) {
  // 300 letters are far too long for the column before and after it is widened, so the length of
  // the text the model returns shows how much fits.
  const std::string name(300, 'x');
  AddRemainder(QStringLiteral("60"), QString::fromStdString(name), QString(), QStringLiteral("18400"));
  DocumentGrid* grid = Grid(Table::kRemainders);
  QHeaderView* columns = grid->horizontalHeader();
  const auto drag = [columns](int column, int by) {
    // Grabs the last pixel of the section, where the header takes a press as a resize, at half the
    // header's height of 16. Unscrolled, column 2 starts at 30 + 194 = 224 and is 40 wide, so the
    // press lands on 263.
    const QPoint edge(columns->sectionViewportPosition(column) + columns->sectionSize(column) - 1, 8);
    QTest::mousePress(columns->viewport(), Qt::LeftButton, {}, edge);
    QTest::mouseMove(columns->viewport(), edge + QPoint(by, 0));
    QTest::mouseRelease(columns->viewport(), Qt::LeftButton, {}, edge + QPoint(by, 0));
  };
  const auto total = [columns] {
    int sum = 0;
    for (int c = 0; c < columns->count(); ++c) sum += columns->sectionSize(c);
    return sum;
  };
  drag(2, 30);
  EXPECT_EQ(columns->sectionSize(2), 70);
  // The columns need 30 + 194 + 70 + 40 = 334 pixels now. In a wider viewport the last column
  // gives way and the total stays the viewport's width; in a narrower one the columns run past the
  // edge.
  EXPECT_EQ(total(), std::max(grid->viewport()->width(), 30 + 194 + 70 + 40));
  EXPECT_GE(columns->sectionSize(3), 40);
  // The last one too, beyond the grid; the free width it took before stays its least.
  const int last_before = columns->sectionSize(3);
  drag(3, 50);
  EXPECT_EQ(columns->sectionSize(3), last_before + 50);
  // Read while the column is still 194 wide, to compare with the text at 194 + 200 = 394.
  const int shown = grid->model()->index(0, 1).data().toString().size();
  drag(1, 200);
  EXPECT_EQ(columns->sectionSize(1), 394);
  EXPECT_GT(grid->model()->index(0, 1).data().toString().size(), shown);
}

// Where a part of a label starts on screen, in client coordinates.
double PartLeft(const QLabel* label, int part) {
  const QString text = label->text();
  const TextPart p = BlankSeparatedParts(text).at(static_cast<std::size_t>(part));
  // The text before the part is measured with its blanks, since they push the part to the right.
  // In "Счет:  Наименование объектов:   Дебет" part 1 begins at character 7, so the width of the
  // first seven characters is added to the label's left edge.
  return label->x() + QFontMetricsF(label->font()).horizontalAdvance(text.left(p.first));
}
double PartRight(const QLabel* label, int part) {
  const QString text = label->text();
  const TextPart p = BlankSeparatedParts(text).at(static_cast<std::size_t>(part));
  // Measures up to the part's last character, without the blanks after it: for the same text, part
  // 1 ends at 7 + 22 = 29.
  return label->x() + QFontMetricsF(label->font()).horizontalAdvance(text.left(p.first + p.text.size()));
}
// The left edge of a grid column, in client coordinates.
int ColumnLeft(const DocumentGrid* grid, int column) {
  // The viewport's own offset inside the grid counts too, and the column's position already allows
  // for scrolling.
  return grid->x() + grid->viewport()->x() + grid->columnViewportPosition(column);
}

struct AlignmentCase {
  const char* name;
  Control label;
  // Counted from 0 among the parts that runs of blanks separate, not among the words.
  int part;
  Control field;  // the field below the part
};

class LabelAlignment : public MainWindowTest, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(LabelAlignment, PartStandsAboveItsField) {
  const AlignmentCase& c = GetParam();
  // The tolerance works both ways: the part may start up to 5 pixels left or right of the field's
  // edge.
  EXPECT_NEAR(PartLeft(Find<QLabel>(c.label), c.part), Edit(c.field)->x(), 5.0);
}

// Rewording a label or changing its blanks can renumber its parts, and the numbers here then have
// to follow.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelAlignment,
    ::testing::Values(
        AlignmentCase{"BalanceAccount", Control::kBalanceFieldsLabel, 0, Control::kBalanceAccountEdit},
        AlignmentCase{"BalanceSum", Control::kBalanceFieldsLabel, 1, Control::kBalanceSumEdit},
        AlignmentCase{"JournalNumber", Control::kJournalFieldsLabel, 0, Control::kJournalNumberEdit},
        AlignmentCase{"JournalContent", Control::kJournalFieldsLabel, 1, Control::kJournalContentEdit},
        AlignmentCase{"JournalAmount", Control::kJournalFieldsLabel, 2, Control::kJournalAmountEdit},
        AlignmentCase{"JournalDebit", Control::kJournalFieldsLabel, 3, Control::kJournalDebitEdit},
        AlignmentCase{"JournalCredit", Control::kJournalFieldsLabel, 4, Control::kJournalCreditEdit},
        AlignmentCase{"RemaindersAccount", Control::kRemaindersFieldsLabel, 0, Control::kRemaindersAccountEdit},
        AlignmentCase{"RemaindersObject", Control::kRemaindersFieldsLabel, 1, Control::kRemaindersObjectEdit},
        AlignmentCase{"RemaindersDebit", Control::kRemaindersFieldsLabel, 2, Control::kRemaindersDebitEdit},
        AlignmentCase{"RemaindersCredit", Control::kRemaindersFieldsLabel, 3, Control::kRemaindersCreditEdit}),
    test_support::CaseName());

TEST_F(MainWindowTest, TitleOfTablesOneAndThreeStandsAboveBoth) {
  const QLabel* title = TitlesLabel();
  // One label carries the titles of both tables, with the rule between them: part 1 has to end
  // before the rule and part 2 to begin after it.
  EXPECT_LT(PartRight(title, 1), TablesRule()->x());                         // "табл. 1"
  EXPECT_GT(PartLeft(title, 2), TablesRule()->x() + TablesRule()->width());  // "Журнал ..."
  EXPECT_NEAR(PartLeft(title, 2), Grid(Table::kJournal)->x(), 3.0);
  EXPECT_LE(PartRight(title, 3), title->x() + title->width());  // "табл. 3", not clipped
  // The end of the title has to reach at least the last 12 pixels of the journal's width, so it is
  // held to the right as well as to the left.
  EXPECT_GT(PartRight(title, 3), Grid(Table::kJournal)->x() + Grid(Table::kJournal)->width() - 12);
}

TEST_F(MainWindowTest, AmountAndCorrespondenceHeadTheirColumns) {
  const QLabel* heads = CorrespondenceLabel();
  const DocumentGrid* journal = Grid(Table::kJournal);
  // The amount's heading has to stay within columns 2 and 3, the two sums, so its limits are the
  // left edges of columns 2 and 4. The correspondence starts at column 4, above debit and credit.
  EXPECT_GE(PartLeft(heads, 0), ColumnLeft(journal, 2));
  EXPECT_LE(PartRight(heads, 0), ColumnLeft(journal, 4));
  EXPECT_NEAR(PartLeft(heads, 1), ColumnLeft(journal, 4), 5.0);
}

TEST_F(MainWindowTest, LabelsShowTheirWholeText) {
  for (const QLabel* label : {TitlesLabel(), CorrespondenceLabel(), NameLabel(), BalanceFieldsLabel(),
                              JournalFieldsLabel(), RemaindersFieldsLabel()}) {
    const QFontMetricsF metrics(label->font());
    EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width()) << label->text().toStdString();
    EXPECT_LE(metrics.height(), label->height()) << label->text().toStdString();
    // 823 is the width of the client area, so a label that is wide enough for its text still may
    // not run out of the window.
    EXPECT_LE(label->x() + label->width(), 823) << label->text().toStdString();
  }
  // The remainders title takes two lines and ends above its table.
  const QLabel* two_lines = RemaindersTitle();
  // The height of 1000 is only room to wrap in; the width of the label decides where the lines
  // break. The result must be exactly two line spacings, so a font that forces a third line fails
  // here.
  const QRect wrapped = QFontMetrics(two_lines->font())
                            .boundingRect(QRect(0, 0, two_lines->width(), 1000), Qt::TextWordWrap, two_lines->text());
  EXPECT_EQ(wrapped.height(), 2 * QFontMetrics(two_lines->font()).lineSpacing());
  EXPECT_LE(two_lines->y() + wrapped.height(), Grid(Table::kRemainders)->y());
}

TEST_F(MainWindowTest, FontsAreElevenAndBoldThirteenPixels) {
  // Qt gives a pixel size of -1 for a font set in points, so this also requires the fonts to be
  // set in pixels.
  EXPECT_EQ(BalanceAccountEdit()->font().pixelSize(), 11);
  EXPECT_EQ(NameLabel()->font().pixelSize(), 11);
  // The casts give the list one element type, as it mixes labels with a button.
  for (const QWidget* bold : {static_cast<QWidget*>(TitlesLabel()), static_cast<QWidget*>(RemaindersTitle()),
                              static_cast<QWidget*>(OpenAccountsButton())}) {
    EXPECT_EQ(bold->font().pixelSize(), 13);
    EXPECT_TRUE(bold->font().bold());
  }
}

struct FitCase {
  const char* name;
  const char* text;
  int width;
};

class LetterSpacing : public ::testing::TestWithParam<FitCase> {};

TEST_P(LetterSpacing, MakesTheTextAsWideAsItsPlace) {
  QFont font = TitleFont();
  const QString text = QString::fromUtf8(GetParam().text);
  // Absolute spacing adds the same number of pixels after each character and may be negative,
  // which pulls together a text that is too wide. The metrics are made only after this line,
  // because they keep the font they were given.
  font.setLetterSpacing(QFont::AbsoluteSpacing, LetterSpacingToFit(font, text, GetParam().width));
  const double fitted = QFontMetricsF(font).horizontalAdvance(text);
  EXPECT_LE(fitted, GetParam().width);
  // The text may fall short of its place by less than 1.5 pixels but never exceed it: for 300 it
  // has to measure more than 298.5 and at most 300.
  EXPECT_GT(fitted, GetParam().width - 1.5);
}

// The cases cover a text with a run of blanks, a narrow place, and one letter, where the only
// spacing there is follows the letter itself.
INSTANTIATE_TEST_SUITE_P(Cases, LetterSpacing,
                         ::testing::Values(FitCase{"BlankSpacedTitle", "Баланс       табл. 1", 300},
                                           FitCase{"WideTextInANarrowPlace", "Широкий текст", 60},
                                           FitCase{"SingleLetter", "x", 50}),
                         test_support::CaseName());

struct PartsCase {
  const char* name;
  const char* text;
  // Where each part starts, in characters of the QString, and its text.
  std::vector<std::pair<int, const char*>> parts;
};

class BlankParts : public ::testing::TestWithParam<PartsCase> {};

TEST_P(BlankParts, SplitAtRunsOfBlanks) {
  // Both sides are turned into std::string, since comparing the cases' char pointers would compare
  // addresses instead of texts.
  std::vector<std::pair<int, std::string>> got;
  for (const TextPart& p : BlankSeparatedParts(QString::fromUtf8(GetParam().text)))
    got.emplace_back(p.first, p.text.toStdString());
  std::vector<std::pair<int, std::string>> want;
  for (const auto& [first, text] : GetParam().parts) want.emplace_back(first, text);
  EXPECT_EQ(got, want);
}

// A single blank stays inside a part, as in "Наименование объектов:", and two or more separate.
// "Счет:" takes characters 0 to 4 and the blanks 5 and 6, so the next part starts at 7; counted in
// UTF-8 bytes it would be 11. Blanks at the start move the first position, to 2 in the second
// case, those at the end are dropped, and an empty text has no parts at all.
INSTANTIATE_TEST_SUITE_P(Cases, BlankParts,
                         ::testing::Values(PartsCase{"ThreeParts",
                                                     "Счет:  Наименование объектов:   Дебет",
                                                     {{0, "Счет:"}, {7, "Наименование объектов:"}, {32, "Дебет"}}},
                                           PartsCase{"LeadingAndTrailingBlanks", "  а б  ", {{2, "а б"}}},
                                           PartsCase{"Empty", "", {}}),
                         test_support::CaseName());

}  // namespace
}  // namespace osv::ui::test
