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

#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/text/text.h"
#include "workbook/document.h"
#include "workbook/tables.h"
#include "workbook/ui/table_model.h"
#include "workbook/workbook.h"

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
  Table table;  // whose model is followed
  std::function<void(Workbook&)> change;
};
void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

class ModelAnnouncements : public ::testing::TestWithParam<ChangeCase> {};

// Every road by which the workbook changes a table, each on the same small
// document: two suppliers and a customer in table 2, the journal naming them.
TEST_P(ModelAnnouncements, AViewThatHeardOnlyTheSignalsShowsWhatTheModelHolds) {
  Workbook workbook;
  workbook.AddRemainderRow({"60", "А", "", "100,00"});
  workbook.AddRemainderRow({"60", "Б", "", "50,00"});
  workbook.AddRemainderRow({"62", "В", "70,00", ""});
  workbook.AddJournalRow({"1", "Оплата", "10,00", "60 1", "51"});
  workbook.AddJournalRow({"1", "Оплата", "20,00", "60 2", "51"});
  workbook.AddJournalRow({"2", "Отгрузка", "30,00", "62 3", "90"});
  workbook.AddJournalRow({"3", "Оплата", "40,00", "60 2", "51"});
  DocumentTableModel model(workbook, GetParam().table);
  // Qt's own checks of the announcements (each begin before its end, the
  // counts they give); a slip stops the test at once.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  Mirror mirror(model);
  QSignalSpy changed(&model, &DocumentTableModel::tableChanged);
  const auto before = mirror.Now();
  GetParam().change(workbook);
  ASSERT_FALSE(mirror.Now() == before) << "the case changes nothing it could show";
  EXPECT_TRUE(mirror.Heard() == mirror.Now()) << "a change the signals did not tell";
  EXPECT_GE(changed.count(), 1);
}

// A document whose journal rows repeat, so that reading it shares their cells.
void OpenRepeatedRows(Workbook& workbook) {
  std::string bytes;
  for (const char* line : {"[Баланс]", "[Остатки]", "60|А||1,00", "[Журнал]"}) bytes += std::string(line) + "\r\n";
  for (int r = 0; r < 4; ++r) bytes += "1||5,00||60 1|51\r\n";
  std::string encoded;
  ASSERT_TRUE(EncodeCp1251(bytes, encoded));
  const std::string path = ::testing::TempDir() + "osv-repeated-rows.осв";
  std::ofstream(path, std::ios::binary) << encoded;
  ASSERT_TRUE(workbook.Open(path, DocumentOpening{}));
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    EveryRoad, ModelAnnouncements,
    ::testing::Values(
        // The entry's total on its first row changes too.
        ChangeCase{"AddToAnEntry", Table::kJournal,
                   [](Workbook& w) {
                     w.AddJournalRow({"2", "НДС", "5,00", "90", "68"});
                   }},
        ChangeCase{"Change", Table::kJournal,
                   [](Workbook& w) {
                     w.ChangeJournalRow(2, {"1", "Оплата", "25,00", "60 2", "50"});
                   }},
        ChangeCase{"DeleteFirst", Table::kJournal, [](Workbook& w) { w.DeleteJournalRow(1); }},
        ChangeCase{"DeleteLast", Table::kJournal, [](Workbook& w) { w.DeleteJournalRow(4); }},
        ChangeCase{"UndoDelete", Table::kJournal,
                   [](Workbook& w) {
                     w.DeleteJournalRow(2);
                     w.DeleteJournalRow(1);
                     w.Undo();
                   }},
        ChangeCase{"UndoChange", Table::kJournal,
                   [](Workbook& w) {
                     w.ChangeJournalRow(3, {"2", "Отгрузка", "35,00", "62 3", "91"});
                     w.Undo();
                     w.Redo();
                     w.Undo();
                     w.ChangeJournalRow(4, {"3", "Оплата", "45,00", "60 2", "51"});
                   }},
        // The journal's references follow their objects, rewritten in place.
        ChangeCase{"ReferencesRepointed", Table::kJournal, [](Workbook& w) { w.DeleteRemainderRow(1); }},
        ChangeCase{"ReferencesPutBack", Table::kJournal,
                   [](Workbook& w) {
                     w.DeleteRemainderRow(1);
                     w.DeleteRemainderRow(1);
                     w.Undo();
                   }},
        ChangeCase{"RemainderDeleted", Table::kRemainders, [](Workbook& w) { w.DeleteRemainderRow(2); }},
        // Table 1's rows derived from table 2's.
        ChangeCase{"BalanceDerived", Table::kBalance,
                   [](Workbook& w) {
                     w.AddRemainderRow({"71", "Г", "9,00", ""});
                   }},
        ChangeCase{"BalanceEdited", Table::kBalance,
                   [](Workbook& w) {
                     w.AddBalanceRow({false, "80", "1000,00"});
                     w.ChangeBalanceRow(1, {false, "60", "1,00"});
                   }},
        // Rows read sharing their cells, then one of them written.
        ChangeCase{"SharedRowWritten", Table::kJournal,
                   [](Workbook& w) {
                     OpenRepeatedRows(w);
                     w.ChangeJournalRow(3, {"1", "", "6,00", "60 1", "51"});
                   }},
        ChangeCase{"Cleared", Table::kJournal, [](Workbook& w) { w.Clear(); }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace osv::ui::test
