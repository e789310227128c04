#include "accounts/opening.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>

#include "toolkit/hooks.h"
#include "toolkit/number_context.h"
#include "toolkit/numbers.h"
#include "toolkit/parallel.h"

namespace osv {
namespace {

// ---- One side, read in the order of the rows ------------------------------

struct Repeated {
  double amount;
  std::uint64_t count;
};

// One side of an account or object, read row by row by the one thread that
// reads it. In a journal whose numbers never fall a number's pairs follow
// each other, and each run is summed as it ends, as MergePostings sums it:
// its first amount, then the later ones from the last back. Otherwise every
// pair is kept for MergePostings.
class SideReading {
 public:
  void Add(std::int32_t number, double amount, bool runs, bool keep) {
    if (!runs) {
      pairs_.emplace_back(number, amount);
    } else if (open_ && number == number_) {
      // Equal amounts in a row (a file of a million empty ones) kept once, with their count.
      if (!later_.empty() && std::bit_cast<std::uint64_t>(later_.back().amount) == std::bit_cast<std::uint64_t>(amount))
        ++later_.back().count;
      else
        later_.push_back({amount, 1});
    } else {
      if (open_) Post(keep);
      open_ = true;
      number_ = number;
      first_ = amount;
      later_.clear();
    }
  }
  // The postings and the turnover; without `keep` the turnover alone.
  void Finish(bool runs, bool keep) {
    if (runs) {
      if (open_) Post(keep);
      open_ = false;
      return;
    }
    side.Postings = MergePostings(pairs_);
    PostingPairs().swap(pairs_);
    for (const Posting& p : side.Postings) side.Turnover += p.Sum;
    if (!keep) std::vector<Posting>().swap(side.Postings);
  }

  AccountSide side;

 private:
  void Post(bool keep) {
    double sum = first_;
    for (std::size_t i = later_.size(); i-- > 0;)
      for (std::uint64_t k = later_[i].count; k > 0; --k) sum += later_[i].amount;
    if (keep) side.Postings.push_back({number_, sum});
    side.Turnover += sum;
  }

  bool open_ = false;
  std::int32_t number_ = 0;  // of the open run
  double first_ = 0;
  std::vector<Repeated> later_;
  PostingPairs pairs_;  // when numbers may fall
};

// ---- Table 2 ---------------------------------------------------------------

// An object by its account and the number of its name.
struct SlotKey {
  std::int64_t account;
  std::int32_t name;
  bool operator==(const SlotKey&) const = default;
};
struct SlotKeyHash {
  std::size_t operator()(const SlotKey& k) const {
    return std::hash<std::int64_t>()(k.account) * 0x9E3779B97F4A7C15ULL ^ static_cast<std::size_t>(k.name);
  }
};

// What table 2 says of the objects: the account choice, each choice's
// distinct names in order, and the objects shown, each in a slot of its own
// with its opening remainders (choices of one account, "62" and "062",
// share them); and where a reference of the journal meets an object shown:
// the slot that each row's account and name make. Names are numbered once,
// so nothing after the reading hashes a name.
struct Table2 {
  struct Name {
    std::string_view text;
    std::int32_t id;
    std::int32_t slot;
  };
  std::vector<std::string> choices;
  std::vector<std::int64_t> choice_account;  // as its rows read it
  std::vector<std::vector<Name>> names;      // distinct names per choice
  std::vector<std::pair<double, double>> slot_openings;
  std::unordered_map<SlotKey, std::int32_t, SlotKeyHash> slot_of;
  std::vector<std::int64_t> row_account;  // by row, from 1
  std::vector<std::int32_t> row_name;
  std::vector<std::int32_t> row_slot;  // of the row's own account and name, -1 for no object shown

