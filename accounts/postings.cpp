#include "accounts/postings.h"

#include <bit>
#include <functional>
#include <unordered_map>
#include <unordered_set>

#include "toolkit/numbers.h"

namespace osv {
namespace {

double TurnoverOf(const std::vector<Posting>& postings) {
  double t = 0;
  for (const auto& p : postings) t += p.Sum;
  return t;
}

void Close(AccountSide& debit, AccountSide& credit) {
  debit.Closing = debit.Opening + debit.Turnover - credit.Opening - credit.Turnover;
  credit.Closing = credit.Opening + credit.Turnover - debit.Opening - debit.Turnover;
}

using Reference = JournalFigures::Reference;

Reference ReadReference(std::string_view cell) {
  return {TextToInt(FieldView(cell, 1, ' ')), TextToInt(FieldView(cell, 2, ' '))};
}

// The two ways to the journal's figures, read in the same order either way so
// that a conversion message comes where it always came: its cells, parsed
// where a figure is needed, or the figures a report kept instead of them.
class CellJournal {
 public:
  explicit CellJournal(const DocumentTable& journal) : j_(journal) {}
  int Rows() const { return j_.DataRowCount(); }
  std::string_view AccountText(int side, int r) const { return FieldView(Side(side, r), 1, ' '); }
  Reference Ref(int side, int r) const { return ReadReference(Side(side, r)); }
  std::int32_t Number(int r) const { return Low32(TextToInt(j_.Cell(journal_col::kNumber, r))); }
  double Amount(int r) const { return TextToFloat(j_.Cell(journal_col::kAmount, r)); }
  // Unknown without parsing every number first, which would show its
  // messages twice: the pairs are kept and merged at the end.
  bool NumbersNeverFall() const { return false; }

 private:
  std::string_view Side(int side, int r) const {
    return j_.Cell(side == 0 ? journal_col::kDebit : journal_col::kCredit, r);
  }
  const DocumentTable& j_;
};

class FigureJournal {
 public:
  explicit FigureJournal(const JournalFigures& figures) : f_(figures) {}
  int Rows() const { return f_.Rows(); }
  std::string_view AccountText(int side, int r) const { return f_.AccountText(side, r); }
  Reference Ref(int side, int r) const { return f_.Ref(side, r); }
  std::int32_t Number(int r) const { return f_.Number(r); }
  double Amount(int r) const { return f_.Amount(r); }
  bool NumbersNeverFall() const { return f_.NumbersNeverFall(); }

 private:
  const JournalFigures& f_;
};

struct ObjectKey {
  std::int64_t account;
  std::string_view name;
  bool operator==(const ObjectKey&) const = default;
};
struct ObjectKeyHash {
  std::size_t operator()(const ObjectKey& k) const {
    return std::hash<std::string_view>()(k.name) * 31 + std::hash<std::int64_t>()(k.account);
  }
};

}  // namespace

std::vector<Posting> MergePostings(const PostingPairs& pairs) {
  // Each pair's group (one per number, in order of first occurrence); then
  // each group's sum as the original walk adds it: its first pair, then the
  // others from the last one back. A journal lists an entry's rows together
  // and the entries in rising order, so a pair mostly continues the group of
  // the pair before it or starts a new one with a larger number; the hash of
  // numbers is built only when a number may have been seen before.
  const std::size_t n = pairs.size();
  std::vector<Posting> result;
  // The usual journal: each number's pairs together, the numbers rising.
  // Then every group is a run, and its sum is its first pair plus the rest
  // of the run from its end back, as below, without the bookkeeping.
  bool runs = true;
  for (std::size_t i = 1; i < n && runs; ++i) runs = pairs[i].first >= pairs[i - 1].first;
  if (runs) {
    for (std::size_t begin = 0, end; begin < n; begin = end) {
      for (end = begin + 1; end < n && pairs[end].first == pairs[begin].first;) ++end;
      double sum = pairs[begin].second;
      for (std::size_t i = end; --i > begin;) sum += pairs[i].second;
      result.push_back({pairs[begin].first, sum});
    }
    return result;
  }
  std::vector<std::uint32_t> group(n);
  std::vector<std::size_t> first;
  std::unordered_map<std::int32_t, std::uint32_t> group_of;
  bool rising = true;
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t number = pairs[i].first;
    if (i > 0 && number == pairs[i - 1].first) {
      group[i] = group[i - 1];
      continue;
    }
    if (rising && (result.empty() || number > result.back().Number)) {
      group[i] = static_cast<std::uint32_t>(result.size());
    } else {
      if (rising) {
        rising = false;
        group_of.reserve(result.size() * 2);
        for (std::uint32_t g = 0; g < result.size(); ++g) group_of.emplace(result[g].Number, g);
      }
      const auto [it, inserted] = group_of.try_emplace(number, static_cast<std::uint32_t>(result.size()));
      group[i] = it->second;
      if (!inserted) continue;
    }
    result.push_back({number, pairs[i].second});
    first.push_back(i);
  }
  for (std::size_t i = n; i-- > 0;) {
    const std::uint32_t g = group[i];
    if (first[g] != i) result[g].Sum += pairs[i].second;
  }
  return result;
}

