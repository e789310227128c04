#include "workbook/references.h"

#include "toolkit/numbers.h"

namespace osv {

std::string RepointedReference(std::string_view reference, int deleted, int replacement) {
  const std::size_t blank = reference.find(' ');
  if (blank == std::string_view::npos) return std::string(reference);
  // The row is read as the account readers read it: the second blank-separated field.
  const std::size_t row_end = reference.find(' ', blank + 1);
  const std::string_view row_text = reference.substr(blank + 1, row_end == std::string_view::npos
                                                                    ? std::string_view::npos
                                                                    : row_end - blank - 1);
  const std::int64_t row = TextToInt(row_text);
  if (row < deleted || row < 1) return std::string(reference);
  const std::string_view account = reference.substr(0, blank);
  const std::string_view rest = row_end == std::string_view::npos ? std::string_view() : reference.substr(row_end);
  if (row > deleted) return std::string(account) + ' ' + std::to_string(row - 1) + std::string(rest);
  if (replacement > 0) return std::string(account) + ' ' + std::to_string(replacement) + std::string(rest);
  return std::string(account);
}

int RowOfObject(const DocumentTable& remainders, std::int64_t account, std::string_view name) {
  for (int r = 1; r <= remainders.DataRowCount(); ++r)
    if (remainders.Cell(remainders_col::kObject, r) == name &&
        TextToInt(remainders.Cell(remainders_col::kAccount, r)) == account)
      return r;
  return 0;
}

void DeleteRemaindersRow(Document& document, int deleted) {
  DocumentTable& remainders = document.remainders;
  if (deleted < 1 || deleted > remainders.DataRowCount()) return;
  const std::int64_t account = TextToInt(remainders.Cell(remainders_col::kAccount, deleted));
  const std::string name = remainders.Cell(remainders_col::kObject, deleted);
  remainders.DeleteRow(deleted);
  const int replacement = RowOfObject(remainders, account, name);
  for (const int c : {journal_col::kDebit, journal_col::kCredit})
    document.journal.RewriteColumn(c, [&](std::string& cell) {
      // Most references name no object; those skip the rebuild.
      if (cell.find(' ') == std::string::npos) return false;
      std::string repointed = RepointedReference(cell, deleted, replacement);
      if (repointed == cell) return false;
      cell = std::move(repointed);
      return true;
    });
}

}  // namespace osv