  int Rows() const { return static_cast<int>(row_account.size()) - 1; }
  std::size_t Slots() const { return slot_openings.size(); }
  // The object shown that a reference to account a and row r names; -1 for none.
  std::int32_t SlotOf(std::int64_t a, std::int64_t r) const {
    if (r <= 0 || r > Rows()) return -1;
    const auto row = static_cast<std::size_t>(r);
    if (a == row_account[row]) return row_slot[row];
    const auto it = slot_of.find({a, row_name[row]});
    return it == slot_of.end() ? -1 : it->second;
  }
  // The slots; each object's openings, summed over its rows in their order.
  void MakeSlots(const std::vector<std::pair<double, double>>& row_sums) {
    for (std::size_t p = 0; p < choices.size(); ++p)
      for (Name& name : names[p]) {
        const auto [it, made] =
            slot_of.try_emplace({choice_account[p], name.id}, static_cast<std::int32_t>(slot_openings.size()));
        if (made) slot_openings.emplace_back(0, 0);
        name.slot = it->second;
      }
    row_slot.assign(row_account.size(), -1);
    for (std::size_t r = 1; r < row_account.size(); ++r) {
      const auto it = slot_of.find({row_account[r], row_name[r]});
      if (it == slot_of.end()) continue;
      row_slot[r] = it->second;
      auto& opening = slot_openings[static_cast<std::size_t>(it->second)];
      opening.first += row_sums[r].first;
      opening.second += row_sums[r].second;
    }
  }
};

Table2 ReadTable2(const DocumentTable& rem) {
  Table2 o;
  const auto rows = static_cast<std::size_t>(rem.DataRowCount());
  o.row_account.resize(rows + 1);
  o.row_name.resize(rows + 1);
  std::vector<std::pair<double, double>> row_sums(rows + 1);
  std::unordered_map<std::string_view, std::int32_t> name_ids;
  name_ids.reserve(rows);
  std::unordered_map<std::string_view, std::size_t> choice_of;
  std::vector<std::vector<bool>> named;  // per choice, by name
  for (int r = 1; r <= rem.DataRowCount(); ++r) {
    const auto row = static_cast<std::size_t>(r);
    const std::string_view t = rem.Cell(remainders_col::kAccount, r);
    const std::string_view name = rem.Cell(remainders_col::kObject, r);
    o.row_account[row] = TextToInt(t);
    row_sums[row].first = TextToFloat(rem.Cell(remainders_col::kDebit, r));
    row_sums[row].second = TextToFloat(rem.Cell(remainders_col::kCredit, r));
    const std::int32_t id = name_ids.try_emplace(name, static_cast<std::int32_t>(name_ids.size())).first->second;
    o.row_name[row] = id;
    if (t.empty()) continue;
    const auto [it, inserted] = choice_of.try_emplace(t, o.choices.size());
    if (inserted) {
      o.choices.emplace_back(t);
      o.choice_account.push_back(o.row_account[row]);
      o.names.emplace_back();
      named.emplace_back();
    }
    std::vector<bool>& seen = named[it->second];
    if (static_cast<std::size_t>(id) >= seen.size()) seen.resize(name_ids.size(), false);
    if (seen[static_cast<std::size_t>(id)]) continue;
    seen[static_cast<std::size_t>(id)] = true;
    o.names[it->second].push_back({name, id, -1});
  }
  o.MakeSlots(row_sums);
  return o;
}

// ---- The rows of the journal, from its cells or its figures ---------------

// What the opening reads of a journal row.
struct RowFigures {
  std::int64_t account[2];
  std::int64_t object_row[2];  // the second words
  std::int32_t number;
  double amount;
};

// Each read as reading its cell reads it, with its messages.
class CellRows {
 public:
  explicit CellRows(const DocumentTable& journal) : j_(journal) {}
  std::string_view AccountText(int side, int r) const { return FieldView(Side(side, r), 1, ' '); }
  std::int64_t Account(int side, int r) const { return TextToInt(AccountText(side, r)); }
  std::int64_t ObjectRow(int side, int r) const { return TextToInt(FieldView(Side(side, r), 2, ' ')); }
  std::int32_t Number(int r) const { return Low32(TextToInt(j_.Cell(journal_col::kNumber, r))); }
  double Amount(int r) const { return TextToFloat(j_.Cell(journal_col::kAmount, r)); }
  void Load(int r, bool objects, RowFigures& f) const {
    for (int k = 0; k < 2; ++k) {
      f.account[k] = Account(k, r);
      f.object_row[k] = objects ? ObjectRow(k, r) : 0;
    }
    f.number = Number(r);
    f.amount = Amount(r);
  }

 private:
  std::string_view Side(int side, int r) const {
    return j_.Cell(side == 0 ? journal_col::kDebit : journal_col::kCredit, r);
  }
  const DocumentTable& j_;
};

// The references of the figures in other forms than the plain one, read
// once, in the order of the rows, with the messages each set's reading of
// them tells; by row (counted over the whole journal) and side.
struct OtherReferences {
  std::unordered_map<std::int64_t, JournalFigures::Reference> by_row;
  std::vector<std::string> object_messages, account_messages;
  static std::int64_t Key(std::int64_t row, int side) { return row * 2 + side; }
};

OtherReferences ReadOtherReferences(const JournalFigures& journal, bool objects, bool accounts) {
  OtherReferences o;
  std::vector<std::string> unheard;  // of a set not opened
  std::vector<std::string>* target = nullptr;
  NumberContext capture(Numbers().Separator(), [&target](const std::string& message) { target->push_back(message); });
  const UseNumbers use(capture);
  const std::vector<JournalFigures::Part>& parts = journal.Parts();
  for (std::size_t p = 0; p < parts.size(); ++p)
    for (const auto& [row, side] : parts[p].OtherReferences()) {
      // Opening the objects reads both words; opening the accounts, the first.
      target = objects ? &o.object_messages : &unheard;
      const JournalFigures::Reference ref = parts[p].Ref(side, row);
      if (accounts) {
        target = &o.account_messages;
        TextToInt(parts[p].AccountText(side, row));
      }
      o.by_row.emplace(OtherReferences::Key(journal.FirstRowOf(p) + row - 1, side), ref);
    }
  return o;
}

// Rows of one part of the figures, counted from 1 within it.
class FigureRows {
 public:
  FigureRows(const JournalFigures::Part& part, int first_row, const OtherReferences& other)
      : p_(part), base_(first_row - 1), other_(other) {}
  std::string_view AccountText(int side, int r) const { return p_.AccountText(side, r); }
  std::int64_t Account(int side, int r) const {
    const int a = p_.PlainAccount(side, r);
    return a >= 0 ? a : Other(side, r).account;
  }
  std::int64_t ObjectRow(int side, int r) const {
    return p_.PlainAccount(side, r) >= 0 ? p_.PlainRow(side, r) : Other(side, r).row;
  }
  std::int32_t Number(int r) const { return p_.Number(r); }
  double Amount(int r) const { return p_.Amount(r); }
  void Load(int r, bool, RowFigures& f) const {
    const JournalFigures::Part::Row& row = p_.RowAt(r);
    for (int k = 0; k < 2; ++k) {
      if (row.object_row[k] != JournalFigures::Part::kOtherForm) {
        f.account[k] = row.account[k];
        f.object_row[k] = row.object_row[k];
      } else {
        const JournalFigures::Reference& other = Other(k, r);
        f.account[k] = other.account;
        f.object_row[k] = other.row;
      }
    }
    f.number = row.number;
    f.amount = row.amount;
  }

