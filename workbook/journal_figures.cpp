/*
 * Holds journal rows as fixed-size records in blocks and looks them up by 1-based row. Appending
 * parses the texts once; a reference other than two account digits with an optional plain row
 * number stays as text in a side map and is parsed at each query. Join attaches a separately read
 * part, and each appended row or seam between parts updates whether entry numbers have ever
 * fallen.
 */
#include "workbook/journal_figures.h"

#include "toolkit/numbers.h"

namespace osv {
namespace {

// Each row has two keys, so adding Key(n, 0) moves a key down by n rows: row 3, side 1 is 7, and
// behind 10 other rows it becomes 27, which is row 13, side 1.
std::int64_t Key(int row, int side) { return std::int64_t{row} * 2 + side; }

}  // namespace

void JournalFigures::Follow(const Row& row) {
  // NewRow has already counted this row, so the one before it is rows_ - 1. The row's number must
  // be set by now.
  if (rows_ > 1 && row.number < At(rows_ - 1).number) never_fall_ = false;
}

JournalFigures::Row& JournalFigures::NewRow() {
  const auto i = static_cast<std::size_t>(rows_);
  // The new block's fields are uninitialized, so the caller must fill each one. Row 4097 has i =
  // 4096 and opens the second block at slot 0.
  if ((i & (kBlockRows - 1)) == 0) blocks_.emplace_back(new Row[kBlockRows]);
  ++rows_;
  return blocks_.back()[i & (kBlockRows - 1)];
}

void JournalFigures::AppendPlain(std::int32_t number, double amount, const std::uint8_t account[2],
                                 const std::int32_t row[2]) {
  Row& r = NewRow();
  r.amount = amount;
  r.number = number;
  for (int side = 0; side < 2; ++side) {
    r.account[side] = account[side];
    r.object_row[side] = row[side];
  }
  Follow(r);
}

void JournalFigures::Append(std::string_view number, std::string_view amount, std::string_view debit,
                            std::string_view credit) {
  Row& row = NewRow();
  row.number = Low32(TextToInt(number));
  row.amount = TextToFloat(amount);
  Follow(row);
  const std::string_view references[2] = {debit, credit};
  for (int side = 0; side < 2; ++side) {
    const std::string_view reference = references[side];
    const std::string_view account = FieldView(reference, 1, ' ');
    const std::string_view object = FieldView(reference, 2, ' ');
    std::int32_t a = 0, r = 0;
    // A one-digit account is deferred too, since AccountText would otherwise give it back with two
    // digits.
    if (account.size() == 2 && PlainDigitsValue(account, a) && (object.empty() || PlainDigitsValue(object, r))) {
      row.account[side] = static_cast<std::uint8_t>(a);
      row.object_row[side] = r;
    } else {
      row.account[side] = 0;
      row.object_row[side] = kDeferred;
      deferred_.emplace(Key(rows_, side), reference);
    }
  }
}

std::string_view JournalFigures::AccountText(int side, int row) const {
  static constexpr char kTwoDigits[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  const Row& r = At(row);
  if (r.object_row[side] != kDeferred) return {kTwoDigits + 2 * r.account[side], 2};
  return FieldView(deferred_.at(Key(row, side)), 1, ' ');
}

JournalFigures::Reference JournalFigures::Ref(int side, int row) const {
  const Row& r = At(row);
  if (r.object_row[side] != kDeferred) return {r.account[side], r.object_row[side]};
  const std::string& reference = deferred_.at(Key(row, side));
  return {TextToInt(FieldView(reference, 1, ' ')), TextToInt(FieldView(reference, 2, ' '))};
}

void JournalFigures::Join(JournalFigures&& part) {
  if (part.rows_ == 0) return;
  if (rows_ > 0 && part.At(1).number < At(rows_).number) never_fall_ = false;
  never_fall_ = never_fall_ && part.never_fall_;
  // This must run while rows_ is still the old count, the distance the part's rows move.
  for (auto& [key, reference] : part.deferred_) deferred_.emplace(key + Key(rows_, 0), std::move(reference));
  if (rows_ % kBlockRows == 0) {
    // Whole blocks of ours: the part's blocks follow them as they are.
    for (auto& block : part.blocks_) blocks_.push_back(std::move(block));
    rows_ += part.rows_;
  } else {
    for (int r = 1; r <= part.rows_; ++r) NewRow() = part.At(r);
  }
  part.Clear();
}

void JournalFigures::Clear() {
  blocks_.clear();
  rows_ = 0;
  never_fall_ = true;
  deferred_.clear();
}

}  // namespace osv