namespace {

// The pairs of one side, merged as MergePostings merges them. In a journal
// whose numbers never fall every number's pairs form one run, and each run
// is summed as it ends, as MergePostings sums it, instead of keeping every
// pair of a million-row journal until the end.
class PostingCollector {
 public:
  explicit PostingCollector(bool numbers_never_fall) : runs_(numbers_never_fall) {}
  void Add(std::int32_t number, double amount) {
    if (!runs_) {
      pairs_.emplace_back(number, amount);
    } else if (open_ && number == number_) {
      // Equal amounts in a row (a file of a million empty ones) kept once, with their count.
      if (!rest_.empty() && std::bit_cast<std::uint64_t>(rest_.back().amount) == std::bit_cast<std::uint64_t>(amount))
        ++rest_.back().count;
      else
        rest_.push_back({amount, 1});
    } else {
      EndRun();
      open_ = true;
      number_ = number;
      first_ = amount;
    }
  }
  // The postings, leaving the collector empty.
  std::vector<Posting> Take() {
    if (!runs_) {
      std::vector<Posting> merged = MergePostings(pairs_);
      PostingPairs().swap(pairs_);
      return merged;
    }
    EndRun();
    return std::move(postings_);
  }
  // The postings, for a collector read more than once (two choices of
  // table 2 may name one account, as "62" and "062").
  std::vector<Posting> Merged() {
    if (!runs_) return MergePostings(pairs_);
    EndRun();
    return postings_;
  }

 private:
  void EndRun() {
    if (!open_) return;
    double sum = first_;
    for (std::size_t i = rest_.size(); i-- > 0;)
      for (std::uint64_t k = rest_[i].count; k > 0; --k) sum += rest_[i].amount;
    postings_.push_back({number_, sum});
    rest_.clear();
    open_ = false;
  }

  bool runs_;
  PostingPairs pairs_;
  std::vector<Posting> postings_;
  bool open_ = false;
  std::int32_t number_ = 0;
  double first_ = 0;
  struct Repeated {
    double amount;
    std::uint64_t count;
  };
  std::vector<Repeated> rest_;  // the run's later amounts
};

}  // namespace

AccountSide CollectAccountSide(const Document& d, std::string_view account, std::string_view side) {
  const std::int64_t n = TextToInt(account);
  AccountSide dk;
  for (int r = 1; r <= d.balance.DataRowCount(); ++r)
    if (TextToInt(d.balance.Cell(balance_col::kAccount, r)) == n && d.balance.Cell(balance_col::kSide, r) == side)
      dk.Opening += TextToFloat(d.balance.Cell(balance_col::kSum, r));
  const int c = side == kCreditText ? journal_col::kCredit : journal_col::kDebit;
  PostingPairs pairs;
  for (int r = 1; r <= d.journal.DataRowCount(); ++r)
    if (TextToInt(FieldView(d.journal.Cell(c, r), 1, ' ')) == n)
      pairs.emplace_back(Low32(TextToInt(d.journal.Cell(journal_col::kNumber, r))),
                         TextToFloat(d.journal.Cell(journal_col::kAmount, r)));
  dk.Postings = MergePostings(pairs);
  dk.Turnover = TurnoverOf(dk.Postings);
  return dk;
}

