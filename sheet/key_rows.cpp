// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/key_rows.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "toolkit/numbers/number_context.h"
#include "toolkit/numbers/numbers.h"

namespace osv {
namespace {

// An amount as the cells show it, in kopecks; a value beyond them keeps its bits.
std::int64_t Cents(double x) {
  // Below 9e15 the product stays under 9e17, which fits in 64 bits, so llround cannot overflow.
  // 1234.56 gives 123456, and two sums that differ only by floating-point noise give the same
  // number.
  if (std::isfinite(x) && std::abs(x) < 9e15) return std::llround(x * 100);
  // NaN, the infinities and values too large to scale have no kopecks to round to, so their bit
  // pattern stands in for them. The top bit is set, which makes the result negative.
  return static_cast<std::int64_t>(std::bit_cast<std::uint64_t>(x) | (std::uint64_t{1} << 63));
}

// Gives each row its place among the rows of its entry number, from 1, and the number of rows that
// entry has. Rows of one number need not stand together: numbers 5, 5, 7, 5 give places 1, 2, 1, 3
// and sizes 3, 3, 1, 3. The sizes need a second pass, since a count is final only after the last
// row.
void NumberEntries(std::vector<OperationEntry>& journal, std::vector<int>& places, std::vector<int>& sizes) {
  std::unordered_map<std::int64_t, int> count;
  count.reserve(journal.size());
  places.resize(journal.size());
  for (std::size_t i = 0; i < journal.size(); ++i) places[i] = ++count[journal[i].number];
  sizes.resize(journal.size());
  for (std::size_t i = 0; i < journal.size(); ++i) sizes[i] = count[journal[i].number];
}

// Cell rows count from 1 and the vectors from 0, so row r lands at r - 1. No row is skipped, even
// an empty one, because journal references and the reported row numbers rely on that position. A
// side with any text but kCreditText is taken as debit.
void ReadTables12(const Document& d, DocumentRows& rows) {
  for (int r = 1; r <= d.balance.DataRowCount(); ++r)
    rows.balance.push_back({d.balance.Cell(balance_col::kSide, r) == kCreditText,
                            TextToInt(d.balance.Cell(balance_col::kAccount, r)),
                            TextToFloat(d.balance.Cell(balance_col::kSum, r))});
  // The order kept here is what ObjectAt looks objects up by.
  for (int r = 1; r <= d.remainders.DataRowCount(); ++r)
    rows.remainders.push_back({TextToInt(d.remainders.Cell(remainders_col::kAccount, r)),
                               d.remainders.Cell(remainders_col::kObject, r).str(),
                               TextToFloat(d.remainders.Cell(remainders_col::kDebit, r)),
                               TextToFloat(d.remainders.Cell(remainders_col::kCredit, r))});
}

using PassKey = std::array<std::int64_t, 6>;

// Pairs the rows of both sides still unpaired whose keys agree: each of the
// key's, in order, takes the first of the document's with its key. The
// document's rows are sorted by key, not hashed: a class compares thousands
// of small documents, and a hash's allocations cost more than the sort.
class Pairing {
 public:
  // -1 marks a row not paired yet. The two vectors mirror each other and are always set together.
  Pairing(std::size_t key_rows, std::size_t rows) : key_to_row_(key_rows, -1), row_to_key_(rows, -1) {}