 private:
  const JournalFigures::Reference& Other(int side, int r) const {
    return other_.by_row.at(OtherReferences::Key(base_ + r, side));
  }
  const JournalFigures::Part& p_;
  const std::int64_t base_;
  const OtherReferences& other_;
};

// ---- Reading the journal ----------------------------------------------------

struct Plan {
  std::string separator;  // the decimal separator of the thread that asked
  bool objects = false;   // the objects' postings (table 2 has choices)
  bool accounts = false;
  bool runs = false;  // the numbers never fall
  bool keep = true;   // the postings, not only the turnovers
  const Table2* table2 = nullptr;
  const Cancellation* cancel = nullptr;
};

// Where an account's sides stand: the accounts 0 to 99 at their numbers,
// any other after them, in the order made.
class AccountPlaces {
 public:
  std::size_t Find(std::int64_t n) const { return n >= 0 && n < 100 ? static_cast<std::size_t>(n) : others_.at(n); }
  std::size_t Add(std::int64_t n) {
    if (n >= 0 && n < 100) return static_cast<std::size_t>(n);
    const auto [it, added] = others_.try_emplace(n, 100 + numbers_.size());
    if (added) numbers_.push_back(n);
    return it->second;
  }
  std::int64_t Number(std::size_t place) const {
    return place < 100 ? static_cast<std::int64_t>(place) : numbers_[place - 100];
  }
  std::size_t Count() const { return 100 + numbers_.size(); }

 private:
  std::unordered_map<std::int64_t, std::size_t> others_;
  std::vector<std::int64_t> numbers_;
};

// An account where a slice of the journal first meets it: twice the row,
// plus one on the credit side, and its text there.
struct FirstMet {
  std::size_t place;
  std::int64_t at;
  std::string_view text;
};

// The sides one thread reads, each whole and in the order of the rows.
class Sides {
 public:
  explicit Sides(const Plan& plan) : plan_(plan) {}
  // Account sides by place*2+k, object sides by slot*2+k.
  void Account(std::size_t i, std::int32_t number, double amount) {
    Reading(accounts_, i).Add(number, amount, plan_.runs, plan_.keep);
  }
  void Object(std::size_t i, std::int32_t number, double amount) {
    Reading(objects_, i).Add(number, amount, plan_.runs, plan_.keep);
  }
  void Finish() {
    for (Kind* kind : {&accounts_, &objects_})
      for (SideReading& reading : kind->readings) {
        if (plan_.cancel) plan_.cancel->ThrowIfRequested();
        reading.Finish(plan_.runs, plan_.keep);
      }
  }
  AccountSide* AccountSideAt(std::size_t place, int k) {
    return SideAt(accounts_, place * 2 + static_cast<std::size_t>(k));
  }
  AccountSide* ObjectSideAt(std::int32_t slot, int k) {
    return SideAt(objects_, static_cast<std::size_t>(slot) * 2 + static_cast<std::size_t>(k));
  }

