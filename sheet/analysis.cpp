// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/analysis.h"

#include <array>
#include <atomic>
#include <exception>
#include <initializer_list>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "accounts/opening.h"
#include "sheet/diagnosis_scan.h"
#include "toolkit/numbers/hooks.h"

namespace osv {

namespace {

// The state of the cells a part read: a part is taken over while the stamps
// of its tables stand as they were.
struct TableStamp {
  // The address is compared too, so another table with the same version numbers does not match.
  const DocumentTable* table = nullptr;
  std::uint64_t rows = 0;
  std::array<std::uint64_t, 6> columns{};
  bool operator==(const TableStamp&) const = default;
};

TableStamp StampOf(const DocumentTable& table, std::initializer_list<int> columns) {
  TableStamp stamp{&table, table.RowsVersion(), {}};
  std::size_t i = 0;
  // The list must fit the six slots; the longest one used here has four columns. Slots left over
  // stay 0 and compare equal.
  for (const int c : columns) stamp.columns[i++] = table.ColumnVersion(c);
  return stamp;
}

// What opening the accounts and the objects read of the journal: no texts of
// operations, no totals.
TableStamp JournalStamp(const Document& d) {
  using namespace journal_col;
  return StampOf(d.journal, {kNumber, kAmount, kDebit, kCredit});
}

TableStamp RemaindersStamp(const Document& d) {
  using namespace remainders_col;
  return StampOf(d.remainders, {kAccount, kObject, kDebit, kCredit});
}

TableStamp BalanceStamp(const Document& d) {
  using namespace balance_col;
  return StampOf(d.balance, {kSide, kAccount, kSum});
}

// A journal this long is scanned for the diagnosis on a thread of its own,
// beside the opening of the sets, which takes longer per row.
constexpr int kScanBesideFrom = 16384;

// The diagnosis' scan of the journal, started before the sets are opened.
// It ends when its result is taken, or is stopped when the opening fails.
class ScanRun {
 public:
  ScanRun(const Document& d, const JournalFigures* figures, const Cancellation* cancel)
      : d_(d), figures_(figures), cancel_(cancel) {
    const int rows = figures ? figures->Rows() : d.journal.DataRowCount();
    if (rows < kScanBesideFrom) return;
    try {
      thread_ = std::thread([this, separator = Numbers().Separator()] {
        NumberContext numbers(separator);
        const UseNumbers use(numbers);
        try {
          result_ = Scan();
        } catch (...) {
          error_ = std::current_exception();
        }
      });
    } catch (const std::system_error&) {
      // No thread to be had: scanned after the opening instead.
    }
  }
  ScanRun(const ScanRun&) = delete;
  ScanRun& operator=(const ScanRun&) = delete;
  ~ScanRun() {
    if (!thread_.joinable()) return;
    stop_.store(true, std::memory_order_relaxed);
    thread_.join();
  }

  std::shared_ptr<diagnosis::JournalScan> Result() {
    if (!thread_.joinable()) return Scan();
    thread_.join();
    if (error_) std::rethrow_exception(error_);
    return result_;
  }

 private:
  std::shared_ptr<diagnosis::JournalScan> Scan() const {
    return std::make_shared<diagnosis::JournalScan>(diagnosis::ScanJournal(d_, figures_, cancel_, &stop_));
  }

