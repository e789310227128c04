// The document: three tables of text cells. The cells are the data; every
// number is parsed again from its cell wherever it is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace osv {

// Told about every change of a table, so that a view can follow it.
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
};

// Row 0 holds the headers, rows 1..N the data; a row number is a position.
class DocumentTable {
 public:
  explicit DocumentTable(std::vector<std::string> headers);

  int ColumnCount() const { return columns_; }
  int RowCount() const { return static_cast<int>(cells_.size() / static_cast<std::size_t>(columns_)); }
  int DataRowCount() const { return RowCount() - 1; }

  const std::string& Cell(int column, int row) const {
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
  }
  // Writes a cell; the listener hears of it only when the text changes.
  void SetCell(int column, int row, std::string text);

  int AppendRow();                         // returns the new row's number, N+1
  int AppendRows(int count);               // returns the first new row's number
  void DeleteRow(int row);                 // 1 <= row <= N
  void Clear();                            // all data rows; headers stay
  void Reserve(int data_rows);

  void SetListener(TableListener* listener) { listener_ = listener; }

 private:
  int columns_;
  std::vector<std::string> cells_;
  TableListener* listener_ = nullptr;
};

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

// Display widths of the columns in the main window's grids, in pixels.
const std::vector<int>& BalanceColumnWidths();
const std::vector<int>& RemaindersColumnWidths();
const std::vector<int>& JournalColumnWidths();

struct Document {
  DocumentTable balance = MakeBalanceTable();        // table 1
  DocumentTable remainders = MakeRemaindersTable();  // table 2
  DocumentTable journal = MakeJournalTable();        // table 3

  void Clear();
};

// Money text: two decimals with the system separator; empty for exact zero.
// A sum that is not finite (the total of amounts beyond the range of a
// double) is empty too, and counted.
std::string FormatSum(double value);
// The same, but zero is written too.
std::string FormatSumFull(double value);
// How many sums FormatSum and FormatSumFull met in this process that were
// not finite; a caller compares it before and after its work to tell the user.
std::size_t UnwritableSumCount();
std::string NormalizeSum(std::string_view text);

// Balance rows from the remainders; the row written last, if any.
std::optional<int> DeriveBalanceRows(Document& document);
// Column 3 of the journal: the total of each entry number on its first row.
void ComputeJournalTotals(DocumentTable& journal);

}  // namespace osv
