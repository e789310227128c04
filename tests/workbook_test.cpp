// SPDX-License-Identifier: GPL-3.0-or-later
// The workbook's edits and their undoing: against a plain list of the
// tables' states, every undo puts the tables back byte for byte and every
// redo makes the same edit again, whatever the edits set off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "bench/generated_document.h"
#include "tests/engine_fixture.h"
#include "workbook/document.h"
#include "workbook/workbook.h"

namespace osv {
namespace {

using Tables = std::vector<std::vector<std::vector<std::string>>>;

// Every cell of the three tables, headers included.
Tables Snapshot(const Document& d) {
  Tables tables;
  for (const DocumentTable* t : {&d.balance, &d.remainders, &d.journal}) {
    auto& rows = tables.emplace_back();
    for (int r = 0; r < t->RowCount(); ++r) {
      auto& row = rows.emplace_back();
      for (int c = 0; c < t->ColumnCount(); ++c) row.emplace_back(t->Cell(c, r));
    }
  }
  return tables;
}

class WorkbookTest : public testing::EngineTest {
 protected:
  // A small exercise of every kind of row, read as the window reads a file.
  void OpenGenerated(int rows, std::uint64_t seed) {
    path_ = ::testing::TempDir() + "workbook_test_" + std::to_string(seed) + ".осв";
    ASSERT_TRUE(SaveListToFile(bench::GenerateDocumentLines(rows, seed), path_));
    ASSERT_TRUE(w.Open(path_, DocumentOpening{}));
    std::remove(path_.c_str());
  }

  // An edit of any kind on any table, from the random numbers.
  TableEdit RandomEdit(std::mt19937& random) {
    TableEdit e;
    e.table = kTables[random() % 3];
    const int rows = w.TableOf(e.table).DataRowCount();
    e.kind = rows == 0 ? TableEdit::kAdd : static_cast<TableEdit::Kind>(random() % 3);
    e.row = rows == 0 ? 0 : static_cast<int>(random() % static_cast<unsigned>(rows)) + 1;
    static const char* const accounts[] = {"01", "10", "50", "51", "60", "62", "71", "90"};
    auto account = [&] { return std::string(accounts[random() % 8]); };
    auto sum = [&] { return std::to_string(random() % 100000) + ",5" + std::to_string(random() % 10); };
    e.balance = {random() % 2 == 0, account(), sum()};
    e.remainder = {account(), "Объект " + std::to_string(random() % 5), sum(), random() % 2 ? sum() : ""};
    const int objects = w.Document().remainders.DataRowCount();
    auto reference = [&] {
      const std::string a = account();
      const int row = objects > 0 && random() % 2 ? static_cast<int>(random() % objects) + 1 : 0;
      return AccountReference(a, row);
    };
    e.journal = {std::to_string(random() % 40), "Операция", sum(), reference(), reference()};
    return e;
  }

