// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/journal_figures.h"

#include <algorithm>

#include "toolkit/numbers/numbers.h"

namespace osv {
namespace {

// Keeps journal rows as numbers in blocks inside parts. Append parses texts and stores a reference
// that does not fit the plain form as a string in deferred_, while AppendPlain takes finished
// figures. Both fill the last part; Join moves another journal's parts in behind it. Readers given
// a journal row go through Find, which turns it into a part and a row within that part.
constexpr char kTwoDigits[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

JournalFigures::Part::Row& JournalFigures::Part::NewRow() {
  const auto i = static_cast<std::size_t>(rows_);
  // A zero remainder means that the blocks so far are full, or that there are none. The new rows
  // are uninitialised, so the caller must set every field.
  if ((i & (kBlockRows - 1)) == 0) blocks_.emplace_back(new Row[kBlockRows]);
  ++rows_;
  return blocks_.back()[i & (kBlockRows - 1)];
}

std::string_view JournalFigures::Part::AccountText(int side, int row) const {
  const Row& r = At(row);
  // Account 7 reads two characters at offset 14, "07", so the leading zero survives although only
  // the number was kept.
  if (r.object_row[side] != kDeferred) return {kTwoDigits + 2 * r.account[side], 2};
  return FieldView(deferred_.at(Key(row, side)), 1, ' ');
}

JournalFigures::Reference JournalFigures::Part::Ref(int side, int row) const {
  const Row& r = At(row);
  if (r.object_row[side] != kDeferred) return {r.account[side], r.object_row[side]};
  const std::string& reference = deferred_.at(Key(row, side));
  return {TextToInt(FieldView(reference, 1, ' ')), TextToInt(FieldView(reference, 2, ' '))};
}

std::vector<std::pair<int, int>> JournalFigures::Part::OtherReferences() const {
  std::vector<std::pair<int, int>> references;
  references.reserve(deferred_.size());
  for (const auto& entry : deferred_)
    references.emplace_back(static_cast<int>(entry.first / 2), static_cast<int>(entry.first % 2));
  // The hash map has no useful order; sorting the pairs gives rows ascending, debit before credit.
  std::sort(references.begin(), references.end());
  return references;
}

JournalFigures::Part::Row& JournalFigures::NewRow() {
  if (parts_.empty()) {
    parts_.emplace_back();
    first_rows_.push_back(1);
  }
  ++rows_;
  return parts_.back().NewRow();
}

void JournalFigures::Follow(std::int32_t number) {
  // NewRow has already counted this row, so the first one is not compared with the initial 0,
  // which would make a negative number look like a fall.
  if (rows_ > 1 && number < last_number_) never_fall_ = false;
  last_number_ = number;
}

std::pair<const JournalFigures::Part*, int> JournalFigures::Find(int row) const {
  // Finds the last part starting at or before the row. With parts starting at 1, 101 and 151, row
  // 120 gives index 1 and then row 20 within it.
  const std::size_t i = parts_.size() == 1
                            ? 0
                            : static_cast<std::size_t>(std::upper_bound(first_rows_.begin(), first_rows_.end(), row) -
                                                       first_rows_.begin() - 1);
  return {&parts_[i], row - first_rows_[i] + 1};
}

std::int32_t JournalFigures::Number(int row) const {
  const auto [part, r] = Find(row);
  return part->Number(r);
}

double JournalFigures::Amount(int row) const {
  const auto [part, r] = Find(row);
  return part->Amount(r);
}

std::string_view JournalFigures::AccountText(int side, int row) const {
  const auto [part, r] = Find(row);
  return part->AccountText(side, r);
}

JournalFigures::Reference JournalFigures::Ref(int side, int row) const {
  const auto [part, r] = Find(row);
  return part->Ref(side, r);
}

void JournalFigures::AppendPlain(std::int32_t number, double amount, const std::uint8_t account[2],
                                 const std::int32_t row[2]) {
  Part::Row& r = NewRow();
  r.amount = amount;
  r.number = number;
  for (int side = 0; side < 2; ++side) {
    r.account[side] = account[side];
    r.object_row[side] = row[side];
  }
  Follow(number);
}

void JournalFigures::Append(std::string_view number, std::string_view amount, std::string_view debit,
                            std::string_view credit) {
  Part::Row& row = NewRow();
  row.number = Low32(TextToInt(number));
  row.amount = TextToFloat(amount);
  Follow(row.number);
  Part& part = parts_.back();
  const std::string_view references[2] = {debit, credit};
  for (int side = 0; side < 2; ++side) {
    const std::string_view reference = references[side];
    const std::string_view account = FieldView(reference, 1, ' ');
    const std::string_view object = FieldView(reference, 2, ' ');
    std::int32_t a = 0, r = 0;
    // "60 3" is kept as 60 and 3, and "60" as 60 and 0; "601 3" is deferred, since its account is
    // not two characters long.
    if (account.size() == 2 && PlainDigitsValue(account, a) && (object.empty() || PlainDigitsValue(object, r))) {
      row.account[side] = static_cast<std::uint8_t>(a);
      row.object_row[side] = r;
    } else {
      row.account[side] = 0;
      row.object_row[side] = Part::kDeferred;
      // NewRow has raised rows_, so it is now this row's number counted from 1, the same key the
      // readers build.
      part.deferred_.emplace(Part::Key(part.rows_, side), reference);
    }
  }
}

void JournalFigures::Join(JournalFigures&& other) {
  // An empty journal has no first part to compare, and its last_number_ would overwrite the real
  // one.
  if (other.rows_ == 0) return;
  if (rows_ > 0 && other.parts_.front().Number(1) < last_number_) never_fall_ = false;
  never_fall_ = never_fall_ && other.never_fall_;
  for (std::size_t i = 0; i < other.parts_.size(); ++i) {
    // rows_ stays at the old total during the loop: after 100 rows, parts starting at 1 and 51
    // become 101 and 151.
    first_rows_.push_back(rows_ + other.first_rows_[i]);
    parts_.push_back(std::move(other.parts_[i]));
  }
  rows_ += other.rows_;
  last_number_ = other.last_number_;
  other.Clear();
}

void JournalFigures::Clear() {
  parts_.clear();
  first_rows_.clear();
  rows_ = 0;
  never_fall_ = true;
  last_number_ = 0;
}

}  // namespace osv
