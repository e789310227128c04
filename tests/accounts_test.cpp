// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "accounts/opening.h"
#include "accounts/postings.h"
#include "engine_fixture.h"
#include "toolkit/numbers/numbers.h"
#include "workbook/tables.h"

namespace osv {
namespace {

using testing::DocumentTest;
using testing::EngineTest;

// A plain transcription of the rules for opening the accounts: every side
// rescans the tables. Slow, and meant to be: the engine must give the same
// doubles, bit for bit.
namespace reference {

// Checks how accounts and their objects are opened from the balance, the remainders and the
// journal. The reference below reads the tables by column number: OpenObjectAccounts fills an
// ObjectSet, and OpenAccounts then reads that set to correct the accounts that have objects.
// Hand-worked cases come first, run through the Accounts fixture; random documents are then opened
// by both the engine and the reference and compared by bit pattern. Side texts are matched exactly
// against these two constants.
const std::string kDebit = "Дебет";
const std::string kCredit = "Кредит";

// Each posting stands where its entry number first occurs. Pairs 5, 3, 5, 1, 3 with sums 1, 2, 3,
// 4, 5 become 5 with 4, 3 with 7 and 1 with 4.
std::vector<Posting> Merge(const PostingPairs& pairs) {
  std::vector<bool> absorbed(pairs.size(), false);
  std::vector<Posting> result;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    if (absorbed[i]) continue;
    const std::int32_t number = pairs[i].first;
    double sum = pairs[i].second;
    // Walks from the last pair back, which decides the rounding of the sum; a forward walk is
    // equal on paper but not in bits.
    for (std::size_t j = pairs.size() - 1; j > i; --j) {
      if (!absorbed[j] && pairs[j].first == number) {
        sum += pairs[j].second;
        absorbed[j] = true;
      }
    }
    result.push_back({number, sum});
  }
  return result;
}

// Adds the merged postings in their order, not the journal rows, since the two can differ in the
// last bits.
double TurnoverOf(const std::vector<Posting>& postings) {
  double t = 0;
  for (const Posting& p : postings) t += p.Sum;
  return t;
}

// Fields are split at single blanks, so in a cell with two blanks in a row the second word is
// empty and names no object.
std::string FirstWord(std::string_view cell) { return FieldOf(cell, 1, ' '); }
std::string SecondWord(std::string_view cell) { return FieldOf(cell, 2, ' '); }

PostingPairs JournalPair(const DocumentTable& journal, int r, PostingPairs pairs) {
  // The entry number is narrowed to 32 bits, so 4294967297 becomes 1 and merges with entry 1.
  // Merge sees only the narrowed number.
  pairs.emplace_back(static_cast<std::int32_t>(TextToInt(journal.Cell(0, r))), TextToFloat(journal.Cell(2, r)));
  return pairs;
}

// Accounts are compared by number, so 05 and 5 are one, while the side must match its text
// exactly. Closing stays zero here because it needs both sides; Close fills it in afterwards.
AccountSide CollectedSide(const Document& doc, const std::string& account, const std::string& side) {
  AccountSide dk;
  const std::int64_t n = TextToInt(account);
  for (int r = 1; r <= doc.balance.DataRowCount(); ++r) {
    if (TextToInt(doc.balance.Cell(1, r)) == n && doc.balance.Cell(0, r) == side) {
      dk.Opening += TextToFloat(doc.balance.Cell(3, r));
    }
  }
  // Column 4 of the journal holds the debit account and column 5 the credit account, each
  // optionally followed by a row number of table 2.
  const int c = side == kCredit ? 5 : 4;
  PostingPairs pairs;
  for (int r = 1; r <= doc.journal.DataRowCount(); ++r) {
    if (TextToInt(FirstWord(doc.journal.Cell(c, r))) == n) pairs = JournalPair(doc.journal, r, pairs);
  }
  dk.Postings = Merge(pairs);
  dk.Turnover = TurnoverOf(dk.Postings);
  return dk;
}

// Openings are summed over all rows of table 2 with this account number and name, so an object
// split over several rows is still one object.
AccountSide ObjectSide(const Document& doc, std::int64_t n, const std::string& name, const std::string& side) {
  AccountSide dk;
  for (int r = 1; r <= doc.remainders.DataRowCount(); ++r) {
    if (TextToInt(doc.remainders.Cell(0, r)) == n && doc.remainders.Cell(1, r) == name) {
      dk.Opening += TextToFloat(doc.remainders.Cell(side == kCredit ? 3 : 2, r));
    }
  }
  const int c = side == kCredit ? 5 : 4;
  PostingPairs pairs;
  for (int r = 1; r <= doc.journal.DataRowCount(); ++r) {
    const std::string x(doc.journal.Cell(c, r));
    const std::int64_t row = TextToInt(SecondWord(x));
    // The row number is checked against both ends before the cell is read. The account is taken
    // from the journal cell and only the name from the row pointed at, so two rows with the same
    // name lead to the same object.
    if (row > 0 && TextToInt(FirstWord(x)) == n && row <= doc.remainders.DataRowCount() &&
        doc.remainders.Cell(1, static_cast<int>(row)) == name) {
      pairs = JournalPair(doc.journal, r, pairs);
    }
  }
  dk.Postings = Merge(pairs);
  dk.Turnover = TurnoverOf(dk.Postings);
  return dk;
}

// A template because accounts and objects have the same two sides. Both closings are computed from
// openings and turnovers only, so neither line depends on the other. The left-to-right order of
// the terms is part of the expected result, as ClosingsAreEvaluatedLeftToRight shows.
template <typename Schet>
void Close(Schet& s) {
  s.Debit.Closing = s.Debit.Opening + s.Debit.Turnover - s.Credit.Opening - s.Credit.Turnover;
  s.Credit.Closing = s.Credit.Opening + s.Credit.Turnover - s.Debit.Opening - s.Debit.Turnover;
}

// The member pointer selects the opening or the closing. Negative figures are skipped rather than
// netted, so one object's credit balance does not reduce another's debit balance.
double PositiveSum(const std::vector<ObjectFigures>& objects, double AccountSide::*field, bool credit) {
  double total = 0;
  for (const auto& o : objects) {
    const double v = (credit ? o.Credit : o.Debit).*field;
    if (v > 0) total += v;
  }
  return total;
}

void OpenAccounts(const Document& doc, const ObjectSet& objects, AccountSet& set) {
  set.OpenedAccounts.clear();
  // The account keeps the text of its first occurrence, and later texts with the same number are
  // dropped. An empty cell is not skipped: its empty first word is added like any other.
  auto add = [&](const std::string& cell) {
    const std::string w = FirstWord(cell);
    const std::int64_t n = TextToInt(w);
    for (const std::string& e : set.OpenedAccounts) {
      if (TextToInt(e) == n) return;
    }
    set.OpenedAccounts.push_back(w);
  };
  for (int r = 1; r <= doc.balance.DataRowCount(); ++r) add(std::string(doc.balance.Cell(1, r)));
  for (int r = 1; r <= doc.journal.DataRowCount(); ++r) {
    add(std::string(doc.journal.Cell(4, r)));
    add(std::string(doc.journal.Cell(5, r)));
  }
  // Assigning rather than resizing clears figures left by an earlier opening; entry i belongs to
  // OpenedAccounts[i].
  set.Figures.assign(set.OpenedAccounts.size(), {});
  for (std::size_t i = 0; i < set.OpenedAccounts.size(); ++i) {
    const std::string& a = set.OpenedAccounts[i];
    AccountFigures& s = set.Figures[i];
    s.Debit = CollectedSide(doc, a, kDebit);
    s.Credit = CollectedSide(doc, a, kCredit);
    // Comes before the objects' loop, which then overwrites openings and closings but leaves the
    // turnovers as the journal gives them.
    Close(s);
    const std::int64_t n = TextToInt(a);
    // Runs on after a match, so when 5 and 05 are separate entries the later one decides the
    // figures.
    for (const ObjectAccount& entry : objects.ObjectAccounts) {
      if (entry.Account != n) continue;
      s.Debit.Opening = PositiveSum(entry.Objects, &AccountSide::Opening, false);
      s.Credit.Opening = PositiveSum(entry.Objects, &AccountSide::Opening, true);
      s.Debit.Closing = PositiveSum(entry.Objects, &AccountSide::Closing, false);
      s.Credit.Closing = PositiveSum(entry.Objects, &AccountSide::Closing, true);
    }
  }
}

// Choices are distinct by text, not by number, so 62 and 062 give two entries with the same
// account number. The returned list runs parallel to set.ObjectAccounts.
std::vector<std::string> OpenObjectAccounts(const Document& doc, ObjectSet& set) {
  std::vector<std::string> choices;
  for (int r = 1; r <= doc.remainders.DataRowCount(); ++r) {
    const std::string t(doc.remainders.Cell(0, r));
    bool earlier = false;
    for (int q = 1; q < r; ++q) earlier = earlier || doc.remainders.Cell(0, q) == t;
    if (!t.empty() && !earlier) choices.push_back(t);
  }
  set.ObjectAccounts.assign(choices.size(), {});
  for (std::size_t p = 0; p < choices.size(); ++p) {
    ObjectAccount& entry = set.ObjectAccounts[p];
    entry.Account = static_cast<std::int32_t>(TextToInt(choices[p]));
    std::vector<std::string> names;
    for (int r = 1; r <= doc.remainders.DataRowCount(); ++r) {
      // Names are gathered by the account's exact text, whereas ObjectSide below sums by number.
      // An object listed under both 62 and 062 therefore shows the full opening in each entry.
      if (doc.remainders.Cell(0, r) != choices[p]) continue;
      const std::string name(doc.remainders.Cell(1, r));
      bool seen = false;
      for (const auto& n : names) seen = seen || n == name;
      if (!seen) names.push_back(name);
    }
    for (const std::string& name : names) {
      ObjectFigures o;
      o.Name = name;
      o.Debit = ObjectSide(doc, entry.Account, name, kDebit);
      o.Credit = ObjectSide(doc, entry.Account, name, kCredit);
      Close(o);
      entry.Objects.push_back(o);
    }
  }
  return choices;
}

}  // namespace reference

// Comparing doubles with == would accept -0 for 0 and reject a NaN against itself; bit patterns
// tell the first pair apart and let identical NaNs match.
std::uint64_t Bits(double v) { return std::bit_cast<std::uint64_t>(v); }

std::string Describe(const AccountSide& dk) {
  std::ostringstream os;
  // 17 significant digits identify any double, so values that differ only in the last bit also
  // print differently.
  os.precision(17);
  os << "opening " << dk.Opening << ", postings";
  for (const auto& p : dk.Postings) os << " (" << p.Number << ", " << p.Sum << ")";
  os << ", turnover " << dk.Turnover << ", closing " << dk.Closing;
  return os.str();
}

bool SameBits(const AccountSide& a, const AccountSide& b) {
  // The sizes are compared here so that the loop below can index both lists.
  if (Bits(a.Opening) != Bits(b.Opening) || Bits(a.Turnover) != Bits(b.Turnover) ||
      Bits(a.Closing) != Bits(b.Closing) || a.Postings.size() != b.Postings.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.Postings.size(); ++i) {
    if (a.Postings[i].Number != b.Postings[i].Number || Bits(a.Postings[i].Sum) != Bits(b.Postings[i].Sum)) {
      return false;
    }
  }
  return true;
}

// A macro rather than a function, so that a failure is reported at the line of the test that used
// it.
#define EXPECT_SAME_SIDE(actual, expected) \
  EXPECT_TRUE(SameBits(actual, expected)) << "actual:   " << Describe(actual) << "\nexpected: " << Describe(expected)

class Accounts : public DocumentTest {
 protected:
  const AccountFigures& Figures(const std::string& account) {
    // Looks up by exact text, so the argument must be the text the account was first opened with.
    // A miss records a failure and returns empty figures, which lets the test run on.
    for (std::size_t i = 0; i < accounts.OpenedAccounts.size(); ++i) {
      if (accounts.OpenedAccounts[i] == account) return accounts.Figures[i];
    }
    ADD_FAILURE() << "account " << account << " not opened";
    static const AccountFigures none;
    return none;
  }
  // Uses whatever the object set holds at the time: call OpenObjectAccounts first for figures
  // corrected by objects, or leave the set empty for plain ones.
  void Open() { OpenAccounts(doc, objects, accounts); }