AccountSide CollectObjectSide(const Document& d, std::int64_t n, std::string_view m, std::string_view side) {
  const bool credit = side == kCreditText;
  AccountSide dk;
  for (int r = 1; r <= d.remainders.DataRowCount(); ++r)
    if (TextToInt(d.remainders.Cell(remainders_col::kAccount, r)) == n &&
        d.remainders.Cell(remainders_col::kObject, r) == m)
      dk.Opening += TextToFloat(d.remainders.Cell(credit ? remainders_col::kCredit : remainders_col::kDebit, r));
  const int c = credit ? journal_col::kCredit : journal_col::kDebit;
  PostingPairs pairs;
  for (int r = 1; r <= d.journal.DataRowCount(); ++r) {
    const Reference ref = ReadReference(d.journal.Cell(c, r));
    if (ref.row > 0 && ref.account == n && ref.row <= d.remainders.DataRowCount() &&
        d.remainders.Cell(remainders_col::kObject, static_cast<int>(ref.row)) == m)
      pairs.emplace_back(Low32(TextToInt(d.journal.Cell(journal_col::kNumber, r))),
                         TextToFloat(d.journal.Cell(journal_col::kAmount, r)));
  }
  dk.Postings = MergePostings(pairs);
  dk.Turnover = TurnoverOf(dk.Postings);
  return dk;
}

namespace {

template <class Journal>
void OpenAccountsFrom(const Document& d, const Journal& j, const ObjectSet& objects, AccountSet& accounts,
                      const Cancellation* cancel) {
  accounts.OpenedAccounts.clear();
  accounts.Figures.clear();

  // One pass over each table gathers what every account needs; the figures
  // then come out as the per-account scans would give them.
  struct Gathered {
    explicit Gathered(bool runs) : sides{PostingCollector(runs), PostingCollector(runs)} {}
    std::size_t index = 0;
    double opening[2] = {0, 0};
    PostingCollector sides[2];
  };
  const bool runs = j.NumbersNeverFall();
  std::unordered_map<std::int64_t, Gathered> by_number;
  std::vector<Gathered*> in_order;
  Gathered* chart[100] = {};  // the accounts 0 to 99 without hashing: nearly every cell
  auto open = [&](std::string_view w) -> Gathered& {
    const std::int64_t n = TextToInt(w);
    const bool in_chart = n >= 0 && n < 100;
    if (in_chart && chart[n]) return *chart[n];
    const auto [it, inserted] = by_number.try_emplace(n, runs);
    if (inserted) {
      it->second.index = accounts.OpenedAccounts.size();
      accounts.OpenedAccounts.emplace_back(w);
      in_order.push_back(&it->second);
    }
    if (in_chart) chart[n] = &it->second;
    return it->second;
  };

  const DocumentTable& b = d.balance;
  for (int r = 1; r <= b.DataRowCount(); ++r) open(FieldView(b.Cell(balance_col::kAccount, r), 1, ' '));
  const int rows = j.Rows();
  for (int r = 1; r <= rows; ++r) {
    CheckCancelledEvery(cancel, r);
    Gathered& debit = open(j.AccountText(0, r));
    Gathered& credit = open(j.AccountText(1, r));
    const std::int32_t number = j.Number(r);
    const double amount = j.Amount(r);
    debit.sides[0].Add(number, amount);
    credit.sides[1].Add(number, amount);
  }

  // Openings match the whole account cell, as opening an account reads only
  // its first word; the two agree for every cell the program writes.
  for (int r = 1; r <= b.DataRowCount(); ++r) {
    const std::string_view side = b.Cell(balance_col::kSide, r);
    const int k = side == kDebitText ? 0 : side == kCreditText ? 1 : -1;
    if (k < 0) continue;
    const auto it = by_number.find(TextToInt(b.Cell(balance_col::kAccount, r)));
    if (it != by_number.end()) it->second.opening[k] += TextToFloat(b.Cell(balance_col::kSum, r));
  }

  std::unordered_map<std::int64_t, const ObjectAccount*> object_entry;
  for (const ObjectAccount& entry : objects.ObjectAccounts)
    object_entry[entry.Account] = &entry;  // a later one overrides

  accounts.Figures.resize(accounts.OpenedAccounts.size());
  for (std::size_t i = 0; i < in_order.size(); ++i) {
    // An account's postings may be a large share of the journal to merge.
    if (cancel) cancel->ThrowIfRequested();
    Gathered& g = *in_order[i];
    AccountFigures& s = accounts.Figures[i];
    AccountSide* sides[2] = {&s.Debit, &s.Credit};
    for (int k = 0; k < 2; ++k) {
      sides[k]->Opening = 0 + g.opening[k];
      sides[k]->Postings = g.sides[k].Take();
      sides[k]->Turnover = TurnoverOf(sides[k]->Postings);
    }
    Close(s.Debit, s.Credit);
    if (const auto it = object_entry.find(TextToInt(accounts.OpenedAccounts[i])); it != object_entry.end())
      ApplyObjectTotals(s, *it->second);
  }
}

}  // namespace