  const Document& d_;
  const JournalFigures* figures_;
  const Cancellation* cancel_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::shared_ptr<diagnosis::JournalScan> result_;
  std::exception_ptr error_;
};

}  // namespace

struct Analysis::ObjectsPart {
  TableStamp table, journal;  // table 2's and the journal's
  // Part of the key for reuse, beside the stamps: a part made with the other setting is not taken
  // over.
  bool postings = true;
  std::vector<std::string> choices;
  ObjectSet objects;
};

struct Analysis::AccountsPart {
  TableStamp table, journal;  // table 1's and the journal's
  bool postings = true;
  // The object set the accounts were corrected by, none when plain.
  std::shared_ptr<const ObjectsPart> corrected_by;
  AccountSet accounts;
  Sheet sheet;
};

struct Analysis::CheckPart {
  TableStamp balance, journal;
  SheetCheck check;
};

struct Analysis::DiagnosisPart {
  TableStamp balance, remainders, journal;  // what the scan read
  std::shared_ptr<const diagnosis::JournalScan> scan;
  // The parts the findings were composed from.
  std::shared_ptr<const AccountsPart> accounts;
  std::shared_ptr<const CheckPart> check;
  Diagnosis diagnosis;
};

struct Analysis::KeyPart {
  TableStamp balance, remainders, journal;  // what the rows were read from
  KeyCheck check;
};

const std::vector<std::string>& Analysis::ObjectChoices() const {
  static const std::vector<std::string> none;
  return objects_ ? objects_->choices : none;
}

const ObjectSet& Analysis::Objects() const {
  static const ObjectSet none;
  return objects_ ? objects_->objects : none;
}

const std::vector<ObjectFigures>& Analysis::ChosenObjects() const { return ObjectsOfChoice(Objects(), object_choice_); }

const Sheet& Analysis::ObjectSheet() const { return object_sheet_; }

Sheet Analysis::ObjectSheetOf(int choice) const { return ComposeObjectSheet(ObjectsOfChoice(Objects(), choice)); }

const AccountSet& Analysis::Accounts() const {
  static const AccountSet none;
  return accounts_ ? accounts_->accounts : none;
}

const Sheet& Analysis::AccountSheet() const {
  // Composed from an empty set and not left as a blank Sheet, so it has whatever
  // ComposeAccountSheet gives for no accounts.
  static const Sheet none = ComposeAccountSheet(AccountSet{});
  return accounts_ ? accounts_->sheet : none;
}

const SheetCheck& Analysis::Check() const {
  static const SheetCheck none;
  return check_ ? check_->check : none;
}

const Diagnosis& Analysis::Findings() const {
  static const Diagnosis none;
  return diagnosis_ ? diagnosis_->diagnosis : none;
}

const KeyCheck* Analysis::KeyRows() const { return key_ ? &key_->check : nullptr; }

// Composes one analysis; the journal comes from its cells or from figures.
class AnalysisComposer {
 public:
  // `previous` is dropped when there are figures: the stamps follow the journal table, which stays
  // empty then and would not show that the figures differ.
  AnalysisComposer(const Document& document, const JournalFigures* figures, const Analysis* previous,
                   const Cancellation* cancel, unsigned threads)
      : d_(document), figures_(figures), previous_(figures ? nullptr : previous), cancel_(cancel), threads_(threads) {}

  std::shared_ptr<const Analysis> Compose(const AnalysisRequest& request) {
    auto analysis = std::make_shared<Analysis>();
    Analysis& a = *analysis;
    a.request_ = request;
    // What this composition meets is its own, whatever context the caller
    // has in use (only its separator is taken): a window shows it once, a
    // report per file.
    NumberContext numbers(Numbers().Separator());
    const UseNumbers use(numbers);
    SetsAndCheck(request, a);
    if (request.key) a.key_ = KeyChecked(request.key);
    const std::size_t choices = a.objects_ ? a.objects_->choices.size() : 0;
    a.object_choice_ =
        request.objects && request.object_choice >= 0 && static_cast<std::size_t>(request.object_choice) < choices
            ? request.object_choice
            : -1;
    a.object_sheet_ = ComposeObjectSheet(a.ChosenObjects());
    a.messages_ = numbers.TakeMessages();
    a.unwritable_ = numbers.UnwritableSums() != 0;
    return analysis;
  }

 private:
  // The parts taken over where their cells stand as they were; the others
  // composed in one pass over the journal, the objects first. The diagnosis
  // needs the account set and the check, and scans the journal beside them.
  void SetsAndCheck(const AnalysisRequest& request, Analysis& a) {
    std::shared_ptr<Analysis::ObjectsPart> objects;
    if (request.objects || request.corrected) {
      a.objects_ = PreviousObjects(request.postings);
      if (!a.objects_) objects = NewPart<Analysis::ObjectsPart>(RemaindersStamp(d_), request.postings);
    }
    const bool accounts_wanted = request.accounts || request.diagnosis;
    std::shared_ptr<Analysis::AccountsPart> accounts;
    const std::shared_ptr<const Analysis::ObjectsPart> by =
        request.corrected ? (objects ? objects : a.objects_) : nullptr;
    if (accounts_wanted) {
      a.accounts_ = PreviousAccounts(by, request.postings);
      if (!a.accounts_) accounts = NewPart<Analysis::AccountsPart>(BalanceStamp(d_), request.postings);
    }
    const std::shared_ptr<const diagnosis::JournalScan> scan_had = request.diagnosis ? PreviousScan() : nullptr;
    std::optional<ScanRun> scan;
    if (request.diagnosis && !scan_had) scan.emplace(d_, figures_, cancel_);
    std::optional<double> journal_total;
    if (objects || accounts) journal_total = Open(objects.get(), accounts.get(), by.get(), request);
    if (objects) a.objects_ = objects;
    if (accounts) {
      accounts->corrected_by = by;
      accounts->sheet = ComposeAccountSheet(accounts->accounts);
      a.accounts_ = accounts;
    }
    if (accounts_wanted) a.check_ = Check(journal_total);
    if (request.diagnosis) a.diagnosis_ = scan_had ? Diagnosed(a, scan_had) : Diagnosed(a, scan->Result());
  }