  // Passes are run from the strictest key to the loosest. A pair made by an earlier pass is never
  // undone, so a loose pass sees only what the stricter ones left, and changing their order
  // changes the verdicts.
  template <class KeyOfKey, class KeyOfRow>
  void Pass(KeyOfKey key_of_key, KeyOfRow key_of_row) {
    // The two buffers are members so that later passes reuse the memory of the first.
    sorted_.clear();
    for (std::size_t i = 0; i < row_to_key_.size(); ++i)
      if (row_to_key_[i] < 0) sorted_.emplace_back(key_of_row(i), static_cast<int>(i));
    if (sorted_.empty()) return;
    // Pairs compare by key and then by row index, so rows with equal keys stay in document order.
    std::sort(sorted_.begin(), sorted_.end());
    // Per run of equal keys, at its first place: how many of it are taken.
    taken_.assign(sorted_.size(), 0);
    // With document rows 2, 5 and 9 sharing one key, the first key row that asks takes 2, the next
    // 5, the third 9, and a fourth finds the run used up and stays unpaired.
    for (std::size_t k = 0; k < key_to_row_.size(); ++k) {
      if (key_to_row_[k] >= 0) continue;
      const PassKey key = key_of_key(k);
      // The search lands on the first place of a run even when rows of it are taken, which is why
      // the count is kept at that place.
      const auto first = std::lower_bound(sorted_.begin(), sorted_.end(), key,
                                          [](const auto& entry, const PassKey& v) { return entry.first < v; });
      if (first == sorted_.end() || first->first != key) continue;
      const auto run = static_cast<std::size_t>(first - sorted_.begin());
      const std::size_t at = run + taken_[run];
      // The run ends at the end of the vector or where another key begins; past either, no free
      // row is left for this key.
      if (at == sorted_.size() || sorted_[at].first != key) continue;
      ++taken_[run];
      const int row = sorted_[at].second;
      key_to_row_[k] = row;
      row_to_key_[static_cast<std::size_t>(row)] = static_cast<int>(k);
    }
  }

  int RowOf(std::size_t key_row) const { return key_to_row_[key_row]; }
  // The index of the key's row paired with this one, or -1. It is final only once the last pass
  // has run.
  int KeyOf(std::size_t row) const { return row_to_key_[row]; }

  // The matches: the key's rows in order, then the extra rows.
  template <class SlipsOf>
  std::vector<RowMatch> Matches(SlipsOf slips_of) const {
    std::vector<RowMatch> out;
    out.reserve(key_to_row_.size());
    for (std::size_t k = 0; k < key_to_row_.size(); ++k) {
      // Indexes turn into row numbers from 1 here, and 0 stands for the side that has no row.
      const int row = key_to_row_[k];
      if (row < 0) {
        out.push_back({RowVerdict::kMissing, 0, static_cast<int>(k) + 1, 0});
        continue;
      }
      // The verdict comes from comparing the figures again, not from which pass made the pair: no
      // slips means right.
      const unsigned slips = slips_of(k, static_cast<std::size_t>(row));
      out.push_back({slips ? RowVerdict::kWrong : RowVerdict::kRight, slips, static_cast<int>(k) + 1, row + 1});
    }
    for (std::size_t i = 0; i < row_to_key_.size(); ++i)
      if (row_to_key_[i] < 0) out.push_back({RowVerdict::kExtra, 0, 0, static_cast<int>(i) + 1});
    return out;
  }

 private:
  std::vector<int> key_to_row_, row_to_key_;
  std::vector<std::pair<PassKey, int>> sorted_;
  std::vector<std::uint32_t> taken_;
};

// The passes try everything equal, then another sum, then another side, then another account. A
// key row of debit 51 for 1000.00 that the document has as credit 51 for 1000.00 is met by the
// third pass and gets kSlipSide alone.
std::vector<RowMatch> CompareBalance(const std::vector<BalanceEntry>& rows, const std::vector<BalanceEntry>& key) {
  Pairing pairing(key.size(), rows.size());
  auto pass = [&](auto key_of) {
    pairing.Pass([&](std::size_t k) { return key_of(key[k]); }, [&](std::size_t i) { return key_of(rows[i]); });
  };
  pass([](const BalanceEntry& e) { return PassKey{e.credit, e.account, Cents(e.sum), 0, 0, 0}; });
  pass([](const BalanceEntry& e) { return PassKey{e.credit, e.account, 0, 0, 0, 0}; });
  pass([](const BalanceEntry& e) { return PassKey{0, e.account, 0, 0, 0, 0}; });
  pass([](const BalanceEntry& e) { return PassKey{e.credit, 0, Cents(e.sum), 0, 0, 0}; });
  return pairing.Matches([&](std::size_t k, std::size_t i) {
    unsigned slips = 0;
    if (key[k].credit != rows[i].credit) slips |= kSlipSide;
    if (key[k].account != rows[i].account) slips |= kSlipAccount;
    if (Cents(key[k].sum) != Cents(rows[i].sum)) slips |= kSlipSum;
    return slips;
  });
}

// Object names as numbers, the same name the same number in both documents.
class Names {
 public:
  // The name must outlive the numbering: the documents' own texts.
  std::int64_t Of(std::string_view name) { return ids_.try_emplace(name, ids_.size() + 1).first->second; }