  ObjectSet objects;
  AccountSet accounts;
};

// ------------------------------------------------------------- MergePostings

TEST_F(Accounts, MergeAddsLaterPairsFromTheLastOneBack) {
  // The second case interleaves two entries. Entry 2 is 5 + 1 - 1e16 + 1e16 = 6 from the back,
  // while a forward sum loses a unit to rounding and gives 5. The third shows the same effect with
  // decimal fractions, the fourth checks order and the last is empty input.
  const std::vector<PostingPairs> cases = {
      {{1, 1e16}, {1, 1}, {1, 1}, {1, -1e16}},
      {{1, 1e16}, {2, 5}, {1, 1}, {2, 1e16}, {1, 1}, {2, -1e16}, {1, -1e16}, {2, 1}},
      {{3, 0.1}, {3, 0.2}, {3, 0.3}, {4, 0.3}, {4, 0.2}, {4, 0.1}},
      {{5, 1}, {3, 2}, {5, 3}, {1, 4}, {3, 5}},
      {},
  };
  for (const PostingPairs& pairs : cases) {
    SCOPED_TRACE(pairs.size());
    const auto actual = MergePostings(pairs);
    const auto expected = reference::Merge(pairs);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      EXPECT_EQ(actual[i].Number, expected[i].Number);
      EXPECT_EQ(Bits(actual[i].Sum), Bits(expected[i].Sum)) << actual[i].Sum << " vs " << expected[i].Sum;
    }
  }
  // 1e16 + (-1e16) + 1 + 1, not (1e16 + 1 + 1) - 1e16, which is 0.
  EXPECT_EQ(MergePostings(cases[0]).at(0).Sum, 2.0);
  const auto order = MergePostings(cases[3]);
  ASSERT_EQ(order.size(), 3u);
  EXPECT_EQ(order[0].Number, 5);
  EXPECT_EQ(order[1].Number, 3);
  EXPECT_EQ(order[2].Number, 1);
}