 private:
  // Sides made as pairs come: table 2 may name millions of objects.
  struct Kind {
    std::vector<std::int32_t> place;
    std::vector<SideReading> readings;
  };
  SideReading& Reading(Kind& kind, std::size_t i) {
    if (i >= kind.place.size()) kind.place.resize(std::max(i + 1, kind.place.size() * 2), -1);
    std::int32_t& p = kind.place[i];
    if (p < 0) {
      p = static_cast<std::int32_t>(kind.readings.size());
      kind.readings.emplace_back();
    }
    return kind.readings[static_cast<std::size_t>(p)];
  }
  static AccountSide* SideAt(Kind& kind, std::size_t i) {
    return i < kind.place.size() && kind.place[i] >= 0 ? &kind.readings[static_cast<std::size_t>(kind.place[i])].side
                                                       : nullptr;
  }
  const Plan& plan_;
  Kind accounts_, objects_;
};

// Reads rows and hands each pair to its side: `sink.Account`, `sink.Object`
// and `sink.Total` (every amount, for the journal's total). Notes where the
// rows first meet each account. A row whose cells speak is read again for
// its messages, in the order each set's own reading tells them.
template <class Rows, class Sink>
class RowReader {
 public:
  RowReader(const Plan& plan, Sink& sink, std::vector<FirstMet>& firsts) : plan_(plan), sink_(sink), firsts_(firsts) {}

  // Rows first..last, which are rows base+first.. of the journal; `place`
  // gives an account's place.
  template <class Place>
  void Read(const Rows& rows, int first, int last, std::int64_t base, Place place) {
    // On any thread, with the separator of the thread that asked.
    NumberContext capture(plan_.separator, [this](const std::string& message) { target_->push_back(message); });
    const UseNumbers use(capture);
    const Table2& table2 = *plan_.table2;
    RowFigures f;
    for (int r = first; r <= last; ++r) {
      CheckCancelledEvery(plan_.cancel, ++read_);
      rows.Load(r, plan_.objects, f);
      if (!fresh_.empty()) Retell(rows, r);
      sink_.Total(f.amount);
      if (plan_.objects)
        for (int k = 0; k < 2; ++k)
          if (const std::int32_t slot = table2.SlotOf(f.account[k], f.object_row[k]); slot >= 0)
            sink_.Object(slot, k, f.number, f.amount);
      if (!plan_.accounts) continue;
      for (int k = 0; k < 2; ++k) {
        const std::size_t at = place(f.account[k]);
        if (at >= met_.size()) met_.resize(std::max(at + 1, std::size_t{128}), false);
        if (!met_[at]) {
          met_[at] = true;
          firsts_.push_back({at, (base + r) * 2 + k, rows.AccountText(k, r)});
        }
        sink_.Account(at, k, f.number, f.amount);
      }
    }
  }

  std::vector<std::string> object_messages, account_messages;

 private:
  void Retell(const Rows& rows, int r) {
    fresh_.clear();
    if (plan_.objects) {
      target_ = &object_messages;
      bool read = false;
      for (int k = 0; k < 2; ++k) {
        rows.Account(k, r);
        const std::int64_t row = rows.ObjectRow(k, r);
        if (read || row <= 0 || row > plan_.table2->Rows()) continue;
        rows.Number(r);
        rows.Amount(r);
        read = true;
      }
    }
    if (plan_.accounts) {
      target_ = &account_messages;
      rows.Account(0, r);
      rows.Account(1, r);
      rows.Number(r);
      rows.Amount(r);
    }
    target_ = &fresh_;
  }

  const Plan& plan_;
  Sink& sink_;
  std::vector<FirstMet>& firsts_;
  std::vector<bool> met_;           // by place
  std::vector<std::string> fresh_;  // messages of the row being read
  std::vector<std::string>* target_ = &fresh_;
  int read_ = 0;
};

// Hands the pairs straight to the sides: one thread reads every row.
struct DirectSink {
  Sides& sides;
  bool total;
  double journal_total = 0;
  void Account(std::size_t place, int k, std::int32_t n, double a) {
    sides.Account(place * 2 + static_cast<std::size_t>(k), n, a);
  }
  void Object(std::int32_t slot, int k, std::int32_t n, double a) {
    sides.Object(static_cast<std::size_t>(slot) * 2 + static_cast<std::size_t>(k), n, a);
  }
  void Total(double amount) {
    if (total) journal_total += amount;
  }
};

// What the reading gives, put together: the accounts in order of first
// occurrence, and every side's postings.
struct JournalRead {
  std::vector<std::unique_ptr<Sides>> owners;  // the sides of each thread
  std::vector<std::uint8_t> account_owner;     // by place and side
  std::vector<std::uint8_t> object_owner;      // by slot and side
  AccountPlaces places;
  std::vector<std::vector<FirstMet>> firsts;  // of each slice
  std::vector<std::string> object_messages, account_messages;
  double journal_total = 0;

  struct Account {
    std::int64_t number;
    std::string_view text;
    std::size_t place;
  };
  std::vector<Account> accounts;

