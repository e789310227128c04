// SPDX-License-Identifier: GPL-3.0-or-later
// A student's sheets against the answer key's, and the ordered parallel runs
// that a class of documents and a journal's slices go through.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine_fixture.h"
#include "sheet/class_lines.h"
#include "sheet/class_run.h"
#include "sheet/compare.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/work/parallel.h"

namespace osv {

// Found by the tests' comparisons and messages through the type's namespace.
void PrintTo(const CellDifference& d, std::ostream* os) {
  *os << "{" << d.row << (d.totals ? " (totals)" : "") << ", " << d.column << ", '" << d.value << "', '" << d.key_value
      << "'}";
}

// The totals flag takes part, so a difference in the totals row is not equal to one in an ordinary
// row of the same name.
bool operator==(const CellDifference& a, const CellDifference& b) {
  return a.row == b.row && a.column == b.column && a.value == b.value && a.key_value == b.key_value &&
         a.totals == b.totals;
}

namespace {

using Row = std::vector<std::string>;

// Puts the headings first and the totals last, the shape CompareSheets is given throughout. A row
// is a name followed by six cells: debit and credit of the opening balance, the turnovers and the
// closing balance.
Sheet Accounts(std::vector<Row> rows, Row totals) {
  Sheet sheet = {AccountSheetHeaders()};
  for (auto& row : rows) sheet.push_back(std::move(row));
  sheet.push_back(std::move(totals));
  return sheet;
}

// One operation of 500,00 moves money from 51 to 50: 1000 + 500 = 1500 and 9000 - 500 = 8500. An
// empty cell stands for zero.
const Sheet kKey = Accounts({{"50", "1000,00", "", "500,00", "", "1500,00", ""},
                             {"51", "9000,00", "", "", "500,00", "8500,00", ""},
                             {"80", "", "10000,00", "", "", "", "10000,00"}},
                            {"Итог", "10000,00", "10000,00", "500,00", "500,00", "10000,00", "10000,00"});

// Missing are rows the key has and the sheet lacks, extra the reverse. A cell is given by row,
// column from 1, the sheet's text, the key's text and whether it belongs to the totals.
struct SheetCase {
  const char* name;
  Sheet sheet;
  std::vector<std::string> missing, extra;
  std::vector<CellDifference> cells;
};

TEST(CompareSheets, AgainstTheKey) {
  // A row that is missing or extra is told by its name alone; its cells are not listed as well.
  // Without 51, for instance, the differences are that name and three cells of the totals. Sums
  // are compared as numbers where they can be read: "10000" meets "10000,00", and "-0.00" meets an
  // empty cell.
  const SheetCase cases[] = {
      {"equal", kKey, {}, {}, {}},
      {"one cell differs",
       Accounts({{"50", "1000,00", "", "500,00", "", "1500,00", ""},
                 {"51", "9000,00", "", "", "400,00", "8500,00", ""},
                 {"80", "", "10000,00", "", "", "", "10000,00"}},
                {"Итог", "10000,00", "10000,00", "500,00", "400,00", "10000,00", "10000,00"}),
       {},
       {},
       {{"51", 4, "400,00", "500,00", false}, {"Итог", 4, "400,00", "500,00", true}}},
      {"an account missing",
       Accounts({{"50", "1000,00", "", "500,00", "", "1500,00", ""}, {"80", "", "10000,00", "", "", "", "10000,00"}},
                {"Итог", "1000,00", "10000,00", "500,00", "", "1500,00", "10000,00"}),
       {"51"},
       {},
       {{"Итог", 1, "1000,00", "10000,00", true},
        {"Итог", 4, "", "500,00", true},
        {"Итог", 5, "1500,00", "10000,00", true}}},
      {"an extra account",
       Accounts({{"50", "1000,00", "", "500,00", "", "1500,00", ""},
                 {"51", "9000,00", "", "", "500,00", "8500,00", ""},
                 {"80", "", "10000,00", "", "", "", "10000,00"},
                 {"99", "", "", "", "", "", ""}},
                {"Итог", "10000,00", "10000,00", "500,00", "500,00", "10000,00", "10000,00"}),
       {},
       {"99"},
       {}},
      {"rows in another order",
       Accounts({{"80", "", "10000,00", "", "", "", "10000,00"},
                 {"51", "9000,00", "", "", "500,00", "8500,00", ""},
                 {"50", "1000,00", "", "500,00", "", "1500,00", ""}},
                {"Итог", "10000,00", "10000,00", "500,00", "500,00", "10000,00", "10000,00"}),
       {},
       {},
       {}},
      {"a different decimal separator, and zero written out",
       Accounts({{"50", "1000.00", "0,00", "500.0", "", "1500.00", "-0.00"},
                 {"51", "9000.00", "", "", "500.00", "8500.00", ""},
                 {"80", "", "10000", "", "", "0", "10000.00"}},
                {"Итог", "10000.00", "10000.00", "500.00", "500.00", "10000.00", "10000.00"}),
       {},
       {},
       {}},
      {"a sum that is no number agrees only with the same text",
       Accounts({{"50", "1000,00", "", "500,00", "", "1500,00", "inf"},
                 {"51", "9000,00", "", "", "500,00", "8500,00", ""},
                 {"80", "", "1 0000,00", "", "", "", "10000,00"}},
                {"Итог", "10000,00", "10000,00", "500,00", "500,00", "10000,00", "10000,00"}),
       {},
       {},
       {{"50", 6, "inf", "", false}, {"80", 2, "1 0000,00", "10000,00", false}}},
      {"a sum beyond any integer type still compares by its digits",
       Accounts({{"50", "1000,00", "", "500,00", "", "1500,00", ""},
                 {"51", "9000,00", "", "", "500,00", "8500,00", ""},
                 {"80", "", "100000000000000000000000,01", "", "", "", "10000,00"}},
                {"Итог", "10000,00", "10000,00", "500,00", "500,00", "10000,00", "10000,00"}),
       {},
       {},
       {{"80", 2, "100000000000000000000000,01", "10000,00", false}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The order of the arguments matters: the sheet under test comes first and the key second.
    // Swapped, missing and extra would change places, and so would the two values of a cell.
    const SheetDifferences d = CompareSheets(c.sheet, kKey);
    EXPECT_EQ(d.missing, c.missing);
    EXPECT_EQ(d.extra, c.extra);
    EXPECT_EQ(d.cells, c.cells);
    // Equal has to follow from the three lists together; any one of them with an entry makes the
    // sheets differ.
    EXPECT_EQ(d.Equal(), c.missing.empty() && c.extra.empty() && c.cells.empty());
  }
}

TEST(CompareSheets, RepeatedNamesMeetInTheirOrder) {
  // Two suppliers of one name: the second meets the key's second, and a
  // third has nothing to meet.
  const Sheet key =
      Accounts({{"ИП Петров", "", "100,00", "", "", "", "100,00"}, {"ИП Петров", "", "200,00", "", "", "", "200,00"}},
               {"Итог", "", "300,00", "", "", "", "300,00"});
  const Sheet sheet = Accounts({{"ИП Петров", "", "100,00", "", "", "", "100,00"},
                                {"ИП Петров", "", "250,00", "", "", "", "250,00"},
                                {"ИП Петров", "", "", "", "", "", ""}},
                               {"Итог", "", "350,00", "", "", "", "350,00"});
  // Rows of one name are paired by their turn: first with first, second with second. The third
  // finds no partner and is extra, even though its cells are empty.
  const SheetDifferences d = CompareSheets(sheet, key);
  EXPECT_TRUE(d.missing.empty());
  EXPECT_EQ(d.extra, (std::vector<std::string>{"ИП Петров"}));
  // 250,00 against 200,00 shows in the opening and the closing credit, and the totals differ in
  // the same two columns: two cells for the row, then two for the totals.
  ASSERT_EQ(d.cells.size(), 4u);
  EXPECT_EQ(d.cells[0], (CellDifference{"ИП Петров", 2, "250,00", "200,00", false}));
  EXPECT_EQ(d.cells[2], (CellDifference{"Итог", 2, "350,00", "300,00", true}));
}

TEST(CompareSheets, ColumnHeadings) {
  // Columns 1 to 6 hold the sums. Column 0 is the row's name and 7 lies past the end, and both
  // give an empty heading.
  EXPECT_EQ(SheetColumnHeading(1), "Сальдо начальное, дебет");
  EXPECT_EQ(SheetColumnHeading(4), "Обороты, кредит");
  EXPECT_EQ(SheetColumnHeading(6), "Сальдо конечное, кредит");
  EXPECT_EQ(SheetColumnHeading(0), "");
  EXPECT_EQ(SheetColumnHeading(7), "");
}

// The same shape as a sheet of accounts, so only the headings in row 0 are exchanged.
Sheet Objects(std::vector<Row> rows, Row totals) {
  Sheet sheet = Accounts(std::move(rows), std::move(totals));
  sheet[0] = ObjectSheetHeaders();
  return sheet;
}

// The first supplier is owed 1000 and paid 1000, so its closing cells are empty; the second keeps
// its 500. The case with the other supplier moves that payment.
const Sheet kSuppliers = Objects(
    {{"ООО \"Лесторг\"", "", "1000,00", "1000,00", "", "", ""}, {"АО \"Бумпром\"", "", "500,00", "", "", "", "500,00"}},
    {"Итог", "", "1500,00", "1000,00", "", "", "500,00"});

TEST(CompareWithKey, ObjectsOfTheAccountsTheKeyNames) {
  // Account 62 is in the key with a totals row and no objects, so a document that leaves 62 out
  // can be told from one that has it empty.
  const ComposedSheets key{kKey, {{"60", kSuppliers}, {"62", Objects({}, {"Итог", "", "", "", "", "", ""})}}};
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, Sheet>> objects;
    bool equal;
    std::vector<std::string> accounts;  // of the differing object sheets
  } cases[] = {
      {"the same objects", {{"60", kSuppliers}, {"62", key.objects[1].second}}, true, {}},
      {"a posting to the other supplier",
       {{"60", Objects({{"ООО \"Лесторг\"", "", "1000,00", "", "", "", "1000,00"},
                        {"АО \"Бумпром\"", "", "500,00", "1000,00", "", "500,00", ""}},
                       {"Итог", "", "1500,00", "1000,00", "", "500,00", "1000,00"})},
        {"62", key.objects[1].second}},
       false,
       {"60"}},
      {"the account written without its leading zero finds the key's",
       {{"060", kSuppliers}, {"62", key.objects[1].second}},
       true,
       {}},
      {"an account of the key without objects here", {{"60", kSuppliers}}, false, {"62"}},
      {"no table 2 at all: nothing to compare", {}, true, {}},
      {"objects of an account the key does not name",
       {{"60", kSuppliers}, {"62", key.objects[1].second}, {"76", kSuppliers}},
       true,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The accounts are the key's own sheet on both sides, so whatever differs here comes from the
    // objects. An account the key does not name, such as 76, is passed over, and a document with
    // no objects at all is not held to the key's.
    const AnswerDifferences d = CompareWithKey({kKey, c.objects}, key);
    EXPECT_EQ(d.Equal(), c.equal);
    std::vector<std::string> accounts;
    for (const auto& entry : d.objects) accounts.push_back(entry.account);
    EXPECT_EQ(accounts, c.accounts);
  }

  // Taken from the table by position, as is cases[3] below, so a case inserted before them would
  // change what these two check.
  const AnswerDifferences moved = CompareWithKey({kKey, cases[1].objects}, key);
  // An empty cell is written as 0 so that the line can be read by itself. The rows follow the
  // sheet, with the totals last.
  EXPECT_EQ(FormatAnswerDifferences(moved),
            "  счет 60, объект «ООО \"Лесторг\"», Обороты, дебет: 0, в ключе 1000,00\n"
            "  счет 60, объект «ООО \"Лесторг\"», Сальдо конечное, кредит: 1000,00, в ключе 0\n"
            "  счет 60, объект «АО \"Бумпром\"», Обороты, дебет: 1000,00, в ключе 0\n"
            "  счет 60, объект «АО \"Бумпром\"», Сальдо конечное, дебет: 500,00, в ключе 0\n"
            "  счет 60, объект «АО \"Бумпром\"», Сальдо конечное, кредит: 0, в ключе 500,00\n"
            "  счет 60, Итог, Сальдо конечное, дебет: 500,00, в ключе 0\n"
            "  счет 60, Итог, Сальдо конечное, кредит: 1000,00, в ключе 500,00\n");
  // A sheet of objects that is absent gives one line for the account instead of a line for each
  // cell of the key.
  const AnswerDifferences none = CompareWithKey({kKey, cases[3].objects}, key);
  EXPECT_EQ(FormatAnswerDifferences(none), "  счет 62: нет объектов в таблице 2\n");
}

TEST(CompareWithKey, AccountsMissingAndExtraAsTheReportShowsThem) {
  // Filled in by hand to check the wording alone: missing accounts first, then extra ones, then
  // cells. The empty value in column 3 is written as 0.
  SheetDifferences d;
  d.missing = {"51"};
  d.extra = {"52"};
  d.cells = {{"50", 3, "", "500,00", false}};
  AnswerDifferences a;
  a.accounts = d;
  EXPECT_EQ(FormatAnswerDifferences(a),
            "  нет счета 51\n"
            "  лишний счет 52\n"
            "  счет 50, Обороты, дебет: 0, в ключе 500,00\n");
}

TEST(ForEachInOrder, ResultsComeInTheOrderOfThePiecesWhateverTheirSpeed) {
  // One thread is the plain case without any overlap; 64 are more than most machines have cores,
  // which adds to the disorder.
  for (const unsigned threads : {1u, 2u, 8u, 64u}) {
    SCOPED_TRACE(threads);
    std::vector<std::size_t> seen;
    // Pieces inside the work function now, and the highest number seen at one time.
    std::atomic<int> running{0}, most{0};
    ForEachInOrder(
        200, threads,
        [&](std::size_t i) {
          const int now = ++running;
          // Raises the maximum without a lock. If another thread changed it first, the failed
          // exchange reloads m and the test is made again; the loop ends once m is no smaller than
          // now.
          for (int m = most; now > m && !most.compare_exchange_weak(m, now);) {
          }
          // Early pieces slow, late ones quick: they finish out of order.
          std::this_thread::sleep_for(std::chrono::microseconds(i % 7 == 0 ? 2000 : 10));
          --running;
          return i * 3;
        },
        [&](std::size_t i, std::size_t& result) {
          EXPECT_EQ(result, i * 3);
          // A plain vector without a lock: this relies on the second function not being called by
          // two threads at a time.
          seen.push_back(i);
        });
    ASSERT_EQ(seen.size(), 200u);
    for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], i);
    EXPECT_LE(most.load(), static_cast<int>(threads));
  }
}

TEST(ForEachInOrder, AFailingPieceReachesTheCallerAfterTheOnesBeforeIt) {
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    std::vector<std::size_t> seen;
    EXPECT_THROW(ForEachInOrder(
                     100, threads,
                     [](std::size_t i) {
                       if (i == 30) throw std::runtime_error("piece 30");
                       return i;
                     },
                     [&](std::size_t i, std::size_t&) { seen.push_back(i); }),
                 std::runtime_error);
    // Pieces 0 to 29 are delivered and nothing after them, even though with four threads later
    // pieces may already have been worked out when 30 fails.
    EXPECT_EQ(seen.size(), 30u);
  }
  // With no pieces neither function has anything to do, and the call has to return instead of
  // waiting.
  EXPECT_NO_THROW(ForEachInOrder(
      0, 4, [](std::size_t i) { return i; }, [](std::size_t, std::size_t&) { FAIL(); }));
}

// The engine's fixture collects the messages shown, which the tests read with Messages().
class Ordered : public testing::EngineTest {};

// Work given while the giver goes on making more, as the journal's slices
// while the file is read: taken in the order given, never more than `ahead`
// given and not taken, a piece's messages told when it is taken.
TEST_F(Ordered, PiecesAreTakenInTheOrderGivenAndNeverFarAhead) {
  for (const unsigned threads : {1u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    // The fixture lives through all three thread counts, so without this the messages of one round
    // would be added to those of the next.
    ClearMessages();
    std::vector<int> taken;
    std::atomic<int> given_not_taken{0}, most{0};
    {
      OrderedWork<int> work(threads, 4);
      // Passed to both Give and Finish, since a finished piece may be taken during either.
      const auto take = [&](int& result) {
        taken.push_back(result);
        --given_not_taken;
      };
      for (int i = 0; i < 100; ++i) {
        // Counted before Give, which may have to take an earlier piece to make room. That is why
        // the limit checked below is 4 + 1 = 5 and not 4.
        const int now = ++given_not_taken;
        // Only the giving thread writes this maximum, so it needs no exchange loop like the one in
        // the ForEachInOrder test.
        most = std::max(most.load(), now);
        work.Give(
            [i] {
              // Early pieces slow, late ones quick: they finish out of order.
              std::this_thread::sleep_for(std::chrono::microseconds(i % 7 == 0 ? 2000 : 10));
              // Shown while the piece is being worked on, possibly on another thread, yet expected
              // in the order of the pieces: 0, 10, 20 and so on to 90.
              if (i % 10 == 0) ShowConversionError("piece " + std::to_string(i));
              return i * 3;
            },
            take);
      }
      // Takes the pieces still waiting after the last Give; without it the end of the list could
      // be missing from taken.
      work.Finish(take);
    }
    ASSERT_EQ(taken.size(), 100u);
    for (std::size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], static_cast<int>(i) * 3);
    EXPECT_LE(most.load(), 5);  // four waiting and the one being given
    std::vector<std::string> expected;
    for (int i = 0; i < 100; i += 10) expected.push_back("piece " + std::to_string(i));
    EXPECT_EQ(Messages(), expected);
  }
}

TEST_F(Ordered, AFailingPieceReachesTheGiverAfterThePiecesBeforeIt) {
  for (const unsigned threads : {1u, 4u}) {
    SCOPED_TRACE(threads);
    std::vector<int> taken;
    const auto take = [&](int& result) { taken.push_back(result); };
    OrderedWork<int> work(threads, 2);
    // Give and Finish both stand inside, because the failure comes to light in whichever call
    // takes piece 30, not in the one that gave it.
    EXPECT_THROW(
        {
          for (int i = 0; i < 50; ++i)
            work.Give(
                [i] {
                  if (i == 30) throw std::runtime_error("piece 30");
                  return i;
                },
                take);
          work.Finish(take);
        },
        std::runtime_error);
    // Pieces 0 to 29 were taken first. Any given after 30 are dropped, and work goes out of scope
    // without Finish having taken them.
    EXPECT_EQ(taken.size(), 30u);
  }
}

class ThreadErrorDisplay : public testing::EngineTest {};

TEST_F(ThreadErrorDisplay, AThreadsOwnDisplayTakesItsMessagesAndOnlyThose) {
  std::vector<std::string> worker_messages;
  std::thread worker([&] {
    // Holds for this thread and until the end of its scope; the fixture's display goes on serving
    // the test's own thread.
    ScopedErrorDisplay display([&](const std::string& m) { worker_messages.push_back(m); });
    ShowConversionError("from the worker");
    {
      // Replaces the outer display instead of adding to it, so the nested message is recorded
      // once, with the prefix. At the end of the block the outer one is in force again.
      ScopedErrorDisplay inner([&](const std::string& m) { worker_messages.push_back("inner: " + m); });
      ShowConversionError("nested");
    }
    ShowConversionError("after the nested one");
  });
  // The list of messages has no lock, so it may be read only after the thread has ended.
  worker.join();
  ShowConversionError("from the test");
  EXPECT_EQ(worker_messages, (std::vector<std::string>{"from the worker", "inner: nested", "after the nested one"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"from the test"}));
}

}  // namespace
}  // namespace osv
