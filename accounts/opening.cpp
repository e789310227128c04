// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/opening.h"

#include <algorithm>
#include <array>
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "accounts/internal/opening_reading.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/numbers/number_context.h"
#include "toolkit/numbers/numbers.h"
#include "toolkit/work/slice_size.h"

namespace osv {
namespace opening {

// Opens a document's accounts and objects: openings from the balance and table 2, postings and
// turnovers from the journal, closings worked out from both. Open reads table 2 first, since
// reading the journal looks up references in its slots, then lets ReadAlone or ReadShared fill a
// JournalRead, and last has MakeObjects and MakeAccounts take the postings out of it. Messages of
// the journal are collected while it is read and shown afterwards. Table2 and JournalRead hold
// views of texts, so the document and the journal source must stay unchanged until both sets are
// made.
Table2 ReadTable2(const DocumentTable& rem) {
  Table2 o;
  const auto rows = static_cast<std::size_t>(rem.DataRowCount());
  // Row 0 stays unused, so the row numbers in the journal's references, counted from 1, index
  // these directly.
  o.row_account.resize(rows + 1);
  o.row_name.resize(rows + 1);
  std::vector<std::pair<double, double>> row_sums(rows + 1);
  std::unordered_map<std::string_view, std::int32_t> name_ids;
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
    // A row without an account offers no choice, but its number, name and sums are already stored,
    // as MakeSlots walks every row.
    if (t.empty()) continue;
    // Choices go by their text, so "62" and "062" are two entries here; MakeSlots later joins them
    // by their number.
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

}  // namespace opening

namespace {

using namespace opening;

// Maps account numbers to positions: 0 to 99 through a plain array, all others, negative ones
// included, through the hash map. kNone marks a number without a position in both, so it must not
// be handed to Add as `next`.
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

// Needs openings and turnovers in place. With 120000 opened and 90000 turned over on the debit
// against 0 and 86000 on the credit, the debit closes at 124000 and the credit at -124000; a
// negative closing means the balance stands on the other side.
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
      // For a slot shared by two choices, uses starts at 2: the first object copies the postings,
      // and the second, reaching 0, moves them.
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

// Opens accounts in the order the balance names them, then those only the journal has, by first
// occurrence; after that it fills openings, postings and closings. OpenedAccounts, `from`,
// `openings` and Figures share one index per account, so they must stay in step.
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
  // The first text seen for a number is kept, and a later one with the same number is ignored. The
  // pointers into j.accounts hold because that list no longer grows.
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
  // Held back until here so that the journal's messages come after those of reading the balance's
  // accounts.
  for (const std::string& message : j.account_messages) ShowConversionError(message);
  for (const JournalRead::Account& a : j.accounts) open(a.number, a.text);