  std::shared_ptr<const diagnosis::JournalScan> PreviousScan() const {
    const auto* part = previous_ && previous_->diagnosis_ ? previous_->diagnosis_.get() : nullptr;
    if (part && part->balance == BalanceStamp(d_) && part->remainders == RemaindersStamp(d_) &&
        part->journal == JournalStamp(d_))
      return part->scan;
    return nullptr;
  }

  // A scan of its own a report's composition keeps no longer, since no later
  // one takes parts over: the findings take its notes instead of copies.
  std::shared_ptr<const Analysis::DiagnosisPart> Diagnosed(const Analysis& a,
                                                           std::shared_ptr<diagnosis::JournalScan> fresh) const {
    if (!figures_) return Diagnosed(a, std::shared_ptr<const diagnosis::JournalScan>(std::move(fresh)));
    auto part = std::make_shared<Analysis::DiagnosisPart>();
    part->accounts = a.accounts_;
    part->check = a.check_;
    part->diagnosis = diagnosis::Diagnose(d_, *fresh, a.Accounts(), a.AccountSheet(), a.Check(), &fresh->object_notes);
    return part;
  }

  std::shared_ptr<const Analysis::DiagnosisPart> Diagnosed(const Analysis& a,
                                                           std::shared_ptr<const diagnosis::JournalScan> scan) const {
    const auto* before = previous_ ? previous_->diagnosis_.get() : nullptr;
    if (before && before->scan == scan && before->accounts == a.accounts_ && before->check == a.check_)
      return previous_->diagnosis_;
    auto part = std::make_shared<Analysis::DiagnosisPart>();
    part->balance = BalanceStamp(d_);
    part->remainders = RemaindersStamp(d_);
    part->journal = JournalStamp(d_);
    part->accounts = a.accounts_;
    part->check = a.check_;
    part->diagnosis = diagnosis::Diagnose(d_, *scan, a.Accounts(), a.AccountSheet(), a.Check());
    part->scan = std::move(scan);
    return part;
  }

  // The key check reads every cell a row of the key is compared by; the
  // operations' texts it leaves to a gradebook.
  std::shared_ptr<const Analysis::KeyPart> KeyChecked(const std::shared_ptr<const DocumentRows>& key) const {
    const TableStamp journal = JournalStamp(d_);
    const auto* before = previous_ ? previous_->key_.get() : nullptr;
    if (before && before->check.key == key && before->balance == BalanceStamp(d_) &&
        before->remainders == RemaindersStamp(d_) && before->journal == journal)
      return previous_->key_;
    auto part = std::make_shared<Analysis::KeyPart>();
    part->balance = BalanceStamp(d_);
    part->remainders = RemaindersStamp(d_);
    part->journal = journal;
    part->check = CheckAgainstKey(figures_ ? RowsOfDocument(d_, *figures_) : RowsOfDocument(d_, cancel_, false), key);
    if (cancel_) cancel_->ThrowIfRequested();
    return part;
  }

  // Both part types use the same member names for their stamps, though `table` is table 2's stamp
  // in one and table 1's in the other. The stamps are taken before Open reads the cells.
  template <class Part>
  std::shared_ptr<Part> NewPart(const TableStamp& table, bool postings) const {
    auto part = std::make_shared<Part>();
    part->table = table;
    part->journal = JournalStamp(d_);
    part->postings = postings;
    return part;
  }

