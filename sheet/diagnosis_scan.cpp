// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/diagnosis_scan.h"

#include <algorithm>
#include <array>
#include <exception>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "toolkit/numbers/number_context.h"
#include "toolkit/numbers/numbers.h"
#include "toolkit/text/text.h"
#include "toolkit/work/slice_size.h"
#include "workbook/chart.h"
#include "workbook/journal_source.h"

namespace osv::diagnosis {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool AllDigits(std::string_view t) { return !t.empty() && std::all_of(t.begin(), t.end(), IsDigit); }

// A text quoted in a finding is cut as the conversion messages cut theirs.
constexpr std::size_t kQuotedCharacters = 60;
std::string Quoted(std::string_view text) {
  if (CharCount(text) <= kQuotedCharacters) return std::string(text);
  return std::string(CharPrefix(text, kQuotedCharacters)) + "…";
}

// A number as a person writes one: a minus or none, digits (blanks between
// them allowed), one decimal point or comma, a power of ten. Reading keeps
// the digits of any other text ("1O0" is 10), which is what a student would
// not expect.
bool IsNumberText(std::string_view t) {
  std::size_t i = 0, digits = 0;
  auto skip_digits = [&] {
    for (; i < t.size() && (IsDigit(t[i]) || (t[i] == ' ' && digits > 0)); ++i) digits += IsDigit(t[i]) ? 1 : 0;
  };
  if (i < t.size() && t[i] == '-') ++i;
  skip_digits();
  if (i < t.size() && (t[i] == ',' || t[i] == '.')) {
    ++i;
    skip_digits();
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && t[i] == '-') ++i;
    const std::size_t before = digits;
    skip_digits();
    if (digits == before) return false;
  }
  return i == t.size();
}

// A money text as the tables write it ("-1234,56", either separator, at
// most 15 digits): its value as TextToFloat reads it, one correctly rounded
// division of exact numbers. False for any other text.
bool MoneyValue(std::string_view t, double& value) {
  const std::size_t n = t.size(), start = !t.empty() && t[0] == '-' ? 1 : 0;
  if (n < start + 4 || n > start + 16 || (t[n - 3] != ',' && t[n - 3] != '.')) return false;
  std::uint64_t digits = 0;
  for (std::size_t i = start; i < n; ++i) {
    if (i == n - 3) continue;
    if (!IsDigit(t[i])) return false;
    digits = digits * 10 + static_cast<std::uint64_t>(t[i] - '0');
  }
  value = static_cast<double>(digits) / 100;
  if (start) value = -value;
  return true;
}

// A journal row's amount as the diagnosis sees it.
struct AmountRead {
  enum State : std::uint8_t { kValue, kEmpty, kNotNumber } state = kValue;
  double value = 0;
  std::string_view text;
};

// One side's reference: the account and the row of table 2, each as the
// analysis reads it, and whether their texts are written as numbers.
struct ReferenceRead {
  enum State : std::uint8_t { kNumber, kEmpty, kNotNumber } account_state = kNumber;
  bool object_not_number = false;
  std::int64_t account = 0;
  std::int64_t object_row = 0;
  std::string_view account_text, object_text;
};

// The two plain forms, "60" and "60 3", read without a message; any other
// text as the analysis reads its words.
ReferenceRead ReadReference(std::string_view s) {
  ReferenceRead r;
  std::int32_t row = 0;
  if (s.size() >= 2 && IsDigit(s[0]) && IsDigit(s[1]) &&
      (s.size() == 2 || (s[2] == ' ' && PlainDigitsValue(s.substr(3), row)))) {
    r.account = (s[0] - '0') * 10 + (s[1] - '0');
    r.account_text = s.substr(0, 2);
    r.object_row = row;
    return r;
  }
  r.account_text = FieldView(s, 1, ' ');
  r.object_text = FieldView(s, 2, ' ');
  r.account_state = r.account_text.empty()      ? ReferenceRead::kEmpty
                    : AllDigits(r.account_text) ? ReferenceRead::kNumber
                                                : ReferenceRead::kNotNumber;
  r.account = TextToInt(r.account_text);
  r.object_not_number = !r.object_text.empty() && !AllDigits(r.object_text);
  r.object_row = TextToInt(r.object_text);
  return r;
}

// Counts the conversion messages of the cells the scan reads: the analysis
// tells each of them already, and the scan must only know that one came.
class Silence {
 public:
  explicit Silence(const std::string& separator)
      : numbers_(separator, [this](const std::string&) { ++messages_; }), use_(numbers_) {}
  std::size_t MessageCount() const { return messages_; }

 private:
  std::size_t messages_ = 0;
  NumberContext numbers_;
  UseNumbers use_;
};