// ------------------------------------------------------------- OpenAccounts

TEST_F(Accounts, EmptyTablesGiveEmptySets) {
  Open();
  EXPECT_TRUE(accounts.OpenedAccounts.empty());
  EXPECT_TRUE(accounts.Figures.empty());
  EXPECT_TRUE(OpenObjectAccounts(doc, objects).empty());
  EXPECT_TRUE(objects.ObjectAccounts.empty());
}

// Balance rows are read before the journal, and within a journal row the debit comes before the
// credit. Hence 62 and 5 from the balance, 80 from the first entry's credit and 51 from the
// second's debit.
TEST_F(Accounts, AccountsInOrderOfFirstOccurrenceWithFirstText) {
  Balance("Дебет", "62", "1");
  Balance("Кредит", "5", "1");
  Journal("1", "1", "05", "80 1");
  Journal("2", "1", "51", "62");
  Journal("3", "1", "80 2", "51");
  Open();
  EXPECT_EQ(accounts.OpenedAccounts, (std::vector<std::string>{"62", "5", "80", "51"}));
  EXPECT_EQ(accounts.Figures.size(), 4u);
  EXPECT_EQ(Figures("5").Debit.Turnover, 1.0) << "05 is the same account as 5";
}

// An account without journal rows still closes on both sides: 500 on debit and 0 - 500 = -500 on
// credit, the negative meaning that the balance lies on the other side.
TEST_F(Accounts, OnlyInJournalOrOnlyInBalance) {
  Balance("Дебет", "01", "500");
  Journal("1", "100", "10", "60");
  Open();
  const auto& fixed = Figures("01");
  EXPECT_EQ(fixed.Debit.Opening, 500);
  EXPECT_TRUE(fixed.Debit.Postings.empty());
  EXPECT_TRUE(fixed.Credit.Postings.empty());
  EXPECT_EQ(fixed.Debit.Turnover, 0);
  EXPECT_EQ(fixed.Credit.Turnover, 0);
  EXPECT_EQ(fixed.Debit.Closing, 500);
  EXPECT_EQ(fixed.Credit.Closing, -500);
  const auto& materials = Figures("10");
  EXPECT_EQ(materials.Debit.Opening, 0);
  EXPECT_EQ(materials.Credit.Opening, 0);
  EXPECT_EQ(materials.Debit.Turnover, 100);
}