 private:
  // Keyed by views, so nothing is copied. Numbers start at 1, which leaves 0 free to mean no
  // object in a posting.
  std::unordered_map<std::string_view, std::int64_t> ids_;
};

// Pairs table 2 and also reports, through key_row_of, which key row each document row met; the
// journal's comparison needs that to name objects.
std::vector<RowMatch> CompareRemainders(const std::vector<RemainderEntry>& rows, const std::vector<RemainderEntry>& key,
                                        Names& names, std::vector<int>& key_row_of) {
  std::vector<std::int64_t> key_names, row_names;
  for (const auto& e : key) key_names.push_back(names.Of(e.object));
  for (const auto& e : rows) row_names.push_back(names.Of(e.object));
  Pairing pairing(key.size(), rows.size());
  auto pass = [&](auto key_of) {
    pairing.Pass([&](std::size_t k) { return key_of(key[k], key_names[k]); },
                 [&](std::size_t i) { return key_of(rows[i], row_names[i]); });
  };
  // All equal first, then another sum, another name, and last another account. A misspelled object
  // with the right account and sums is thus paired by the third pass as one wrong row, not counted
  // as one missing and one extra.
  pass([](const RemainderEntry& e, std::int64_t name) {
    return PassKey{e.account, name, Cents(e.debit), Cents(e.credit), 0, 0};
  });
  pass([](const RemainderEntry& e, std::int64_t name) { return PassKey{e.account, name, 0, 0, 0, 0}; });
  pass([](const RemainderEntry& e, std::int64_t) {
    return PassKey{e.account, 0, Cents(e.debit), Cents(e.credit), 0, 0};
  });
  pass([](const RemainderEntry& e, std::int64_t name) {
    return PassKey{0, name, Cents(e.debit), Cents(e.credit), 0, 0};
  });
  // Filled after the last pass, by index from 0 on both sides; -1 marks a row that met none.
  key_row_of.assign(rows.size(), -1);
  for (std::size_t i = 0; i < rows.size(); ++i) key_row_of[i] = pairing.KeyOf(i);
  return pairing.Matches([&](std::size_t k, std::size_t i) {
    unsigned slips = 0;
    if (key[k].account != rows[i].account) slips |= kSlipAccount;
    if (key_names[k] != row_names[i]) slips |= kSlipObjectName;
    if (Cents(key[k].debit) != Cents(rows[i].debit)) slips |= kSlipSum;
    if (Cents(key[k].credit) != Cents(rows[i].credit)) slips |= kSlipCreditSum;
    return slips;
  });
}

// A posting's figures as compared: number, kopecks, and each side's account and object.
struct Posting6 {
  // In both arrays index 0 is debit and 1 is credit. Objects are numbers from Names, 0 when the
  // reference names no row of table 2.
  std::int64_t number, cents, account[2], object[2];
};

std::vector<RowMatch> CompareJournal(const std::vector<Posting6>& rows, const std::vector<Posting6>& key) {
  Pairing pairing(key.size(), rows.size());
  auto pass = [&](auto key_of) {
    pairing.Pass([&](std::size_t k) { return key_of(key[k]); }, [&](std::size_t i) { return key_of(rows[i]); });
  };
  // The first pass wants the whole posting equal, so exact rows are settled before a looser key
  // can claim them.
  pass([](const Posting6& p) {
    return PassKey{p.number, p.cents, p.account[0], p.object[0], p.account[1], p.object[1]};
  });
  // Number and amount agree, with a wrong account or object.
  pass([](const Posting6& p) { return PassKey{p.number, p.cents, 0, 0, 0, 0}; });
  // The same posting under another entry number. The closing 1 here and 2 below are the same for
  // every row of their pass, so they do not affect the pairing.
  pass([](const Posting6& p) { return PassKey{p.cents, p.account[0], p.object[0], p.account[1], p.object[1], 1}; });
  // Only the number agrees: entry 3 for 150.00 can still meet the key's entry 3 for 100.00 and is
  // wrong in its amount.
  pass([](const Posting6& p) { return PassKey{p.number, 0, 0, 0, 0, 2}; });
  return pairing.Matches([&](std::size_t k, std::size_t i) {
    const Posting6 &a = key[k], &b = rows[i];
    unsigned slips = 0;
    if (a.number != b.number) slips |= kSlipNumber;
    if (a.cents != b.cents) slips |= kSlipAmount;
    if (a.account[0] != b.account[0]) slips |= kSlipDebitAccount;
    if (a.account[1] != b.account[1]) slips |= kSlipCreditAccount;
    if (a.object[0] != b.object[0]) slips |= kSlipDebitObject;
    if (a.object[1] != b.object[1]) slips |= kSlipCreditObject;
    return slips;
  });
}

}  // namespace

// Rows count from 1, as the journal writes them. Zero, a negative number or a row past the table
// gives null. The pointer is into remainders and lasts only while that vector is unchanged.
const std::string* DocumentRows::ObjectAt(std::int64_t row) const {
  if (row < 1 || row > static_cast<std::int64_t>(remainders.size())) return nullptr;
  return &remainders[static_cast<std::size_t>(row - 1)].object;
}

std::size_t DocumentRows::RowCount(Table table) const {
  switch (table) {
    case Table::kBalance:
      return balance.size();
    case Table::kRemainders:
      return remainders.size();
    case Table::kJournal:
      return journal.size();
  }
  NoSuchTable();
}

// Reads every figure from the cells. The texts of the operations are copied only when asked for,
// as the comparison never looks at them.
DocumentRows RowsOfDocument(const Document& d, const Cancellation* cancel, bool operation_texts) {
  const QuietNumbers quietly;  // the cells were told of when the document was read
  DocumentRows rows;
  ReadTables12(d, rows);
  rows.journal.reserve(static_cast<std::size_t>(d.journal.DataRowCount()));
  for (int r = 1; r <= d.journal.DataRowCount(); ++r) {
    CheckCancelledEvery(cancel, r);
    OperationEntry e;
    e.number = TextToInt(d.journal.Cell(journal_col::kNumber, r));
    e.amount = TextToFloat(d.journal.Cell(journal_col::kAmount, r));
    if (operation_texts) e.content = d.journal.Cell(journal_col::kContent, r).str();
    const int columns[2] = {journal_col::kDebit, journal_col::kCredit};
    for (int side = 0; side < 2; ++side) {
      // A side holds the account and then the row of table 2, parted by a space: "60 3" gives
      // account 60 and object row 3.
      const std::string_view cell = d.journal.Cell(columns[side], r);
      e.account[side] = TextToInt(FieldView(cell, 1, ' '));
      e.object_row[side] = TextToInt(FieldView(cell, 2, ' '));
    }
    rows.journal.push_back(e);
  }
  // Needs the whole journal, since a later row may belong to an earlier entry.
  NumberEntries(rows.journal, rows.places, rows.entry_sizes);
  return rows;
}

// Takes the journal's figures already read instead of its cells; tables 1 and 2 still come from
// the document. The content of the entries stays unset.
DocumentRows RowsOfDocument(const Document& d, const JournalFigures& journal) {
  const QuietNumbers quietly;  // the cells were told of when the document was read
  DocumentRows rows;
  ReadTables12(d, rows);
  rows.journal.reserve(static_cast<std::size_t>(journal.Rows()));
  // Each part counts its rows from 1, so the journal's order comes from going through the parts in
  // turn.
  for (const JournalFigures::Part& part : journal.Parts()) {
    for (int r = 1; r <= part.Rows(); ++r) {
      OperationEntry e;
      e.number = part.Number(r);
      e.amount = part.Amount(r);
      for (int side = 0; side < 2; ++side) {
        // A negative plain account means the reference has to be taken whole from Ref.
        if (const int account = part.PlainAccount(side, r); account >= 0) {
          e.account[side] = account;
          e.object_row[side] = part.PlainRow(side, r);
        } else {
          const JournalFigures::Reference ref = part.Ref(side, r);
          e.account[side] = ref.account;
          e.object_row[side] = ref.row;
        }
      }
      rows.journal.push_back(e);
    }
  }
  NumberEntries(rows.journal, rows.places, rows.entry_sizes);
  return rows;
}

// Table 2 is compared before the journal because the postings are named through its pairs. One
// Names serves both tables and both documents, or equal names would not get equal numbers.
KeyComparison CompareRowsWithKey(const DocumentRows& document, const DocumentRows& key) {
  KeyComparison out;
  out.tables[TableIndex(Table::kBalance)] = CompareBalance(document.balance, key.balance);
  Names names;
  std::vector<int> key_row_of;  // per row of the document's table 2, the key's it met
  out.tables[TableIndex(Table::kRemainders)] =
      CompareRemainders(document.remainders, key.remainders, names, key_row_of);
  // Objects are compared by name, not by row, so table 2 may stand in another order. A document
  // row that met a key row takes the key's name: if row 2 met the key's row 5, a reference to row
  // 2 equals the key's reference to row 5. A name misspelled in table 2 is thus a slip there and
  // not again in each posting.
  auto postings = [&names](const DocumentRows& rows, const std::vector<int>* met, const DocumentRows& named_by) {
    std::vector<Posting6> out6;
    out6.reserve(rows.journal.size());
    for (const OperationEntry& e : rows.journal) {
      Posting6 p{e.number, Cents(e.amount), {e.account[0], e.account[1]}, {0, 0}};
      for (int side = 0; side < 2; ++side) {
        const std::int64_t row = e.object_row[side];
        // The object stays 0, so two references that both lead to no row count as equal.
        if (!rows.ObjectAt(row)) continue;
        // For the key itself `met` is null and each row stands for itself. A document row that met
        // none gives -1 and keeps its own name.
        const int k = met ? (*met)[static_cast<std::size_t>(row - 1)] : static_cast<int>(row - 1);
        p.object[side] = names.Of(k >= 0 ? named_by.remainders[static_cast<std::size_t>(k)].object
                                         : rows.remainders[static_cast<std::size_t>(row - 1)].object);
      }
      out6.push_back(p);
    }
    return out6;
  };
  const std::vector<Posting6> key_postings = postings(key, nullptr, key);
  out.tables[TableIndex(Table::kJournal)] = CompareJournal(postings(document, &key_row_of, key), key_postings);
  return out;
}

// Extra rows count in `of` too: 9 right, 1 missing and 2 extra make 9 of 12.
Score KeyComparison::ScoreOf(Table table) const {
  Score score;
  for (const RowMatch& m : Matches(table)) {
    if (m.verdict == RowVerdict::kRight) ++score.right;
    ++score.of;
  }
  return score;
}

Score KeyComparison::Total() const {
  Score score;
  for (const Table table : kCompareTables) score += ScoreOf(table);
  return score;
}

// Missing and extra rows both break the equality; two documents with no rows at all are all right.
bool KeyComparison::AllRight() const {
  const Score total = Total();
  return total.right == total.of;
}

// The key must not be null. Both arguments are moved from first, so the comparison has to read
// them through `check`. They are kept with it because the matches hold only row numbers.
KeyCheck CheckAgainstKey(DocumentRows document, std::shared_ptr<const DocumentRows> key) {
  KeyCheck check{std::move(key), std::move(document), {}};
  check.comparison = CompareRowsWithKey(check.document, *check.key);
  return check;
}

// A wrong or missing row is reported under the key's number and an extra one under the document's
// own. An entry 4 written as 5 and paired is listed as 4. The result is sorted, each number once.
std::vector<std::int64_t> EntriesWithSlips(const KeyCheck& check) {
  std::vector<std::int64_t> out;
  for (const RowMatch& m : check.comparison.Matches(Table::kJournal)) {
    if (m.verdict == RowVerdict::kRight) continue;
    const bool extra = m.verdict == RowVerdict::kExtra;
    const DocumentRows& rows = extra ? check.document : *check.key;
    out.push_back(rows.journal[static_cast<std::size_t>((extra ? m.row : m.key_row) - 1)].number);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

namespace {

// Collects the distinct amounts of all three tables in kopecks, in ascending order; both KeyChoice
// methods depend on that. Zeros are left out, so an empty debit or credit does not count as
// something shared.
void AddAmounts(const DocumentRows& rows, std::vector<std::int64_t>& out) {
  auto add = [&out](double x) {
    if (x != 0) out.push_back(Cents(x));
  };
  for (const auto& e : rows.balance) add(e.sum);
  for (const auto& e : rows.remainders) {
    add(e.debit);
    add(e.credit);
  }
  for (const auto& e : rows.journal) add(e.amount);
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

}  // namespace

// Turns the keys' amounts into one sorted list, each amount with the keys that hold it. Key 0 with
// 100 and 250 and key 1 with 250 give 100: {0} and 250: {0, 1}.
KeyChoice::KeyChoice(const std::vector<std::shared_ptr<const DocumentRows>>& keys) : keys_(keys.size()) {
  std::vector<std::pair<std::int64_t, std::uint32_t>> held;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    std::vector<std::int64_t> amounts;
    AddAmounts(*keys[k], amounts);
    for (const std::int64_t a : amounts) held.emplace_back(a, static_cast<std::uint32_t>(k));
  }
  std::sort(held.begin(), held.end());
  for (const auto& [amount, k] : held) {
    // Equal amounts are neighbours after the sort, so a new group starts exactly where the amount
    // changes.
    if (owners_.empty() || owners_.back().first != amount) owners_.push_back({amount, {}});
    owners_.back().second.push_back(k);
  }
}

// Each distinct amount the document shares with a key is one vote for that key, however often it
// is repeated in either. Returns the key's index in the constructor's vector, or -1 when there are
// no keys.
int KeyChoice::Choose(const DocumentRows& document) const {
  if (keys_ == 0) return -1;
  std::vector<std::int64_t> amounts;
  AddAmounts(document, amounts);
  std::vector<int> votes(keys_, 0);
  auto owner = owners_.begin();
  for (const std::int64_t a : amounts) {
    // Both lists ascend, so each search starts where the last one ended; once past the end, no
    // later amount can match.
    owner = std::lower_bound(owner, owners_.end(), a, [](const auto& o, std::int64_t v) { return o.first < v; });
    if (owner == owners_.end()) break;
    if (owner->first == a)
      for (const std::uint32_t k : owner->second) ++votes[k];
  }
  // max_element gives the first of equal counts, so a tie goes to the lower index, and a document
  // that shares no amount gets key 0, not -1.
  return static_cast<int>(std::max_element(votes.begin(), votes.end()) - votes.begin());
}

}  // namespace osv