// What the scan reads of a journal row.
struct RowRead {
  std::int32_t number = 0;
  AmountRead amount;
  ReferenceRead side[2];
};

// The journal's cells, each read as the analysis reads it.
class CellRows {
 public:
  CellRows(const DocumentTable& journal, const Silence& silence) : j_(journal), silence_(silence) {}
  int Rows() const { return j_.DataRowCount(); }
  void Load(int r, RowRead& row) const {
    const std::string_view number = j_.Cell(journal_col::kNumber, r);
    if (!PlainDigitsValue(number, row.number)) row.number = Low32(TextToInt(number));
    Amount(j_.Cell(journal_col::kAmount, r), row.amount);
    row.side[0] = ReadReference(j_.Cell(journal_col::kDebit, r));
    row.side[1] = ReadReference(j_.Cell(journal_col::kCredit, r));
  }

 private:
  void Amount(std::string_view t, AmountRead& a) const {
    a = {};
    a.text = t;
    if (t.empty()) {
      a.state = AmountRead::kEmpty;
    } else if (!MoneyValue(t, a.value)) {
      const std::size_t before = silence_.MessageCount();
      a.value = TextToFloat(t);
      if (silence_.MessageCount() != before || !IsNumberText(t)) a.state = AmountRead::kNotNumber;
    }
    if (a.state == AmountRead::kValue && a.value == 0) a.state = AmountRead::kEmpty;
  }

  const DocumentTable& j_;
  const Silence& silence_;
};

// One part of a journal kept as figures: a reference in the plain form is
// an account of two digits (its text left empty) and a row.
class FigureRows {
 public:
  explicit FigureRows(const JournalFigures::Part& part) : p_(part) {}
  int Rows() const { return p_.Rows(); }
  const JournalFigures::Part::Row& Figures(int r) const { return p_.RowAt(r); }
  void Load(int r, RowRead& read) const {
    const JournalFigures::Part::Row& row = p_.RowAt(r);
    // Field by field: clearing the whole row for each of a million rows cost
    // more than reading it.
    read.number = row.number;
    read.amount.value = row.amount;
    read.amount.state = row.amount == 0 ? AmountRead::kEmpty : AmountRead::kValue;
    for (int k = 0; k < 2; ++k) {
      ReferenceRead& side = read.side[k];
      if (row.object_row[k] == JournalFigures::Part::kOtherForm) {
        side = ReadReference(p_.OtherReference(k, r));
        continue;
      }
      side.account_state = ReferenceRead::kNumber;
      side.object_not_number = false;
      side.account = row.account[k];
      side.object_row = row.object_row[k];
      side.account_text = {};
    }
  }

 private:
  const JournalFigures::Part& p_;
};

// The numbers 1 to 99 the chart gives no title.
std::array<bool, 100> UntitledNumbers() {
  std::array<bool, 100> flags{};
  for (std::int64_t k = 1; k < 100; ++k) flags[static_cast<std::size_t>(k)] = ChartName(k) == IntToZeroPadded(k, 2);
  return flags;
}