TEST_F(Accounts, SameAccountOnBothSides) {
  Journal("1", "70", "50", "50");
  Open();
  ASSERT_EQ(accounts.OpenedAccounts, (std::vector<std::string>{"50"}));
  EXPECT_EQ(Figures("50").Debit.Turnover, 70);
  EXPECT_EQ(Figures("50").Credit.Turnover, 70);
  EXPECT_EQ(Figures("50").Debit.Closing, 0);
}

// Entry 4 is interrupted by entry 2 and once written 04, yet account 10 gets a single posting of
// 100 + 200 + 300 = 600 in first place. Account 60 is credited only by the first and last rows,
// 100 + 300.
TEST_F(Accounts, RowsOfOneEntryMakeOnePosting) {
  Journal("4", "100", "10", "60");
  Journal("2", "5", "10", "51");
  Journal("4", "200", "10", "76");
  Journal("04", "300", "10 1", "60");
  Open();
  const auto& debit = Figures("10").Debit.Postings;
  ASSERT_EQ(debit.size(), 2u);
  EXPECT_EQ(debit[0].Number, 4);
  EXPECT_EQ(debit[0].Sum, 600);
  EXPECT_EQ(debit[1].Number, 2);
  EXPECT_EQ(Figures("10").Debit.Turnover, 605);
  ASSERT_EQ(Figures("60").Credit.Postings.size(), 1u);
  EXPECT_EQ(Figures("60").Credit.Postings[0].Sum, 400);
  EXPECT_EQ(Figures("76").Credit.Turnover, 200);
}

