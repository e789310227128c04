// SPDX-License-Identifier: GPL-3.0-or-later
// The document: three tables of text cells. The cells are the data; every
// number is parsed again from its cell wherever it is needed.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "workbook/cell_text.h"

namespace osv {

// Told about every change of a table, so that a view can follow it. A
// table has any number of listeners, each told in the order it was added.
class TableListener {
 public:
  virtual ~TableListener() = default;
  virtual void RowsAboutToBeAppended(int first, int last) = 0;
  virtual void RowsAppended() = 0;
  virtual void RowAboutToBeDeleted(int row) = 0;
  virtual void RowDeleted() = 0;
  virtual void AboutToClear() = 0;
  virtual void Cleared() = 0;
  virtual void CellChanged(int column, int row) = 0;
  // Cells of one column changed in rows first..last (not necessarily all of them).
  virtual void CellsChanged(int column, int first_row, int last_row) {
    for (int r = first_row; r <= last_row; ++r) CellChanged(column, r);
  }
  // A row put back at `row`: the rows from there on move down one.
  virtual void RowAboutToBeInserted(int row) = 0;
  virtual void RowInserted() = 0;
};

// Told of every change of a table with what it replaced, so that an edit can
// be undone byte for byte. The texts are handed over: the table has no more
// use for them.
class TableRecorder {
 public:
  virtual ~TableRecorder() = default;
  virtual void CellReplaced(int column, int row, CellText before) = 0;
  // Cells of one column that a rewrite changed, each with its row, in row order.
  virtual void CellsReplaced(int column, std::vector<std::pair<int, CellText>> before) = 0;
  virtual void RowsAppended(int first, int count) = 0;
  virtual void RowDeleted(int row, std::vector<CellText> cells) = 0;
  virtual void RowInserted(int row) = 0;
};

// Row 0 holds the headers, rows 1..N the data; a row number is a position.
// Each row's cells lie together in blocks that never move; the table keeps
// only a list of where its rows are, so deleting or appending a row moves a
// pointer per later row instead of every later cell.
//
// What holds between any two calls (and what a change must keep holding):
//
// Rows. rows_[r] points at the ColumnCount() cells of row r inside one of
// blocks_; a block's cells are made as its rows are first taken (its
// deleter destroys the `made` first ones). A deleted row's cells are
// emptied and kept in free_rows_ for the next row made, so no pointer of
// rows_ is ever in free_rows_, and no cell outside a row is non-empty.
//
// Shared rows. Rows read one after another with the same texts may point at
// the same cells (ShareIfRepeated): such a pointer carries the tag bit, and
// sharers_ counts, for each shared block of cells, the rows pointing at it
// (one or more; a count of one is left when the other rows were deleted).
// An untagged pointer is the only one at its cells. Readers (Cell, the
// slices of RewriteColumns and CountRows) see through the tag; every write
// goes through OwnCells, which first gives the row cells of its own, so no
// write ever shows through another row.
//
// Text store. A text over 12 bytes written by SetCellText (reading a file)
// lies in texts_, pieces of a megabyte that are never written again, and
// the cell borrows it; the text stored last is shared by the next equal one.
// The store lives as long as the table's rows: it goes only with Clear, an
// assignment or the table itself. A copied cell owns its bytes (copying a
// table copies every text out of the store), a moved one still borrows: a
// cell moved out to the recorder (the edit history) must not outlive the
// store, which holds since the history is dropped whenever the document is
// cleared or replaced.
//
// Threads. Any number of threads may read a table at once while none
// writes it: the live analysis composes on a worker from the tables
// themselves, and every change first calls that worker off. Inside one
// call, RewriteColumns and CountRows cut a long table into slices of rows on
// threads of their own; a slice reads and writes only its own rows' cells
// (a shared row's cell on a copy), never the row list, sharers_, the store
// or the counters. Everything else happens on the calling thread once all
// slices have ended: shared rows get cells of their own and their new
// texts, the recorder hears of the replaced texts column by column in row
// order, each column changed is counted once and every listener told once of
// its span, and the conversion messages of the slices are told in row
// order. `rewrite` and `counted` must be safe to call at once on different
// rows. A slice's exception reaches the caller after every slice has
// ended; the cells the slices had changed by then stay as they are,
// unrecorded and untold.
//
// Counters. RowsVersion grows with every change of the row list,
// ColumnVersion(c) with every change of a cell of column c (once per
// RewriteColumns or RestoreCells of it): equal counters mean equal cells,
// which is how the analysis takes over what it composed before.
class DocumentTable {
 public:
  explicit DocumentTable(std::vector<std::string> headers);
  DocumentTable(const DocumentTable& other);
  DocumentTable& operator=(const DocumentTable& other);
  DocumentTable(DocumentTable&&) noexcept = default;
  DocumentTable& operator=(DocumentTable&&) noexcept = default;
  ~DocumentTable() = default;

