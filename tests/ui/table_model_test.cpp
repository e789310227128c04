// SPDX-License-Identifier: GPL-3.0-or-later
// What a grid shows of a cell: cut to its column, never the cell itself.
#include <gtest/gtest.h>

#include <string>

#include <QSignalSpy>

#include "workbook/tables.h"
#include "workbook/ui/document_grid.h"
#include "workbook/ui/table_model.h"
#include "workbook/workbook.h"

namespace osv::ui::test {
namespace {

struct CutCase {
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
  const std::string huge(10 << 20, 'x');
  const int row = workbook.AddJournalRow({"1", huge, "", "51", "50"});
  const DocumentTable& table = workbook.TableOf(Table::kJournal);
  DocumentTableModel model(workbook, Table::kJournal);
  model.SetColumnWidths(JournalColumnWidths());
  const QString shown = model.data(model.index(0, journal_col::kContent), Qt::DisplayRole).toString();
  EXPECT_EQ(shown.size(), JournalColumnWidths()[journal_col::kContent]);
  EXPECT_EQ(table.Cell(journal_col::kContent, row).size(), huge.size());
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
    workbook.AddJournalRow({"2", "Оплата", "10", "51", "50"});
    EXPECT_EQ(first_inserted.count(), 2);
    EXPECT_EQ(second_inserted.count(), 2);
  }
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