TEST_F(Accounts, OpeningsAndClosingsFromTheBalance) {
  Balance("Дебет", "62", "5000");
  Balance("Кредит", "62", "1000");
  // These three rows differ from a side's text by case, a trailing blank or being empty, so their
  // 7 must not reach either opening.
  Balance("дебет", "62", "7");  // neither side's text
  Balance("Дебет ", "62", "7");
  Balance("", "62", "7");
  Open();
  const auto& a = Figures("62");
  EXPECT_EQ(a.Debit.Opening, 5000);
  EXPECT_EQ(a.Credit.Opening, 1000);
  EXPECT_EQ(a.Debit.Closing, 4000);
  EXPECT_EQ(a.Credit.Closing, -4000);
}

// The debit closing runs 1e16 + 1 - 1e16 - 1. Taking the openings and the turnovers off separately
// would give 0 instead.
TEST_F(Accounts, ClosingsAreEvaluatedLeftToRight) {
  Balance("Дебет", "10", "1e16");
  Balance("Кредит", "10", "1e16");
  Journal("1", "1", "10", "20");
  Journal("2", "1", "30", "10");
  Open();
  // 1e16 + 1 rounds back to 1e16, so each closing is 0 - 1.
  EXPECT_EQ(Figures("10").Debit.Closing, -1.0);
  EXPECT_EQ(Figures("10").Credit.Closing, -1.0);
}

TEST_F(Accounts, UnreadableCellShowsTheMessageAndCountsZero) {
  // Too large for a double: the cell counts as zero and a message is shown, but the account is
  // still opened and its journal turnover of 5 is kept.
  Balance("Дебет", "10", "1e999");
  Journal("1", "5", "10", "20");
  Open();
  EXPECT_FALSE(Messages().empty());
  EXPECT_EQ(Figures("10").Debit.Opening, 0);
  EXPECT_EQ(Figures("10").Debit.Turnover, 5);
}

// ------------------------------------------------------------------ Objects

TEST_F(Accounts, ObjectChoicesAndNames) {
  // Three rows are Альфа of account 62 by number, 100 + 3 + 20 = 123, although they fall under two
  // choices. The row with an empty account makes no choice, but an empty name still makes an
  // object.
  Remainder("62", "Альфа", "100", "");
  Remainder("", "пусто", "1", "");
  Remainder("60", "Бета", "", "50");
  Remainder("62", "", "1", "");
  Remainder("062", "Альфа", "3", "");
  Remainder("62", "Альфа", "20", "");
  EXPECT_EQ(OpenObjectAccounts(doc, objects), (std::vector<std::string>{"62", "60", "062"}));
  ASSERT_EQ(objects.ObjectAccounts.size(), 3u);
  const ObjectAccount& first = objects.ObjectAccounts[0];
  EXPECT_EQ(first.Account, 62);
  ASSERT_EQ(first.Objects.size(), 2u);
  EXPECT_EQ(first.Objects[0].Name, "Альфа");
  EXPECT_EQ(first.Objects[0].Debit.Opening, 123) << "062 and 62 are one account when openings are read";
  EXPECT_EQ(first.Objects[0].Debit.Closing, 123);
  EXPECT_EQ(first.Objects[0].Credit.Closing, -123);
  EXPECT_EQ(first.Objects[1].Name, "") << "an empty name is a name";
  ASSERT_EQ(objects.ObjectAccounts[2].Objects.size(), 1u);
  EXPECT_EQ(objects.ObjectAccounts[2].Account, 62);
  EXPECT_EQ(objects.ObjectAccounts[2].Objects[0].Name, "Альфа");
  EXPECT_EQ(objects.ObjectAccounts[2].Objects[0].Debit.Opening, 123);

  EXPECT_EQ(ObjectsOfChoice(objects, 0).size(), 2u);
  EXPECT_EQ(ObjectsOfChoice(objects, 1).size(), 1u);
  // Positions outside the list, past the end or negative, give an empty list.
  EXPECT_TRUE(ObjectsOfChoice(objects, 3).empty());
  EXPECT_TRUE(ObjectsOfChoice(objects, -1).empty());
}

