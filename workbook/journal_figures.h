// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <utility>
#include <vector>

#include "toolkit/work/slice_size.h"

namespace osv {

class JournalFigures {
 public:
  // A reference: the account ("60 3": 60) and the object's row (3; 0 for none).
  struct Reference {
    std::int64_t account;
    std::int64_t row;
  };

  // Rows kept together, as one thread read them; its rows count from 1.
  // Joining parts moves them whole, so a journal read in slices is never
  // copied row by row.
  class Part {
   public:
    int Rows() const { return rows_; }
    std::int32_t Number(int row) const { return At(row).number; }
    double Amount(int row) const { return At(row).amount; }
    // The debit (side 0) or credit (side 1) reference. One in another form
    // than an account and a row of plain digits is read now, every time, as
    // reading its cell would read it, with its messages.
    // The account as its cell's first word reads: two digits but for such forms.
    std::string_view AccountText(int side, int row) const;
    Reference Ref(int side, int row) const;
    // The account of a reference in the plain form, 0 to 99; -1 for a
    // reference in another form, which only Ref and AccountText read.
    int PlainAccount(int side, int row) const {
      const Row& r = At(row);
      return r.object_row[side] == kDeferred ? -1 : r.account[side];
    }
    // The object's row of a plain reference (0 for none).
    std::int32_t PlainRow(int side, int row) const { return At(row).object_row[side]; }
    // The references in other forms, each as its row and side, in order.
    std::vector<std::pair<int, int>> OtherReferences() const;
    // A reference in another form as its cell would hold it.
    std::string_view OtherReference(int side, int row) const { return deferred_.at(Key(row, side)); }

    // A row's figures as kept. A reference in another form is marked by an
    // object row of kOtherForm; Ref and AccountText read it.
    struct Row {
      double amount;
      std::int32_t number;
      std::int32_t object_row[2];
      std::uint8_t account[2];  // two digits in the cell
    };
    static constexpr std::int32_t kOtherForm = INT32_MIN;
    const Row& RowAt(int row) const { return At(row); }

   private:
    friend class JournalFigures;
    static constexpr std::int32_t kDeferred = kOtherForm;  // the reference is read from deferred_
    static constexpr int kBlockShift = SliceSize(12, 4);   // rows of a block; blocks never move
    static constexpr int kBlockRows = 1 << kBlockShift;

    Row& NewRow();
    const Row& At(int row) const {
      const auto i = static_cast<std::size_t>(row - 1);
      return blocks_[i >> kBlockShift][i & (kBlockRows - 1)];
    }
    static std::int64_t Key(int row, int side) { return std::int64_t{row} * 2 + side; }

    std::vector<std::unique_ptr<Row[]>> blocks_;
    int rows_ = 0;
    // References in other forms, by row and side.
    std::unordered_map<std::int64_t, std::string> deferred_;
  };

  JournalFigures() = default;
  JournalFigures(JournalFigures&&) noexcept = default;
  JournalFigures& operator=(JournalFigures&&) noexcept = default;

  int Rows() const { return rows_; }  // rows 1..Rows(), as in the table
  // True when no entry number is smaller than the one of the row before.
  bool NumbersNeverFall() const { return never_fall_; }
  // The parts in order; part i holds the rows from FirstRowOf(i).
  const std::vector<Part>& Parts() const { return parts_; }
  int FirstRowOf(std::size_t part) const { return first_rows_[part]; }

  // Any row, found among the parts.
  std::int32_t Number(int row) const;
  double Amount(int row) const;
  std::string_view AccountText(int side, int row) const;
  Reference Ref(int side, int row) const;

  // Appends a row whose cells would hold these texts (the entry number,
  // amount, debit and credit as the journal's cells store them).
  void Append(std::string_view number, std::string_view amount, std::string_view debit, std::string_view credit);
  // Appends a row whose references are in the plain form, an account of two
  // digits and a row number of plain digits (0 for none), given as figures.
  void AppendPlain(std::int32_t number, double amount, const std::uint8_t account[2], const std::int32_t row[2]);
  // Appends the rows of `other`, read after these, as if appended here.
  void Join(JournalFigures&& other);
  void Clear();

 private:
  Part::Row& NewRow();
  void Follow(std::int32_t number);  // the newest row's, for NumbersNeverFall
  std::pair<const Part*, int> Find(int row) const;

  std::vector<Part> parts_;
  std::vector<int> first_rows_;
  int rows_ = 0;
  bool never_fall_ = true;
  std::int32_t last_number_ = 0;
};

}  // namespace osv
