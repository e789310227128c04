// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/workbook.h"

#include <algorithm>

#include "toolkit/numbers/numbers.h"
#include "workbook/chart.h"
#include "workbook/references.h"

namespace osv {

// Carries out edits of the balance, remainders and journal tables so that they can be undone and
// redone, and opens and saves the document. The Add, Change and Delete methods build a TableEdit
// for Apply, which runs it through Make while a Log records the steps; a RecordedEdit with that
// log enters the history if there were any. Undo plays the log backwards, while Redo makes the
// edit again from its input. A Change object around these tells the hooks once, before the
// outermost change and after it.
std::vector<std::string> BalanceRowCells(const BalanceRowInput& input) {
  const std::int64_t n = TextToInt(input.account);
  // The padded account and its name both come from the one parsed number, so the two cells agree.
  return {std::string(input.credit ? kCreditText : kDebitText), IntToZeroPadded(n, 2), ChartName(n),
          NormalizeSum(input.sum)};
}

std::vector<std::string> RemainderRowCells(const RemainderRowInput& input) {
  return {TextToZeroPadded(input.account, 2), input.object, NormalizeSum(input.debit), NormalizeSum(input.credit)};
}

// The empty string holds the total's place, so that a cell's position stays its column number;
// WriteRow passes over it.
std::vector<std::string> JournalRowCells(const JournalRowInput& input) {
  // The total (column 3) is the journal's to keep.
  return {NormalizeIntText(input.number),
          input.content,
          NormalizeSum(input.amount),
          std::string(),
          input.debit,
          input.credit};
}

// Accounts are compared as numbers, so "5" finds a row that holds "05". Each object comes with its
// table row, and equal objects in different rows are all kept.
std::vector<std::pair<int, std::string>> AccountObjects(const DocumentTable& remainders, std::string_view account) {
  const std::int64_t a = TextToInt(account);
  std::vector<std::pair<int, std::string>> objects;
  for (int row = 1; row <= remainders.DataRowCount(); ++row)
    if (TextToInt(remainders.Cell(remainders_col::kAccount, row)) == a)
      objects.emplace_back(row, std::string(remainders.Cell(remainders_col::kObject, row)));
  return objects;
}

// Account "5" with row 3 gives "05 3"; a row of 0 or less gives the account alone, "05".
std::string AccountReference(std::string_view account, int row) {
  std::string reference = TextToZeroPadded(account, 2);
  if (row > 0) reference += ' ' + std::to_string(row);
  return reference;
}

namespace {

const char* RowsName(Table table) {
  switch (table) {
    case Table::kBalance:
      return "строки баланса";
    case Table::kRemainders:
      return "строки остатков";
    case Table::kJournal:
      return "строки журнала";
  }
  NoSuchTable();
}

}  // namespace

std::string EditName(const TableEdit& edit, int references) {
  // Indexed by edit.kind, so the words must stand in the order of that enum's values.
  static const char* const kinds[] = {"добавление", "изменение", "удаление"};
  std::string name = std::string(kinds[edit.kind]) + ' ' + RowsName(edit.table);
  if (references > 0) name += " (на нее ссылались операции журнала: " + std::to_string(references) + ")";
  return name;
}

// What one edit did to the tables, step by step, with every text it
// replaced: played backwards, it puts the tables back byte for byte.
class Workbook::Log {
 public:
  // One struct serves all kinds, with the fields a kind doesn't use left empty. The recorder fills
  // it by position, so a field added or moved here means changing each push_back below.
  struct Step {
    enum Kind { kCells, kAppended, kDeleted, kInserted, kRepointed };
    Kind kind;
    Table table;
    int row = 0;                                  // kDeleted, kInserted; the first row of kAppended
    int column = 0;                               // kCells
    int count = 0;                                // kAppended
    std::vector<std::pair<int, CellText>> cells;  // kCells: each row's text before
    std::vector<CellText> row_cells;              // kDeleted
    Repointing repointing;                        // kRepointed: the journal's references
  };