  int ColumnCount() const { return columns_; }
  int RowCount() const { return static_cast<int>(rows_.size()); }
  int DataRowCount() const { return RowCount() - 1; }

  const CellText& Cell(int column, int row) const { return Cells(row)[column]; }
  // Writes a cell; the listener hears of it only when the text changes.
  void SetCell(int column, int row, std::string text);
  // The same, but a long text goes to the table's own store of texts rather
  // than to a heap block of its own: for reading a document, whose million
  // texts are each written once. The store is freed with the rows.
  void SetCellText(int column, int row, std::string_view text);
  // Hands every data cell of the columns to `rewrite` (with its row and
  // column when it takes them), row by row, which changes it in place and
  // answers true when it did; the listener hears
  // once per column, of the span of rows changed, instead of once a cell.
  // A long table is cut into slices rewritten on threads of their own, so
  // `rewrite` must be safe to call at once on different cells.
  template <typename Rewrite>
  void RewriteColumns(std::initializer_list<int> columns, Rewrite rewrite) {
    const std::size_t width = columns.size();
    if (width > kMaxRewriteColumns) throw std::length_error("RewriteColumns: too many columns");
    const int count = RowCount();
    const unsigned slices = RewriteSlices(count);
    // Per slice and column: the first and last row changed, 0 for none.
    std::vector<std::pair<int, int>> spans(width * slices, {0, 0});
    // A row shared with others is rewritten on a copy of its cell, and
    // written (which gives it cells of its own) once the slices are done.
    std::vector<std::vector<Pending>> pending(slices);
    // The texts replaced, for the recorder: copied before the rewrite, kept when it changed them.
    const bool recording = recorder_ != nullptr;
    std::vector<std::vector<Pending>> before(recording ? slices : 0);
    auto pass = [&](unsigned slice) {
      const int first = 1 + static_cast<int>(static_cast<long long>(count - 1) * slice / slices);
      const int last = 1 + static_cast<int>(static_cast<long long>(count - 1) * (slice + 1) / slices);
      // Kept on this thread's own stack while it runs: slices writing
      // neighbouring entries of one vector would fight over its cache line.
      std::pair<int, int> own[kMaxRewriteColumns] = {};
      for (int r = first; r < last; ++r) {
        const RowPointer pointer = rows_[static_cast<std::size_t>(r)];
        CellText* const row = Untagged(pointer);
        std::pair<int, int>* span = own;
        std::size_t k = 0;
        for (const int c : columns) {
          bool changed;
          if (IsShared(pointer)) {
            CellText copy = row[c];
            changed = Invoke(rewrite, copy, r, c);
            if (changed) {
              pending[slice].push_back({r, k, std::move(copy)});
              if (recording) before[slice].push_back({r, k, row[c]});
            }
          } else if (recording) {
            CellText old = row[c];
            changed = Invoke(rewrite, row[c], r, c);
            if (changed) before[slice].push_back({r, k, std::move(old)});
          } else {
            changed = Invoke(rewrite, row[c], r, c);
          }
          if (changed) {
            if (span->first == 0) span->first = r;
            span->second = r;
          }
          ++span;
          ++k;
        }
      }
      std::copy(own, own + width, spans.begin() + static_cast<std::ptrdiff_t>(width * slice));
    };
    RunSlices(slices, pass);
    for (std::vector<Pending>& list : pending)
      for (Pending& p : list) OwnCells(p.row)[columns.begin()[p.column]] = std::move(p.text);
    if (recording) RecordRewritten(columns, before);
    TellRewritten(columns, spans, slices);
  }

  // How many data rows `counted(row)` is true for. A long table is read in
  // slices on threads of their own, as RewriteColumns does, so `counted`
  // must be safe to call at once on different rows.
  template <typename Counted>
  int CountRows(Counted counted) const {
    const int count = RowCount();
    const unsigned slices = RewriteSlices(count);
    std::vector<int> counts(slices, 0);
    RunSlices(slices, [&](unsigned slice) {
      const int first = 1 + static_cast<int>(static_cast<long long>(count - 1) * slice / slices);
      const int last = 1 + static_cast<int>(static_cast<long long>(count - 1) * (slice + 1) / slices);
      int own = 0;
      for (int r = first; r < last; ++r)
        if (counted(r)) ++own;
      counts[slice] = own;
    });
    int total = 0;
    for (const int c : counts) total += c;
    return total;
  }