// What tables 1 and 2 hold for the scan, read once before the journal.
void ReadTables(const Document& d, JournalScan& scan) {
  const DocumentTable& t2 = d.remainders;
  const auto rows = static_cast<std::size_t>(t2.RowCount());
  scan.table2_rows = t2.DataRowCount();
  scan.table2.assign(rows, {});
  scan.table2_sums.assign(rows, {0, 0});
  // The objects by the names of table 2's cells while it is read, and the
  // objects of 60 and of 62 by name alone.
  std::unordered_map<std::string_view, std::array<std::int32_t, 2>> by_name;
  std::vector<std::pair<std::int32_t, int>> object_rows;  // each object's rows
  std::size_t name_bytes = 0;
  for (int r = 1; r <= t2.DataRowCount(); ++r) {
    const auto at = static_cast<std::size_t>(r);
    const std::int64_t n = TextToInt(t2.Cell(remainders_col::kAccount, r));
    scan.table2[at].account = n;
    scan.table2_sums[at] = {TextToFloat(t2.Cell(remainders_col::kDebit, r)),
                            TextToFloat(t2.Cell(remainders_col::kCredit, r))};
    if (n >= 0 && n < 100)
      scan.has_objects[static_cast<std::size_t>(n)] = true;
    else
      scan.other_objects.insert(n);
    if (!IsSettlementWithObjects(n)) continue;
    const std::string_view name = t2.Cell(remainders_col::kObject, r);
    std::int32_t& object =
        by_name.try_emplace(name, std::array<std::int32_t, 2>{-1, -1}).first->second[n == 60 ? 0 : 1];
    if (object < 0) {
      object = static_cast<std::int32_t>(scan.objects.size());
      scan.objects.push_back({{n, name}, {}, 0});
      name_bytes += name.size();
    }
    scan.objects[static_cast<std::size_t>(object)].opening += scan.table2_sums[at].first - scan.table2_sums[at].second;
    scan.table2[at].object = object;
    object_rows.emplace_back(object, r);
  }
  scan.object_names.resize(name_bytes);
  std::size_t name_at = 0;
  for (JournalScan::Object& object : scan.objects) {
    std::copy(object.name.name.begin(), object.name.name.end(),
              scan.object_names.begin() + static_cast<std::ptrdiff_t>(name_at));
    object.name.name = {scan.object_names.data() + name_at, object.name.name.size()};
    name_at += object.name.name.size();
  }
  // Each object's rows side by side, in the order of table 2.
  std::stable_sort(object_rows.begin(), object_rows.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  scan.object_rows.reserve(object_rows.size());
  for (const auto& [object, row] : object_rows) scan.object_rows.push_back(row);
  for (std::size_t i = 0, first = 0; i < object_rows.size(); ++i)
    if (i + 1 == object_rows.size() || object_rows[i + 1].first != object_rows[i].first) {
      scan.objects[static_cast<std::size_t>(object_rows[i].first)].rows = {scan.object_rows.data() + first,
                                                                           i + 1 - first};
      first = i + 1;
    }
  scan.table2_named.assign(rows, {-1, -1});
  for (int r = 1; r <= t2.DataRowCount(); ++r)
    if (const auto it = by_name.find(t2.Cell(remainders_col::kObject, r)); it != by_name.end())
      scan.table2_named[static_cast<std::size_t>(r)] = it->second;
  const DocumentTable& t1 = d.balance;
  for (int r = 1; r <= t1.DataRowCount(); ++r) {
    const std::string_view side = t1.Cell(balance_col::kSide, r);
    const double sum = TextToFloat(t1.Cell(balance_col::kSum, r));
    double& opening = scan.account_opening[TextToInt(t1.Cell(balance_col::kAccount, r))];
    if (side == kDebitText) opening += sum;
    if (side == kCreditText) opening -= sum;
  }
}

// What one slice of the journal shows.
struct SliceScan {
  std::vector<RowGroup> groups;  // in the order first met
  std::vector<std::int32_t> numbers;
  bool fell = false;  // a number below the one of the row before, within the slice
  JournalScan::Slice moves;
};

// Reads the rows of one slice of the journal.
class SliceScanner {
 public:
  // `numbers`: whether the entry numbers are kept for their order, which a
  // journal whose numbers never fall does without.
  SliceScanner(const JournalScan& tables, const Cancellation* cancel, const std::atomic<bool>* stop,
               JournalScan::Slice bounds, bool numbers)
      : t_(tables), cancel_(cancel), stop_(stop), numbers_(numbers) {
    out_.moves = std::move(bounds);
    out_.moves.objects.assign(t_.objects.size() + JournalScan::Slice::kNoObject, 0);
    if (numbers_) out_.numbers.reserve(static_cast<std::size_t>(out_.moves.last - out_.moves.first + 1));
  }

  // Rows first..last of `rows`, which are rows base+first.. of the journal.
  template <class Rows>
  bool Read(const Rows& rows, int first, int last, int base) {
    for (int r = first; r <= last; ++r) {
      const int row = base + r;
      if ((row & 4095) == 0) {
        if (cancel_) cancel_->ThrowIfRequested();
        if (stop_ && stop_->load(std::memory_order_relaxed)) return false;
      }
      if constexpr (std::is_same_v<Rows, FigureRows>)
        if (PlainRow(rows.Figures(r), row)) continue;
      rows.Load(r, read_);
      Row(row);
    }
    return true;
  }
  SliceScan HandOverScan() { return std::move(out_); }

 private:
  void Row(int row) {
    if (numbers_) {
      const std::int32_t number = read_.number;
      out_.fell = out_.fell || (!out_.numbers.empty() && number < out_.numbers.back());
      out_.numbers.push_back(number);
    }
    const AmountRead& amount = read_.amount;
    if (amount.state == AmountRead::kEmpty) Add(RowSort::kAmountEmpty, 0, -1, row, 0);
    if (amount.state == AmountRead::kNotNumber) Add(RowSort::kAmountNotNumber, 0, -1, row, amount.value, amount.text);
    if (amount.value < 0) Add(RowSort::kNegativeAmount, 0, -1, row, amount.value);
    const ReferenceRead(&refs)[2] = read_.side;
    for (int k = 0; k < 2; ++k) Side(refs[k], k, row, amount.value);
    if (refs[0].account_state == ReferenceRead::kNumber && refs[1].account_state == ReferenceRead::kNumber &&
        refs[0].account == refs[1].account &&
        std::max<std::int64_t>(refs[0].object_row, 0) == std::max<std::int64_t>(refs[1].object_row, 0))
      Add(RowSort::kSameAccount, refs[0].account, -1, row, amount.value);
  }
  // A row of figures with nothing to tell, as Row would read it, in one
  // pass without branches; false, and nothing done, for any other.
  bool PlainRow(const JournalFigures::Part::Row& f, int row) {
    constexpr std::int32_t other = JournalFigures::Part::kOtherForm;
    const std::int32_t rows2 = t_.table2_rows;
    bool plain = (f.object_row[0] != other) & (f.object_row[1] != other) & (f.amount > 0) &
                 ((f.account[0] != f.account[1]) | (f.object_row[0] != f.object_row[1]));
    std::size_t object[2];
    for (int k = 0; k < 2; ++k) {
      const std::uint8_t n = f.account[k];
      const std::int32_t r = f.object_row[k];
      const bool inside = (r > 0) & (r <= rows2);
      // By a mask: references with and without a row come in any order.
      const JournalScan::Table2Row& referred =
          t_.table2[static_cast<std::size_t>(r) & (std::size_t{0} - static_cast<std::size_t>(inside))];
      const bool own = inside & (referred.account == n);
      const std::uint8_t account = plain_account_[n];
      plain = plain & ((account & kTitled) != 0) & (r >= 0) & (r <= rows2) & (own | !inside) &
              ((r > 0) | ((account & kWithObjects) == 0));
      object[k] = ObjectPlace(own & (referred.object >= 0), referred.object, row, k);
    }
    if (!plain) return false;
    if (numbers_) {
      out_.fell = out_.fell || (!out_.numbers.empty() && f.number < out_.numbers.back());
      out_.numbers.push_back(f.number);
    }
    for (int k = 0; k < 2; ++k) {
      const double delta = k == 0 ? f.amount : -f.amount;
      out_.moves.accounts[f.account[k]] += delta;
      out_.moves.objects[object[k]] += delta;
    }
    return true;
  }
  // Where a side adds to the objects' moves: its object's place, or one of
  // those of no object, chosen by masks, since a compiler may make a
  // branch of a choice, and references with and without an object come in
  // any order.
  static std::size_t ObjectPlace(bool named, std::int32_t object, int row, int k) {
    const std::size_t mask = std::size_t{0} - static_cast<std::size_t>(named);
    const std::size_t none = static_cast<std::size_t>(row * 2 + k) % JournalScan::Slice::kNoObject;
    return ((static_cast<std::size_t>(object) + JournalScan::Slice::kNoObject) & mask) | (none & ~mask);
  }
  void Side(const ReferenceRead& ref, int k, int row, double amount);
  void AccountMistake(const ReferenceRead& ref, int k, int row, double amount);
  RowGroup& Add(RowSort sort, std::int64_t account, int side, int row, double amount, std::string_view text = {});

  const JournalScan& t_;
  const Cancellation* cancel_;
  const std::atomic<bool>* stop_;
  const bool numbers_;
  const std::array<bool, 100> untitled_ = UntitledNumbers();
  // What a plain reference's account of two digits is: one the chart
  // titles, one with objects in table 2.
  static constexpr std::uint8_t kTitled = 1, kWithObjects = 2;
  const std::array<std::uint8_t, 256> plain_account_ = [this] {
    std::array<std::uint8_t, 256> flags{};
    for (std::size_t n = 1; n < 100; ++n)
      flags[n] = static_cast<std::uint8_t>((untitled_[n] ? 0 : kTitled) | (t_.has_objects[n] ? kWithObjects : 0));
    return flags;
  }();
  RowRead read_;  // the row being read
  SliceScan out_;
  std::map<std::tuple<RowSort, std::int64_t, int>, std::size_t> group_of_;
};

// Every row passes here twice: what is almost never so stands behind a
// branch of its own, and the rest goes without one, since references with
// and without an object come in any order.
void SliceScanner::Side(const ReferenceRead& ref, int k, int row, double amount) {
  const std::int64_t n = ref.account;
  if (ref.account_state != ReferenceRead::kNumber || n < 1 || n > 99 || untitled_[static_cast<std::size_t>(n)] ||
      ref.object_not_number)
    AccountMistake(ref, k, row, amount);
  const std::int64_t r = ref.object_row;
  const bool inside = (r > 0) & (r <= t_.table2_rows);
  const std::size_t at = inside ? static_cast<std::size_t>(r) : 0;
  const JournalScan::Table2Row& referred = t_.table2[at];
  const bool own = inside & (referred.account == n);
  const double delta = k == 0 ? amount : -amount;
  std::int32_t object = own ? referred.object : -1;
  if ((r > t_.table2_rows) | (inside & !own)) {
    RowGroup& group =
        Add(r > t_.table2_rows ? RowSort::kObjectRowMissing : RowSort::kObjectRowOtherAccount, n, k, row, amount);
    if (group.rows.size() == 1) group.object_row = r;
    object = t_.ObjectOf(n, r);
  } else if ((r <= 0) & t_.HasObjects(n)) {
    Add(RowSort::kObjectNotNamed, n, k, row, amount);
  }
  if (n >= 0 && n < 100)
    out_.moves.accounts[static_cast<std::size_t>(n)] += delta;
  else
    out_.moves.other_accounts[n] += delta;
  out_.moves.objects[ObjectPlace(object >= 0, object, row, k)] += delta;
}

void SliceScanner::AccountMistake(const ReferenceRead& ref, int k, int row, double amount) {
  const std::int64_t n = ref.account;
  if (ref.account_state == ReferenceRead::kEmpty)
    Add(RowSort::kAccountEmpty, 0, k, row, amount);
  else if (ref.account_state == ReferenceRead::kNotNumber)
    Add(RowSort::kAccountNotNumber, n, k, row, amount, ref.account_text);
  else if (n < 1 || n > 99)
    Add(RowSort::kAccountOutsideChart, n, k, row, amount, ref.account_text.empty() ? "00" : ref.account_text);
  else if (untitled_[static_cast<std::size_t>(n)])
    Add(RowSort::kAccountUntitled, n, k, row, amount);
  if (ref.object_not_number) Add(RowSort::kObjectNotNumber, n, k, row, amount, ref.object_text);
}

RowGroup& SliceScanner::Add(RowSort sort, std::int64_t account, int side, int row, double amount,
                            std::string_view text) {
  const auto [it, made] = group_of_.try_emplace({sort, account, side}, out_.groups.size());
  if (made) out_.groups.push_back({sort, account, side, {}, 0, Quoted(text), 0});
  RowGroup& group = out_.groups[it->second];
  group.rows.push_back(row);
  group.sum += amount;
  return group;
}

// Only a journal whose numbers fall somewhere can hold either: in one that
// never falls, the rows of a number follow each other.
EntryOrder Order(const std::vector<std::int32_t>& numbers) {
  EntryOrder order;
  struct Seen {
    int first, last;
  };
  std::unordered_map<std::int32_t, Seen> seen;
  std::unordered_map<std::int32_t, std::size_t> apart_of;
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const std::int32_t number = numbers[i];
    const auto [it, fresh] = seen.try_emplace(number, Seen{row, row});
    if (!fresh && it->second.last != row - 1) {
      const auto [a, made] = apart_of.try_emplace(number, order.apart.size());
      if (made) order.apart.push_back({number, {it->second.first}});
      order.apart[a->second].rows.push_back(row);
    } else if (fresh && i > 0 && number < numbers[i - 1]) {
      order.backwards.push_back({row, number, numbers[i - 1]});
    }
    it->second.last = row;
  }
  return order;
}

