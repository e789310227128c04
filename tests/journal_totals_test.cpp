// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's totals kept edit by edit must always be what computing them
// afresh gives, bit for bit, whatever the order of the entry numbers.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/engine_fixture.h"
#include "workbook/journal_totals.h"

namespace osv::testing {
namespace {

struct EditCase {
  const char* name;
  bool rising;          // numbers only ever kept in order
  int behind_its_back;  // one step in this many writes cells without telling
};

class JournalTotalsEdits : public EngineTestWithParam<EditCase> {
 protected:
  std::vector<std::string> Totals(const DocumentTable& journal) const {
    std::vector<std::string> totals;
    for (int r = 1; r <= journal.DataRowCount(); ++r) totals.emplace_back(journal.Cell(journal_col::kTotal, r));
    return totals;
  }
  std::vector<std::string> Afresh(const DocumentTable& journal) const {
    DocumentTable copy = journal;
    ComputeJournalTotals(copy);
    return Totals(copy);
  }
};

TEST_P(JournalTotalsEdits, MatchComputingAfresh) {
  const EditCase& c = GetParam();
  std::mt19937 random(11);
  // Amounts whose sums round: the order of adding shows in the last bit.
  const std::vector<std::string> amounts = {"0,10", "0,20", "0,30", "1000000,01", "", "33,33", "-5,55", "1e-3"};
  auto amount = [&] { return amounts[random() % amounts.size()]; };
  DocumentTable journal = MakeJournalTable();
  for (int r = 1; r <= 200; ++r) {
    journal.AppendRow();
    journal.SetCell(journal_col::kNumber, r, std::to_string(c.rising ? r / 3 : random() % 40));
    journal.SetCell(journal_col::kAmount, r, amount());
  }
  JournalTotals totals;
  totals.Rebuild(journal);
  ASSERT_EQ(Totals(journal), Afresh(journal));
  for (int step = 0; step < 3000; ++step) {
    SCOPED_TRACE(step);
    const int n = journal.DataRowCount();
    // A number for row r that keeps a rising journal rising.
    auto number_for = [&](int r) {
      if (!c.rising) return std::to_string(random() % 40);
      const std::int64_t low = r > 1 ? std::stoll(std::string(journal.Cell(journal_col::kNumber, r - 1))) : 0;
      const std::int64_t high = r < n ? std::stoll(std::string(journal.Cell(journal_col::kNumber, r + 1))) : low + 2;
      return std::to_string(low + static_cast<std::int64_t>(random() % static_cast<unsigned>(high - low + 1)));
    };
    const unsigned what = random() % 10;
    if (c.behind_its_back > 0 && step % c.behind_its_back == 0 && n > 0) {
      const int r = static_cast<int>(random() % static_cast<unsigned>(n)) + 1;
      journal.SetCell(journal_col::kAmount, r, amount());
      ComputeJournalTotals(journal);
      totals.Follow(journal);
    } else if (what < 4 || n == 0) {  // "Добавить"
      totals.Follow(journal);
      const int r = journal.AppendRow();
      journal.SetCell(journal_col::kNumber, r, number_for(r));
      journal.SetCell(journal_col::kAmount, r, amount());
      totals.RowWritten(journal, r);
    } else if (what < 8) {  // "Изменить"
      totals.Follow(journal);
      const int r = static_cast<int>(random() % static_cast<unsigned>(n)) + 1;
      journal.SetCell(journal_col::kNumber, r, number_for(r));
      journal.SetCell(journal_col::kAmount, r, amount());
      totals.RowWritten(journal, r);
    } else {  // "Удалить"
      totals.Follow(journal);
      const int r = static_cast<int>(random() % static_cast<unsigned>(n)) + 1;
      journal.DeleteRow(r);
      totals.RowDeleted(journal, r);
    }
    ASSERT_EQ(Totals(journal), Afresh(journal));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, JournalTotalsEdits,
                         ::testing::Values(EditCase{"RisingNumbers", true, 0}, EditCase{"ScatteredNumbers", false, 0},
                                           EditCase{"RisingWithChangesBehindItsBack", true, 7},
                                           EditCase{"ScatteredWithChangesBehindItsBack", false, 7}),
                         [](const auto& p) { return std::string(p.param.name); });

// Told of an edit it did not see (another row than the one appended), it
// rebuilds instead of trusting what it remembers.
TEST_F(EngineTest, JournalTotalsToldOfTheWrongRowRebuild) {
  DocumentTable journal = MakeJournalTable();
  JournalTotals totals;
  totals.Rebuild(journal);
  for (const char* number : {"1", "1", "2"}) {
    const int r = journal.AppendRow();
    journal.SetCell(journal_col::kNumber, r, number);
    journal.SetCell(journal_col::kAmount, r, "1,00");
  }
  totals.RowWritten(journal, 1);
  EXPECT_EQ(journal.Cell(journal_col::kTotal, 1), "2,00");
  EXPECT_EQ(journal.Cell(journal_col::kTotal, 3), "1,00");
  journal.DeleteRow(1);
  journal.DeleteRow(1);
  totals.RowDeleted(journal, 1);
  EXPECT_EQ(journal.Cell(journal_col::kTotal, 1), "1,00");
}

}  // namespace
}  // namespace osv::testing