  AccountSide* ObjectSide(std::int32_t slot, int k) {
    const std::size_t i = static_cast<std::size_t>(slot) * 2 + static_cast<std::size_t>(k);
    return owners[i < object_owner.size() ? object_owner[i] : 0]->ObjectSideAt(slot, k);
  }
  AccountSide* AccountSideOf(std::size_t place, int k) {
    const std::size_t i = place * 2 + static_cast<std::size_t>(k);
    return owners[i < account_owner.size() ? account_owner[i] : 0]->AccountSideAt(place, k);
  }
  void GatherAccounts() {
    std::vector<bool> listed(places.Count(), false);
    for (const std::vector<FirstMet>& slice : firsts)
      for (const FirstMet& met : slice)
        if (!listed[met.place]) {
          listed[met.place] = true;
          accounts.push_back({places.Number(met.place), met.text, met.place});
        }
  }
};

// ---- The journal's figures on several threads --------------------------------
//
// The rows are read in rounds of one slice a thread. Each thread reads its
// slice and hands every pair to the thread that owns the pair's side; then
// each thread takes the pairs for its sides from the round's slices in
// order. So each side is read whole, in the order of the rows, by one
// thread, and nothing is joined afterwards. The accounts' sides, each a large
// share of the rows, are dealt out by their weight; the objects' in turn.

// A pair on its way to the thread of its side: an object's side is slot*2+k,
// an account's -(place*2+k)-1.
struct Pair {
  std::int32_t side;
  std::int32_t number;
  double amount;
};

struct RoundSlice {
  std::vector<std::vector<Pair>> to;  // by owner
  std::vector<double> amounts;        // every row's, for the journal's total
};

struct SharingSink {
  RoundSlice& out;
  const JournalRead& read;
  bool total;
  void Account(std::size_t place, int k, std::int32_t n, double a) {
    const std::size_t i = place * 2 + static_cast<std::size_t>(k);
    out.to[read.account_owner[i]].push_back({-static_cast<std::int32_t>(i) - 1, n, a});
  }
  void Object(std::int32_t slot, int k, std::int32_t n, double a) {
    const std::size_t i = static_cast<std::size_t>(slot) * 2 + static_cast<std::size_t>(k);
    out.to[read.object_owner[i]].push_back({static_cast<std::int32_t>(i), n, a});
  }
  void Total(double amount) {
    if (total) out.amounts.push_back(amount);
  }
};

// Deals the account sides out by how many pairs each has in the first rows,
// the heaviest first to the thread with the least so far; the objects'
// sides in turn. The thread left with the least sums the journal's total.
unsigned DealSides(const JournalFigures& figures, const FigureRows& first_part, unsigned threads, JournalRead& read) {
  const std::size_t places = read.places.Count();
  std::vector<std::uint64_t> weight(places * 2, 0);
  RowFigures f;
  for (int r = 1; r <= std::min(figures.Parts().front().Rows(), 1 << 12); ++r) {
    first_part.Load(r, false, f);
    for (int k = 0; k < 2; ++k) ++weight[read.places.Find(f.account[k]) * 2 + static_cast<std::size_t>(k)];
  }
  std::vector<std::size_t> order(places * 2);
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&weight](std::size_t x, std::size_t y) { return weight[x] > weight[y]; });
  std::vector<std::uint64_t> load(threads, 0);
  read.account_owner.assign(places * 2, 0);
  for (const std::size_t i : order) {
    const auto least = static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
    read.account_owner[i] = static_cast<std::uint8_t>(least);
    load[least] += weight[i] + 1;
  }
  for (std::size_t s = 0; s < read.object_owner.size(); ++s)
    read.object_owner[s] = static_cast<std::uint8_t>(s % threads);
  return static_cast<unsigned>(std::min_element(load.begin(), load.end()) - load.begin());
}

// Account numbers to their index; the accounts 0 to 99 without hashing.
class AccountIndex {
 public:
  AccountIndex() { std::fill(std::begin(chart_), std::end(chart_), kNone); }
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t Find(std::int64_t n) const {
    if (n >= 0 && n < 100) return chart_[n];
    const auto it = others_.find(n);
    return it == others_.end() ? kNone : it->second;
  }
  // The index of n, made `next` when n had none; `added` tells which.
  std::size_t Add(std::int64_t n, std::size_t next, bool& added) {
    std::size_t& i = n >= 0 && n < 100 ? chart_[n] : others_.try_emplace(n, kNone).first->second;
    added = i == kNone;
    if (added) i = next;
    return i;
  }

 private:
  std::size_t chart_[100];
  std::unordered_map<std::int64_t, std::size_t> others_;
};

void Close(AccountSide& debit, AccountSide& credit) {
  debit.Closing = debit.Opening + debit.Turnover - credit.Opening - credit.Turnover;
  credit.Closing = credit.Opening + credit.Turnover - debit.Opening - debit.Turnover;
}