// Each slice's groups joined to those of the slices before it, in the order
// one reading of the whole journal would have met them.
void Join(std::vector<SliceScan>& slices, JournalScan& scan) {
  std::map<std::tuple<RowSort, std::int64_t, int>, std::size_t> group_of;
  bool fell = false;
  for (std::size_t s = 0; s < slices.size(); ++s) {
    SliceScan& slice = slices[s];
    for (RowGroup& group : slice.groups) {
      const auto [it, made] = group_of.try_emplace({group.sort, group.account, group.side}, scan.groups.size());
      if (made) {
        scan.groups.push_back(std::move(group));
        continue;
      }
      RowGroup& joined = scan.groups[it->second];
      joined.rows.insert(joined.rows.end(), group.rows.begin(), group.rows.end());
      joined.sum += group.sum;
    }
    fell = fell || slice.fell ||
           (s > 0 && !slice.numbers.empty() && !slices[s - 1].numbers.empty() &&
            slice.numbers.front() < slices[s - 1].numbers.back());
    scan.slices.push_back(std::move(slice.moves));
  }
  if (!fell) return;
  std::vector<std::int32_t> numbers;
  for (const SliceScan& slice : slices) numbers.insert(numbers.end(), slice.numbers.begin(), slice.numbers.end());
  scan.order = Order(numbers);
}

