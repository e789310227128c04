// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/tables.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "toolkit/numbers/locale.h"
#include "toolkit/numbers/number_context.h"
#include "toolkit/numbers/numbers.h"
#include "toolkit/work/memory.h"
#include "toolkit/work/parallel.h"
#include "toolkit/work/slice_size.h"
#include "workbook/chart.h"

namespace osv {

DocumentTable::DocumentTable(std::vector<std::string> headers)
    : columns_(static_cast<int>(headers.size())), column_versions_(headers.size(), 0) {
  MakeRoom(1);
  CellText* const row = CarveRow();
  std::copy(headers.begin(), headers.end(), row);
  rows_.push_back(row);
}

DocumentTable::DocumentTable(const DocumentTable& other)
    : columns_(other.columns_), rows_version_(other.rows_version_), column_versions_(other.column_versions_) {
  MakeRoom(other.rows_.size());
  rows_.reserve(other.rows_.size());
  // Every row of the copy gets cells of its own.
  for (const RowPointer from : other.rows_) {
    CellText* const row = CarveRow();
    std::copy(Untagged(from), Untagged(from) + columns_, row);
    rows_.push_back(row);
  }
}

DocumentTable& DocumentTable::operator=(const DocumentTable& other) {
  if (this != &other) {
    std::vector<TableListener*> listeners = std::move(listeners_);
    // Other rows now: whoever followed this table must notice.
    const std::uint64_t rows_version = std::max(rows_version_, other.rows_version_) + 1;
    *this = DocumentTable(other);
    listeners_ = std::move(listeners);
    rows_version_ = rows_version;
  }
  return *this;
}

void DocumentTable::BlockCells::operator()(CellText* cells) const {
  std::destroy_n(cells, made);
  ::operator delete(cells);
}

unsigned DocumentTable::RewriteSlices(int rows) {
  // Below this a thread costs more than it saves; above it re-pointing a
  // journal of a million rows fits a frame only on more than one core.
  constexpr int kRowsPerSlice = static_cast<int>(SliceSize(1 << 17, 8));
  if (rows < 2 * kRowsPerSlice) return 1;
  const unsigned cores = std::min(UsableCores(), 4u);
  return std::min(cores, static_cast<unsigned>(rows / kRowsPerSlice));
}

void DocumentTable::RunSlices(unsigned slices, const std::function<void(unsigned)>& pass) {
  if (slices <= 1) {
    pass(0);
    return;
  }
  std::vector<std::exception_ptr> errors(slices);
  std::vector<std::thread> threads;
  threads.reserve(slices - 1);
  // What each slice meets is told here afterwards, slice by slice, as one
  // pass over the rows would have told it.
  std::vector<std::unique_ptr<NumberContext>> numbers(slices);
  for (unsigned slice = 1; slice < slices; ++slice)
    numbers[slice] = std::make_unique<NumberContext>(Numbers().ForOtherThreads());
  auto guarded = [&](unsigned slice) {
    std::optional<UseNumbers> use;
    if (numbers[slice]) use.emplace(*numbers[slice]);
    try {
      pass(slice);
    } catch (...) {
      errors[slice] = std::current_exception();
    }
  };
  for (unsigned slice = 1; slice < slices; ++slice) {
    try {
      threads.emplace_back(guarded, slice);
    } catch (const std::system_error&) {  // no thread to be had: this one does it
      guarded(slice);
    }
  }
  guarded(0);
  for (std::thread& thread : threads) thread.join();
  for (unsigned slice = 1; slice < slices; ++slice) Numbers().Absorb(*numbers[slice]);
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

void DocumentTable::RecordRewritten(std::initializer_list<int> columns, std::vector<std::vector<Pending>>& before) {
  std::vector<std::vector<std::pair<int, CellText>>> replaced(columns.size());
  for (std::vector<Pending>& list : before)
    for (Pending& p : list) replaced[p.column].emplace_back(p.row, std::move(p.text));
  std::size_t j = 0;
  for (const int c : columns) {
    if (!replaced[j].empty()) recorder_->CellsReplaced(c, std::move(replaced[j]));
    ++j;
  }
}

void DocumentTable::TellRewritten(std::initializer_list<int> columns, const std::vector<std::pair<int, int>>& spans,
                                  unsigned slices) {
  const std::size_t width = columns.size();
  std::size_t k = 0;
  for (const int c : columns) {
    int first = 0, last = 0;
    for (unsigned slice = 0; slice < slices; ++slice) {
      const std::pair<int, int>& span = spans[width * slice + k];
      if (span.first == 0) continue;
      if (first == 0) first = span.first;
      last = span.second;
    }
    if (first != 0) {
      ++column_versions_[static_cast<std::size_t>(c)];
      for (TableListener* const listener : listeners_) listener->CellsChanged(c, first, last);
    }
    ++k;
  }
}

void DocumentTable::MakeRoom(std::size_t count) {
  if (block_rows_left_ >= count) return;
  // Blocks grow with the table, so a large one is a few blocks.
  const std::size_t rows = std::max<std::size_t>({count, 64, rows_.size() / 2});
  const std::size_t cells = rows * static_cast<std::size_t>(columns_);
  // Advised before the cells are first touched; they are made row by row.
  void* const raw = ::operator new(cells * sizeof(CellText));
  AdviseHugePages(raw, cells * sizeof(CellText));
  CellText* const first = static_cast<CellText*>(raw);
  blocks_.emplace_back(first, BlockCells{});
  next_row_ = first;
  block_rows_left_ = rows;
}

CellText* DocumentTable::FreshRow() {
  if (!free_rows_.empty()) {
    CellText* const row = free_rows_.back();
    free_rows_.pop_back();
    return row;
  }
  MakeRoom(1);
  return CarveRow();
}

CellText* DocumentTable::OwnCells(int row) {
  RowPointer& pointer = rows_[static_cast<std::size_t>(row)];
  if (!IsShared(pointer)) return pointer;
  CellText* const shared = Untagged(pointer);
  const auto it = sharers_.find(shared);
  if (it->second == 1) {  // the last row that points at them keeps them
    sharers_.erase(it);
    pointer = shared;
    return shared;
  }
  --it->second;
  CellText* const own = FreshRow();
  std::copy(shared, shared + columns_, own);
  pointer = own;
  return own;
}

void DocumentTable::ShareIfRepeated(int row, RecentRows& recent) {
  if (row < 1 || row >= RowCount() || IsShared(rows_[static_cast<std::size_t>(row)])) return;
  CellText* const cells = rows_[static_cast<std::size_t>(row)];
  // Only short rows are worth it: one holding a text of its own (an
  // operation's) is hardly ever repeated, and comparing it costs.
  constexpr std::size_t kShareableBytes = 64;
  std::size_t bytes = 0;
  std::uint64_t key = 0;
  for (int c = 0; c < columns_; ++c) {
    const std::string_view text = cells[c];
    bytes += text.size();
    key = key * 31 + text.size();
    if (!text.empty())
      key = key * 131 + static_cast<unsigned char>(text.front()) * 7 + static_cast<unsigned char>(text.back());
  }
  if (bytes > kShareableBytes) return;
  int& slot = recent.rows[key % RecentRows::kSlots];
  if (slot >= 1 && slot < RowCount() && slot != row) {
    RowPointer& other_pointer = rows_[static_cast<std::size_t>(slot)];
    CellText* const other = Untagged(other_pointer);
    if (std::equal(cells, cells + columns_, other,
                   [](const CellText& a, const CellText& b) { return a.view() == b.view(); })) {
      if (IsShared(other_pointer)) {
        ++sharers_[other];
      } else {
        sharers_[other] = 2;
        other_pointer = Tagged(other);
      }
      for (int c = 0; c < columns_; ++c) cells[c] = CellText();
      free_rows_.push_back(cells);
      rows_[static_cast<std::size_t>(row)] = Tagged(other);
      return;
    }
  }
  slot = row;
}

void DocumentTable::RemoveListener(TableListener* listener) {
  const auto it = std::find(listeners_.begin(), listeners_.end(), listener);
  if (it != listeners_.end()) listeners_.erase(it);
}

void DocumentTable::SetCell(int column, int row, std::string text) {
  if (Cells(row)[column] == text) return;
  CellText& cell = OwnCells(row)[column];
  if (recorder_) recorder_->CellReplaced(column, row, std::move(cell));
  cell = std::string_view(text);
  ++column_versions_[static_cast<std::size_t>(column)];
  for (TableListener* const listener : listeners_) listener->CellChanged(column, row);
}

void DocumentTable::SetCellText(int column, int row, std::string_view text) {
  if (Cells(row)[column] == text) return;
  CellText& cell = OwnCells(row)[column];
  if (recorder_) recorder_->CellReplaced(column, row, CellText(cell));
  if (text.size() <= 12) {
    cell = text;
  } else if (last_text_ != nullptr && last_text_size_ == text.size() &&
             std::memcmp(last_text_, text.data(), text.size()) == 0) {
    // The same text as the one stored last (the name of one account on
    // row after row) shares its bytes. Nothing rewrites a stored text in
    // place: only references are, and they never come here.
    cell.Borrow(last_text_, text.size());
  } else {
    constexpr std::size_t kStorePiece = std::size_t{1} << 20;
    if (texts_left_ < text.size()) {
      const std::size_t size = std::max(kStorePiece, text.size());
      texts_.push_back(std::make_unique_for_overwrite<char[]>(size));
      texts_next_ = texts_.back().get();
      texts_left_ = size;
    }
    std::memcpy(texts_next_, text.data(), text.size());
    cell.Borrow(texts_next_, text.size());
    last_text_ = texts_next_;
    last_text_size_ = text.size();
    texts_next_ += text.size();
    texts_left_ -= text.size();
  }
  ++column_versions_[static_cast<std::size_t>(column)];
  for (TableListener* const listener : listeners_) listener->CellChanged(column, row);
}

int DocumentTable::AppendRow() { return AppendRows(1); }

int DocumentTable::AppendRows(int count) {
  const int first = RowCount();
  if (count <= 0) return first;
  ++rows_version_;
  for (TableListener* const listener : listeners_) listener->RowsAboutToBeAppended(first, first + count - 1);
  auto wanted = static_cast<std::size_t>(count);
  // Grown by halves at least: "Добавить" one row at a time must not copy
  // the list of a million rows each time.
  if (rows_.capacity() < rows_.size() + wanted)
    rows_.reserve(std::max(rows_.size() + wanted, rows_.capacity() * 3 / 2));
  for (; wanted > 0 && !free_rows_.empty(); --wanted) {
    rows_.push_back(free_rows_.back());
    free_rows_.pop_back();
  }
  if (wanted > 0) {
    MakeRoom(wanted);
    for (; wanted > 0; --wanted) rows_.push_back(CarveRow());
  }
  for (TableListener* const listener : listeners_) listener->RowsAppended();
  if (recorder_) recorder_->RowsAppended(first, count);
  return first;
}

void DocumentTable::DeleteRow(int row) {
  if (row < 1 || row > DataRowCount()) return;
  ++rows_version_;
  for (TableListener* const listener : listeners_) listener->RowAboutToBeDeleted(row);
  const auto at = rows_.begin() + row;
  CellText* const cells = Untagged(*at);
  bool last = true;  // of the rows pointing at these cells
  if (IsShared(*at)) {
    const auto it = sharers_.find(cells);
    if (--it->second > 0)
      last = false;
    else
      sharers_.erase(it);
  }
  if (recorder_) {
    std::vector<CellText> kept;
    kept.reserve(static_cast<std::size_t>(columns_));
    for (int c = 0; c < columns_; ++c) kept.push_back(last ? std::move(cells[c]) : cells[c]);
    recorder_->RowDeleted(row, std::move(kept));
  }
  if (last) {
    // Emptied now, so a reused row starts with empty cells.
    for (int c = 0; c < columns_; ++c) cells[c] = CellText();
    free_rows_.push_back(cells);
  }
  rows_.erase(at);
  for (TableListener* const listener : listeners_) listener->RowDeleted();
}

void DocumentTable::InsertRow(int row, std::vector<CellText> cells) {
  if (row < 1 || row > RowCount()) return;
  ++rows_version_;
  for (TableListener* const listener : listeners_) listener->RowAboutToBeInserted(row);
  CellText* const fresh = FreshRow();
  for (int c = 0; c < columns_ && c < static_cast<int>(cells.size()); ++c)
    fresh[c] = std::move(cells[static_cast<std::size_t>(c)]);
  rows_.insert(rows_.begin() + row, fresh);
  for (int c = 0; c < columns_; ++c) ++column_versions_[static_cast<std::size_t>(c)];
  for (TableListener* const listener : listeners_) listener->RowInserted();
  if (recorder_) recorder_->RowInserted(row);
}

void DocumentTable::RestoreCells(int column, std::vector<std::pair<int, CellText>> cells) {
  int first = 0, last = 0;
  std::vector<std::pair<int, CellText>> replaced;
  if (recorder_) replaced.reserve(cells.size());
  for (auto& [row, text] : cells) {
    if (row < 1 || row > DataRowCount()) continue;
    CellText& cell = OwnCells(row)[column];
    if (cell == text) continue;
    if (recorder_) replaced.emplace_back(row, std::move(cell));
    cell = std::move(text);
    if (first == 0) first = row;
    last = row;
  }
  if (first == 0) return;
  ++column_versions_[static_cast<std::size_t>(column)];
  for (TableListener* const listener : listeners_) listener->CellsChanged(column, first, last);
  if (recorder_) recorder_->CellsReplaced(column, std::move(replaced));
}

void DocumentTable::Clear() {
  if (DataRowCount() == 0) return;
  for (TableListener* const listener : listeners_) listener->AboutToClear();
  // The headers move to a block of their own; every other block goes.
  std::vector<std::string> headers(Cells(0), Cells(0) + columns_);
  std::vector<TableListener*> listeners = std::move(listeners_);
  const std::uint64_t rows_version = rows_version_ + 1;
  std::vector<std::uint64_t> column_versions = std::move(column_versions_);
  *this = DocumentTable(std::move(headers));
  listeners_ = std::move(listeners);
  rows_version_ = rows_version;
  column_versions_ = std::move(column_versions);
  for (TableListener* const listener : listeners_) listener->Cleared();
}

void DocumentTable::Reserve(int data_rows) {
  const std::size_t wanted = static_cast<std::size_t>(std::max(data_rows, 0)) + 1;
  if (wanted <= rows_.size()) return;
  rows_.reserve(wanted);
  MakeRoom(wanted - rows_.size());
}

DocumentTable MakeBalanceTable() { return DocumentTable({"Операция", "Счет", "Наименование статьи", "Сумма, руб."}); }
DocumentTable MakeRemaindersTable() { return DocumentTable({"Счет", "Наименование объектов", "Дебет", "Кредит"}); }
DocumentTable MakeJournalTable() {
  return DocumentTable({"№", "Содержание операции", "частная, руб.", "общая, руб.", "дебет", "кредит"});
}

const DocumentTable& Document::TableOf(Table table) const {
  switch (table) {
    case Table::kBalance:
      return balance;
    case Table::kRemainders:
      return remainders;
    case Table::kJournal:
      return journal;
  }
  NoSuchTable();
}

DocumentTable& Document::TableOf(Table table) {
  return const_cast<DocumentTable&>(static_cast<const Document&>(*this).TableOf(table));
}

void Document::Clear() {
  balance.Clear();
  remainders.Clear();
  journal.Clear();
}

namespace {

// Rounds the exact binary value to hundredths, exact ties away from zero.
// Below 2^53 the value is m / 2^k exactly, with m < 2^53 and k >= 0 (x is
// not an integer of more than 53 bits), so 100 x = 100 m / 2^k splits into
// whole hundredths and an exact remainder in 64-bit integers: the rounding
// is exact, and far cheaper than printing the double. False from 2^53 on.
bool Hundredths(double x, std::uint64_t& hundredths) {
  const auto bits = std::bit_cast<std::uint64_t>(x);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  std::uint64_t m;
  int k;
  if (biased == 0) {
    m = fraction;  // subnormal
    k = 1074;
  } else {
    m = fraction | (std::uint64_t{1} << 52);
    k = 1075 - biased;
  }
  if (k < 0) return false;               // 2^53 and beyond
  const std::uint64_t scaled = m * 100;  // below 2^60
  hundredths = 0;
  if (k == 0) {
    hundredths = scaled;
  } else if (k < 62) {
    hundredths = scaled >> k;
    const std::uint64_t remainder = scaled & ((std::uint64_t{1} << k) - 1);
    if (remainder >= (std::uint64_t{1} << (k - 1))) ++hundredths;  // half or more: away from zero
  }                                                                // else below a quarter of a hundredth: zero
  return true;
}

}  // namespace

char* WriteMoneyText(char* out, double x, std::string_view separator) {
  std::uint64_t hundredths;
  if (!Hundredths(x, hundredths)) {
    // From 2^53 on every double is a whole number: its digits, then no cents.
    char* p = std::to_chars(out, out + kMoneyTextRoom, x, std::chars_format::fixed, 0).ptr;
    p = std::copy(separator.begin(), separator.end(), p);
    *p++ = '0';
    *p++ = '0';
    return p;
  }
  char digits[24];
  char* const end = digits + sizeof digits;
  char* first = end;
  for (std::uint64_t whole = hundredths / 100; first == end || whole; whole /= 10)
    *--first = static_cast<char>('0' + whole % 10);
  char* p = out;
  // No minus in front of a value that rounds to zero.
  if (std::signbit(x) && hundredths != 0) *p++ = '-';
  p = std::copy(first, end, p);
  p = std::copy(separator.begin(), separator.end(), p);
  const auto cents = static_cast<unsigned>(hundredths % 100);
  *p++ = static_cast<char>('0' + cents / 10);
  *p++ = static_cast<char>('0' + cents % 10);
  return p;
}

std::size_t UnwritableSumCount() { return Numbers().UnwritableSums(); }

// "inf" or "nan" is no money text, and the program could not read it back:
// such a cell stays empty, and the count tells the caller to say why.
std::string FormatSumFull(double value) {
  if (!std::isfinite(value)) {
    Numbers().CountUnwritable();
    return {};
  }
  char text[kMoneyTextRoom];
  return std::string(text, WriteMoneyText(text, value, SystemDecimalSeparator()));
}

std::string FormatSum(double value) {
  if (value == 0) return {};
  return FormatSumFull(value);
}

namespace {

// True for a text that FormatSum writes back unchanged but for the separator:
// a minus or none, 1 to 13 digits without a leading zero, "," or ".", two
// digits, not zero. With at most 15 significant digits the double read is
// within a thousandth of the text's value, so printing it to two decimals
// gives the same digits back. Documents hold little else, and skipping the
// round trip makes reading a large one markedly faster.
bool IsPlainMoneyText(std::string_view t) {
  const std::size_t start = !t.empty() && t[0] == '-' ? 1 : 0;
  const std::size_t n = t.size();
  if (n < start + 4 || n > start + 16) return false;
  const std::size_t point = n - 3;
  if (t[point] != ',' && t[point] != '.') return false;
  bool nonzero = false;
  for (std::size_t i = start; i < n; ++i) {
    if (i == point) continue;
    if (t[i] < '0' || t[i] > '9') return false;
    nonzero = nonzero || t[i] != '0';
  }
  return nonzero && (t[start] != '0' || point == start + 1);
}

}  // namespace

bool PlainSumValue(std::string_view text, double& value) {
  const std::string& sep = SystemDecimalSeparator();
  if ((sep != "," && sep != ".") || !IsPlainMoneyText(text)) return false;
  const bool negative = text[0] == '-';
  std::uint64_t digits = 0;
  for (const char c : text)
    if (c >= '0' && c <= '9') digits = digits * 10 + static_cast<std::uint64_t>(c - '0');
  // As TextToFloat reads a plain text: at most 15 digits, exact as a double,
  // then one correctly rounded division.
  const double magnitude = static_cast<double>(digits) / 100;
  value = negative ? -magnitude : magnitude;
  return true;
}

std::string NormalizeSum(std::string_view text) {
  const std::string& sep = SystemDecimalSeparator();
  if ((sep == "," || sep == ".") && IsPlainMoneyText(text)) {
    std::string s(text);
    s[s.size() - 3] = sep[0];
    return s;
  }
  return FormatSum(TextToFloat(text));
}

std::optional<int> DeriveBalanceRows(Document& document) {
  const DocumentTable& remainders = document.remainders;
  DocumentTable& balance = document.balance;

  struct Sums {
    double debit = 0, credit = 0;
  };
  std::vector<std::int64_t> order;
  std::unordered_map<std::int64_t, Sums> sums;
  for (int r = 1; r <= remainders.DataRowCount(); ++r) {
    const std::int64_t a = TextToInt(remainders.Cell(remainders_col::kAccount, r));
    auto [it, inserted] = sums.try_emplace(a);
    if (inserted) order.push_back(a);
    it->second.debit += TextToFloat(remainders.Cell(remainders_col::kDebit, r));
    it->second.credit += TextToFloat(remainders.Cell(remainders_col::kCredit, r));
  }
  if (order.empty()) return std::nullopt;

  // The first balance row of each account and side.
  std::unordered_map<std::int64_t, int> first_debit, first_credit;
  for (int r = 1; r <= balance.DataRowCount(); ++r) {
    const std::string_view side = balance.Cell(balance_col::kSide, r);
    const bool debit = side == kDebitText;
    if (!debit && side != kCreditText) continue;
    const std::int64_t a = TextToInt(balance.Cell(balance_col::kAccount, r));
    if (!sums.contains(a)) continue;
    (debit ? first_debit : first_credit).try_emplace(a, r);
  }

  std::optional<int> written;
  auto derive = [&](std::int64_t a, std::string_view side, double sum, std::unordered_map<std::int64_t, int>& first) {
    if (sum == 0) return;
    int row;
    if (auto it = first.find(a); it != first.end()) {
      row = it->second;
    } else {
      row = balance.AppendRow();
      first.emplace(a, row);
    }
    balance.SetCell(balance_col::kSide, row, std::string(side));
    balance.SetCell(balance_col::kAccount, row, IntToZeroPadded(a, 2));
    balance.SetCell(balance_col::kName, row, ChartName(a));
    balance.SetCell(balance_col::kSum, row, FormatSum(sum));
    written = row;
  };
  for (const std::int64_t a : order) {
    const Sums& s = sums[a];
    derive(a, kDebitText, s.debit, first_debit);
    derive(a, kCreditText, s.credit, first_credit);
  }
  return written;
}

void ComputeJournalTotals(DocumentTable& journal) {
  const int n = journal.DataRowCount();
  std::vector<double> totals;         // per entry number, in order of first row
  std::vector<std::int64_t> numbers;  // the same
  // The rows that begin an entry; the entries are numbered in their order.
  std::vector<bool> entry_starts(static_cast<std::size_t>(n) + 1, false);
  // Room for an entry a row, of which only the entries met are ever touched:
  // growing step by step copied them over and over into fresh pages.
  totals.reserve(static_cast<std::size_t>(n));
  numbers.reserve(static_cast<std::size_t>(n));
  // A journal lists an entry's rows together and the entries in rising
  // order, so a row mostly continues the entry of the row above or starts one
  // with a larger number; the hash of numbers is built only when a number may
  // have been seen before.
  std::unordered_map<std::int64_t, int> entry_of_number;
  bool rising = true;
  int previous = -1;
  for (int r = 1; r <= n; ++r) {
    const std::int64_t k = TextToInt(journal.Cell(journal_col::kNumber, r));
    int entry = -1;
    if (previous >= 0 && numbers[static_cast<std::size_t>(previous)] == k) {
      entry = previous;
    } else if (!rising || (!numbers.empty() && k <= numbers.back())) {
      if (rising) {
        rising = false;
        entry_of_number.reserve(2 * numbers.size() + 16);
        for (std::size_t e = 0; e < numbers.size(); ++e) entry_of_number.emplace(numbers[e], static_cast<int>(e));
      }
      const auto [it, inserted] = entry_of_number.try_emplace(k, static_cast<int>(totals.size()));
      if (!inserted) entry = it->second;
    }
    if (entry < 0) {
      entry = static_cast<int>(totals.size());
      totals.push_back(0.0);
      numbers.push_back(k);
      entry_starts[static_cast<std::size_t>(r)] = true;
    }
    previous = entry;
    totals[static_cast<std::size_t>(entry)] += TextToFloat(journal.Cell(journal_col::kAmount, r));
  }
  std::size_t entry = 0;
  for (int r = 1; r <= n; ++r) {
    if (!entry_starts[static_cast<std::size_t>(r)]) {
      // SetCell would find nothing to change; a read journal is mostly such rows.
      if (!journal.Cell(journal_col::kTotal, r).empty()) journal.SetCell(journal_col::kTotal, r, std::string());
      continue;
    }
    journal.SetCell(journal_col::kTotal, r, FormatSum(totals[entry++]));
  }
}

}  // namespace osv
