// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/journal_totals.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "toolkit/numbers/numbers.h"

namespace osv {

// Mirrors the journal's entry numbers in memory, so that an edit costs the summing of the entries
// it touched and not of the whole journal. Before an edit the stored versions are compared with
// the table's, and a difference brings a full rebuild. After it, the row count is compared with
// the mirror's length, the mirror takes over the change, the entry is summed again and the new
// versions are stored.
void JournalTotals::Rebuild(DocumentTable& journal) {
  ReadRows(journal);
  ComputeJournalTotals(journal);
  Remember(journal);
}

void JournalTotals::ReadRows(const DocumentTable& journal) {
  const int n = journal.DataRowCount();
  // Slot 0 stands for the header row, so an index here is a table row and the size equals
  // RowCount() while the two agree.
  numbers_.assign(static_cast<std::size_t>(n) + 1, 0);
  for (int r = 1; r <= n; ++r) {
    numbers_[static_cast<std::size_t>(r)] = TextToInt(journal.Cell(journal_col::kNumber, r));
  }
  rising_ = std::is_sorted(numbers_.begin() + 1, numbers_.end());
  unwritable_.clear();
  // Only amounts whose sizes add up beyond a double's range can make a total
  // that is not finite; then the totals are summed as ComputeJournalTotals
  // does. The amounts are not kept but read again when an entry is summed:
  // kept, a million of them would be 8 MB more of the window.
  auto amount = [&journal](std::size_t r) {
    return TextToFloat(journal.Cell(journal_col::kAmount, static_cast<int>(r)));
  };
  // No partial sum of an entry can exceed the sum of all sizes, so a finite bound clears every
  // entry at once. An infinite one proves nothing yet: 1e308 and -1e308 exceed it together but
  // total 0 in one entry.
  double bound = 0;
  for (std::size_t r = 1; r < numbers_.size(); ++r) bound += std::fabs(amount(r));
  if (!std::isfinite(bound)) {
    std::unordered_map<std::int64_t, double> totals;
    for (std::size_t r = 1; r < numbers_.size(); ++r) totals[numbers_[r]] += amount(r);
    for (const auto& [number, total] : totals)
      if (!std::isfinite(total)) unwritable_.insert(number);
  }
  Remember(journal);
}

void JournalTotals::CountUnwritable(std::initializer_list<std::int64_t> refreshed) const {
  // FormatSum is called for its side effect: infinity makes it count one unwritable sum and return
  // an empty text.
  for (const std::int64_t number : unwritable_)
    if (std::find(refreshed.begin(), refreshed.end(), number) == refreshed.end())
      (void)FormatSum(std::numeric_limits<double>::infinity());
}

bool JournalTotals::InStep(const DocumentTable& journal) const {
  // The total column's version is left out, since the totals written here change it themselves.
  return journal_ == &journal && journal.RowsVersion() == rows_version_ &&
         journal.ColumnVersion(journal_col::kNumber) == numbers_version_ &&
         journal.ColumnVersion(journal_col::kAmount) == amounts_version_ &&
         numbers_.size() == static_cast<std::size_t>(journal.RowCount());
}

void JournalTotals::Remember(const DocumentTable& journal) {
  journal_ = &journal;
  rows_version_ = journal.RowsVersion();
  numbers_version_ = journal.ColumnVersion(journal_col::kNumber);
  amounts_version_ = journal.ColumnVersion(journal_col::kAmount);
}

void JournalTotals::Follow(DocumentTable& journal) {
  if (!InStep(journal)) Rebuild(journal);
}

bool JournalTotals::RisingAround(int row) const {
  const auto r = static_cast<std::size_t>(row);
  // Neighbours suffice only if the other rows were in order before, which is why callers combine
  // this with the old rising_.
  return (r <= 1 || numbers_[r - 1] <= numbers_[r]) && (r + 1 >= numbers_.size() || numbers_[r] <= numbers_[r + 1]);
}

void JournalTotals::RowWritten(DocumentTable& journal, int row) {
  const auto r = static_cast<std::size_t>(row);
  if (journal_ != &journal || row < 1 || row > journal.DataRowCount() ||
      static_cast<std::size_t>(journal.RowCount()) > numbers_.size() + 1 ||
      (static_cast<std::size_t>(journal.RowCount()) == numbers_.size() + 1 && r != numbers_.size())) {
    Rebuild(journal);  // not the edit it was told of
    return;
  }
  if (r == numbers_.size()) {
    numbers_.push_back(0);
  }
  // Kept before the overwrite: a row moved from entry 5 to entry 7 changes both totals, so 5 must
  // be summed again without it.
  const std::int64_t before = numbers_[r];
  numbers_[r] = TextToInt(journal.Cell(journal_col::kNumber, row));
  rising_ = rising_ && RisingAround(row);
  if (before != numbers_[r]) Refresh(journal, before, row);
  Refresh(journal, numbers_[r], row);
  CountUnwritable({before, numbers_[r]});
  Remember(journal);
}

void JournalTotals::RowDeleted(DocumentTable& journal, int row) {
  const auto r = static_cast<std::size_t>(row);
  // The table has already lost the row while the mirror still holds it, so the mirror must be
  // exactly one longer.
  if (journal_ != &journal || row < 1 || r >= numbers_.size() ||
      static_cast<std::size_t>(journal.RowCount()) + 1 != numbers_.size()) {
    Rebuild(journal);
    return;
  }
  const std::int64_t number = numbers_[r];
  // Removing a row cannot break a rising order, so rising_ stands as it was.
  numbers_.erase(numbers_.begin() + row);
  // After the last of 4 data rows goes, `near` becomes 3, the new last row, where the rest of the
  // entry would end.
  Refresh(journal, number, std::min(row, journal.DataRowCount()));
  CountUnwritable({number});
  Remember(journal);
}

void JournalTotals::RowInserted(DocumentTable& journal, int row) {
  const auto r = static_cast<std::size_t>(row);
  if (journal_ != &journal || row < 1 || r > numbers_.size() ||
      static_cast<std::size_t>(journal.RowCount()) != numbers_.size() + 1) {
    Rebuild(journal);
    return;
  }
  const std::int64_t number = TextToInt(journal.Cell(journal_col::kNumber, row));
  numbers_.insert(numbers_.begin() + row, number);
  rising_ = rising_ && RisingAround(row);
  Refresh(journal, number, row);
  CountUnwritable({number});
  Remember(journal);
}

void JournalTotals::Refresh(DocumentTable& journal, std::int64_t number, int near) {
  // Dropped first, so an entry that lost its last row or became finite again stays out; a total
  // still not finite puts it back below.
  unwritable_.erase(number);
  const int n = static_cast<int>(numbers_.size()) - 1;
  if (n < 1) return;
  int first = 1, last = n;
  if (rising_) {
    // The entry's rows lie together around `near`, if it has any left.
    near = std::clamp(near, 1, n);
    auto at = [this](int r) { return numbers_[static_cast<std::size_t>(r)]; };
    if (at(near) != number) {
      // `near` stood where a row of the number was: its rows, if any, end
      // just above it or begin just below.
      if (near > 1 && at(near - 1) == number)
        --near;
      else if (near < n && at(near + 1) == number)
        ++near;
      else
        return;
    }
    first = near;
    last = near;
    while (first > 1 && at(first - 1) == number) --first;
    while (last < n && at(last + 1) == number) ++last;
  }
  double total = 0;
  int head = 0;
  for (int r = first; r <= last; ++r) {
    // Without a rising order the range is the whole journal, with other entries in between.
    if (numbers_[static_cast<std::size_t>(r)] != number) continue;
    total += TextToFloat(journal.Cell(journal_col::kAmount, r));
    // The total stands in the entry's first row. A later row can still hold one from when it was
    // first, as after an insertion above it, and is emptied.
    if (head == 0) {
      head = r;
    } else if (!journal.Cell(journal_col::kTotal, r).empty()) {
      journal.SetCell(journal_col::kTotal, r, std::string());
    }
  }
  if (head == 0) return;
  if (!std::isfinite(total)) unwritable_.insert(number);
  journal.SetCell(journal_col::kTotal, head, FormatSum(total));
}

}  // namespace osv