  Workbook w;
  std::string path_;
};

TEST_F(WorkbookTest, UndoAndRedoFollowAPlainListOfStatesOnRandomEdits) {
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    OpenGenerated(80, seed);
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    // states[i] is the tables after i kept edits; `at` is where the workbook stands.
    std::vector<Tables> states = {Snapshot(w.Document())};
    std::size_t at = 0;
    for (int step = 0; step < 300; ++step) {
      const unsigned what = random() % 10;
      if (what < 2 && at > 0) {
        w.Undo();
        --at;
      } else if (what < 4 && at + 1 < states.size()) {
        w.Redo();
        ++at;
      } else {
        const TableEdit edit = RandomEdit(random);
        w.Apply(edit);
        const Tables now = Snapshot(w.Document());
        if (now == states[at]) continue;  // no cell changed: nothing kept
        states.resize(at + 1);
        states.push_back(now);
        ++at;
      }
      ASSERT_EQ(Snapshot(w.Document()), states[at]) << "step " << step;
      ASSERT_EQ(w.History().CanUndo(), at > 0);
      ASSERT_EQ(w.History().CanRedo(), at + 1 < states.size());
    }
    // All the way back, then forward again.
    for (; at > 0; --at) {
      w.Undo();
      ASSERT_EQ(Snapshot(w.Document()), states[at - 1]);
    }
    for (; at + 1 < states.size(); ++at) {
      w.Redo();
      ASSERT_EQ(Snapshot(w.Document()), states[at + 1]);
    }
  }
}

// The totals the journal keeps edit by edit stay those computed afresh
// after edits, undos and redos in any order.
TEST_F(WorkbookTest, JournalTotalsStayInStepThroughUndoAndRedo) {
  OpenGenerated(60, 4);
  std::mt19937 random(4);
  for (int step = 0; step < 200; ++step) {
    const unsigned what = random() % 4;
    if (what == 0)
      w.Undo();
    else if (what == 1)
      w.Redo();
    else
      w.Apply(RandomEdit(random));
    // A journal edit sums its entry again from what the journal keeps.
    TableEdit change{TableEdit::kChange, Table::kJournal, 1, {}, {}, {}};
    if (w.Document().journal.DataRowCount() == 0) continue;
    change.journal = {std::string(w.Document().journal.Cell(journal_col::kNumber, 1)), "x", "1,00", "51", "50"};
    w.Apply(change);
    DocumentTable fresh = w.Document().journal;
    ComputeJournalTotals(fresh);
    for (int r = 1; r <= fresh.DataRowCount(); ++r)
      ASSERT_EQ(w.Document().journal.Cell(journal_col::kTotal, r), fresh.Cell(journal_col::kTotal, r))
          << "step " << step << ", row " << r;
  }
}

TEST_F(WorkbookTest, TheUnsavedChangesFlagFollowsTheEditsKept) {
  EXPECT_FALSE(w.Modified());
  w.AddBalanceRow({false, "51", "100"});
  EXPECT_TRUE(w.Modified());
  w.Undo();
  EXPECT_FALSE(w.Modified()) << "back where the document was made";
  w.Redo();
  w.AddBalanceRow({false, "50", "10"});
  w.MarkSaved();
  EXPECT_FALSE(w.Modified());
  w.Undo();
  EXPECT_TRUE(w.Modified());
  w.Redo();
  EXPECT_FALSE(w.Modified()) << "back where it was saved";
  // Another edit in place of the one undone: the saved state cannot come back.
  w.Undo();
  w.AddBalanceRow({true, "80", "10"});
  EXPECT_FALSE(w.History().CanRedo());
  EXPECT_TRUE(w.Modified());
  // An edit that writes the texts a row already holds changes nothing.
  w.MarkSaved();
  w.ChangeBalanceRow(1, {false, "51", "100"});
  EXPECT_FALSE(w.Modified());
  // "Создать" forgets every edit.
  w.Clear();
  EXPECT_FALSE(w.History().CanUndo());
  EXPECT_FALSE(w.Modified());
}

TEST_F(WorkbookTest, UndoingARemaindersRowPutsBackTheDerivedBalanceAndTheReferences) {
  w.AddRemainderRow({"60", "А", "", "500"});
  w.AddRemainderRow({"60", "Б", "", "300"});
  w.AddJournalRow({"1", "Оплата", "100", AccountReference("60", 2), "51"});
  const Tables before = Snapshot(w.Document());
  const Workbook::Result deleted = w.DeleteRemainderRow(1);
  EXPECT_EQ(w.Document().journal.Cell(journal_col::kDebit, 1), "60 1");
  EXPECT_EQ(w.Document().balance.Cell(balance_col::kSum, 1), "300,00");
  EXPECT_EQ(deleted.row, 0);
  const std::optional<Workbook::Place> place = w.Undo();
  EXPECT_EQ(Snapshot(w.Document()), before);
  ASSERT_TRUE(place);
  EXPECT_EQ(place->table, Table::kRemainders);
  EXPECT_EQ(place->row, 1);
}

TEST_F(WorkbookTest, EachEditHasTheNameItIsUndoneBy) {
  struct Case {
    TableEdit::Kind kind;
    Table table;
    const char* name;
  };
  const Case cases[] = {{TableEdit::kAdd, Table::kBalance, "добавление строки баланса"},
                        {TableEdit::kChange, Table::kRemainders, "изменение строки остатков"},
                        {TableEdit::kDelete, Table::kJournal, "удаление строки журнала"}};
  for (const Case& c : cases) EXPECT_EQ(EditName({c.kind, c.table, 1, {}, {}, {}}), c.name);
  w.AddJournalRow({"1", "", "5", "51", "50"});
  w.DeleteJournalRow(1);
  EXPECT_EQ(w.History().UndoText(), "удаление строки журнала");
  w.Undo();
  EXPECT_EQ(w.History().UndoText(), "добавление строки журнала");
  EXPECT_EQ(w.History().RedoText(), "удаление строки журнала");
  // A row of table 2 that the journal names says how many rows its deletion re-pointed.
  w.AddRemainderRow({"60", "А", "", "5"});
  w.AddJournalRow({"2", "", "5", "60 1", "51"});
  w.AddJournalRow({"3", "", "5", "51", "60 1"});
  w.DeleteRemainderRow(1);
  EXPECT_EQ(w.History().UndoText(), "удаление строки остатков (на нее ссылались операции журнала: 2)");
  w.Undo();
  EXPECT_EQ(w.History().RedoText(), "удаление строки остатков (на нее ссылались операции журнала: 2)");
  w.Redo();
  EXPECT_EQ(w.History().UndoText(), "удаление строки остатков (на нее ссылались операции журнала: 2)");
}

// Undoing the deletion of a row of table 2 counts the journal's plain
// references up again and gives every other one its own text back, in
// whatever form it was written.
TEST_F(WorkbookTest, UndoingARemaindersDeletionGivesEveryReferenceItsTextBack) {
  for (int r = 1; r <= 12; ++r)
    w.AddRemainderRow({"60", r == 9 ? "Объект 3" : "Объект " + std::to_string(r), "", "10"});
  const char* const references[] = {"60 3",  "60 10", "60 9", "60 03",         "60 3 x", " 5",    "60 4",
                                    "60 2",  "60 0",  "60",   "60 1000000000", "60 abc", "60 11", "62 3",
                                    "60 12", " 3",    " 10"};
  for (const char* reference : references) w.AddJournalRow({"1", "", "1", reference, "51"});
  // Row 3's object is also row 9's: its references go to row 8 of the shortened table.
  const Tables before = Snapshot(w.Document());
  w.DeleteRemainderRow(3);
  EXPECT_EQ(w.Document().journal.Cell(journal_col::kDebit, 1), "60 8");
  EXPECT_EQ(w.Document().journal.Cell(journal_col::kDebit, 2), "60 9");
  w.Undo();
  EXPECT_EQ(Snapshot(w.Document()), before);
  w.Redo();
  w.Undo();
  EXPECT_EQ(Snapshot(w.Document()), before);
}

// The history tells its listeners once for each road that changes what
// they read of it, and never for one that changes nothing there.
TEST_F(WorkbookTest, TheHistoryTellsItsListenersOfEveryChangeAndOfNothingElse) {
  struct Counter final : EditHistoryListener {
    int told = 0;
    void EditHistoryChanged() override { ++told; }
  } counter, second;
  w.AddListener(&counter);
  w.AddListener(&second);
  struct Road {
    const char* name;
    std::function<void()> go;
    bool told;
  };
  const std::string path = ::testing::TempDir() + "workbook_test_history.осв";
  const Road roads[] = {
      {"an added row",
       [&] {
         w.AddBalanceRow({false, "51", "100"});
       },
       true},
      {"a change that changes no cell",
       [&] {
         w.ChangeBalanceRow(1, {false, "51", "100"});
       },
       false},
      {"a row that is not there", [&] { w.DeleteBalanceRow(5); }, false},
      {"undo", [&] { w.Undo(); }, true},
      {"undo with nothing to undo", [&] { w.Undo(); }, false},
      {"redo", [&] { w.Redo(); }, true},
      {"redo with nothing to redo", [&] { w.Redo(); }, false},
      {"saved", [&] { ASSERT_TRUE(w.Save(path, nullptr, nullptr)); }, true},
      {"saved again", [&] { w.MarkSaved(); }, false},
      {"a deleted row", [&] { w.DeleteBalanceRow(1); }, true},
      {"opened", [&] { ASSERT_TRUE(w.Open(path, DocumentOpening{})); }, true},
      {"opened again", [&] { ASSERT_TRUE(w.Open(path, DocumentOpening{})); }, false},
      {"an added journal row",
       [&] {
         w.AddJournalRow({"1", "", "5", "51", "50"});
       },
       true},
      {"emptied", [&] { w.Clear(); }, true},
      {"emptied again", [&] { w.Clear(); }, false},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    const int before = counter.told;
    road.go();
    EXPECT_EQ(counter.told - before, road.told ? 1 : 0);
    EXPECT_EQ(second.told, counter.told);
  }
  w.RemoveListener(&counter);
  w.AddBalanceRow({false, "51", "100"});
  EXPECT_EQ(second.told, counter.told + 1) << "a listener removed is told nothing more";
  w.RemoveListener(&second);
  std::remove(path.c_str());
}

}  // namespace
}  // namespace osv
