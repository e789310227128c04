// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of opening the sets that read the journal: one side summed as
// its pairs come, table 2's objects, the rows of the cells or the figures,
// and the reading of the rows on one thread or several. Internal to
// accounts/opening*.cpp.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "accounts/postings.h"
#include "toolkit/numbers/number_context.h"
#include "toolkit/numbers/numbers.h"
#include "toolkit/work/cancellation.h"
#include "workbook/journal_figures.h"
#include "workbook/tables.h"

namespace osv::opening {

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

Table2 ReadTable2(const DocumentTable& remainders);

// ---- The rows of the journal, from its cells or its figures ---------------
//
// Each reads one piece JournalSource hands out, for RowReader below, the one
// body over both: a cell is parsed where its row is read, a figure was
// parsed once with the file. What they read of a row must agree bit for bit
// and message for message (tests/journal_roads_test.cpp holds them to it).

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
  // The objects' second words when `table2_rows` is above 0; the number and
  // amount only where a set reads them: always for the accounts, for the
  // objects' alone where a reference names a row of table 2.
  void Load(int r, int table2_rows, bool accounts, RowFigures& f) const {
    bool named = false;
    for (int k = 0; k < 2; ++k) {
      f.account[k] = Account(k, r);
      f.object_row[k] = table2_rows > 0 ? ObjectRow(k, r) : 0;
      named = named || (f.object_row[k] > 0 && f.object_row[k] <= table2_rows);
    }
    f.number = accounts || named ? Number(r) : 0;
    f.amount = accounts || named ? Amount(r) : 0;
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

OtherReferences ReadOtherReferences(const JournalFigures& journal, bool objects, bool accounts);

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
  void Load(int r, int, bool, RowFigures& f) const {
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
      rows.Load(r, plan_.objects ? plan_.table2->Rows() : 0, plan_.accounts, f);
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

// Reads the figures on `threads` threads; false, and nothing read, when the
// threads could not all be started.
bool ReadShared(const JournalFigures& figures, const OtherReferences& other, const Plan& plan, unsigned threads,
                bool total, JournalRead& read);

}  // namespace osv::opening
