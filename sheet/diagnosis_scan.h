// The diagnosis' one pass over the journal, with tables 1 and 2 read for it:
// what the rows show by themselves, apart from the sets. It reads only the
// tables, so it runs beside the opening of the sets, on a thread of its own
// for a long journal. Internal to the diagnosis and the analysis.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sheet/diagnosis.h"
#include "toolkit/cancellation.h"
#include "workbook/journal_figures.h"
#include "workbook/tables.h"

namespace osv::diagnosis {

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
  void Add(double delta, int row) {
    const int before = Sign(net);
    net += delta;
    const int after = Sign(net);
    if (after > 0 && before <= 0) to_debit = row;
    if (after < 0 && before >= 0) to_credit = row;
  }
  // Below half a kopeck is none.
  static int Sign(double v) { return v > 0.005 ? 1 : v < -0.005 ? -1 : 0; }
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

struct JournalScan {
  std::vector<RowGroup> groups;  // in the order first met
  EntryOrder order;
  // Each account's balance followed through the journal from its opening
  // in table 1, by number; each object's of the supplier and customer
  // accounts from its remainders in table 2, by account and name.
  std::map<std::int64_t, Running> accounts;
  std::map<std::pair<std::int64_t, std::string>, Running> objects;
  int table2_rows = 0;
};

// Reads the journal from its cells, or from `figures` when given. `cancel`
// (Cancelled is thrown) and `stop` (the scan ends early, its result unused)
// may end it part way.
JournalScan ScanJournal(const Document& document, const JournalFigures* figures, const Cancellation* cancel,
                        const std::atomic<bool>* stop = nullptr);

// The findings of the sets composed and the scan, the verdict from the sheet
// of accounts. `objects` may be null when table 2 has no rows.
Diagnosis Diagnose(const Document& document, const JournalScan& scan, const AccountSet& accounts,
                   const Sheet& account_sheet, const SheetCheck& check, const ObjectSet* objects);

// The supplier and customer accounts, whose objects' sides are looked at.
inline bool IsSettlementWithObjects(std::int64_t account) { return account == 60 || account == 62; }

}  // namespace osv::diagnosis
