// SPDX-License-Identifier: GPL-3.0-or-later
// The diagnosis' one pass over the journal, with tables 1 and 2 read for it:
// what the rows show by themselves, apart from the sets. It reads only the
// tables, so it runs beside the opening of the sets, on a thread of its own
// for a long journal. Internal to the diagnosis and the analysis.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "sheet/diagnosis.h"
#include "toolkit/work/cancellation.h"
#include "workbook/journal_figures.h"
#include "workbook/tables.h"

namespace osv::diagnosis {

// The supplier and customer accounts, whose objects' sides are looked at.
inline bool IsSettlementWithObjects(std::int64_t account) { return account == 60 || account == 62; }

// What is wrong with a journal row, one side or the amount.
enum class RowSort : std::uint8_t {
  kAccountEmpty,
  kAccountNotNumber,
  kAccountOutsideChart,  // 00, or above 99
  kAccountUntitled,      // a number the chart gives no title
  kSameAccount,          // the same account (and object) on both sides
  kAmountEmpty,
  kAmountNotNumber,
  kObjectNotNumber,        // the object's row is not written in digits
  kObjectRowMissing,       // a row table 2 does not have
  kObjectRowOtherAccount,  // a row of another account
  kObjectNotNamed,         // an account with objects in table 2, none named
  kNegativeAmount,
};

// The rows of one sort, account and side: a mistake repeated is told once,
// with all its rows.
struct RowGroup {
  RowSort sort;
  std::int64_t account = 0;     // as the rows read it
  int side = -1;                // 0 debit, 1 credit, -1 the row or its amount
  std::vector<int> rows;        // journal rows, in order
  double sum = 0;               // of their amounts
  std::string text;             // the first text that could not be read, cut as messages cut it
  std::int64_t object_row = 0;  // the first row of table 2 referred to
};

// A balance followed row by row, debit less credit, and the last journal
// rows where it went over to each side (0: it never did in the journal).
struct Running {
  double net = 0;
  int to_debit = 0, to_credit = 0;
  // Without branches: a balance near zero goes either way at random, and a
  // mispredicted branch a row cost more than the rest of the row. The rows
  // are taken by masks, since a compiler may turn a choice back into a
  // branch, which then waits for the balance to come from memory.
  void Add(double delta, int row) {
    // Over to a side: on it now, not before (Sign's comparisons, apart).
    const bool was_debit = net > kNone, was_credit = net < -kNone;
    net += delta;
    const int up = static_cast<int>((net > kNone) & !was_debit);
    const int down = static_cast<int>((net < -kNone) & !was_credit);
    to_debit += (row - to_debit) & -up;
    to_credit += (row - to_credit) & -down;
  }
  // Below half a kopeck is none.
  static constexpr double kNone = 0.005;
  static int Sign(double v) { return static_cast<int>(v > kNone) - static_cast<int>(v < -kNone); }
};

struct EntryOrder {
  // An entry number whose rows stand apart: its first row, then the first
  // row of each later run.
  struct Apart {
    std::int32_t number;
    std::vector<int> rows;
  };
  // A row whose new number is below the one of the row above it.
  struct Backwards {
    int row;
    std::int32_t number, previous;
  };
  std::vector<Apart> apart;
  std::vector<Backwards> backwards;
};

// An object of a supplier or customer account, by its account and its
// name: looked up by a view of a name, kept with a name of its own.
struct ObjectKey {
  std::int64_t account;
  std::string_view name;
};

// Move only: its objects' names and rows are views into its own storage.
struct JournalScan {
  JournalScan() = default;
  JournalScan(JournalScan&&) = default;
  JournalScan& operator=(JournalScan&&) = default;
  JournalScan(const JournalScan&) = delete;
  JournalScan& operator=(const JournalScan&) = delete;

  std::vector<RowGroup> groups;  // in the order first met
  EntryOrder order;