// Runs work(i) for each i below count, on threads of their own where they
// can be had and on this one otherwise; an exception of any reaches the
// caller once all have ended.
template <class Work>
void RunEach(std::size_t count, Work work) {
  std::vector<std::exception_ptr> errors(count);
  auto guarded = [&](std::size_t i) {
    try {
      work(i);
    } catch (...) {
      errors[i] = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  std::size_t started = 1;
  for (; started < count; ++started) {
    try {
      threads.emplace_back(guarded, started);
    } catch (const std::system_error&) {
      break;
    }
  }
  if (count > 0) guarded(0);
  for (std::size_t i = started; i < count; ++i) guarded(i);
  for (std::thread& thread : threads) thread.join();
  for (const std::exception_ptr& error : errors)
    if (error) std::rethrow_exception(error);
}

// Slices of a long journal read side by side; a short one is one slice.
constexpr int kRowsPerSlice = static_cast<int>(SliceSize(16384, 8));
constexpr int kMostSlices = 4;

std::vector<JournalScan::Slice> SlicesOf(int rows, int asked) {
  const int count =
      asked > 0 ? std::clamp(asked, 1, std::max(rows, 1)) : std::clamp(rows / kRowsPerSlice, 1, kMostSlices);
  std::vector<JournalScan::Slice> slices(static_cast<std::size_t>(count));
  for (int s = 0; s < count; ++s) {
    slices[static_cast<std::size_t>(s)].first = 1 + static_cast<int>(static_cast<long long>(rows) * s / count);
    slices[static_cast<std::size_t>(s)].last = static_cast<int>(static_cast<long long>(rows) * (s + 1) / count);
  }
  return slices;
}

// Calls read(rows, first, last, base) for the rows first..last of the
// journal: its cells, or the parts of its figures that hold them.
template <class Read>
bool ForRows(const JournalSource& journal, const Silence& silence, int first, int last, Read read) {
  return journal.ForPieces(first, last, [&](const auto& piece, int from, int to, int base) {
    if constexpr (std::is_same_v<std::decay_t<decltype(piece)>, DocumentTable>)
      return read(CellRows(piece, silence), from, to, base);
    else
      return read(FigureRows(piece), from, to, base);
  });
}

// Which followed balance each account and object is, -1 for none, found
// for a side without a search. Built in place: plain_object_at points into
// object_at_row.
class FollowedPlaces {
 public:
  FollowedPlaces(const std::vector<std::int64_t>& accounts, const std::vector<std::int32_t>& objects,
                 const JournalScan& scan)
      : object_at(scan.objects.size() + 1, -1), table2_places(static_cast<std::size_t>(scan.table2_rows) + 2) {
    account_at.fill(-1);
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      if (accounts[i] >= 0 && accounts[i] < 100)
        account_at[static_cast<std::size_t>(accounts[i])] = static_cast<std::int32_t>(i);
      else
        other_account_at_.emplace(accounts[i], static_cast<std::int32_t>(i));
    }
    for (std::size_t i = 0; i < objects.size(); ++i)
      object_at[static_cast<std::size_t>(objects[i] + 1)] = static_cast<std::int32_t>(i);
    // Which followed object a reference of 60 or 62 to each row of table 2
    // names, the last place for any row beyond it: a figure's plain
    // reference is then followed without a search.
    for (std::size_t which = 0; which < object_at_row_.size(); ++which) {
      object_at_row_[which].assign(table2_places, -1);
      for (std::size_t r = 0; which < 2 && r < table2_places; ++r)
        object_at_row_[which][r] =
            object_at[static_cast<std::size_t>(scan.ObjectOf(which == 0 ? 60 : 62, static_cast<std::int64_t>(r)) + 1)];
    }
    // The same by a plain reference's account of two digits.
    for (std::size_t n = 0; n < 256; ++n) plain_object_at[n] = object_at_row_[n == 60 ? 0 : n == 62 ? 1 : 2].data();
  }
  FollowedPlaces(const FollowedPlaces&) = delete;
  FollowedPlaces& operator=(const FollowedPlaces&) = delete;

  std::int32_t Account(std::int64_t n) const {
    if (n >= 0 && n < 100) return account_at[static_cast<std::size_t>(n)];
    const auto it = other_account_at_.find(n);
    return it == other_account_at_.end() ? -1 : it->second;
  }

  std::array<std::int32_t, 100> account_at;
  std::vector<std::int32_t> object_at;  // by the scan's object + 1
  const std::size_t table2_places;
  std::array<const std::int32_t*, 256> plain_object_at;

 private:
  std::unordered_map<std::int64_t, std::int32_t> other_account_at_;
  std::array<std::vector<std::int32_t>, 3> object_at_row_;  // of 60, of 62, of any other account
};

// Each slice starts from the openings and what the slices before it moved.
void StartEachSlice(const std::vector<std::int64_t>& accounts, const std::vector<std::int32_t>& objects,
                    const JournalScan& scan, std::vector<std::vector<Running>>& by_account,
                    std::vector<std::vector<Running>>& by_object) {
  for (std::size_t s = 0; s < scan.slices.size(); ++s) {
    by_account[s].resize(accounts.size());
    by_object[s].resize(objects.size());
    for (std::size_t i = 0; i < accounts.size(); ++i) {
      const std::int64_t n = accounts[i];
      const auto opening = scan.account_opening.find(n);
      by_account[s][i].net = s == 0 ? (opening == scan.account_opening.end() ? 0 : opening->second)
                                    : by_account[s - 1][i].net + scan.slices[s - 1].Moved(n);
    }
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const auto o = static_cast<std::size_t>(objects[i]);
      by_object[s][i].net =
          s == 0 ? scan.objects[o].opening : by_object[s - 1][i].net + scan.slices[s - 1].MovedObject(o);
    }
  }
}

