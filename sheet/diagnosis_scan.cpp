#include "sheet/diagnosis_scan.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

#include "toolkit/number_context.h"
#include "toolkit/numbers.h"
#include "toolkit/text.h"
#include "workbook/chart.h"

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
  Silence() : numbers_(Numbers().Separator(), [this](const std::string&) { ++told_; }), use_(numbers_) {}
  std::size_t Told() const { return told_; }

 private:
  std::size_t told_ = 0;
  NumberContext numbers_;
  UseNumbers use_;
};

// The journal's cells, each read as the analysis reads it.
class CellRows {
 public:
  CellRows(const DocumentTable& journal, const Silence& silence) : j_(journal), silence_(silence) {}
  int Rows() const { return j_.DataRowCount(); }
  std::int32_t Number(int r) const {
    const std::string_view t = j_.Cell(journal_col::kNumber, r);
    std::int32_t v = 0;
    return PlainDigitsValue(t, v) ? v : Low32(TextToInt(t));
  }
  AmountRead Amount(int r) const {
    const std::string_view t = j_.Cell(journal_col::kAmount, r);
    AmountRead a;
    a.text = t;
    if (t.empty()) {
      a.state = AmountRead::kEmpty;
    } else if (!PlainSumValue(t, a.value)) {
      const std::size_t before = silence_.Told();
      a.value = TextToFloat(t);
      if (silence_.Told() != before || !IsNumberText(t)) a.state = AmountRead::kNotNumber;
    }
    if (a.state == AmountRead::kValue && a.value == 0) a.state = AmountRead::kEmpty;
    return a;
  }
  ReferenceRead Reference(int side, int r) const {
    return ReadReference(j_.Cell(side == 0 ? journal_col::kDebit : journal_col::kCredit, r));
  }

 private:
  const DocumentTable& j_;
  const Silence& silence_;
};

// One part of a journal kept as figures.
class FigureRows {
 public:
  explicit FigureRows(const JournalFigures::Part& part) : p_(part) {}
  int Rows() const { return p_.Rows(); }
  std::int32_t Number(int r) const { return p_.Number(r); }
  AmountRead Amount(int r) const {
    AmountRead a;
    a.value = p_.Amount(r);
    if (a.value == 0) a.state = AmountRead::kEmpty;
    return a;
  }
  ReferenceRead Reference(int side, int r) const {
    const JournalFigures::Part::Row& row = p_.RowAt(r);
    if (row.object_row[side] == JournalFigures::Part::kOtherForm) return ReadReference(p_.OtherReference(side, r));
    ReferenceRead ref;
    ref.account = row.account[side];
    ref.account_text = p_.AccountText(side, r);
    ref.object_row = row.object_row[side];
    return ref;
  }

 private:
  const JournalFigures::Part& p_;
};

// What tables 1 and 2 tell the scan of the journal.
struct Tables {
  std::vector<std::int64_t> row_account;           // table 2, by row from 1
  std::vector<std::int32_t> row_object;            // the object of a supplier's or customer's row, -1 for none
  std::array<bool, 100> has_objects{};             // accounts 0..99 of table 2
  std::unordered_set<std::int64_t> other_objects;  // any other account of table 2
  std::map<std::pair<std::int64_t, std::string>, std::int32_t> object_of;
  std::vector<std::pair<std::int64_t, std::string>> object_names;  // by object
  std::vector<Running> object_running;
  std::array<Running, 100> account_running{};
  std::unordered_map<std::int64_t, Running> other_running;

  bool HasObjects(std::int64_t n) const {
    return n >= 0 && n < 100 ? has_objects[static_cast<std::size_t>(n)] : other_objects.count(n) != 0;
  }
  Running& AccountRunning(std::int64_t n) {
    return n >= 0 && n < 100 ? account_running[static_cast<std::size_t>(n)] : other_running[n];
  }
  // The object a reference of account n to row r names, -1 for none.
  std::int32_t ObjectOf(std::int64_t n, std::int64_t r, const DocumentTable& remainders) const {
    if (r <= 0 || r >= static_cast<std::int64_t>(row_account.size())) return -1;
    const auto row = static_cast<std::size_t>(r);
    if (row_account[row] == n) return row_object[row];
    const auto it = object_of.find({n, std::string(remainders.Cell(remainders_col::kObject, static_cast<int>(r)))});
    return it == object_of.end() ? -1 : it->second;
  }
};