  // Hears one table.
  class Recorder final : public TableRecorder {
   public:
    Recorder(Log& log, Table table) : log_(log), table_(table) {}
    // Passed on as a list of one row, so that undoing knows a single kind of cell step.
    void CellReplaced(int column, int row, CellText before) override {
      std::vector<std::pair<int, CellText>> cells;
      cells.emplace_back(row, std::move(before));
      CellsReplaced(column, std::move(cells));
    }
    void CellsReplaced(int column, std::vector<std::pair<int, CellText>> before) override {
      log_.steps.push_back({Step::kCells, table_, 0, column, 0, std::move(before), {}, {}});
    }
    void RowsAppended(int first, int count) override {
      log_.steps.push_back({Step::kAppended, table_, first, 0, count, {}, {}, {}});
    }
    void RowDeleted(int row, std::vector<CellText> cells) override {
      log_.steps.push_back({Step::kDeleted, table_, row, 0, 0, {}, std::move(cells), {}});
    }
    void RowInserted(int row) override { log_.steps.push_back({Step::kInserted, table_, row, 0, 0, {}, {}, {}}); }

   private:
    Log& log_;
    Table table_;
  };

  // Listens to the three tables while it lives.
  class Recording {
   public:
    // The recorders are picked by TableIndex, so their initializers must stand in that order.
    Recording(Log& log, Workbook& w)
        : w_(w), recorders_{{log, Table::kBalance}, {log, Table::kRemainders}, {log, Table::kJournal}} {
      for (const Table t : kTables) w_.document_.TableOf(t).SetRecorder(&recorders_[TableIndex(t)]);
    }
    ~Recording() {
      // Sets null rather than the recorder that was there before, so one Recording must not be
      // opened inside another on the same workbook.
      for (const Table t : kTables) w_.document_.TableOf(t).SetRecorder(nullptr);
    }
    // The tables hold pointers into recorders_, which a copy would not take over.
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

   private:
    Workbook& w_;
    Recorder recorders_[3];
  };

  // Puts the tables back as they were before the steps.
  void Undo(Workbook& w) {
    // Last step first, as a step's row numbers hold for the tables as they stood when it was
    // recorded.
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
      DocumentTable& table = w.document_.TableOf(step->table);
      switch (step->kind) {
        case Step::kCells:
          table.RestoreCells(step->column, std::move(step->cells));
          break;
        case Step::kAppended:
          // From the last row up, so that the rows still to go keep their numbers: first row 5 and
          // count 3 delete 7, 6, 5.
          for (int r = step->row + step->count - 1; r >= step->row; --r) table.DeleteRow(r);
          break;
        case Step::kDeleted:
          table.InsertRow(step->row, std::move(step->row_cells));
          break;
        case Step::kInserted:
          table.DeleteRow(step->row);
          break;
        case Step::kRepointed:
          UndoRepointing(w.document_, step->repointing);
          break;
      }
    }
    // The texts were moved out into the tables, so the steps can't be played twice; Redo records
    // them anew into the empty log.
    steps.clear();
  }

  std::vector<Step> steps;
};

// An edit as the history keeps it, with every text it replaced; taking it
// back and making it again also say where the edit is seen.
class Workbook::RecordedEdit final : public EditCommand {
 public:
  // Only keeps a copy of the edit; the tables change in MakeFirstTime.
  RecordedEdit(Workbook& workbook, const TableEdit& edit) : w_(workbook), edit_(edit) {}

