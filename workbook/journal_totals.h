// SPDX-License-Identifier: GPL-3.0-or-later
// The journal's total column kept up to date edit by edit, for the window:
// after an edit only the entry numbers it touched are summed again.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <unordered_set>
#include <vector>

#include "workbook/tables.h"

namespace osv {

// Keeps each row's entry number as read from its cell. The rows
// of one entry number are summed in row order, as ComputeJournalTotals sums
// them, so every total comes out bit for bit the same. In a journal whose
// numbers never fall (as a journal is written) an entry's rows lie together
// and are found from the edited row; otherwise the remembered numbers are
// searched, which is still far cheaper than reading the cells again.
class JournalTotals {
 public:
  // Computes every total as ComputeJournalTotals does and remembers the rows.
  void Rebuild(DocumentTable& journal);
  // Reads the entry number of each row of a journal whose totals were just
  // computed, and remembers them.
  void ReadRows(const DocumentTable& journal);
  // Before an edit: catches up (by a rebuild) when the journal's numbers or
  // amounts changed behind its back since it last saw them.
  void Follow(DocumentTable& journal);
  // After row `row` was written, appended or not.
  void RowWritten(DocumentTable& journal, int row);
  // After row `row` was deleted.
  void RowDeleted(DocumentTable& journal, int row);
  // After a row was put back at `row` (undoing its deletion).
  void RowInserted(DocumentTable& journal, int row);

 private:
  bool InStep(const DocumentTable& journal) const;
  void Remember(const DocumentTable& journal);
  // Sums entry `number` again and writes its total; `near` is a row that
  // holds the number or stands where one of its rows stood.
  void Refresh(DocumentTable& journal, std::int64_t number, int near);
  bool RisingAround(int row) const;
  // A total too large to show is counted again after every edit, as a fresh
  // computation of every total would count it (UnwritableSumCount), so the
  // user keeps hearing of it; `refreshed` were counted by this edit already.
  void CountUnwritable(std::initializer_list<std::int64_t> refreshed) const;

  const DocumentTable* journal_ = nullptr;
  std::uint64_t rows_version_ = 0, numbers_version_ = 0, amounts_version_ = 0;
  std::vector<std::int64_t> numbers_;            // by row; row 0 (the headers) unused
  bool rising_ = true;                           // numbers_ never falls from row to row
  std::unordered_set<std::int64_t> unwritable_;  // entry numbers whose total is not finite
};

}  // namespace osv