void MakeObjects(const Table2& table2, JournalRead& j, const Cancellation* cancel, ObjectSet& objects) {
  // A slot two choices share gives its postings to the first as a copy.
  std::vector<int> uses(table2.Slots(), 0);
  for (const auto& names : table2.names)
    for (const Table2::Name& name : names) ++uses[static_cast<std::size_t>(name.slot)];
  objects.ObjectAccounts.assign(table2.choices.size(), ObjectAccount{});
  for (std::size_t p = 0; p < table2.choices.size(); ++p) {
    ObjectAccount& entry = objects.ObjectAccounts[p];
    entry.Account = Low32(TextToInt(table2.choices[p]));
    entry.Objects.reserve(table2.names[p].size());
    for (const Table2::Name& name : table2.names[p]) {
      if (cancel) cancel->ThrowIfRequested();
      ObjectFigures& o = entry.Objects.emplace_back();
      o.Name = std::string(name.text);
      const auto slot = static_cast<std::size_t>(name.slot);
      const auto& opening = table2.slot_openings[slot];
      o.Debit.Opening = 0 + opening.first;
      o.Credit.Opening = 0 + opening.second;
      const bool last = --uses[slot] == 0;
      AccountSide* sides[2] = {&o.Debit, &o.Credit};
      for (int k = 0; k < 2; ++k) {
        AccountSide* joined = j.ObjectSide(name.slot, k);
        if (!joined) continue;
        sides[k]->Postings = last ? std::move(joined->Postings) : joined->Postings;
        sides[k]->Turnover = joined->Turnover;
      }
      Close(o.Debit, o.Credit);
    }
  }
}

void MakeAccounts(const Document& d, JournalRead& j, const OpeningRequest& q, AccountSet& accounts) {
  accounts.OpenedAccounts.clear();
  accounts.Figures.clear();
  AccountIndex index;
  std::vector<const JournalRead::Account*> from;  // each opened account's place in the journal, if any
  AccountIndex in_journal;
  for (std::size_t i = 0; i < j.accounts.size(); ++i) {
    bool added;
    in_journal.Add(j.accounts[i].number, i, added);
  }
  auto open = [&](std::int64_t n, std::string_view text) {
    bool added;
    index.Add(n, from.size(), added);
    if (!added) return;
    accounts.OpenedAccounts.emplace_back(text);
    const std::size_t i = in_journal.Find(n);
    from.push_back(i == AccountIndex::kNone ? nullptr : &j.accounts[i]);
  };
  const DocumentTable& b = d.balance;
  for (int r = 1; r <= b.DataRowCount(); ++r) {
    const std::string_view w = FieldView(b.Cell(balance_col::kAccount, r), 1, ' ');
    open(TextToInt(w), w);
  }
  for (const std::string& message : j.account_messages) ShowConversionError(message);
  for (const JournalRead::Account& a : j.accounts) open(a.number, a.text);

  // Openings match the whole account cell, as opening an account reads only
  // its first word; the two agree for every cell the program writes.
  std::vector<std::array<double, 2>> openings(from.size(), {0, 0});
  for (int r = 1; r <= b.DataRowCount(); ++r) {
    const std::string_view side = b.Cell(balance_col::kSide, r);
    const int k = side == kDebitText ? 0 : side == kCreditText ? 1 : -1;
    if (k < 0) continue;
    const std::size_t i = index.Find(TextToInt(b.Cell(balance_col::kAccount, r)));
    if (i != AccountIndex::kNone) openings[i][static_cast<std::size_t>(k)] += TextToFloat(b.Cell(balance_col::kSum, r));
  }

  std::unordered_map<std::int64_t, const ObjectAccount*> object_entry;
  if (q.corrected_by)
    for (const ObjectAccount& entry : q.corrected_by->ObjectAccounts)
      object_entry[entry.Account] = &entry;  // a later one overrides
  accounts.Figures.resize(from.size());
  for (std::size_t i = 0; i < from.size(); ++i) {
    if (q.cancel) q.cancel->ThrowIfRequested();
    AccountFigures& s = accounts.Figures[i];
    AccountSide* sides[2] = {&s.Debit, &s.Credit};
    for (int k = 0; k < 2; ++k) {
      sides[k]->Opening = 0 + openings[i][static_cast<std::size_t>(k)];
      if (AccountSide* joined = from[i] ? j.AccountSideOf(from[i]->place, k) : nullptr) {
        sides[k]->Postings = std::move(joined->Postings);
        sides[k]->Turnover = joined->Turnover;
      }
    }
    Close(s.Debit, s.Credit);
    if (const auto it = object_entry.find(TextToInt(accounts.OpenedAccounts[i])); it != object_entry.end())
      ApplyObjectTotals(s, *it->second);
  }
}

// The figures cut into slices of consecutive rows, each a list of pieces of
// parts; enough slices to keep every thread busy, none too small to pay.
struct Piece {
  const JournalFigures::Part* part;
  int first_row;  // the part's first row in the journal
  int first, last;
};
std::vector<std::vector<Piece>> CutIntoSlices(const JournalFigures& journal, unsigned threads) {
  const int per_slice = std::clamp(journal.Rows() / static_cast<int>(threads * 4) + 1, 1 << 12, 1 << 14);
  std::vector<std::vector<Piece>> slices(1);
  int in_slice = 0;
  for (std::size_t p = 0; p < journal.Parts().size(); ++p) {
    const JournalFigures::Part& part = journal.Parts()[p];
    for (int from = 1; from <= part.Rows();) {
      if (in_slice == per_slice) {
        slices.emplace_back();
        in_slice = 0;
      }
      const int take = std::min(part.Rows() - from + 1, per_slice - in_slice);
      slices.back().push_back({&part, journal.FirstRowOf(p), from, from + take - 1});
      in_slice += take;
      from += take;
    }
  }
  return slices;
}

