// SPDX-License-Identifier: GPL-3.0-or-later
// A grid knows of its table only what the model announces: every change of
// the cells, the rows or the headers must be told, or the grid shows what
// is gone. A mirror that follows the model's signals alone, as a view does,
// must hold what the model holds after every change of the table.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringList>
#include <QVector>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "workbook/tables.h"
#include "workbook/ui/table_model.h"

namespace osv::ui::test {
namespace {

// The model's texts as a view that heard only its signals has them.
class Mirror {
 public:
  explicit Mirror(const DocumentTableModel& model) : model_(model) {
    ReadAll();
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& from, const QModelIndex& to) {
      for (int r = from.row(); r <= to.row(); ++r)
        for (int c = from.column(); c <= to.column(); ++c) rows_[r][c] = Text(r, c);
    });
    QObject::connect(&model, &QAbstractItemModel::headerDataChanged, [this](Qt::Orientation, int first, int last) {
      for (int c = first; c <= last; ++c)
        headers_[c] = model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    });
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
      for (int r = first; r <= last; ++r) rows_.insert(r, Row(r));
    });
    QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                     [this](const QModelIndex&, int first, int last) { rows_.remove(first, last - first + 1); });
    QObject::connect(&model, &QAbstractItemModel::modelReset, [this] { ReadAll(); });
  }

  // What the model holds now, read afresh.
  std::pair<QStringList, QVector<QStringList>> Now() const {
    QVector<QStringList> rows;
    for (int r = 0; r < model_.rowCount(); ++r) rows.push_back(Row(r));
    return {Headers(), rows};
  }
  std::pair<QStringList, QVector<QStringList>> Heard() const { return {headers_, rows_}; }

 private:
  QString Text(int r, int c) const { return model_.data(model_.index(r, c), Qt::DisplayRole).toString(); }
  QStringList Row(int r) const {
    QStringList row;
    for (int c = 0; c < model_.columnCount(); ++c) row << Text(r, c);
    return row;
  }
  QStringList Headers() const {
    QStringList headers;
    for (int c = 0; c < model_.columnCount(); ++c)
      headers << model_.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    return headers;
  }
  void ReadAll() {
    const auto [headers, rows] = Now();
    headers_ = headers;
    rows_ = rows;
  }

  const DocumentTableModel& model_;
  QStringList headers_;
  QVector<QStringList> rows_;
};

struct ChangeCase {
  const char* name;
  std::function<void(DocumentTable&)> change;
};
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ModelAnnouncements : public ::testing::TestWithParam<ChangeCase> {};

// Every road by which a table changes, each on the same small journal.
TEST_P(ModelAnnouncements, AViewThatHeardOnlyTheSignalsShowsWhatTheModelHolds) {
  DocumentTable table = MakeJournalTable();
  for (int r = 1; r <= 5; ++r) {
    table.AppendRow();
    table.SetCell(journal_col::kNumber, r, std::to_string(r));
    table.SetCell(journal_col::kAmount, r, std::to_string(r * 100) + ",00");
    table.SetCell(journal_col::kDebit, r, "60 " + std::to_string(r));
    table.SetCell(journal_col::kCredit, r, "51");
  }
  DocumentTableModel model(table);
  // Qt's own checks of the announcements (each begin before its end, the
  // counts they give); a slip stops the test at once.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  Mirror mirror(model);
  QSignalSpy changed(&model, &DocumentTableModel::tableChanged);
  const auto before = mirror.Now();
  GetParam().change(table);
  ASSERT_NE(mirror.Now(), before) << "the case changes nothing it could show";
  EXPECT_EQ(mirror.Heard(), mirror.Now());
  EXPECT_GE(changed.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    EveryChange, ModelAnnouncements,
    ::testing::Values(
        ChangeCase{"SetCell", [](DocumentTable& table) { table.SetCell(journal_col::kAmount, 3, "7,00"); }},
        ChangeCase{"SetCellText",
                   [](DocumentTable& table) { table.SetCellText(journal_col::kContent, 5, std::string(40, 'z')); }},
        ChangeCase{"Header", [](DocumentTable& table) { table.SetCell(journal_col::kDebit, 0, "Дт"); }},
        ChangeCase{"AppendRows",
                   [](DocumentTable& table) {
                     const int first = table.AppendRows(2);
                     table.SetCell(journal_col::kNumber, first + 1, "9");
                   }},
        ChangeCase{"DeleteFirstRow", [](DocumentTable& table) { table.DeleteRow(1); }},
        ChangeCase{"DeleteLastRow", [](DocumentTable& table) { table.DeleteRow(5); }},
        ChangeCase{"InsertRow",
                   [](DocumentTable& table) {
                     table.InsertRow(2, {"8", "", "1,00", "", "62", "51"});
                   }},
        ChangeCase{"RestoreCells",
                   [](DocumentTable& table) {
                     table.RestoreCells(journal_col::kCredit, {{2, "50"}, {4, "52"}});
                   }},
        // References re-pointed: the rows changed lie apart, one span told.
        ChangeCase{"RewriteColumns",
                   [](DocumentTable& table) {
                     table.RewriteColumns({journal_col::kDebit, journal_col::kCredit},
                                          [](CellText& cell, int row, int) {
                                            if (row != 2 && row != 4) return false;
                                            cell = cell.str() + "0";
                                            return true;
                                          });
                   }},
        // A row read in twice that shares its cells with the row before it,
        // then written: it gets cells of its own, and only it changes.
        ChangeCase{"WriteToASharedRow",
                   [](DocumentTable& table) {
                     DocumentTable::RecentRows recent;
                     for (int k = 0; k < 2; ++k) {
                       const int r = table.AppendRow();
                       for (int c = 0; c < table.ColumnCount(); ++c) table.SetCellText(c, r, "same");
                       table.ShareIfRepeated(r, recent);
                     }
                     table.SetCell(journal_col::kAmount, table.DataRowCount(), "1,00");
                   }},
        ChangeCase{"Clear", [](DocumentTable& table) { table.Clear(); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace osv::ui::test