// Each amount is double the one before, so a turnover shows exactly which journal rows were
// counted.
TEST_F(Accounts, JournalPointsAtObjectsThroughRowsOfTableTwo) {
  Remainder("62", "Альфа", "", "");  // row 1
  Remainder("62", "Бета", "", "");   // row 2
  Remainder("62", "Альфа", "", "");  // row 3: the same object as row 1
  Journal("1", "10", "62 3", "90");
  Journal("2", "20", "62 2", "90");
  Journal("3", "40", "62", "90");      // the account only
  Journal("4", "80", "60 1", "62 1");  // another account's row number
  Journal("5", "160", "62 7", "90");   // no such row
  Journal("6", "320", "62  1", "90");  // the second word is empty
  Journal("7", "640", "62 0", "90");
  OpenObjectAccounts(doc, objects);
  ASSERT_EQ(objects.ObjectAccounts.size(), 1u);
  const auto& alpha = objects.ObjectAccounts[0].Objects[0];
  const auto& beta = objects.ObjectAccounts[0].Objects[1];
  EXPECT_EQ(alpha.Debit.Turnover, 10);
  EXPECT_EQ(alpha.Credit.Turnover, 80);
  EXPECT_EQ(beta.Debit.Turnover, 20);

  Open();
  // The account takes every debit row whose first word is 62, whether or not its second word finds
  // an object; only the fourth row, debited to 60, is missing.
  EXPECT_EQ(Figures("62").Debit.Turnover, 10 + 20 + 40 + 160 + 320 + 640);

  // Journal cells keep their row numbers when table 2 changes. After the deletion 62 2 points at
  // Альфа, which takes over the 20, and 62 3 points past the end, which leaves Бета with nothing.
  doc.remainders.DeleteRow(1);  // row 3 no longer exists, row 2 is now Альфа
  OpenObjectAccounts(doc, objects);
  EXPECT_EQ(objects.ObjectAccounts[0].Objects[0].Name, "Бета");
  EXPECT_EQ(objects.ObjectAccounts[0].Objects[0].Debit.Turnover, 0);
  EXPECT_EQ(objects.ObjectAccounts[0].Objects[1].Name, "Альфа");
  EXPECT_EQ(objects.ObjectAccounts[0].Objects[1].Debit.Turnover, 20);
}

TEST_F(Accounts, ObjectsCorrectTheirAccountWhileTheObjectSetIsOpen) {
  Balance("Дебет", "62", "3000");
  Remainder("62", "Альфа", "3000", "");
  Remainder("62", "Бета", "", "1000");
  Remainder("62", "Гамма", "-500", "");
  Journal("1", "2000", "62 1", "90");
  Journal("2", "500", "62 3", "90");
  Open();
  EXPECT_EQ(Figures("62").Debit.Closing, 5500) << "plain figures without the object set";
  EXPECT_EQ(Figures("62").Credit.Closing, -5500);

  // Альфа closes at 3000 + 2000 = 5000 on debit, Гамма at -500 + 500 = 0 and Бета at 1000 on
  // credit. The account shows 5000 and 1000 side by side instead of one net figure.
  OpenObjectAccounts(doc, objects);
  Open();
  const auto& a = Figures("62");
  EXPECT_EQ(a.Debit.Opening, 3000) << "a negative opening adds nothing";
  EXPECT_EQ(a.Credit.Opening, 1000);
  EXPECT_EQ(a.Debit.Closing, 5000);
  EXPECT_EQ(a.Credit.Closing, 1000);
  EXPECT_EQ(a.Debit.Turnover, 2500) << "turnovers stay as the journal gives them";

  // Emptying the set and opening again brings the balance table's own figures back, so no
  // correction outlives the objects.
  objects.ObjectAccounts.clear();
  Open();
  EXPECT_EQ(Figures("62").Debit.Opening, 3000);
  EXPECT_EQ(Figures("62").Credit.Opening, 0);
}

// The result is 200, not 300: the entries 5 and 05 both match the account, and the second replaces
// the first instead of adding to it.
TEST_F(Accounts, LaterObjectEntryOverridesEarlier) {
  Remainder("5", "A", "100", "");
  Remainder("05", "B", "200", "");
  Balance("Дебет", "05", "1");
  OpenObjectAccounts(doc, objects);
  ASSERT_EQ(objects.ObjectAccounts.size(), 2u);
  Open();
  EXPECT_EQ(Figures("05").Debit.Opening, 200);
  EXPECT_EQ(Figures("05").Debit.Closing, 200);
}