// The figures read on several threads. Each thread reads the next slice of
// rows that no thread has taken and hands every pair to the thread that
// owns the pair's side; between slices each thread takes the pairs handed to
// it, slice by slice in the order of the rows. So each side is read whole
// and in order by one thread, and nothing is joined afterwards; a thread
// held up holds up only its own sides while the others read on.
class SharedReading {
 public:
  SharedReading(const JournalFigures& figures, const OtherReferences& other, const Plan& plan, unsigned threads,
                bool total, JournalRead& read)
      : other_(other), plan_(plan), threads_(threads), total_(total), read_(read) {
    for (const auto& entry : other.by_row) read.places.Add(entry.second.account);
    read.object_owner.resize(plan.table2->Slots() * 2);
    total_owner_ = DealSides(figures, FigureRows(figures.Parts().front(), 1, other), threads, read);
    cut_ = CutIntoSlices(figures, threads);
    read.firsts.resize(cut_.size());
    for (unsigned t = 0; t < threads; ++t) read.owners.push_back(std::make_unique<Sides>(plan));
    slices_.resize(cut_.size());
    for (auto& slice : slices_) slice = std::make_unique<SliceState>();
  }

  // One thread's part; exceptions are kept for Rethrow.
  void Run(unsigned t) {
    double total = 0;
    for (std::size_t mine = 0; mine < slices_.size() && !failed_;) {
      SliceState& slice = *slices_[mine];
      if (slice.ready.load(std::memory_order_acquire)) {
        Guarded([&] { Take(mine, t, total); });
        ++mine;
        continue;
      }
      std::size_t s = next_.load();
      if (s < slices_.size() && s < mine + kAhead && next_.compare_exchange_weak(s, s + 1)) {
        Guarded([&] { ReadSlice(s); });
        continue;
      }
      slice.ready.wait(false, std::memory_order_acquire);
    }
    Guarded([&] { read_.owners[t]->Finish(); });
    if (t == total_owner_) read_.journal_total = total;
  }
  void Rethrow() {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  static constexpr std::size_t kAhead = 4;  // slices a thread reads before it has taken its pairs
  struct SliceState {
    RoundSlice out;
    std::atomic<bool> ready{false};
    std::atomic<unsigned> untaken{0};  // threads yet to take their pairs
  };

  void ReadSlice(std::size_t s) {
    SliceState& slice = *slices_[s];
    {
      // A buffer another slice is done with: its pages are the process's already.
      std::lock_guard lock(spare_mutex_);
      if (!spare_.empty()) {
        slice.out = std::move(spare_.back());
        spare_.pop_back();
      }
    }
    slice.out.to.resize(threads_);
    SharingSink sink{slice.out, read_, total_};
    RowReader<FigureRows, SharingSink> reader(plan_, sink, read_.firsts[s]);
    for (const Piece& piece : cut_[s])
      reader.Read(FigureRows(*piece.part, piece.first_row, other_), piece.first, piece.last, piece.first_row - 1,
                  [this](std::int64_t n) { return read_.places.Find(n); });
    slice.untaken.store(threads_);
    slice.ready.store(true, std::memory_order_release);
    slice.ready.notify_all();
  }

  void Take(std::size_t s, unsigned t, double& total) {
    SliceState& slice = *slices_[s];
    Sides& mine = *read_.owners[t];
    for (const Pair& pair : slice.out.to[t])
      if (pair.side >= 0)
        mine.Object(static_cast<std::size_t>(pair.side), pair.number, pair.amount);
      else
        mine.Account(static_cast<std::size_t>(-(pair.side + 1)), pair.number, pair.amount);
    if (t == total_owner_)
      for (const double amount : slice.out.amounts) total += amount;
    if (slice.untaken.fetch_sub(1) != 1) return;
    for (std::vector<Pair>& to : slice.out.to) to.clear();
    slice.out.amounts.clear();
    std::lock_guard lock(spare_mutex_);
    spare_.push_back(std::move(slice.out));
  }

  // After a failure every thread leaves, none waiting for a slice not read.
  template <class Work>
  void Guarded(Work work) {
    try {
      work();
    } catch (...) {
      {
        std::lock_guard lock(spare_mutex_);
        if (!error_) error_ = std::current_exception();
      }
      failed_ = true;
      for (auto& slice : slices_) {
        slice->ready.store(true, std::memory_order_release);
        slice->ready.notify_all();
      }
    }
  }

  const OtherReferences& other_;
  const Plan& plan_;
  const unsigned threads_;
  const bool total_;
  JournalRead& read_;
  unsigned total_owner_ = 0;
  std::vector<std::vector<Piece>> cut_;
  std::vector<std::unique_ptr<SliceState>> slices_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> failed_{false};
  std::mutex spare_mutex_;
  std::vector<RoundSlice> spare_;
  std::exception_ptr error_;
};

// Reads the figures on `threads` threads; false, and nothing read, when the
// threads could not all be started.
bool ReadShared(const JournalFigures& figures, const OtherReferences& other, const Plan& plan, unsigned threads,
                bool total, JournalRead& read) {
  SharedReading shared(figures, other, plan, threads, total, read);
  std::atomic<int> go{0};  // 1: work; -1: a thread could not be started
  std::vector<std::thread> pool;
  try {
    for (unsigned t = 1; t < threads; ++t)
      pool.emplace_back([&go, &shared, t] {
        go.wait(0);
        if (go.load() == 1) shared.Run(t);
      });
  } catch (const std::system_error&) {
    go = -1;
    go.notify_all();
    for (std::thread& thread : pool) thread.join();
    return false;
  }
  go = 1;
  go.notify_all();
  shared.Run(0);
  for (std::thread& thread : pool) thread.join();
  shared.Rethrow();
  return true;
}

// One thread reads every row: the cells, or figures too few to share.
template <class Rows, class EachPiece>
void ReadAlone(const Plan& plan, bool total, JournalRead& read, EachPiece each_piece) {
  read.owners.push_back(std::make_unique<Sides>(plan));
  read.firsts.resize(1);
  DirectSink sink{*read.owners.front(), total};
  RowReader<Rows, DirectSink> reader(plan, sink, read.firsts.front());
  each_piece([&](const Rows& rows, int first, int last, std::int64_t base) {
    reader.Read(rows, first, last, base, [&read](std::int64_t n) { return read.places.Add(n); });
  });
  read.owners.front()->Finish();
  read.journal_total = sink.journal_total;
  for (std::string& message : reader.object_messages) read.object_messages.push_back(std::move(message));
  for (std::string& message : reader.account_messages) read.account_messages.push_back(std::move(message));
}

// Reads the journal with `read(plan, journal)`, then makes both sets.
template <class ReadJournal>
void Open(const Document& d, const OpeningRequest& q, bool runs, ReadJournal read, OpenedSets& opened) {
  Table2 table2;
  if (q.objects) table2 = ReadTable2(d.remainders);
  Plan plan;
  plan.separator = Numbers().Separator();
  plan.objects = q.objects && !table2.choices.empty();
  plan.accounts = q.accounts;
  plan.runs = runs;
  plan.keep = q.postings;
  plan.table2 = &table2;
  plan.cancel = q.cancel;
  JournalRead journal;
  read(plan, journal);
  journal.GatherAccounts();
  for (const std::string& message : journal.object_messages) ShowConversionError(message);
  if (q.objects) MakeObjects(table2, journal, q.cancel, opened.objects);
  if (q.accounts) MakeAccounts(d, journal, q, opened.accounts);
  if (q.objects) opened.choices = std::move(table2.choices);
  opened.journal_total = journal.journal_total;
}

}  // namespace