  // Rows read one after another that hold the same texts may share their
  // cells: a file of a million rows of one character each then costs a row
  // pointer a row instead of a row of cells. Any later write gives a row
  // cells of its own; readers see nothing of it. `recent` remembers the
  // rows to compare with and must not outlive a change of the table other
  // than appending rows and sharing them.
  class RecentRows {
   public:
    static constexpr std::size_t kSlots = 64;

   private:
    friend class DocumentTable;
    int rows[kSlots] = {};
  };
  void ShareIfRepeated(int row, RecentRows& recent);

  int AppendRow();            // returns the new row's number, N+1
  int AppendRows(int count);  // returns the first new row's number
  void DeleteRow(int row);    // 1 <= row <= N
  // Puts a row back at `row` (1 <= row <= N+1) with these cells, as undoing
  // its deletion does; the rows from there on move down one.
  void InsertRow(int row, std::vector<CellText> cells);
  // Writes cells of one column, each given with its row, in row order; the
  // listener hears once, of their span, as after RewriteColumns.
  void RestoreCells(int column, std::vector<std::pair<int, CellText>> cells);
  void Clear();  // all data rows; headers stay
  void Reserve(int data_rows);

  // Whoever keeps the table says who hears of its changes (Workbook::AddListener).
  // A listener is removed before it goes; adding one twice tells it twice.
  void AddListener(TableListener* listener) { listeners_.push_back(listener); }
  void RemoveListener(TableListener* listener);
  // Installs the recorder of changes (nullptr: none), the one whose edits
  // these are; Clear is never recorded.
  void SetRecorder(TableRecorder* recorder) { recorder_ = recorder; }
  TableRecorder* Recorder() const { return recorder_; }

  // Counters that grow with every change, for whoever keeps figures taken
  // from the table: rows appended, deleted or cleared; and a cell of the
  // column written (headers included).
  std::uint64_t RowsVersion() const { return rows_version_; }
  std::uint64_t ColumnVersion(int column) const { return column_versions_[static_cast<std::size_t>(column)]; }

 private:
  template <typename Rewrite>
  static bool Invoke(Rewrite& rewrite, CellText& cell, int row, int column) {
    if constexpr (std::is_invocable_v<Rewrite&, CellText&, int, int>)
      return rewrite(cell, row, column);
    else
      return rewrite(cell);
  }
  static constexpr std::size_t kMaxRewriteColumns = 8;
  // A cell RewriteColumns changed: its row, its place among the columns
  // rewritten, and a text (the new one or the one replaced).
  struct Pending {
    int row;
    std::size_t column;
    CellText text;
  };
  // The recorder hears of the texts replaced, column by column in row order.
  void RecordRewritten(std::initializer_list<int> columns, std::vector<std::vector<Pending>>& before);
  // Each column changed is counted and its span of rows told, once.
  void TellRewritten(std::initializer_list<int> columns, const std::vector<std::pair<int, int>>& spans,
                     unsigned slices);
  // How many slices RewriteColumns cuts a table of `rows` into: one for
  // all but long tables, at most one per core.
  static unsigned RewriteSlices(int rows);
  // Runs pass(0) .. pass(slices - 1), on threads when there are several; an
  // exception of any pass reaches the caller once all have ended.
  static void RunSlices(unsigned slices, const std::function<void(unsigned)>& pass);

  // A row's cells, and whether other rows point at them too (the low bit,
  // free since cells are 16-byte aligned).
  using RowPointer = CellText*;
  static CellText* Untagged(RowPointer p) {
    return reinterpret_cast<CellText*>(reinterpret_cast<std::uintptr_t>(p) & ~std::uintptr_t{1});
  }
  static bool IsShared(RowPointer p) { return (reinterpret_cast<std::uintptr_t>(p) & 1) != 0; }
  static RowPointer Tagged(CellText* cells) {
    return reinterpret_cast<RowPointer>(reinterpret_cast<std::uintptr_t>(cells) | 1);
  }
  const CellText* Cells(int row) const { return Untagged(rows_[static_cast<std::size_t>(row)]); }
  // The row's cells for writing, its own first if it shares them.
  CellText* OwnCells(int row);
  // A fresh row: one deleted before, or a new one.
  CellText* FreshRow();