void OpenAccounts(const Document& d, const ObjectSet& objects, AccountSet& accounts, const Cancellation* cancel) {
  OpenAccountsFrom(d, CellJournal(d.journal), objects, accounts, cancel);
}

void OpenAccounts(const Document& d, const JournalFigures& journal, const ObjectSet& objects, AccountSet& accounts,
                  const Cancellation* cancel) {
  OpenAccountsFrom(d, FigureJournal(journal), objects, accounts, cancel);
}

void ApplyObjectBalances(AccountSet& accounts, std::size_t i, std::string_view account, const ObjectSet& objects) {
  const std::int64_t n = TextToInt(account);
  const ObjectAccount* match = nullptr;
  for (const ObjectAccount& entry : objects.ObjectAccounts)
    if (entry.Account == n) match = &entry;  // a later entry overrides
  if (match) ApplyObjectTotals(accounts.Figures[i], *match);
}

void ApplyObjectTotals(AccountFigures& s, const ObjectAccount& entry) {
  double sums[4] = {0, 0, 0, 0};
  for (const auto& o : entry.Objects) {
    const double v[4] = {o.Debit.Opening, o.Credit.Opening, o.Debit.Closing, o.Credit.Closing};
    for (int k = 0; k < 4; ++k)
      if (v[k] > 0) sums[k] += v[k];
  }
  s.Debit.Opening = sums[0];
  s.Credit.Opening = sums[1];
  s.Debit.Closing = sums[2];
  s.Credit.Closing = sums[3];
}

