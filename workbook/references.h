// SPDX-License-Identifier: GPL-3.0-or-later
// Journal references to objects of table 2 ("60 3": account 60, the object in
// row 3) are row numbers. When a row of table 2 goes, the references must
// follow their objects, or postings would silently move to another object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "workbook/tables.h"

namespace osv {

// The reference after row `deleted` left table 2: later rows follow up by
// one; a reference to the deleted row goes to `replacement` (a row number in
// the shortened table), or keeps only its account when that is 0.
std::string RepointedReference(std::string_view reference, int deleted, int replacement);

// The first row of the table whose account and object name are these; 0 when
// there is none.
int RowOfObject(const DocumentTable& remainders, std::int64_t account, std::string_view name);

// Whether the reference names the object in row `row` of table 2 of the
// account: the account, a blank and the row, read as readers read them.
bool NamesObject(std::string_view reference, std::int64_t account, int row);

// The journal rows whose debit or credit reference names the object of row
// `row` of table 2. Deleting the row re-points them, which the user is told
// of first.
int JournalRowsNamingObject(const Document& document, int row);

// What re-pointing changed beyond counting later rows down by one: the
// cells that named the deleted row, and those of other forms than an
// account, a blank and a row of plain digits, each with its text before.
// Enough to undo it byte for byte without keeping every reference changed.
struct Repointing {
  int deleted = 0;
  struct Cell {
    int row;
    int column;
    CellText before;
  };
  std::vector<Cell> kept;
};

// Deletes row `deleted` of the document's table 2 and re-points the debit
// and credit references of the journal. Only the references to that row and
// later ones change, and a view hears one notice per column for them. When
// `repointing` is given, it receives what undoing the re-pointing needs.
void DeleteRemaindersRow(Document& document, int deleted, Repointing* repointing = nullptr);

// The journal rows that named the deleted row's object, of account
// `account`, as the re-pointing kept them: the same count as
// JournalRowsNamingObject gave before, without a pass over the journal.
int RowsThatNamedObject(const Repointing& repointing, std::int64_t account);

// Puts the journal's references back as they were before the deletion that
// `repointing` tells of (the row itself is the caller's to put back).
void UndoRepointing(Document& document, Repointing& repointing);

}  // namespace osv