// One slice's rows followed from where its balances start.
struct SliceFollowing {
  const JournalSource& journal;
  const FollowedPlaces& places;
  const std::vector<std::int32_t>& objects;
  const JournalScan& scan;
  const Cancellation* cancel;
  const std::atomic<bool>* stop;
  const std::string& separator;

  void operator()(const JournalScan::Slice& slice, std::vector<Running>& account_runs,
                  std::vector<Running>& object_runs) const {
    const Silence silence(separator);
    RowRead read;
    // The accounts 0 to 99 by number, followed or not: every side adds to
    // its account's place, since a choice between following and not was a
    // branch that went either way.
    std::array<Running, 256> by_number{};
    for (std::size_t n = 0; n < 100; ++n)
      if (places.account_at[n] >= 0) by_number[n] = account_runs[static_cast<std::size_t>(places.account_at[n])];
    ForRows(journal, silence, slice.first, slice.last, [&](const auto& rows, int first, int last, int base) {
      for (int r = first; r <= last; ++r) {
        if (((base + r) & 4095) == 0) {
          if (cancel) cancel->ThrowIfRequested();
          if (stop && stop->load(std::memory_order_relaxed)) return false;
        }
        if constexpr (std::is_same_v<std::decay_t<decltype(rows)>, FigureRows>) {
          if (Plain(rows.Figures(r), base + r, by_number, object_runs)) continue;
        }
        rows.Load(r, read);
        Other(read, base + r, by_number, account_runs, object_runs);
      }
      return true;
    });
    for (std::size_t n = 0; n < 100; ++n)
      if (places.account_at[n] >= 0) account_runs[static_cast<std::size_t>(places.account_at[n])] = by_number[n];
  }

