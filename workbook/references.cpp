// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/references.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <optional>

#include "toolkit/numbers/numbers.h"

namespace osv {

std::string RepointedReference(std::string_view reference, int deleted, int replacement) {
  const std::size_t blank = reference.find(' ');
  if (blank == std::string_view::npos) return std::string(reference);
  // The row is read as the account readers read it: the second blank-separated field.
  const std::size_t row_end = reference.find(' ', blank + 1);
  const std::string_view row_text =
      reference.substr(blank + 1, row_end == std::string_view::npos ? std::string_view::npos : row_end - blank - 1);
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

bool NamesObject(std::string_view reference, std::int64_t account, int row) {
  if (reference.size() < 3) return false;  // an account alone, as most references are
  const std::size_t blank = reference.find(' ');
  if (blank == std::string_view::npos) return false;
  const std::size_t row_end = reference.find(' ', blank + 1);
  const std::string_view row_text =
      reference.substr(blank + 1, row_end == std::string_view::npos ? std::string_view::npos : row_end - blank - 1);
  // Plain digits, the form the program writes, are read without TextToInt's detours.
  const auto value = [](std::string_view text) -> std::int64_t {
    std::int32_t plain = 0;
    return PlainDigitsValue(text, plain) ? plain : TextToInt(text);
  };
  return value(row_text) == row && value(reference.substr(0, blank)) == account;
}

int JournalRowsNamingObject(const Document& document, int row) {
  const DocumentTable& remainders = document.remainders;
  if (row < 1 || row > remainders.DataRowCount()) return 0;
  const std::int64_t account = TextToInt(remainders.Cell(remainders_col::kAccount, row));
  const DocumentTable& journal = document.journal;
  return journal.CountRows([&](int r) {
    return NamesObject(journal.Cell(journal_col::kDebit, r), account, row) ||
           NamesObject(journal.Cell(journal_col::kCredit, r), account, row);
  });
}

int RowsThatNamedObject(const Repointing& repointing, std::int64_t account) {
  std::vector<int> rows;
  for (const Repointing::Cell& cell : repointing.kept)
    if (NamesObject(cell.before, account, repointing.deleted)) rows.push_back(cell.row);
  std::sort(rows.begin(), rows.end());
  return static_cast<int>(std::unique(rows.begin(), rows.end()) - rows.begin());
}

namespace {

// RepointedReference in place for the form the program writes, an account,
// one blank and a row number of plain digits ("60 12"): the number is
// counted down or replaced without building a text. Answers whether the
// cell changed, or nothing (the cell untouched) for any other form, which
// the caller re-points the plain way.
std::optional<bool> RepointPlainReference(CellText& cell, int deleted, int replacement) {
  const std::string_view text = cell;
  const std::size_t n = text.size();
  if (n <= 2 && (n == 0 || text[0] != ' ')) return false;  // an account alone, as most references are
  std::size_t blank = 0;
  while (blank < n && text[blank] != ' ') ++blank;
  if (blank == n) return false;  // no object: nothing to re-point
  std::int32_t row = 0;
  if (!PlainDigitsValue(text.substr(blank + 1), row) || text[blank + 1] == '0') return std::nullopt;
  if (row < deleted) return false;
  if (row == deleted) {
    std::string repointed(text.substr(0, blank));
    if (replacement > 0) repointed += ' ' + std::to_string(replacement);
    cell = std::string_view(repointed);
    return true;
  }
  char* const bytes = cell.mutable_data();
  std::size_t i = n - 1;
  while (bytes[i] == '0') bytes[i--] = '9';
  --bytes[i];
  if (i == blank + 1 && bytes[i] == '0') {  // "10" becomes "9", not "09"
    std::memmove(bytes + i, bytes + i + 1, n - i - 1);
    cell.truncate(n - 1);
  }
  return true;
}

// Whether the cell is a plain reference ("60 12") to row `row`.
bool IsPlainReferenceTo(const CellText& cell, int row) {
  const std::string_view text = cell;
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank + 1 >= text.size() || text[blank + 1] == '0') return false;
  std::int32_t value = 0;
  return PlainDigitsValue(text.substr(blank + 1), value) && value == row;
}

// A plain reference to row `from` or a later one names the next row: what
// re-pointing counted down, counted up again.
bool CountUpPlainReference(CellText& cell, int from) {
  const std::string_view text = cell;
  const std::size_t n = text.size();
  if (n <= 2 && (n == 0 || text[0] != ' ')) return false;
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos || blank + 1 >= n || text[blank + 1] == '0') return false;
  std::int32_t row = 0;
  if (!PlainDigitsValue(text.substr(blank + 1), row) || row < from) return false;
  char* const bytes = cell.mutable_data();
  std::size_t i = n - 1;
  while (i > blank && bytes[i] == '9') bytes[i--] = '0';
  if (i > blank) {
    ++bytes[i];
  } else {  // all nines: one digit more
    std::string grown(text.substr(0, blank + 1));
    grown += '1';
    grown.append(n - blank - 1, '0');
    cell = std::string_view(grown);
  }
  return true;
}

}  // namespace

void DeleteRemaindersRow(Document& document, int deleted, Repointing* repointing) {
  DocumentTable& remainders = document.remainders;
  if (deleted < 1 || deleted > remainders.DataRowCount()) return;
  const std::int64_t account = TextToInt(remainders.Cell(remainders_col::kAccount, deleted));
  const std::string name(remainders.Cell(remainders_col::kObject, deleted));
  remainders.DeleteRow(deleted);
  const int replacement = RowOfObject(remainders, account, name);
  if (repointing) repointing->deleted = deleted;
  std::mutex kept;  // the slices run on threads of their own
  auto keep = [&](const CellText& cell, int row, int column) {
    if (!repointing) return;
    const std::lock_guard lock(kept);
    repointing->kept.push_back({row, column, cell});
  };
  // Both columns in one pass: a row's two references lie side by side.
  document.journal.RewriteColumns(
      {journal_col::kDebit, journal_col::kCredit}, [&](CellText& cell, int row, int column) {
        // The one plain reference counting down cannot tell back is one that named the deleted row.
        if (repointing && IsPlainReferenceTo(cell, deleted)) keep(cell, row, column);
        if (const std::optional<bool> plain = RepointPlainReference(cell, deleted, replacement)) return *plain;
        std::string repointed = RepointedReference(cell, deleted, replacement);
        if (repointed == cell) return false;
        keep(cell, row, column);
        cell = std::string_view(repointed);
        return true;
      });
}

void UndoRepointing(Document& document, Repointing& repointing) {
  const int deleted = repointing.deleted;
  // Every plain reference to the deleted row or a later one counts up again;
  // the cells kept then get their own texts back over whatever that made of them.
  document.journal.RewriteColumns({journal_col::kDebit, journal_col::kCredit},
                                  [deleted](CellText& cell) { return CountUpPlainReference(cell, deleted); });
  std::vector<std::pair<int, CellText>> by_column[2];
  std::sort(repointing.kept.begin(), repointing.kept.end(),
            [](const Repointing::Cell& a, const Repointing::Cell& b) { return a.row < b.row; });
  for (Repointing::Cell& c : repointing.kept)
    by_column[c.column == journal_col::kDebit ? 0 : 1].emplace_back(c.row, std::move(c.before));
  document.journal.RestoreCells(journal_col::kDebit, std::move(by_column[0]));
  document.journal.RestoreCells(journal_col::kCredit, std::move(by_column[1]));
  repointing.kept.clear();
}

}  // namespace osv