  // Openings match the whole account cell, as opening an account reads only
  // its first word; the two agree for every cell the program writes.
  std::vector<std::array<double, 2>> openings(from.size(), {0, 0});
  for (int r = 1; r <= b.DataRowCount(); ++r) {
    const std::string_view side = b.Cell(balance_col::kSide, r);
    // Rows whose side is neither text are passed over before their sum is read; several rows of
    // one account and side add up.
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
    // Closing comes first, so ApplyObjectTotals is given figures already closed.
    Close(s.Debit, s.Credit);
    if (const auto it = object_entry.find(TextToInt(accounts.OpenedAccounts[i])); it != object_entry.end())
      ApplyObjectTotals(s, *it->second);
  }
}

// One thread reads every row: the cells, or figures too few to share.
void ReadAlone(const JournalSource& source, const Plan& plan, bool total, const OtherReferences* other,
               JournalRead& read) {
  // This one owner stands at index 0, where JournalRead looks when account_owner and object_owner
  // are empty, as they stay here.
  read.owners.push_back(std::make_unique<Sides>(plan));
  read.firsts.resize(1);
  DirectSink sink{*read.owners.front(), total};
  RowReader<CellRows, DirectSink> cells(plan, sink, read.firsts.front());
  RowReader<FigureRows, DirectSink> figures(plan, sink, read.firsts.front());
  auto place = [&read](std::int64_t n) { return read.places.Add(n); };
  source.ForPieces([&](const auto& piece, int from, int to, int base) {
    // `other` is null when the journal comes as cells; only the branch for figures follows the
    // pointer.
    if constexpr (std::is_same_v<std::decay_t<decltype(piece)>, DocumentTable>)
      cells.Read(CellRows(piece), from, to, base, place);
    else
      figures.Read(FigureRows(piece, base + 1, *other), from, to, base, place);
    return true;
  });
  // Ends the last open run of each side, or merges the pairs kept; before this the postings and
  // turnovers are incomplete.
  read.owners.front()->Finish();
  read.journal_total = sink.journal_total;
  for (auto* reader_messages : {&cells.object_messages, &figures.object_messages})
    for (std::string& message : *reader_messages) read.object_messages.push_back(std::move(message));
  for (auto* reader_messages : {&cells.account_messages, &figures.account_messages})
    for (std::string& message : *reader_messages) read.account_messages.push_back(std::move(message));
}

// Reads the journal with `read(plan, journal)`, then makes both sets.
template <class ReadJournal>
void Open(const Document& d, const OpeningRequest& q, bool runs, ReadJournal read, OpenedSets& opened) {
  Table2 table2;
  if (q.objects) table2 = ReadTable2(d.remainders);
  Plan plan;
  // Taken on the calling thread, since RowReader may run on other threads and sets the separator
  // up there.
  plan.separator = Numbers().Separator();
  // With no choices no object can match, so the objects ask nothing of the journal; MakeObjects
  // then has no name to look up and never reaches the owners, which may be empty.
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

void OpenAccountsAndObjects(const Document& d, const JournalSource& source, const OpeningRequest& q,
                            OpenedSets& opened) {
  const JournalFigures* figures = source.Figures();
  // The cells are read on this thread, whose messages they are.
  if (!figures) {
    Open(
        d, q, false,
        [&source](const Plan& plan, JournalRead& journal) {
          if (plan.objects || plan.accounts) ReadAlone(source, plan, false, nullptr, journal);
        },
        opened);
    return;
  }
  Open(
      d, q, figures->NumbersNeverFall(),
      [&source, figures, &q](const Plan& plan, JournalRead& journal) {
        if (!plan.objects && !plan.accounts && !q.journal_total) return;
        // The references in other forms speak; they are read once, here,
        // and the figures' rows never.
        OtherReferences other = ReadOtherReferences(*figures, plan.objects, plan.accounts);
        // A request for 0 threads counts as 1, and the upper bound of 64 fits the one-byte owner
        // numbers of JournalRead.
        const unsigned threads =
            figures->Rows() < static_cast<int>(SliceSize(1 << 14, 8)) ? 1 : std::clamp(q.threads, 1u, 64u);
        if (threads <= 1 || !ReadShared(*figures, other, plan, threads, q.journal_total, journal)) {
          // ReadAlone appends its owner and needs it at index 0, so it must start from an empty
          // JournalRead.
          journal = JournalRead();
          ReadAlone(source, plan, q.journal_total, &other, journal);
        }
        journal.object_messages = std::move(other.object_messages);
        journal.account_messages = std::move(other.account_messages);
      },
      opened);
}

// Applies the totals of `objects` to the accounts, so the objects must be opened first. `accounts`
// is replaced only at the end, so a cancellation that throws leaves it as it was.
void OpenAccounts(const Document& d, const ObjectSet& objects, AccountSet& accounts, const Cancellation* cancel) {
  OpeningRequest request;
  request.accounts = true;
  request.corrected_by = &objects;
  request.cancel = cancel;
  OpenedSets opened;
  OpenAccountsAndObjects(d, JournalSource(d.journal), request, opened);
  accounts = std::move(opened.accounts);
}

// The returned texts and ObjectAccounts run in the same order, one entry per choice.
std::vector<std::string> OpenObjectAccounts(const Document& d, ObjectSet& objects, const Cancellation* cancel) {
  OpeningRequest request;
  request.objects = true;
  request.cancel = cancel;
  OpenedSets opened;
  OpenAccountsAndObjects(d, JournalSource(d.journal), request, opened);
  objects.ObjectAccounts = std::move(opened.objects.ObjectAccounts);
  return std::move(opened.choices);
}

}  // namespace osv