  void Undo() override {
    log_.Undo(w_);
    DocumentTable& table = w_.document_.TableOf(edit_.table);
    // The totals were put back with the cells; the journal's memory of its
    // entry numbers follows the row that came back or went.
    if (edit_.table == Table::kJournal) {
      if (edit_.kind == TableEdit::kAdd)
        w_.journal_totals_.RowDeleted(table, table.DataRowCount() + 1);
      else if (edit_.kind == TableEdit::kChange)
        w_.journal_totals_.RowWritten(table, edit_.row);
      else
        w_.journal_totals_.RowInserted(table, edit_.row);
    }
    // The row of an undone add is gone, so the last remaining one is shown, or 0 when the table is
    // empty.
    shown_ = {edit_.table, edit_.kind == TableEdit::kAdd ? table.DataRowCount() : edit_.row};
  }
  // Make runs on the same input, which gives the same edit because the history brings the tables
  // back to the state before it first.
  void Redo() override { shown_ = {edit_.table, MakeAgain()}; }
  std::string Text() const override { return EditName(edit_, references_); }

  // Makes the edit for the first time; false when it changed no cell.
  bool MakeFirstTime(Result& result) {
    // The account must be read before Make, which deletes the row it stands in; afterwards it
    // serves to count the journal rows that named the object.
    const bool deleting_object = edit_.table == Table::kRemainders && edit_.kind == TableEdit::kDelete;
    const std::int64_t object_account =
        deleting_object ? TextToInt(w_.document_.remainders.Cell(remainders_col::kAccount, edit_.row)) : 0;
    result = w_.Make(edit_, log_);
    if (deleting_object)
      for (const Log::Step& step : log_.steps)
        if (step.kind == Log::Step::kRepointed) references_ = RowsThatNamedObject(step.repointing, object_account);
    return !log_.steps.empty();
  }
  // Where the last Undo or Redo is seen.
  const Place& Shown() const { return shown_; }

 private:
  int MakeAgain() {
    const Result result = w_.Make(edit_, log_);
    // After a delete the next row has moved into its place; deleting row 10 of 10 shows row 9, and
    // the only row shows 0.
    return edit_.kind == TableEdit::kDelete ? std::min(edit_.row, w_.TableOf(edit_.table).DataRowCount()) : result.row;
  }

  Workbook& w_;
  const TableEdit edit_;
  Log log_;
  int references_ = 0;  // the journal rows a deleted row of table 2 was named by
  Place shown_;
};

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

// Only the outermost change is told: "Открыть..." empties the tables on its way.
Workbook::Change::Change(Workbook& workbook) : w_(workbook) {
  if (w_.change_depth_++ == 0 && w_.hooks_.before_change) w_.hooks_.before_change();
}

Workbook::Change::~Change() {
  // The depth drops before the hook is called, so a change begun inside the hook counts as
  // outermost and is told too.
  if (--w_.change_depth_ == 0 && w_.hooks_.changed) w_.hooks_.changed();
}

// Cells beyond the table's columns are ignored, and columns beyond the given cells keep their
// text. The journal is known by its address, and its total is left to journal_totals_.
void Workbook::WriteRow(DocumentTable& table, int row, const std::vector<std::string>& cells) {
  for (int c = 0; c < table.ColumnCount() && c < static_cast<int>(cells.size()); ++c)
    if (&table != &document_.journal || c != journal_col::kTotal)
      table.SetCell(c, row, cells[static_cast<std::size_t>(c)]);
}

Workbook::Result Workbook::MakeBalance(const TableEdit& edit) {
  DocumentTable& t = document_.balance;
  switch (edit.kind) {
    case TableEdit::kAdd: {
      const int row = t.AppendRow();
      WriteRow(t, row, BalanceRowCells(edit.balance));
      return {row, {}};
    }
    case TableEdit::kChange:
      WriteRow(t, edit.row, BalanceRowCells(edit.balance));
      return {edit.row, {}};
    case TableEdit::kDelete:
      t.DeleteRow(edit.row);
      return {};
  }
  return {};
}

