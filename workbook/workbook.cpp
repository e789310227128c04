#include "workbook/workbook.h"

#include "toolkit/numbers.h"
#include "workbook/chart.h"
#include "workbook/references.h"

namespace osv {

std::vector<std::string> BalanceRowCells(const BalanceRowInput& input) {
  const std::int64_t n = TextToInt(input.account);
  return {std::string(input.credit ? kCreditText : kDebitText), IntToZeroPadded(n, 2), ChartName(n),
          NormalizeSum(input.sum)};
}

std::vector<std::string> RemainderRowCells(const RemainderRowInput& input) {
  return {TextToZeroPadded(input.account, 2), input.object, NormalizeSum(input.debit), NormalizeSum(input.credit)};
}

std::vector<std::string> JournalRowCells(const JournalRowInput& input) {
  // The total (column 3) is the journal's to keep.
  return {NormalizeIntText(input.number),
          input.content,
          NormalizeSum(input.amount),
          std::string(),
          input.debit,
          input.credit};
}

std::vector<std::pair<int, std::string>> AccountObjects(const DocumentTable& remainders, std::string_view account) {
  const std::int64_t a = TextToInt(account);
  std::vector<std::pair<int, std::string>> objects;
  for (int row = 1; row <= remainders.DataRowCount(); ++row)
    if (TextToInt(remainders.Cell(remainders_col::kAccount, row)) == a)
      objects.emplace_back(row, std::string(remainders.Cell(remainders_col::kObject, row)));
  return objects;
}

std::string AccountReference(std::string_view account, int row) {
  std::string reference = TextToZeroPadded(account, 2);
  if (row > 0) reference += ' ' + std::to_string(row);
  return reference;
}

Workbook::Workbook() = default;

namespace {
// Grows with every change of any cell or row: a write of the texts a cell
// already holds changes nothing.
std::uint64_t Stamp(const Document& d) {
  std::uint64_t stamp = 0;
  for (const DocumentTable* t : {&d.balance, &d.remainders, &d.journal}) {
    stamp += t->RowsVersion();
    for (int c = 0; c < t->ColumnCount(); ++c) stamp += t->ColumnVersion(c);
  }
  return stamp;
}
}  // namespace

// Only the outermost change is told: "Открыть..." empties the tables on its way.
Workbook::Change::Change(Workbook& workbook) : w_(workbook), stamp_(Stamp(workbook.document_)) {
  if (w_.change_depth_++ == 0 && w_.hooks_.before_change) w_.hooks_.before_change();
}

Workbook::Change::~Change() {
  if (Stamp(w_.document_) != stamp_) w_.modified_ = true;
  if (--w_.change_depth_ == 0 && w_.hooks_.changed) w_.hooks_.changed();
}

DocumentTable& Workbook::Table(int number) {
  switch (number) {
    case 1:
      return document_.balance;
    case 2:
      return document_.remainders;
    default:
      return document_.journal;
  }
}

void Workbook::WriteRow(DocumentTable& table, int row, const std::vector<std::string>& cells) {
  for (int c = 0; c < table.ColumnCount() && c < static_cast<int>(cells.size()); ++c)
    if (&table != &document_.journal || c != journal_col::kTotal)
      table.SetCell(c, row, cells[static_cast<std::size_t>(c)]);
}

int Workbook::AddBalanceRow(const BalanceRowInput& input) {
  const Change change(*this);
  const int row = document_.balance.AppendRow();
  WriteRow(document_.balance, row, BalanceRowCells(input));
  return row;
}

void Workbook::ChangeBalanceRow(int row, const BalanceRowInput& input) {
  if (!IsDataRow(row, document_.balance)) return;
  const Change change(*this);
  WriteRow(document_.balance, row, BalanceRowCells(input));
}

void Workbook::DeleteBalanceRow(int row) {
  if (!IsDataRow(row, document_.balance)) return;
  const Change change(*this);
  document_.balance.DeleteRow(row);
}

Workbook::RemainderEdit Workbook::Derived(int row) { return {row, DeriveBalanceRows(document_)}; }

Workbook::RemainderEdit Workbook::AddRemainderRow(const RemainderRowInput& input) {
  const Change change(*this);
  const int row = document_.remainders.AppendRow();
  WriteRow(document_.remainders, row, RemainderRowCells(input));
  return Derived(row);
}

Workbook::RemainderEdit Workbook::ChangeRemainderRow(int row, const RemainderRowInput& input) {
  if (!IsDataRow(row, document_.remainders)) return {};
  const Change change(*this);
  WriteRow(document_.remainders, row, RemainderRowCells(input));
  return Derived(row);
}

Workbook::RemainderEdit Workbook::DeleteRemainderRow(int row) {
  if (!IsDataRow(row, document_.remainders)) return {};
  const Change change(*this);
  DeleteRemaindersRow(document_, row);
  return Derived(0);
}

int Workbook::AddJournalRow(const JournalRowInput& input) {
  const Change change(*this);
  journal_totals_.Follow(document_.journal);
  const int row = document_.journal.AppendRow();
  WriteRow(document_.journal, row, JournalRowCells(input));
  journal_totals_.RowWritten(document_.journal, row);
  return row;
}

void Workbook::ChangeJournalRow(int row, const JournalRowInput& input) {
  if (!IsDataRow(row, document_.journal)) return;
  const Change change(*this);
  journal_totals_.Follow(document_.journal);
  WriteRow(document_.journal, row, JournalRowCells(input));
  journal_totals_.RowWritten(document_.journal, row);
}

void Workbook::DeleteJournalRow(int row) {
  if (!IsDataRow(row, document_.journal)) return;
  const Change change(*this);
  journal_totals_.Follow(document_.journal);
  document_.journal.DeleteRow(row);
  journal_totals_.RowDeleted(document_.journal, row);
}

void Workbook::Clear() {
  {
    const Change change(*this);
    document_.Clear();
    ++generation_;
  }
  modified_ = false;
  file_path_.clear();
  file_stamp_.reset();
}

bool Workbook::Open(std::string_view path, const DocumentOpening& opening) {
  // A file refused at its first line leaves the document as it was.
  bool accepted = false, opened = false;
  {
    const Change change(*this);
    DocumentOpening told = opening;
    told.accepted = [&] {
      accepted = true;
      ++generation_;
      if (opening.accepted) opening.accepted();
    };
    FileStamp stamp;
    told.stamp = &stamp;
    opened = OpenDocumentFile(path, document_, told);
    if (opened) {
      // Read here once, so that no edit has to read the whole journal again.
      journal_totals_.Adopt(document_.journal);
      if (opening.stamp) *opening.stamp = stamp;
      // The name as the file was found, in its own letter case.
      const std::string found = ExistingFilePath(path);
      file_path_ = found.empty() ? std::string(path) : found;
      file_stamp_ = stamp;
    }
  }
  if (accepted) modified_ = false;
  return opened;
}

bool Workbook::Save(std::string_view path, const std::function<bool(const std::string& question)>& overwrite,
                    SaveError* error) {
  FileStamp saved;
  DocumentSaving saving;
  saving.expected = file_stamp_ && path == file_path_ ? &*file_stamp_ : nullptr;
  saving.overwrite = overwrite;
  saving.saved = &saved;
  if (!SaveDocumentFile(path, document_, saving, error)) return false;
  file_path_ = std::string(path);
  file_stamp_ = saved;
  modified_ = false;
  return true;
}

}  // namespace osv