TEST_F(Accounts, ApplyObjectBalancesMatchesByNumber) {
  Balance("Дебет", "062", "10");
  Balance("Дебет", "51", "10");
  Remainder("62", "Альфа", "3000", "");
  Remainder("62", "Бета", "", "1000");
  Open();
  OpenObjectAccounts(doc, objects);
  // Applies the correction to one account at the given position, after a plain opening. The text
  // 062 still finds the objects of 62.
  ApplyObjectBalances(accounts, 0, "062", objects);
  EXPECT_EQ(accounts.Figures[0].Debit.Opening, 3000);
  EXPECT_EQ(accounts.Figures[0].Credit.Opening, 1000);
  EXPECT_EQ(accounts.Figures[0].Debit.Closing, 3000);
  EXPECT_EQ(accounts.Figures[0].Credit.Closing, 1000);
  ApplyObjectBalances(accounts, 1, "51", objects);
  EXPECT_EQ(accounts.Figures[1].Debit.Opening, 10) << "an account without objects keeps its figures";
  EXPECT_EQ(accounts.Figures[1].Credit.Closing, -10);
}

// The reference's own sides against figures worked out by hand, so that
// the comparisons below stand on something.
TEST_F(Accounts, ReferenceObjectSide) {
  // Rows 1 and 2 are both Альфа, so the debit opening is 100 + 20. Entry 3 collects 1 + 4 through
  // row 1 and entry 1 collects 2 through row 2, which makes a turnover of 7.
  Remainder("62", "Альфа", "100", "5");
  Remainder("062", "Альфа", "20", "");
  Remainder("62", "Бета", "7", "");
  Journal("3", "1", "62 1", "62 2");
  Journal("1", "2", "62 2", "51");
  Journal("3", "4", "62 1", "51");
  const AccountSide debit = reference::ObjectSide(doc, 62, "Альфа", "Дебет");
  EXPECT_EQ(debit.Opening, 120);
  ASSERT_EQ(debit.Postings.size(), 2u);
  EXPECT_EQ(debit.Postings[0].Number, 3);
  EXPECT_EQ(debit.Postings[0].Sum, 5);
  EXPECT_EQ(debit.Postings[1].Number, 1);
  EXPECT_EQ(debit.Turnover, 7);
  // ObjectSide alone leaves the closing at zero; only Close computes it.
  EXPECT_EQ(debit.Closing, 0);
  const AccountSide credit = reference::ObjectSide(doc, 62, "Альфа", "Кредит");
  EXPECT_EQ(credit.Opening, 5);
  EXPECT_EQ(credit.Turnover, 1) << "row 2 of table 2 is Альфа too";
  EXPECT_EQ(reference::ObjectSide(doc, 60, "Альфа", "Дебет").Turnover, 0);
}

// -------------------------------------------------- against the reference

struct Generator {
  // Tests seed this with a constant, so a failing iteration comes up again on the next run of the
  // same build.
  std::mt19937 random;
  template <std::size_t N>
  std::string Pick(const char* const (&choices)[N]) {
    // Every entry is equally likely, so a text listed twice is drawn twice as often.
    return choices[random() % N];
  }
  // The bound is included: Count(6) gives 0 to 6, so tables may also be empty.
  int Count(int max) { return static_cast<int>(random() % static_cast<unsigned>(max + 1)); }
};

Document RandomDocument(Generator& g) {
  static const char* const kSides[] = {"Дебет", "Кредит", "Дебет", "Кредит", "Дебет ", "x", ""};
  // Mixes plain numbers with leading zeros, blanks on either side, an empty text and a word, so
  // that matching by number and matching by text give different results.
  static const char* const kAccounts[] = {"5", "05", "60", "62", "62", "1", "", "abc", "099", "62 1", " 5", "5 "};
  // Chosen to make the order of additions visible: 1e16 swallows a 1, two of 1e308 overflow to
  // infinity, decimal fractions round, and -0 differs from 0 only in its sign bit.
  static const char* const kSums[] = {"",    "1e16", "1",     "-1e16", "0,1",   "0,2",    "0,3", "100",
                                      "-50", "1e-3", "2,675", "33,33", "1e308", "-1e308", "-0",  "0,125"};
  static const char* const kObjectAccounts[] = {"60", "62", "062", "5", "05", "", "62 "};
  static const char* const kNames[] = {"A", "B", "", "a", "A ", "Б"};
  // The large numbers exercise the narrowing to 32 bits, where 2147483648 and -2147483648 become
  // the same entry.
  static const char* const kNumbers[] = {"1", "2", "3", "01", "", "-1", "4294967297", "2147483648", "-2147483648"};
  static const char* const kRefAccounts[] = {"60", "62", "5", "05", "1", "", "062", " 62"};
  // Covers no object, rows that may exist, row 7, which never does with at most six rows, and
  // second words that are zero, negative, empty or not a number.
  static const char* const kRefTails[] = {"", "", " 1", " 2", " 3", " 7", " 0", "  1", " x", " 2 3", " -1"};
  Document doc;
  for (int i = g.Count(6); i > 0; --i) {
    const int r = doc.balance.AppendRow();
    doc.balance.SetCell(0, r, g.Pick(kSides));
    doc.balance.SetCell(1, r, g.Pick(kAccounts));
    doc.balance.SetCell(3, r, g.Pick(kSums));
  }
  for (int i = g.Count(6); i > 0; --i) {
    const int r = doc.remainders.AppendRow();
    doc.remainders.SetCell(0, r, g.Pick(kObjectAccounts));
    doc.remainders.SetCell(1, r, g.Pick(kNames));
    doc.remainders.SetCell(2, r, g.Pick(kSums));
    doc.remainders.SetCell(3, r, g.Pick(kSums));
  }
  for (int i = g.Count(14); i > 0; --i) {
    const int r = doc.journal.AppendRow();
    doc.journal.SetCell(0, r, g.Pick(kNumbers));
    doc.journal.SetCell(2, r, g.Pick(kSums));
    doc.journal.SetCell(4, r, g.Pick(kRefAccounts) + g.Pick(kRefTails));
    doc.journal.SetCell(5, r, g.Pick(kRefAccounts) + g.Pick(kRefTails));
  }
  return doc;
}