Workbook::Result Workbook::MakeRemainder(const TableEdit& edit, Log* log) {
  DocumentTable& t = document_.remainders;
  int row = edit.row;
  switch (edit.kind) {
    case TableEdit::kAdd:
      row = t.AppendRow();
      WriteRow(t, row, RemainderRowCells(edit.remainder));
      break;
    case TableEdit::kChange:
      WriteRow(t, row, RemainderRowCells(edit.remainder));
      break;
    case TableEdit::kDelete: {
      // The journal's references are kept as what undoing them needs, not
      // as every one of a million cells they changed.
      TableRecorder* const journal = document_.journal.Recorder();
      // Off only for the deletion. It must be back on before DeriveBalanceRows, or what that might
      // change in the journal would go unrecorded.
      document_.journal.SetRecorder(nullptr);
      Log::Step step{Log::Step::kRepointed, Table::kJournal, row, 0, 0, {}, {}, {}};
      DeleteRemaindersRow(document_, row, &step.repointing);
      document_.journal.SetRecorder(journal);
      // Pushed after whatever the deletion itself logged, so Undo puts the journal's references
      // back before it undoes the rest.
      if (log) log->steps.push_back(std::move(step));
      // No row is left to point to.
      row = 0;
      break;
    }
  }
  // Runs after each kind of edit and still under the recording, so what it changes in the tables
  // lands in the same log and one Undo takes it all back.
  return {row, DeriveBalanceRows(document_)};
}

Workbook::Result Workbook::MakeJournal(const TableEdit& edit) {
  DocumentTable& t = document_.journal;
  // Comes before the table is touched; the RowWritten and RowDeleted calls below come after, once
  // the table holds the new rows.
  journal_totals_.Follow(t);
  switch (edit.kind) {
    case TableEdit::kAdd: {
      const int row = t.AppendRow();
      WriteRow(t, row, JournalRowCells(edit.journal));
      // Still under the recording, so the totals it writes are logged with the row's own cells.
      journal_totals_.RowWritten(t, row);
      return {row, {}};
    }
    case TableEdit::kChange:
      WriteRow(t, edit.row, JournalRowCells(edit.journal));
      journal_totals_.RowWritten(t, edit.row);
      return {edit.row, {}};
    case TableEdit::kDelete:
      t.DeleteRow(edit.row);
      journal_totals_.RowDeleted(t, edit.row);
      return {};
  }
  return {};
}

Workbook::Result Workbook::Make(const TableEdit& edit, Log& log) {
  // Must stand before the edit, as a change made without it could not be undone. It lives until
  // the result has been built, then detaches from the tables.
  const Log::Recording recording(log, *this);
  switch (edit.table) {
    case Table::kBalance:
      return MakeBalance(edit);
    case Table::kRemainders:
      return MakeRemainder(edit, &log);
    case Table::kJournal:
      return MakeJournal(edit);
  }
  NoSuchTable();
}

Workbook::Result Workbook::Apply(const TableEdit& edit) {
  // A change or delete of a row the table doesn't have ends here, before a hook is called or
  // anything enters the history. An add has no row yet, so its row isn't checked.
  if (edit.kind != TableEdit::kAdd && !IsDataRow(edit.row, TableOf(edit.table))) return {};
  // Declared first and so destroyed last: the changed hook runs when the edit is already in the
  // history.
  const Change change(*this);
  auto recorded = std::make_unique<RecordedEdit>(*this, edit);
  Result result;
  if (recorded->MakeFirstTime(result)) history_.Push(std::move(recorded));
  return result;
}

// Every command of the history is one of the workbook's own edits.
std::optional<Workbook::Place> Workbook::Undo() {
  if (!history_.CanUndo()) return {};
  const Change change(*this);
  history_.Undo();
  // Index counts the commands in force: undoing the third of three makes it 2, which is that
  // command's position from 0. Redo raises it to 3, so there the command is at Index - 1.
  return static_cast<const RecordedEdit&>(history_.Command(history_.Index())).Shown();
}

std::optional<Workbook::Place> Workbook::Redo() {
  if (!history_.CanRedo()) return {};
  const Change change(*this);
  history_.Redo();
  return static_cast<const RecordedEdit&>(history_.Command(history_.Index() - 1)).Shown();
}

