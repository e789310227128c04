// The journal as the accounts are opened from it: each row's entry number,
// amount and two references, read once. A reader that only reports keeps
// these instead of the journal's cells, a quarter of their memory, and never
// parses a number twice. Every figure is what reading the cell that the row
// would have been given yields, so the accounts come out bit for bit alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace osv {

class JournalFigures {
 public:
  // A reference: the account ("60 3": 60) and the object's row (3; 0 for none).
  struct Reference {
    std::int64_t account;
    std::int64_t row;
  };

  JournalFigures() = default;
  JournalFigures(JournalFigures&&) noexcept = default;
  JournalFigures& operator=(JournalFigures&&) noexcept = default;

  int Rows() const { return rows_; }  // rows 1..Rows(), as in the table
  // True when no entry number is smaller than the one of the row before.
  bool NumbersNeverFall() const { return never_fall_; }
  std::int32_t Number(int row) const { return At(row).number; }
  double Amount(int row) const { return At(row).amount; }
  // The debit (side 0) or credit (side 1) reference. One in another form
  // than an account and a row of plain digits is read now, every time, as
  // reading its cell would read it, with its messages.
  // The account as its cell's first word reads: two digits but for such forms.
  std::string_view AccountText(int side, int row) const;
  Reference Ref(int side, int row) const;

  // Appends a row whose cells would hold these texts (the entry number,
  // amount, debit and credit as the journal's cells store them).
  void Append(std::string_view number, std::string_view amount, std::string_view debit, std::string_view credit);
  // Appends a row whose references are in the plain form, an account of two
  // digits and a row number of plain digits (0 for none), given as figures.
  void AppendPlain(std::int32_t number, double amount, const std::uint8_t account[2], const std::int32_t row[2]);
  // Appends the rows of `part`, read after these, as if appended here.
  void Join(JournalFigures&& part);
  void Clear();

 private:
  struct Row {
    double amount;
    std::int32_t number;
    std::int32_t object_row[2];  // kDeferred: the reference is read from deferred_
    std::uint8_t account[2];     // two digits in the cell
  };
  static constexpr std::int32_t kDeferred = INT32_MIN;
  static constexpr int kBlockShift = 12;  // rows of a block; blocks never move
  static constexpr int kBlockRows = 1 << kBlockShift;

  Row& NewRow();
  void Follow(const Row& row);  // the newest row, for NumbersNeverFall
  const Row& At(int row) const {
    const auto i = static_cast<std::size_t>(row - 1);
    return blocks_[i >> kBlockShift][i & (kBlockRows - 1)];
  }

  std::vector<std::unique_ptr<Row[]>> blocks_;
  int rows_ = 0;
  bool never_fall_ = true;
  // References in other forms, by row and side.
  std::unordered_map<std::int64_t, std::string> deferred_;
};

}  // namespace osv