  std::shared_ptr<const Analysis::ObjectsPart> PreviousObjects(bool postings) const {
    if (previous_ && previous_->objects_ && previous_->objects_->table == RemaindersStamp(d_) &&
        previous_->objects_->journal == JournalStamp(d_) && previous_->objects_->postings == postings)
      return previous_->objects_;
    return nullptr;
  }

  std::shared_ptr<const Analysis::AccountsPart> PreviousAccounts(const std::shared_ptr<const Analysis::ObjectsPart>& by,
                                                                 bool postings) const {
    // The correcting set is compared by address: if the objects were composed again, the accounts
    // are too, even when the figures came out equal. The old part holds its set alive, so a new
    // one cannot get the same address. Two nulls match for plain accounts.
    if (previous_ && previous_->accounts_ && previous_->accounts_->table == BalanceStamp(d_) &&
        previous_->accounts_->journal == JournalStamp(d_) && previous_->accounts_->corrected_by == by &&
        previous_->accounts_->postings == postings)
      return previous_->accounts_;
    return nullptr;
  }

  // The sets asked for; the journal's total for the check too, where the
  // pass over the figures sums it on the way.
  std::optional<double> Open(Analysis::ObjectsPart* objects, Analysis::AccountsPart* accounts,
                             const Analysis::ObjectsPart* by, const AnalysisRequest& request) {
    OpeningRequest q;
    q.objects = objects != nullptr;
    q.accounts = accounts != nullptr;
    q.postings = request.postings;
    q.journal_total = figures_ && (request.accounts || request.diagnosis);
    q.threads = threads_;
    q.cancel = cancel_;
    OpenedSets opened;
    // Accounts corrected by objects of the same pass are corrected once
    // those are complete.
    static const ObjectSet plain;
    q.corrected_by = by ? (by == objects ? &opened.objects : &by->objects) : &plain;
    OpenAccountsAndObjects(d_, JournalSource(d_, figures_), q, opened);
    if (objects) {
      objects->choices = std::move(opened.choices);
      objects->objects.ObjectAccounts = std::move(opened.objects.ObjectAccounts);
    }
    if (accounts) accounts->accounts = std::move(opened.accounts);
    if (q.journal_total) return opened.journal_total;
    return std::nullopt;
  }

  std::shared_ptr<const Analysis::CheckPart> Check(std::optional<double> journal_total) {
    using namespace balance_col;
    const TableStamp balance = StampOf(d_.balance, {kSum});
    const TableStamp journal = StampOf(d_.journal, {journal_col::kAmount});
    if (previous_ && previous_->check_ && previous_->check_->balance == balance &&
        previous_->check_->journal == journal)
      return previous_->check_;
    auto part = std::make_shared<Analysis::CheckPart>();
    part->balance = balance;
    part->journal = journal;
    part->check = journal_total ? ComposeSheetCheck(d_, *journal_total)
                                : ComposeSheetCheck(d_, JournalSource(d_, figures_), cancel_);
    return part;
  }

  const Document& d_;
  const JournalFigures* figures_;
  const Analysis* previous_;
  const Cancellation* cancel_;
  const unsigned threads_;
};

// Works from the cells on one thread, and is the overload that can reuse parts or be cancelled.
std::shared_ptr<const Analysis> ComposeAnalysis(const Document& document, const AnalysisRequest& request,
                                                const Analysis* previous, const Cancellation* cancel) {
  return AnalysisComposer(document, nullptr, previous, cancel, 1).Compose(request);
}

// Composes every requested part anew, as there is no previous analysis to take from.
std::shared_ptr<const Analysis> ComposeAnalysis(const Document& document, const JournalFigures& journal,
                                                const AnalysisRequest& request, unsigned threads) {
  return AnalysisComposer(document, &journal, nullptr, nullptr, threads).Compose(request);
}

AnalysisRequest ReportRequest(const Document& document, bool plain) {
  AnalysisRequest request;
  request.accounts = true;
  // With `plain` or an empty table 2, only the accounts are asked for and the choice stays -1. The
  // 0 set here is still checked in Compose, which turns it into -1 if no choices come out.
  if (!plain && document.remainders.DataRowCount() > 0) {
    request.objects = true;
    request.corrected = true;
    request.object_choice = 0;
  }
  return request;
}

}  // namespace osv