  // Nearly every figure is in the plain form: an account of two digits, a
  // row of table 2 or none. False for any other.
  bool Plain(const JournalFigures::Part::Row& figures, int row, std::array<Running, 256>& by_number,
             std::vector<Running>& object_runs) const {
    if (figures.object_row[0] == JournalFigures::Part::kOtherForm ||
        figures.object_row[1] == JournalFigures::Part::kOtherForm)
      return false;
    for (int k = 0; k < 2; ++k) {
      const std::uint8_t n = figures.account[k];
      const double delta = k == 0 ? figures.amount : -figures.amount;
      by_number[n].Add(delta, row);
      const std::int32_t object = places.plain_object_at[n][std::min(
          static_cast<std::size_t>(static_cast<std::uint32_t>(figures.object_row[k])), places.table2_places - 1)];
      if (object >= 0) object_runs[static_cast<std::size_t>(object)].Add(delta, row);
    }
    return true;
  }

  void Other(const RowRead& read, int row, std::array<Running, 256>& by_number, std::vector<Running>& account_runs,
             std::vector<Running>& object_runs) const {
    for (int k = 0; k < 2; ++k) {
      const ReferenceRead& ref = read.side[k];
      const double delta = k == 0 ? read.amount.value : -read.amount.value;
      if (ref.account >= 0 && ref.account < 100)
        by_number[static_cast<std::size_t>(ref.account)].Add(delta, row);
      else if (const std::int32_t at = places.Account(ref.account); at >= 0)
        account_runs[static_cast<std::size_t>(at)].Add(delta, row);
      if (objects.empty() || !IsSettlementWithObjects(ref.account)) continue;
      const std::int32_t at =
          places.object_at[static_cast<std::size_t>(scan.ObjectOf(ref.account, ref.object_row) + 1)];
      if (at >= 0) object_runs[static_cast<std::size_t>(at)].Add(delta, row);
    }
  }
};

// The last slice where a balance went over holds its last crossing.
Running LastCrossing(const std::vector<std::vector<Running>>& by, std::size_t i) {
  Running crossing;
  for (const std::vector<Running>& slice : by) {
    crossing.net = slice[i].net;
    if (slice[i].to_debit) crossing.to_debit = slice[i].to_debit;
    if (slice[i].to_credit) crossing.to_credit = slice[i].to_credit;
  }
  return crossing;
}