void OpenAccountsAndObjects(const Document& d, const OpeningRequest& q, OpenedSets& opened) {
  // The cells are read on this thread, whose messages they are.
  Open(
      d, q, false,
      [&d](const Plan& plan, JournalRead& journal) {
        if (!plan.objects && !plan.accounts) return;
        ReadAlone<CellRows>(plan, false, journal,
                            [&d](auto read) { read(CellRows(d.journal), 1, d.journal.DataRowCount(), 0); });
      },
      opened);
}

void OpenAccountsAndObjects(const Document& d, const JournalFigures& figures, const OpeningRequest& q,
                            OpenedSets& opened) {
  Open(
      d, q, figures.NumbersNeverFall(),
      [&figures, &q](const Plan& plan, JournalRead& journal) {
        if (!plan.objects && !plan.accounts && !q.journal_total) return;
        // The references in other forms speak; they are read once, here,
        // and the figures' rows never.
        OtherReferences other = ReadOtherReferences(figures, plan.objects, plan.accounts);
        const unsigned threads = figures.Rows() < (1 << 14) ? 1 : std::clamp(q.threads, 1u, 64u);
        if (threads <= 1 || !ReadShared(figures, other, plan, threads, q.journal_total, journal)) {
          journal = JournalRead();
          ReadAlone<FigureRows>(plan, q.journal_total, journal, [&](auto read) {
            for (std::size_t p = 0; p < figures.Parts().size(); ++p)
              read(FigureRows(figures.Parts()[p], figures.FirstRowOf(p), other), 1, figures.Parts()[p].Rows(),
                   figures.FirstRowOf(p) - 1);
          });
        }
        journal.object_messages = std::move(other.object_messages);
        journal.account_messages = std::move(other.account_messages);
      },
      opened);
}

}  // namespace osv