namespace {

// What table 2 says of the objects: the account choice, each choice's
// distinct names in order, and every object's opening remainders.
struct ObjectsOfTable2 {
  std::vector<std::string> choices;
  std::vector<std::vector<std::string_view>> names;  // distinct names per choice
  std::unordered_map<ObjectKey, std::pair<double, double>, ObjectKeyHash> openings;
};

ObjectsOfTable2 ReadObjects(const DocumentTable& rem) {
  ObjectsOfTable2 o;
  std::unordered_map<std::string_view, std::size_t> choice_of;
  std::vector<std::unordered_set<std::string_view>> seen_names;
  for (int r = 1; r <= rem.DataRowCount(); ++r) {
    const std::string_view t = rem.Cell(remainders_col::kAccount, r);
    const std::string_view name = rem.Cell(remainders_col::kObject, r);
    auto& opening = o.openings[ObjectKey{TextToInt(t), name}];
    opening.first += TextToFloat(rem.Cell(remainders_col::kDebit, r));
    opening.second += TextToFloat(rem.Cell(remainders_col::kCredit, r));
    if (t.empty()) continue;
    const auto [it, inserted] = choice_of.try_emplace(t, o.choices.size());
    if (inserted) {
      o.choices.emplace_back(t);
      o.names.emplace_back();
      seen_names.emplace_back();
    }
    if (seen_names[it->second].insert(name).second) o.names[it->second].push_back(name);
  }
  return o;
}

using ObjectPostings = std::unordered_map<ObjectKey, PostingCollector, ObjectKeyHash>;

// Journal postings of each object, debit and credit: the reference's
// account, and the name that its row of table 2 holds now.
template <class Journal>
void CollectObjectPostings(const DocumentTable& rem, const Journal& j, ObjectPostings (&pairs)[2],
                           const Cancellation* cancel) {
  const int rows = rem.DataRowCount();
  const bool runs = j.NumbersNeverFall();
  // The list of each row of table 2, kept for the account that named it
  // last: a name is hashed once per row rather than once per posting.
  struct RowList {
    std::int64_t account = 0;
    PostingCollector* list = nullptr;
  };
  std::vector<RowList> row_lists[2];
  const int journal_rows = j.Rows();
  for (int r = 1; r <= journal_rows; ++r) {
    CheckCancelledEvery(cancel, r);
    bool number_read = false;
    std::int32_t number = 0;
    double amount = 0;
    for (int k = 0; k < 2; ++k) {
      const Reference ref = j.Ref(k, r);
      if (ref.row <= 0 || ref.row > rows) continue;
      if (!number_read) {
        number = j.Number(r);
        amount = j.Amount(r);
        number_read = true;
      }
      // Made with the first reference: a table 2 of millions of rows that
      // the journal never names needs none.
      if (row_lists[k].empty()) row_lists[k].resize(static_cast<std::size_t>(rows) + 1);
      RowList& cached = row_lists[k][static_cast<std::size_t>(ref.row)];
      if (!cached.list || cached.account != ref.account) {
        cached.account = ref.account;
        const ObjectKey key{ref.account, rem.Cell(remainders_col::kObject, static_cast<int>(ref.row))};
        cached.list = &pairs[k].try_emplace(key, runs).first->second;
      }
      cached.list->Add(number, amount);
    }
  }
}

ObjectFigures FiguresOfObject(std::int64_t account, std::string_view name, ObjectsOfTable2& table2,
                              ObjectPostings (&pairs)[2]) {
  ObjectFigures o;
  o.Name = std::string(name);
  const ObjectKey key{account, name};
  const auto& opening = table2.openings[key];
  o.Debit.Opening = 0 + opening.first;
  o.Credit.Opening = 0 + opening.second;
  AccountSide* sides[2] = {&o.Debit, &o.Credit};
  for (int k = 0; k < 2; ++k) {
    const auto it = pairs[k].find(key);
    if (it != pairs[k].end()) sides[k]->Postings = it->second.Merged();
    sides[k]->Turnover = TurnoverOf(sides[k]->Postings);
  }
  Close(o.Debit, o.Credit);
  return o;
}

template <class Journal>
std::vector<std::string> OpenObjectAccountsFrom(const Document& d, const Journal& j, ObjectSet& objects,
                                                const Cancellation* cancel) {
  ObjectsOfTable2 table2 = ReadObjects(d.remainders);
  ObjectPostings pairs[2];
  if (!table2.choices.empty()) CollectObjectPostings(d.remainders, j, pairs, cancel);
  objects.ObjectAccounts.assign(table2.choices.size(), ObjectAccount{});
  for (std::size_t p = 0; p < table2.choices.size(); ++p) {
    ObjectAccount& entry = objects.ObjectAccounts[p];
    const std::int64_t account = TextToInt(table2.choices[p]);
    entry.Account = Low32(account);
    for (const std::string_view name : table2.names[p]) {
      if (cancel) cancel->ThrowIfRequested();
      entry.Objects.push_back(FiguresOfObject(account, name, table2, pairs));
    }
  }
  return std::move(table2.choices);
}

}  // namespace

std::vector<std::string> OpenObjectAccounts(const Document& d, ObjectSet& objects, const Cancellation* cancel) {
  return OpenObjectAccountsFrom(d, CellJournal(d.journal), objects, cancel);
}

std::vector<std::string> OpenObjectAccounts(const Document& d, const JournalFigures& journal, ObjectSet& objects,
                                            const Cancellation* cancel) {
  return OpenObjectAccountsFrom(d, FigureJournal(journal), objects, cancel);
}

void ChooseObjectAccount(ObjectSet& objects, int index) {
  objects.CurrentAccount = index;
  objects.ObjectCount = (index >= 0 && static_cast<std::size_t>(index) < objects.ObjectAccounts.size())
                            ? static_cast<int>(objects.ObjectAccounts[static_cast<std::size_t>(index)].Objects.size())
                            : 0;
}

}  // namespace osv
