// SPDX-License-Identifier: GPL-3.0-or-later
// What a grid shows of a cell: cut to its column, never the cell itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include <QSignalSpy>

#include "toolkit/grids/ui/clipped_cell_tips.h"
#include "workbook/tables.h"
#include "workbook/ui/document_grid.h"
#include "workbook/ui/row_marks.h"
#include "workbook/ui/table_model.h"
#include "workbook/workbook.h"

namespace osv::ui::test {
namespace {

// One input to DisplayText with the text expected back. The cell is UTF-8 bytes while the result
// is UTF-16, so their sizes differ for Cyrillic: 20 letters are 40 bytes but 20 QChars.
struct CutCase {
  // Becomes the suffix of the test's name, so it must be unique in the list and hold only letters,
  // digits and underscores.
  const char* name;
  std::string cell;
  int width;
  QString shown;
};

class DisplayTextCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(DisplayTextCut, ShowsAtMostWhatTheColumnHolds) {
  const CutCase& c = GetParam();
  EXPECT_EQ(DisplayText(c.cell, c.width), c.shown);
}

// The expected lengths follow one character for each pixel of width, with a floor of 16: 41
// letters at width 40 give 40, while 19 characters at width 5 give 16. The limit counts
// characters, not bytes: at width 17 the Cyrillic case keeps 17 letters, which take 34 bytes. The
// final lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayTextCut,
    ::testing::Values(
        CutCase{"ShortTextWhole", "Оплата", 200, QStringLiteral("Оплата")},
        CutCase{"ExactlyTheLimit", std::string(40, 'a'), 40, QString(40, QLatin1Char('a'))},
        CutCase{"LongTextCutToOneCharacterAPixel", std::string(41, 'a'), 40, QString(40, QLatin1Char('a'))},
        // Two bytes a letter: cut between letters, never inside one.
        CutCase{"CyrillicCutBetweenLetters", "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", 17, QString(17, QChar(0x416))},
        CutCase{"NarrowColumnStillShowsAShortText", "0123456789abcdefXYZ", 5, QStringLiteral("0123456789abcdef")},
        CutCase{"EmptyCell", "", 24, QString()}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(DocumentTableModelTest, HugeCellIsShownCutAndKeptWhole) {
  Workbook workbook;
  // 10 << 20 is 10,485,760 bytes, far beyond the 200 characters that the content column may show.
  const std::string huge(10 << 20, 'x');
  const int row = workbook.AddJournalRow({"1", huge, "", "51", "50"});
  const DocumentTable& table = workbook.TableOf(Table::kJournal);
  DocumentTableModel model(workbook, Table::kJournal);
  // The cut depends on the widths given to the model, so they are set before the cell is read.
  model.SetColumnWidths(JournalColumnWidths());
  const QString shown = model.data(model.index(0, journal_col::kContent), Qt::DisplayRole).toString();
  EXPECT_EQ(shown.size(), JournalColumnWidths()[journal_col::kContent]);
  // Reads the table itself, by the row number AddJournalRow returned, to prove that the cut
  // happened only in what the model hands out.
  EXPECT_EQ(table.Cell(journal_col::kContent, row).size(), huge.size());
}

// Marks of one source: each row's, in order.
class Marks final : public RowMarkSource {
 public:
  // The marks must come grouped by row, because only neighbouring repeats are folded into one
  // entry of rows_: rows 2, 3, 3 give 2, 3. Without a subject the object stands for itself, so two
  // instances count as different sources; passing one shared pointer makes them count as the same.
  Marks(std::vector<std::pair<int, RowMark>> marks, const void* subject = nullptr)
      : marks_(std::move(marks)), subject_(subject ? subject : this) {
    for (const auto& [row, mark] : marks_)
      if (rows_.empty() || rows_.back() != row) rows_.push_back(row);
  }
  const std::vector<int>& Rows() const override { return rows_; }
  std::optional<MarkTone> ToneAt(int row) const override {
    std::optional<MarkTone> tone;
    // A smaller enumerator is the stronger tone, so the minimum wins: a warning and a note on one
    // row give the warning. A row without marks gives nullopt.
    for (const RowMark& m : At(row))
      if (!tone || m.tone < *tone) tone = m.tone;
    return tone;
  }
  std::vector<RowMark> At(int row) const override {
    std::vector<RowMark> out;
    for (const auto& [r, mark] : marks_)
      if (r == row) out.push_back(mark);
    return out;
  }
  const void* Subject() const override { return subject_; }

 private:
  std::vector<std::pair<int, RowMark>> marks_;
  std::vector<int> rows_;
  const void* subject_;
};

class MarkedRows : public ::testing::Test {
 protected:
  MarkedRows() {
    // Only row 2 gets a credit account; the others leave it empty, which lets the tests hear how
    // an empty last cell is read out. The model already exists here, as members are built before
    // this body runs.
    for (int r = 1; r <= 4; ++r) workbook.AddJournalRow({"1", "Оплата", "10", "50", r == 2 ? "51" : ""});
  }
  // Takes the table's row number, counted from 1, and turns it into the model's, counted from 0.
  QVariant At(int row, int column, int role) { return model.data(model.index(row - 1, column), role); }

  Workbook workbook;
  // Declared after workbook because it is built from it, and so destroyed before it.
  DocumentTableModel model{workbook, Table::kJournal};
};

// Two sources mark a row: it shows the stronger tone, tells both in its
// tip and after its last cell, and its other cells read as they did.
TEST_F(MarkedRows, EverySourceOfARowIsToldAndTheStrongestShown) {
  model.SetMarks(MarkSlot::kKey, std::make_shared<Marks>(std::vector<std::pair<int, RowMark>>{
                                     {2, {MarkTone::kError, QStringLiteral("неверно: дебет 20, в ответе 26")}}}));
  model.SetMarks(MarkSlot::kFindings, std::make_shared<Marks>(std::vector<std::pair<int, RowMark>>{
                                          {2, {MarkTone::kNote, QStringLiteral("примечание: аванс")}},
                                          {3, {MarkTone::kWarning, QStringLiteral("вероятная ошибка: сальдо")}},
                                          {3, {MarkTone::kNote, QStringLiteral("примечание: номер")}}}));
  EXPECT_EQ(At(2, 0, kMarkToneRole), QVariant(static_cast<int>(MarkTone::kError)));
  EXPECT_EQ(At(3, 4, kMarkToneRole), QVariant(static_cast<int>(MarkTone::kWarning)));
  EXPECT_FALSE(At(1, 0, kMarkToneRole).isValid());
  // The findings come before the key even though the key was set first, so the order of the calls
  // does not decide the order of the text.
  EXPECT_EQ(At(2, 1, Qt::ToolTipRole).toString(), QStringLiteral("примечание: аванс\nневерно: дебет 20, в ответе 26"));
  EXPECT_FALSE(At(1, 1, Qt::ToolTipRole).isValid());
  const int last = journal_col::kCredit;
  EXPECT_EQ(At(2, last, Qt::AccessibleTextRole).toString(),
            QStringLiteral("51. примечание: аванс. неверно: дебет 20, в ответе 26"));
  EXPECT_EQ(At(3, last, Qt::AccessibleTextRole).toString(),
            QStringLiteral("пусто. вероятная ошибка: сальдо. примечание: номер"));
  EXPECT_EQ(At(2, 0, Qt::AccessibleTextRole).toString(), QStringLiteral("1"));
  EXPECT_EQ(At(2, last, Qt::DisplayRole).toString(), QStringLiteral("51"));
}

// A view repaints the rows marked before and after, within the table; the
// same marks again from a newer composition repaint nothing.
TEST_F(MarkedRows, AChangeOfMarksIsToldForTheRowsItTouches) {
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  // Only its address matters: every source made below carries it as its subject.
  const int subject = 0;
  auto marks = [&](std::vector<int> rows) {
    std::vector<std::pair<int, RowMark>> all;
    for (const int r : rows) all.push_back({r, {MarkTone::kError, QStringLiteral("ошибка")}});
    return std::make_shared<Marks>(all, &subject);
  };
  model.SetMarks(MarkSlot::kFindings, marks({2, 7}));  // row 7: a table a composition has not caught up with
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>(), model.index(1, 0));
  // Rows 2 and 7 are told as one span, model rows 1 to 6, cut to 3 as the table has four rows.
  EXPECT_EQ(changed[0][1].value<QModelIndex>(), model.index(3, journal_col::kCredit));
  // A new object with the same subject and the same marks, so the count stays at 1.
  model.SetMarks(MarkSlot::kFindings, marks({2, 7}));
  EXPECT_EQ(changed.count(), 1);
  // Nothing is marked afterwards, so the span comes from the rows marked before.
  model.SetMarks(MarkSlot::kFindings, nullptr);
  ASSERT_EQ(changed.count(), 2);
  EXPECT_EQ(changed[1][0].value<QModelIndex>(), model.index(1, 0));
  EXPECT_FALSE(At(2, 0, kMarkToneRole).isValid());
  // The other slot was empty, so the shared subject does not silence this change, and only row 3
  // is told.
  model.SetMarks(MarkSlot::kKey, marks({3}));
  ASSERT_EQ(changed.count(), 3);
  EXPECT_EQ(changed[2][0].value<QModelIndex>(), model.index(2, 0));
  EXPECT_EQ(changed[2][1].value<QModelIndex>(), model.index(2, journal_col::kCredit));
}

// A mark's sentence in a tip: broken between words, its own lines kept,
// a word longer than a line left whole.
TEST(TipText, BreaksLongLinesBetweenWords) {
  // With a limit of 12, "ошибка: в" is 9 characters and the next word would make it 16, so the
  // line breaks there; "строке пять" fits with 11.
  EXPECT_EQ(WrappedTip(QStringLiteral("ошибка: в строке пять журнала\nкороткая"), 12),
            QStringLiteral("ошибка: в\nстроке пять\nжурнала\nкороткая"));
  EXPECT_EQ(WrappedTip(QStringLiteral("Расчетысопоставщиками и"), 8), QStringLiteral("Расчетысопоставщиками\nи"));
  EXPECT_EQ(WrappedTip(QStringLiteral("верно")), QStringLiteral("верно"));
}

// Two views of one table each follow it: a second one, made, reset in bulk
// and gone, takes nothing from the first.
TEST(DocumentTableModelTest, EveryViewOfATableHearsItsChanges) {
  Workbook workbook;
  DocumentTableModel first(workbook, Table::kJournal);
  QSignalSpy first_inserted(&first, &QAbstractItemModel::rowsInserted);
  {
    DocumentTableModel second(workbook, Table::kJournal);
    QSignalSpy second_inserted(&second, &QAbstractItemModel::rowsInserted);
    workbook.AddJournalRow({"1", "Оплата", "10", "51", "50"});
    EXPECT_EQ(first_inserted.count(), 1);
    EXPECT_EQ(second_inserted.count(), 1);
    { const DocumentTableModel::BulkChange bulk(second); }
    // Added after the bulk change on the second model has ended: each model must report this row
    // exactly once, and the first must have reported nothing for the bulk change.
    workbook.AddJournalRow({"2", "Оплата", "10", "51", "50"});
    EXPECT_EQ(first_inserted.count(), 2);
    EXPECT_EQ(second_inserted.count(), 2);
  }
  // The second model is gone by now, so what follows shows that its destruction left the first one
  // still listening.
  QSignalSpy changed(&first, &QAbstractItemModel::dataChanged);
  workbook.ChangeJournalRow(1, {"1", "Возврат", "10", "51", "50"});
  EXPECT_EQ(changed.count(), 1);
  workbook.AddJournalRow({"3", "Оплата", "10", "51", "50"});
  EXPECT_EQ(first_inserted.count(), 3);
  EXPECT_EQ(first.rowCount(), 3);
  EXPECT_EQ(first.data(first.index(0, journal_col::kContent), Qt::DisplayRole).toString(), QStringLiteral("Возврат"));
}

TEST(DocumentGridTest, ColumnsHaveTheWidthsOfTheTablesLayout) {
  EXPECT_EQ(BalanceColumnWidths(), (std::vector<int>{55, 30, 150, 65}));
  EXPECT_EQ(RemaindersColumnWidths(), (std::vector<int>{30, 194, 40, 40}));
  EXPECT_EQ(JournalColumnWidths(), (std::vector<int>{24, 200, 70, 70, 40, 40}));
}

}  // namespace
}  // namespace osv::ui::test