std::string Dump(const Document& doc) {
  std::string out;
  for (const DocumentTable* t : {&doc.balance, &doc.remainders, &doc.journal}) {
    for (int r = 1; r <= t->DataRowCount(); ++r) {
      // Brackets make empty cells and blanks at the ends visible in a failure's trace.
      for (int c = 0; c < t->ColumnCount(); ++c) out += "[" + t->Cell(c, r) + "]";
      out += "\n";
    }
    out += "--\n";
  }
  return out;
}

TEST_F(Accounts, RandomDocumentsMatchTheReferenceBitForBit) {
  Generator g{std::mt19937(12345)};
  for (int iteration = 0; iteration < 600; ++iteration) {
    const Document d = RandomDocument(g);
    SCOPED_TRACE("iteration " + std::to_string(iteration) + "\n" + Dump(d));

    ObjectSet actual_objects, expected_objects;
    EXPECT_EQ(OpenObjectAccounts(d, actual_objects), reference::OpenObjectAccounts(d, expected_objects));
    // Fatal, unlike the comparison above, because the loop indexes both lists by the same
    // position; the size checks further down serve the same purpose.
    ASSERT_EQ(actual_objects.ObjectAccounts.size(), expected_objects.ObjectAccounts.size());
    for (std::size_t p = 0; p < actual_objects.ObjectAccounts.size(); ++p) {
      const ObjectAccount& a = actual_objects.ObjectAccounts[p];
      const ObjectAccount& e = expected_objects.ObjectAccounts[p];
      EXPECT_EQ(a.Account, e.Account);
      ASSERT_EQ(a.Objects.size(), e.Objects.size());
      for (std::size_t k = 0; k < a.Objects.size(); ++k) {
        SCOPED_TRACE("object " + e.Objects[k].Name);
        EXPECT_EQ(a.Objects[k].Name, e.Objects[k].Name);
        EXPECT_SAME_SIDE(a.Objects[k].Debit, e.Objects[k].Debit);
        EXPECT_SAME_SIDE(a.Objects[k].Credit, e.Objects[k].Credit);
      }
    }

    const ObjectSet no_objects;
    // Both sides get the reference's object set, so a fault in opening objects does not show up
    // again as a difference in accounts. The empty set checks the plain figures without any
    // correction.
    for (const ObjectSet* set : std::initializer_list<const ObjectSet*>{&expected_objects, &no_objects}) {
      AccountSet actual, expected;
      OpenAccounts(d, *set, actual);
      reference::OpenAccounts(d, *set, expected);
      ASSERT_EQ(actual.OpenedAccounts, expected.OpenedAccounts);
      ASSERT_EQ(actual.Figures.size(), expected.Figures.size());
      for (std::size_t i = 0; i < actual.Figures.size(); ++i) {
        SCOPED_TRACE("account " + expected.OpenedAccounts[i]);
        EXPECT_SAME_SIDE(actual.Figures[i].Debit, expected.Figures[i].Debit);
        EXPECT_SAME_SIDE(actual.Figures[i].Credit, expected.Figures[i].Credit);
      }
    }
    // EXPECT failures do not end the test, so this stops after the first document that differs
    // instead of repeating the report for hundreds more.
    if (HasFailure()) break;
  }
  // None of the generated texts, the word and the empty ones included, may bring up a message.
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace osv
