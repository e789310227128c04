// SPDX-License-Identifier: GPL-3.0-or-later
// Journal references following their objects when a row of table 2 goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/engine_fixture.h"
#include "toolkit/numbers/numbers.h"
#include "workbook/references.h"

namespace osv::testing {
namespace {

// Checks how journal references of the form "account row" are rewritten when a row of the
// remainders table is deleted. RepointedReference is tried first on single strings;
// DeleteRemaindersRow then runs on a small document whose cells, change notices and reference
// counts are compared with expected values. The last test joins the two: random journals are
// re-pointed cell by cell through RepointedReference, and DeleteRemaindersRow must leave the same
// text in both columns.
struct ReferenceCase {
  const char* name;
  const char* reference;
  int deleted;
  int replacement;
  const char* after;
};

class RepointedReferences : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(RepointedReferences, FollowTheRowsReadersSee) {
  const ReferenceCase& c = GetParam();
  EXPECT_EQ(RepointedReference(c.reference, c.deleted, c.replacement), c.after);
}

// The replacement is a row number as it stands after the deletion, so it goes in unshifted: "60 3"
// with row 3 deleted and replacement 7 becomes "60 7", not "60 6". A replacement of 0 means that
// no other row holds the object, and only the account is left.
INSTANTIATE_TEST_SUITE_P(
    Cases, RepointedReferences,
    ::testing::Values(ReferenceCase{"BeforeTheDeletedRowStays", "60 2", 3, 0, "60 2"},
                      ReferenceCase{"AfterTheDeletedRowMovesUp", "60 12", 3, 0, "60 11"},
                      ReferenceCase{"DeletedRowTakesItsReplacement", "60 3", 3, 7, "60 7"},
                      ReferenceCase{"DeletedRowWithoutReplacementDropsTheObject", "60 3", 3, 0, "60"},
                      ReferenceCase{"TailAfterTheRowKept", "60 4 x", 3, 0, "60 3 x"},
                      ReferenceCase{"TextAfterTheBlankIsNoRow", "07 abcdefghi", 1, 0, "07 abcdefghi"},
                      ReferenceCase{"AccountAlone", "51", 1, 0, "51"}),
    test_support::CaseName());

// Counts what a view would hear.
class Notices final : public TableListener {
 public:
  // Row and clear events are swallowed, so expectations built on this listener speak only of cell
  // changes.
  void RowsAboutToBeAppended(int, int) override {}
  void RowsAppended() override {}
  void RowAboutToBeDeleted(int) override {}
  void RowDeleted() override {}
  void AboutToClear() override {}
  void Cleared() override {}
  void RowAboutToBeInserted(int) override {}
  void RowInserted() override {}
  // Kept apart from the spans, so a test can tell a one-cell notice from a span that happens to
  // cover one row.
  void CellChanged(int column, int row) override { single.push_back({column, row, row}); }
  void CellsChanged(int column, int first_row, int last_row) override {
    spans.push_back({column, first_row, last_row});
  }
  struct Span {
    int column, first, last;
    // ElementsAre compares recorded spans with expected ones through this operator.
    bool operator==(const Span&) const = default;
  };
  std::vector<Span> single, spans;
};

// The vectors hold the whole debit and credit columns after the deletion, one entry for each of
// the five journal rows that SetUp writes.
struct DeletionCase {
  const char* name;
  int deleted;
  std::vector<std::string> debits_after, credits_after;
};

// Serves both TEST_P and TEST_F. The TEST_F cases run without a parameter, so neither they nor
// SetUp may call GetParam.
class RemaindersRowDeletion : public DocumentTest, public ::testing::WithParamInterface<DeletionCase> {
 protected:
  void SetUp() override {
    // Gives rows 1 to 4 as 60 А, 60 Б, 62 В, 60 А. Only А has a second row to move to; the
    // expected values below depend on this order.
    for (const char* object : {"А", "Б", "В", "А"})
      Remainder(object == std::string("В") ? "62" : "60", object, "", "1,00");
    Journal("1", "1,00", "60 1", "51");
    Journal("2", "1,00", "60 2", "62 3");
    Journal("3", "1,00", "62 3", "51");
    // The tail "x" shows both outcomes: deleting row 1 turns "60 2 x" into "60 1 x", while
    // deleting row 2 drops the tail with the object and leaves "60".
    Journal("4", "1,00", "60 4", "60 2 x");
    Journal("5", "1,00", "51", "50");
  }
  std::vector<std::string> Column(int c) const {
    std::vector<std::string> cells;
    for (int r = 1; r <= doc.journal.DataRowCount(); ++r) cells.emplace_back(doc.journal.Cell(c, r));
    return cells;
  }
};

TEST_P(RemaindersRowDeletion, RepointsBothColumns) {
  const DeletionCase& c = GetParam();
  DeleteRemaindersRow(doc, c.deleted);
  EXPECT_EQ(doc.remainders.DataRowCount(), 3);
  EXPECT_EQ(Column(journal_col::kDebit), c.debits_after);
  EXPECT_EQ(Column(journal_col::kCredit), c.credits_after);
}

// In the second case А goes from row 1 and its other row moves from 4 to 3, so "60 1" becomes "60
// 3" while "60 2" becomes "60 1".
INSTANTIATE_TEST_SUITE_P(Cases, RemaindersRowDeletion,
                         ::testing::Values(DeletionCase{"LastOfItsObjectKeepsOnlyTheAccount",
                                                        2,
                                                        {"60 1", "60", "62 2", "60 3", "51"},
                                                        {"51", "62 2", "51", "60", "50"}},
                                           DeletionCase{"ObjectWithAnotherRowMovesThere",
                                                        1,
                                                        {"60 3", "60 1", "62 2", "60 3", "51"},
                                                        {"51", "62 2", "51", "60 1 x", "50"}},
                                           DeletionCase{"LastRowTouchesOnlyItsOwn",
                                                        4,
                                                        {"60 1", "60 2", "62 3", "60 1", "51"},
                                                        {"51", "62 3", "51", "60 2 x", "50"}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RemaindersRowDeletion, AViewHearsOneSpanPerColumnAndNothingForUntouchedCells) {
  Notices notices;
  doc.journal.AddListener(&notices);
  DeleteRemaindersRow(doc, 2);
  doc.journal.RemoveListener(&notices);
  EXPECT_THAT(notices.single, ::testing::IsEmpty());
  // A span runs from the first changed row to the last and may cover unchanged cells between them:
  // credit row 3 stays "51" inside 2 to 4. Rows 1 and 5 change in neither column and lie outside.
  EXPECT_THAT(notices.spans, ::testing::ElementsAre(Notices::Span{journal_col::kDebit, 2, 4},
                                                    Notices::Span{journal_col::kCredit, 2, 4}));

  // A fresh listener keeps this deletion's notices apart from the first one's. The table is now А,
  // В, А, so "60 3" in debit row 4 becomes "60 1" and no credit cell changes.
  Notices none;
  doc.journal.AddListener(&none);
  DeleteRemaindersRow(doc, 3);  // the second "А": its one reference moves to the first
  doc.journal.RemoveListener(&none);
  EXPECT_THAT(none.spans, ::testing::ElementsAre(Notices::Span{journal_col::kDebit, 4, 4}));
}

TEST_F(RemaindersRowDeletion, RowsOutsideTheTableChangeNothing) {
  // The table has rows 1 to 4, so these are the values just outside each end and a negative one.
  for (const int row : {0, 5, -1}) {
    DeleteRemaindersRow(doc, row);
    EXPECT_EQ(doc.remainders.DataRowCount(), 4) << row;
  }
  EXPECT_EQ(Column(journal_col::kDebit), (std::vector<std::string>{"60 1", "60 2", "62 3", "60 4", "51"}));
}

// What the question before a deletion counts: the journal rows that name
// the object by its account and row, read as the readers read them.
TEST_F(RemaindersRowDeletion, CountsTheJournalRowsNamingTheObject) {
  Journal("6", "1,00", "60 1", "60 1");  // both sides, one row
  Journal("7", "1,00", "62 1", "51");    // row 1 by number, but of another account: no reference to it
  Journal("8", "1,00", "60 01", "51");   // row 1 as readers read it
  // Pairs of remainders row and expected count. Row 1 gets 3 from entries 1, 6 and 8, entry 6
  // counting once. Rows 1 and 4 both hold А yet are counted apart, by row number.
  const std::pair<int, int> counts[] = {{1, 3}, {2, 2}, {3, 2}, {4, 1}, {0, 0}, {5, 0}};
  for (const auto& [row, count] : counts) EXPECT_EQ(JournalRowsNamingObject(doc, row), count) << row;
}

// The re-pointing of a whole journal takes a shortcut for the usual form of
// a reference; on every form it must give what RepointedReference gives.
TEST_F(RemaindersRowDeletion, WholeJournalMatchesRepointingEachReference) {
  // A fixed seed repeats the same sequence, so a failing round can be run again.
  std::mt19937 random(3);
  // Each % becomes a number from 0 to 11. The forms mix in signs, leading zeros, doubled blanks,
  // tails, missing parts and digit runs that can exceed a 32-bit int.
  const char* const forms[] = {"60 %", "60 0%", "60 % x", "60 -%", "60 ",   "60  %",  "60 %%%%%%%%%%%", "%",
                               " %",   "60 +%", "60 %x",  "6 %",   "60 10", "60 100", "60 1000",        "60 9"};
  auto reference = [&] {
    std::string text = forms[random() % std::size(forms)];
    // Ends because the inserted text is digits only, so each pass leaves one % fewer.
    for (std::size_t at; (at = text.find('%')) != std::string::npos;)
      text.replace(at, 1, std::to_string(random() % 12));
    return text;
  };
  for (int round = 0; round < 200; ++round) {
    // Drops the rows of SetUp and of the round before, so row numbers start from 1 again.
    doc.Clear();
    const int objects = static_cast<int>(random() % 11) + 1;
    // There are only four pairs of account and name, so a table of five or more rows must repeat
    // one, which brings in replacements as well as dropped objects.
    for (int r = 0; r < objects; ++r) Remainder(random() % 2 ? "60" : "62", random() % 3 ? "А" : "Б", "", "1,00");
    for (int r = 0; r < 30; ++r) Journal("1", "1,00", reference(), reference());
    const int deleted = static_cast<int>(random() % static_cast<unsigned>(objects)) + 1;

    // Copied before the deletion, so both ways start from the same tables.
    Document expected = doc;
    // Account and name must be read while the row still exists. The replacement is looked up after
    // DeleteRow, since RepointedReference expects the new numbering.
    const std::int64_t account = TextToInt(expected.remainders.Cell(remainders_col::kAccount, deleted));
    const std::string name(expected.remainders.Cell(remainders_col::kObject, deleted));
    expected.remainders.DeleteRow(deleted);
    const int replacement = RowOfObject(expected.remainders, account, name);
    for (int r = 1; r <= expected.journal.DataRowCount(); ++r)
      for (const int c : {journal_col::kDebit, journal_col::kCredit})
        expected.journal.SetCell(c, r, RepointedReference(expected.journal.Cell(c, r), deleted, replacement));

    DeleteRemaindersRow(doc, deleted);
    for (int r = 1; r <= doc.journal.DataRowCount(); ++r)
      for (const int c : {journal_col::kDebit, journal_col::kCredit})
        ASSERT_EQ(doc.journal.Cell(c, r), expected.journal.Cell(c, r)) << "round " << round << ", deleted " << deleted;
  }
}

}  // namespace
}  // namespace osv::testing