Tables ReadTables(const Document& d) {
  Tables t;
  const DocumentTable& table2 = d.remainders;
  t.row_account.assign(static_cast<std::size_t>(table2.RowCount()), 0);
  t.row_object.assign(t.row_account.size(), -1);
  for (int r = 1; r <= table2.DataRowCount(); ++r) {
    const std::int64_t n = TextToInt(table2.Cell(remainders_col::kAccount, r));
    t.row_account[static_cast<std::size_t>(r)] = n;
    if (n >= 0 && n < 100)
      t.has_objects[static_cast<std::size_t>(n)] = true;
    else
      t.other_objects.insert(n);
    if (!IsSettlementWithObjects(n)) continue;
    std::pair<std::int64_t, std::string> key{n, std::string(table2.Cell(remainders_col::kObject, r))};
    const auto [it, made] = t.object_of.try_emplace(key, static_cast<std::int32_t>(t.object_names.size()));
    if (made) {
      t.object_names.push_back(std::move(key));
      t.object_running.emplace_back();
    }
    t.row_object[static_cast<std::size_t>(r)] = it->second;
    t.object_running[static_cast<std::size_t>(it->second)].net +=
        TextToFloat(table2.Cell(remainders_col::kDebit, r)) - TextToFloat(table2.Cell(remainders_col::kCredit, r));
  }
  const DocumentTable& table1 = d.balance;
  for (int r = 1; r <= table1.DataRowCount(); ++r) {
    const std::string_view side = table1.Cell(balance_col::kSide, r);
    const double sum = TextToFloat(table1.Cell(balance_col::kSum, r));
    Running& running = t.AccountRunning(TextToInt(table1.Cell(balance_col::kAccount, r)));
    if (side == kDebitText) running.net += sum;
    if (side == kCreditText) running.net -= sum;
  }
  return t;
}

bool Untitled(std::int64_t n) { return ChartName(n) == IntToZeroPadded(n, 2); }

class Scanner {
 public:
  Scanner(const Document& d, const Cancellation* cancel, const std::atomic<bool>* stop)
      : d_(d), cancel_(cancel), stop_(stop), tables_(ReadTables(d)) {}

  template <class Rows>
  bool Read(const Rows& rows, int base) {
    for (int r = 1; r <= rows.Rows(); ++r) {
      const int row = base + r;
      if ((row & 4095) == 0) {
        if (cancel_) cancel_->ThrowIfRequested();
        if (stop_ && stop_->load(std::memory_order_relaxed)) return false;
      }
      Row(rows, r, row);
    }
    return true;
  }

  JournalScan Finish();

 private:
  template <class Rows>
  void Row(const Rows& rows, int r, int row) {
    const std::int32_t number = rows.Number(r);
    fell_ = fell_ || (!numbers_.empty() && number < numbers_.back());
    numbers_.push_back(number);
    const AmountRead amount = rows.Amount(r);
    if (amount.state == AmountRead::kEmpty) Add(RowSort::kAmountEmpty, 0, -1, row, 0);
    if (amount.state == AmountRead::kNotNumber) Add(RowSort::kAmountNotNumber, 0, -1, row, amount.value, amount.text);
    if (amount.value < 0) Add(RowSort::kNegativeAmount, 0, -1, row, amount.value);
    const ReferenceRead refs[2] = {rows.Reference(0, r), rows.Reference(1, r)};
    for (int k = 0; k < 2; ++k) Side(refs[k], k, row, amount.value);
    if (refs[0].account_state == ReferenceRead::kNumber && refs[1].account_state == ReferenceRead::kNumber &&
        refs[0].account == refs[1].account &&
        std::max<std::int64_t>(refs[0].object_row, 0) == std::max<std::int64_t>(refs[1].object_row, 0))
      Add(RowSort::kSameAccount, refs[0].account, -1, row, amount.value);
  }

  void Side(const ReferenceRead& ref, int k, int row, double amount);
  RowGroup& Add(RowSort sort, std::int64_t account, int side, int row, double amount, std::string_view text = {});
  EntryOrder Order() const;

  const Document& d_;
  const Cancellation* cancel_;
  const std::atomic<bool>* stop_;
  Tables tables_;
  std::vector<std::int32_t> numbers_;  // of every row, for the order of entries
  bool fell_ = false;
  std::map<std::tuple<RowSort, std::int64_t, int>, std::size_t> group_of_;
  std::vector<RowGroup> groups_;
};

