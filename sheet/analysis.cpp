#include "sheet/analysis.h"

#include <array>
#include <initializer_list>
#include <utility>

#include "toolkit/hooks.h"

namespace osv {

namespace {

// The state of the cells a part read: a part is taken over while the stamps
// of its tables stand as they were.
struct TableStamp {
  const DocumentTable* table = nullptr;
  std::uint64_t rows = 0;
  std::array<std::uint64_t, 6> columns{};
  bool operator==(const TableStamp&) const = default;
};

TableStamp StampOf(const DocumentTable& table, std::initializer_list<int> columns) {
  TableStamp stamp{&table, table.RowsVersion(), {}};
  std::size_t i = 0;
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

const std::vector<ObjectFigures>& NoObjects() {
  static const std::vector<ObjectFigures> none;
  return none;
}

}  // namespace

struct Analysis::ObjectsPart {
  TableStamp remainders, journal;
  std::vector<std::string> choices;
  ObjectSet objects;
};

struct Analysis::AccountsPart {
  TableStamp balance, journal;
  // The object set the accounts were corrected by, none when plain.
  std::shared_ptr<const ObjectsPart> corrected_by;
  AccountSet accounts;
  Sheet sheet;
};

struct Analysis::CheckPart {
  TableStamp balance, journal;
  SheetCheck check;
};

const std::vector<std::string>& Analysis::ObjectChoices() const {
  static const std::vector<std::string> none;
  return objects_ ? objects_->choices : none;
}

const ObjectSet& Analysis::Objects() const {
  static const ObjectSet none;
  return objects_ ? objects_->objects : none;
}

const std::vector<ObjectFigures>& Analysis::ChosenObjects() const {
  if (!objects_ || object_choice_ < 0) return NoObjects();
  return objects_->objects.ObjectAccounts[static_cast<std::size_t>(object_choice_)].Objects;
}

const Sheet& Analysis::ObjectSheet() const { return object_sheet_; }

Sheet Analysis::ObjectSheetOf(int choice) const {
  if (!objects_ || choice < 0 || static_cast<std::size_t>(choice) >= objects_->objects.ObjectAccounts.size())
    return ComposeObjectSheet(NoObjects());
  return ComposeObjectSheet(objects_->objects.ObjectAccounts[static_cast<std::size_t>(choice)].Objects);
}

const AccountSet& Analysis::Accounts() const {
  static const AccountSet none;
  return accounts_ ? accounts_->accounts : none;
}

const Sheet& Analysis::AccountSheet() const {
  static const Sheet none = ComposeAccountSheet(AccountSet{});
  return accounts_ ? accounts_->sheet : none;
}

const SheetCheck& Analysis::Check() const {
  static const SheetCheck none;
  return check_ ? check_->check : none;
}

// Composes one analysis; the journal comes from its cells or from figures.
class AnalysisComposer {
 public:
  AnalysisComposer(const Document& document, const JournalFigures* figures, const Analysis* previous,
                   const Cancellation* cancel)
      : d_(document), figures_(figures), previous_(figures ? nullptr : previous), cancel_(cancel) {}

  std::shared_ptr<const Analysis> Compose(const AnalysisRequest& request) {
    auto analysis = std::make_shared<Analysis>();
    Analysis& a = *analysis;
    a.request_ = request;
    // What this composition meets is its own, whatever context the caller
    // has in use (only its separator is taken): a window shows it once, a
    // report per file.
    NumberContext numbers(Numbers().Separator());
    const UseNumbers use(numbers);
    if (request.objects || request.corrected) a.objects_ = Objects();
    if (request.accounts) {
      a.accounts_ = Accounts(request.corrected ? a.objects_ : nullptr);
      a.check_ = Check();
    }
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
  std::shared_ptr<const Analysis::ObjectsPart> Objects() {
    const TableStamp remainders = RemaindersStamp(d_), journal = JournalStamp(d_);
    if (previous_ && previous_->objects_ && previous_->objects_->remainders == remainders &&
        previous_->objects_->journal == journal)
      return previous_->objects_;
    auto part = std::make_shared<Analysis::ObjectsPart>();
    part->remainders = remainders;
    part->journal = journal;
    part->choices = figures_ ? OpenObjectAccounts(d_, *figures_, part->objects, cancel_)
                             : OpenObjectAccounts(d_, part->objects, cancel_);
    ChooseObjectAccount(part->objects, -1);
    return part;
  }

  std::shared_ptr<const Analysis::AccountsPart> Accounts(std::shared_ptr<const Analysis::ObjectsPart> objects) {
    const TableStamp balance = BalanceStamp(d_), journal = JournalStamp(d_);
    if (previous_ && previous_->accounts_ && previous_->accounts_->balance == balance &&
        previous_->accounts_->journal == journal && previous_->accounts_->corrected_by == objects)
      return previous_->accounts_;
    auto part = std::make_shared<Analysis::AccountsPart>();
    part->balance = balance;
    part->journal = journal;
    static const ObjectSet plain;
    const ObjectSet& by = objects ? objects->objects : plain;
    if (figures_)
      OpenAccounts(d_, *figures_, by, part->accounts, cancel_);
    else
      OpenAccounts(d_, by, part->accounts, cancel_);
    part->corrected_by = std::move(objects);
    part->sheet = ComposeAccountSheet(part->accounts);
    return part;
  }

  std::shared_ptr<const Analysis::CheckPart> Check() {
    using namespace balance_col;
    const TableStamp balance = StampOf(d_.balance, {kSum});
    const TableStamp journal = StampOf(d_.journal, {journal_col::kAmount});
    if (previous_ && previous_->check_ && previous_->check_->balance == balance &&
        previous_->check_->journal == journal)
      return previous_->check_;
    auto part = std::make_shared<Analysis::CheckPart>();
    part->balance = balance;
    part->journal = journal;
    part->check = figures_ ? ComposeSheetCheck(d_, *figures_) : ComposeSheetCheck(d_, cancel_);
    return part;
  }

  const Document& d_;
  const JournalFigures* figures_;
  const Analysis* previous_;
  const Cancellation* cancel_;
};

std::shared_ptr<const Analysis> ComposeAnalysis(const Document& document, const AnalysisRequest& request,
                                                const Analysis* previous, const Cancellation* cancel) {
  return AnalysisComposer(document, nullptr, previous, cancel).Compose(request);
}

std::shared_ptr<const Analysis> ComposeAnalysis(const Document& document, const JournalFigures& journal,
                                                const AnalysisRequest& request) {
  return AnalysisComposer(document, &journal, nullptr, nullptr).Compose(request);
}

AnalysisRequest ReportRequest(const Document& document, bool plain) {
  AnalysisRequest request;
  request.accounts = true;
  if (!plain && document.remainders.DataRowCount() > 0) {
    request.objects = true;
    request.corrected = true;
    request.object_choice = 0;
  }
  return request;
}

}  // namespace osv