  // Room for `count` more rows without a new block.
  void MakeRoom(std::size_t count);
  // A fresh row from the last block; MakeRoom made room for it. Its cells
  // are made only now, so the untouched rest of a block costs no memory.
  CellText* CarveRow() {
    CellText* const row = next_row_;
    std::uninitialized_default_construct_n(row, columns_);
    blocks_.back().get_deleter().made += static_cast<std::size_t>(columns_);
    next_row_ += columns_;
    --block_rows_left_;
    return row;
  }

  int columns_;
  std::vector<RowPointer> rows_;  // row r's cells start at Untagged(rows_[r])
  // For cells shared by several rows: how many rows point at them.
  std::unordered_map<const CellText*, std::uint32_t> sharers_;
  struct BlockCells {
    std::size_t made = 0;  // cells made, from the block's start
    void operator()(CellText* cells) const;
  };
  std::vector<std::unique_ptr<CellText, BlockCells>> blocks_;
  CellText* next_row_ = nullptr;                // the first unused row of the last block
  std::size_t block_rows_left_ = 0;             // and how many follow it, itself included
  std::vector<CellText*> free_rows_;            // rows deleted, emptied, ready for reuse
  std::vector<std::unique_ptr<char[]>> texts_;  // the store of SetCellText
  char* texts_next_ = nullptr;
  std::size_t texts_left_ = 0;
  char* last_text_ = nullptr;  // the text stored last, and its size
  std::size_t last_text_size_ = 0;
  std::uint64_t rows_version_ = 0;
  std::vector<std::uint64_t> column_versions_;
  std::vector<TableListener*> listeners_;
  TableRecorder* recorder_ = nullptr;
};

// The three tables of a document, in the order the file keeps them. What
// the user reads numbers them 1 to 3 ("табл. 1"); the code names them.
enum class Table { kBalance, kRemainders, kJournal };
inline constexpr Table kTables[] = {Table::kBalance, Table::kRemainders, Table::kJournal};
// The place of a table's entry in what is kept per table, in kTables' order.
constexpr std::size_t TableIndex(Table table) { return static_cast<std::size_t>(table); }
// The number the user reads for a table ("табл. 1"), and a report writes.
constexpr int TableNumber(Table table) { return static_cast<int>(TableIndex(table)) + 1; }
// After a switch that names every table: no other value is ever made.
[[noreturn]] inline void NoSuchTable() { std::abort(); }

namespace balance_col {
inline constexpr int kSide = 0, kAccount = 1, kName = 2, kSum = 3;
}
namespace remainders_col {
inline constexpr int kAccount = 0, kObject = 1, kDebit = 2, kCredit = 3;
}
namespace journal_col {
inline constexpr int kNumber = 0, kContent = 1, kAmount = 2, kTotal = 3, kDebit = 4, kCredit = 5;
}

inline constexpr std::string_view kDebitText = "Дебет";
inline constexpr std::string_view kCreditText = "Кредит";

DocumentTable MakeBalanceTable();
DocumentTable MakeRemaindersTable();
DocumentTable MakeJournalTable();

struct Document {
  DocumentTable balance = MakeBalanceTable();        // table 1
  DocumentTable remainders = MakeRemaindersTable();  // table 2
  DocumentTable journal = MakeJournalTable();        // table 3

  const DocumentTable& TableOf(Table table) const;
  DocumentTable& TableOf(Table table);
  void Clear();
};

// Money text: two decimals with the system separator; empty for exact zero.
// A sum that is not finite (the total of amounts beyond the range of a
// double) is empty too, and counted.
std::string FormatSum(double value);
// The same, but zero is written too.
std::string FormatSumFull(double value);
// The money text of a finite value, zero written too, with `separator` in
// place of the system's: FormatSumFull's digits, for formats that fix their
// own separator. Writes at most kMoneyTextRoom bytes; returns the end.
inline constexpr std::size_t kMoneyTextRoom = 340;
char* WriteMoneyText(char* out, double value, std::string_view separator);
// How many sums FormatSum and FormatSumFull met that were not finite, in the
// number context in use (toolkit/numbers/number_context.h); a caller compares it
// before and after its work to tell the user.
std::size_t UnwritableSumCount();
std::string NormalizeSum(std::string_view text);
// For a text NormalizeSum leaves as it stands but for the separator: the
// value TextToFloat reads from what it writes. False for any other text.
bool PlainSumValue(std::string_view text, double& value);

// Balance rows from the remainders; the row written last, if any.
std::optional<int> DeriveBalanceRows(Document& document);
// Column 3 of the journal: the total of each entry number on its first row.
void ComputeJournalTotals(DocumentTable& journal);

}  // namespace osv