void Scanner::Side(const ReferenceRead& ref, int k, int row, double amount) {
  const std::int64_t n = ref.account;
  if (ref.account_state == ReferenceRead::kEmpty)
    Add(RowSort::kAccountEmpty, 0, k, row, amount);
  else if (ref.account_state == ReferenceRead::kNotNumber)
    Add(RowSort::kAccountNotNumber, n, k, row, amount, ref.account_text);
  else if (n < 1 || n > 99)
    Add(RowSort::kAccountOutsideChart, n, k, row, amount, ref.account_text);
  else if (Untitled(n))
    Add(RowSort::kAccountUntitled, n, k, row, amount);
  if (ref.object_not_number) Add(RowSort::kObjectNotNumber, n, k, row, amount, ref.object_text);
  const std::int64_t r = ref.object_row;
  const int table2_rows = d_.remainders.DataRowCount();
  if (r > table2_rows || (r > 0 && tables_.row_account[static_cast<std::size_t>(r)] != n)) {
    RowGroup& group =
        Add(r > table2_rows ? RowSort::kObjectRowMissing : RowSort::kObjectRowOtherAccount, n, k, row, amount);
    if (group.rows.size() == 1) group.object_row = r;
  } else if (r <= 0 && tables_.HasObjects(n)) {
    Add(RowSort::kObjectNotNamed, n, k, row, amount);
  }
  const double delta = k == 0 ? amount : -amount;
  tables_.AccountRunning(n).Add(delta, row);
  if (IsSettlementWithObjects(n))
    if (const std::int32_t object = tables_.ObjectOf(n, r, d_.remainders); object >= 0)
      tables_.object_running[static_cast<std::size_t>(object)].Add(delta, row);
}

RowGroup& Scanner::Add(RowSort sort, std::int64_t account, int side, int row, double amount, std::string_view text) {
  const auto [it, made] = group_of_.try_emplace({sort, account, side}, groups_.size());
  if (made) groups_.push_back({sort, account, side, {}, 0, Quoted(text), 0});
  RowGroup& group = groups_[it->second];
  group.rows.push_back(row);
  group.sum += amount;
  return group;
}

// Only a journal whose numbers fall somewhere can hold either: in one that
// never falls, the rows of a number follow each other.
EntryOrder Scanner::Order() const {
  EntryOrder order;
  if (!fell_) return order;
  struct Seen {
    int first, last;
  };
  std::unordered_map<std::int32_t, Seen> seen;
  std::unordered_map<std::int32_t, std::size_t> apart_of;
  for (std::size_t i = 0; i < numbers_.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const std::int32_t number = numbers_[i];
    const auto [it, fresh] = seen.try_emplace(number, Seen{row, row});
    if (!fresh && it->second.last != row - 1) {
      const auto [a, made] = apart_of.try_emplace(number, order.apart.size());
      if (made) order.apart.push_back({number, {it->second.first}});
      order.apart[a->second].rows.push_back(row);
    } else if (fresh && i > 0 && number < numbers_[i - 1]) {
      order.backwards.push_back({row, number, numbers_[i - 1]});
    }
    it->second.last = row;
  }
  return order;
}

JournalScan Scanner::Finish() {
  JournalScan scan;
  scan.order = Order();
  scan.groups = std::move(groups_);
  scan.table2_rows = d_.remainders.DataRowCount();
  for (std::size_t n = 0; n < tables_.account_running.size(); ++n)
    scan.accounts.emplace(static_cast<std::int64_t>(n), tables_.account_running[n]);
  for (const auto& [n, running] : tables_.other_running) scan.accounts.emplace(n, running);
  for (std::size_t i = 0; i < tables_.object_names.size(); ++i)
    scan.objects.emplace(std::move(tables_.object_names[i]), tables_.object_running[i]);
  return scan;
}

}  // namespace

JournalScan ScanJournal(const Document& document, const JournalFigures* figures, const Cancellation* cancel,
                        const std::atomic<bool>* stop) {
  const Silence silence;
  Scanner scanner(document, cancel, stop);
  if (figures) {
    for (std::size_t p = 0; p < figures->Parts().size(); ++p)
      if (!scanner.Read(FigureRows(figures->Parts()[p]), figures->FirstRowOf(p) - 1)) return {};
  } else if (!scanner.Read(CellRows(document.journal, silence), 0)) {
    return {};
  }
  return scanner.Finish();
}

}  // namespace osv::diagnosis