int Workbook::AddBalanceRow(const BalanceRowInput& input) {
  // The row is 0 because an add takes its number from AppendRow; the inputs of the other two
  // tables stay empty.
  return Apply({TableEdit::kAdd, Table::kBalance, 0, input, {}, {}}).row;
}
void Workbook::ChangeBalanceRow(int row, const BalanceRowInput& input) {
  Apply({TableEdit::kChange, Table::kBalance, row, input, {}, {}});
}
void Workbook::DeleteBalanceRow(int row) { Apply({TableEdit::kDelete, Table::kBalance, row, {}, {}, {}}); }
Workbook::Result Workbook::AddRemainderRow(const RemainderRowInput& input) {
  return Apply({TableEdit::kAdd, Table::kRemainders, 0, {}, input, {}});
}
Workbook::Result Workbook::ChangeRemainderRow(int row, const RemainderRowInput& input) {
  return Apply({TableEdit::kChange, Table::kRemainders, row, {}, input, {}});
}
Workbook::Result Workbook::DeleteRemainderRow(int row) {
  return Apply({TableEdit::kDelete, Table::kRemainders, row, {}, {}, {}});
}
int Workbook::AddJournalRow(const JournalRowInput& input) {
  return Apply({TableEdit::kAdd, Table::kJournal, 0, {}, {}, input}).row;
}
void Workbook::ChangeJournalRow(int row, const JournalRowInput& input) {
  Apply({TableEdit::kChange, Table::kJournal, row, {}, {}, input});
}
void Workbook::DeleteJournalRow(int row) { Apply({TableEdit::kDelete, Table::kJournal, row, {}, {}, {}}); }

void Workbook::Clear() {
  const Change change(*this);
  document_.Clear();
  ++generation_;
  // The recorded edits name rows and texts of the tables just emptied, so they could not be played
  // back.
  history_.Clear();
  file_path_.clear();
  // Without a path and stamp, the next Save has no earlier file state to expect.
  file_stamp_.reset();
}

bool Workbook::Open(std::string_view path, const DocumentOpening& opening) {
  const Change change(*this);
  DocumentOpening told = opening;
  // Wraps the caller's callback, which therefore finds the history already empty. If opening ends
  // without this being called, the history and generation stay as they were.
  told.accepted = [&] {
    ++generation_;
    history_.Clear();
    if (opening.accepted) opening.accepted();
  };
  FileStamp stamp;
  // Replaces the caller's stamp in the copy; the caller gets its value below, only when the file
  // was opened.
  told.stamp = &stamp;
  const bool opened = OpenDocumentFile(path, document_, told);
  if (opened) {
    // Read here once, so that no edit has to read the whole journal again.
    journal_totals_.ReadRows(document_.journal);
    if (opening.stamp) *opening.stamp = stamp;
    // The name as the file was found, in its own letter case.
    const std::string found = ExistingFilePath(path);
    // Falls back on the path as given when the lookup finds no name.
    file_path_ = found.empty() ? std::string(path) : found;
    file_stamp_ = stamp;
  }
  return opened;
}

bool Workbook::Save(std::string_view path, const std::function<bool(const std::string& question)>& overwrite,
                    SaveError* error) {
  FileStamp saved;
  DocumentSaving saving;
  // The stamp is expected only when saving to the very path held, compared letter by letter; for
  // another path it is null.
  saving.expected = file_stamp_ && path == file_path_ ? &*file_stamp_ : nullptr;
  saving.overwrite = overwrite;
  saving.saved = &saved;
  // A failed save leaves the path, stamp and saved mark as they were.
  if (!SaveDocumentFile(path, document_, saving, error)) return false;
  file_path_ = std::string(path);
  // The next save to this path then expects the file as this one left it.
  file_stamp_ = saved;
  MarkSaved();
  return true;
}

}  // namespace osv