// The balances of these accounts and objects followed through the journal
// from their openings, each slice from where the slices before it left them.
void FindCrossings(const JournalSource& journal, const std::vector<std::int64_t>& accounts,
                   const std::vector<std::int32_t>& objects, const Cancellation* cancel, const std::atomic<bool>* stop,
                   JournalScan& scan) {
  const FollowedPlaces places(accounts, objects, scan);
  const std::size_t count = scan.slices.size();
  std::vector<std::vector<Running>> by_account(count), by_object(count);
  StartEachSlice(accounts, objects, scan, by_account, by_object);
  const std::string separator = Numbers().Separator();
  const SliceFollowing follow{journal, places, objects, scan, cancel, stop, separator};
  RunEach(count, [&](std::size_t s) {
    // Followed in copies this thread made: the balances of a few accounts
    // of every slice lay on one cache line, which each row then took away
    // from the other threads.
    std::vector<Running> account_runs(by_account[s]), object_runs(by_object[s]);
    follow(scan.slices[s], account_runs, object_runs);
    by_account[s] = std::move(account_runs);
    by_object[s] = std::move(object_runs);
  });
  for (std::size_t i = 0; i < accounts.size(); ++i)
    scan.account_crossings.emplace(accounts[i], LastCrossing(by_account, i));
  for (std::size_t i = 0; i < objects.size(); ++i)
    scan.object_crossings.emplace(objects[i], LastCrossing(by_object, i));
}

// The accounts and objects whose balances, by the scan's own sums, close on
// a side they should not, or a supplier's or customer's on the side of an
// advance; an account corrected by its objects may close otherwise in the
// sheet, and then goes without the row it went over at.
void FollowWrongSides(const JournalSource& journal, const Cancellation* cancel, const std::atomic<bool>* stop,
                      JournalScan& scan) {
  std::unordered_map<std::int64_t, double> nets(scan.account_opening.begin(), scan.account_opening.end());
  std::vector<double> object_nets(scan.objects.size());
  for (std::size_t o = 0; o < scan.objects.size(); ++o) object_nets[o] = scan.objects[o].opening;
  for (const JournalScan::Slice& slice : scan.slices) {
    for (std::size_t n = 0; n < slice.accounts.size(); ++n)
      if (slice.accounts[n] != 0) nets[static_cast<std::int64_t>(n)] += slice.accounts[n];
    for (const auto& [n, moved] : slice.other_accounts) nets[n] += moved;
    for (std::size_t o = 0; o < scan.objects.size(); ++o) object_nets[o] += slice.MovedObject(o);
  }
  std::vector<std::int64_t> accounts;
  for (const auto& [n, net] : nets) {
    const int sign = Running::Sign(net);
    const NormalSide normal = NormalBalanceSide(n);
    if ((normal == NormalSide::kDebit && sign < 0) || (normal == NormalSide::kCredit && sign > 0) ||
        (n == 60 && sign > 0) || (n == 62 && sign < 0))
      accounts.push_back(n);
  }
  std::vector<std::int32_t> objects;
  for (std::size_t o = 0; o < scan.objects.size(); ++o) {
    scan.objects[o].net = object_nets[o];
    const int sign = Running::Sign(object_nets[o]);
    if ((scan.objects[o].name.account == 60 && sign > 0) || (scan.objects[o].name.account == 62 && sign < 0))
      objects.push_back(static_cast<std::int32_t>(o));
  }
  if (!accounts.empty() || !objects.empty()) FindCrossings(journal, accounts, objects, cancel, stop, scan);
}

}  // namespace

JournalScan ScanJournal(const Document& document, const JournalFigures* figures, const Cancellation* cancel,
                        const std::atomic<bool>* stop, int slices_asked) {
  const std::string separator = Numbers().Separator();
  JournalScan scan;
  {
    const Silence silence(separator);
    ReadTables(document, scan);
  }
  const JournalSource journal(document, figures);
  std::vector<JournalScan::Slice> bounds = SlicesOf(journal.Rows(), slices_asked);
  std::vector<SliceScan> slices(bounds.size());
  std::atomic<bool> stopped{false};
  RunEach(bounds.size(), [&](std::size_t s) {
    const Silence silence(separator);
    SliceScanner scanner(scan, cancel, stop, bounds[s], !figures || !figures->NumbersNeverFall());
    const bool whole =
        ForRows(journal, silence, bounds[s].first, bounds[s].last,
                [&](const auto& rows, int first, int last, int base) { return scanner.Read(rows, first, last, base); });
    if (!whole) stopped = true;
    slices[s] = scanner.HandOverScan();
  });
  if (stopped) return {};
  Join(slices, scan);
  FollowWrongSides(journal, cancel, stop, scan);
  {
    const Silence silence(separator);
    scan.object_notes = ObjectSideNotes(scan);
  }
  return scan;
}

}  // namespace osv::diagnosis