  // What tables 1 and 2 hold, by row of table 2 (from 1): its account and
  // its object when the account is a supplier's or customer's (-1 for
  // none), side by side since every reference reads both; its debit and
  // credit remainders; the objects of 60 and of 62 named as the row's is.
  struct Table2Row {
    std::int64_t account = 0;
    std::int32_t object = -1;
  };
  int table2_rows = 0;
  std::vector<Table2Row> table2;
  std::vector<std::pair<double, double>> table2_sums;
  std::vector<std::array<std::int32_t, 2>> table2_named;
  std::array<bool, 100> has_objects{};  // the accounts 0..99 that table 2 names
  std::unordered_set<std::int64_t> other_objects;
  // The objects of the supplier and customer accounts: their rows of table 2
  // and their openings (debit less credit). Their names and rows are kept
  // together, a few allocations for any number of objects.
  struct Object {
    ObjectKey name;             // viewed in object_names
    std::span<const int> rows;  // viewed in object_rows
    double opening;
    double net = 0;  // at the end of the journal
  };
  std::vector<Object> objects;
  std::vector<char> object_names;
  std::vector<int> object_rows;
  // Each account's opening in table 1, debit less credit.
  std::unordered_map<std::int64_t, double> account_opening;

  // The slices the journal was read in, each with how much it moved the
  // balance of each account and object (debit less credit).
  struct Slice {
    // The objects' places follow those the sides of no object add to in
    // turn: adding each to one place made every row wait for the one
    // before it.
    static constexpr std::size_t kNoObject = 16;
    int first = 1, last = 0;  // journal rows
    std::array<double, 100> accounts{};
    std::unordered_map<std::int64_t, double> other_accounts;
    std::vector<double> objects;  // kNoObject places, then by index
    double MovedObject(std::size_t o) const { return objects[o + kNoObject]; }
    double Moved(std::int64_t n) const {
      if (n >= 0 && n < 100) return accounts[static_cast<std::size_t>(n)];
      const auto it = other_accounts.find(n);
      return it == other_accounts.end() ? 0 : it->second;
    }
  };
  std::vector<Slice> slices;

  // The balances that close on a side they should not (accounts by number,
  // objects by index), followed through the journal from their openings:
  // the last rows where each went over to either side.
  std::unordered_map<std::int64_t, Running> account_crossings;
  std::unordered_map<std::int32_t, Running> object_crossings;
  // The suppliers and customers on the side of an advance, told already:
  // they need nothing the sets hold.
  std::vector<Finding> object_notes;

  bool HasObjects(std::int64_t n) const {
    return n >= 0 && n < 100 ? has_objects[static_cast<std::size_t>(n)] : other_objects.count(n) != 0;
  }
  // The object a reference of account n to row r of table 2 names: the
  // row's own, or the account's object of that name; -1 for none.
  std::int32_t ObjectOf(std::int64_t n, std::int64_t r) const {
    if (r <= 0 || r > table2_rows) return -1;
    const auto row = static_cast<std::size_t>(r);
    if (table2[row].account == n) return table2[row].object;
    return IsSettlementWithObjects(n) ? table2_named[row][n == 60 ? 0 : 1] : -1;
  }
};

// Reads the journal from its cells, or from `figures` when given, in slices
// side by side, and once more, in the same slices, for the balances that
// close on a side they should not. `cancel` (Cancelled is thrown) and `stop`
// (the scan ends early, its result unused) may end it part way.
// `slices` chooses how many (0: by the journal's length, a slice of every
// 16 384 rows, at most 4, whatever the threads the sets are opened on beside
// it: more only took the cores those wanted); whatever they are, the scan is
// the same.
JournalScan ScanJournal(const Document& document, const JournalFigures* figures, const Cancellation* cancel,
                        const std::atomic<bool>* stop = nullptr, int slices = 0);

// The findings of the sets composed and the scan, the verdict from the sheet
// of accounts. `notes`, when given, are the scan's object notes handed over
// instead of copied, by a caller that keeps the scan no longer.
Diagnosis Diagnose(const Document& document, const JournalScan& scan, const AccountSet& accounts,
                   const Sheet& account_sheet, const SheetCheck& check, std::vector<Finding>* notes = nullptr);

// The notes of the suppliers and customers whose balances stand on the side
// of an advance at the end of the journal, as the scan followed them.
std::vector<Finding> ObjectSideNotes(const JournalScan& scan);

}  // namespace osv::diagnosis
