// Journal references to objects of table 2 ("60 3": account 60, the object in
// row 3) are row numbers. When a row of table 2 goes, the references must
// follow their objects, or postings would silently move to another object.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "workbook/tables.h"

namespace osv {

// The reference after row `deleted` left table 2: later rows follow up by
// one; a reference to the deleted row goes to `replacement` (a row number in
// the shortened table), or keeps only its account when that is 0.
std::string RepointedReference(std::string_view reference, int deleted, int replacement);

// The first row of the table whose account and object name are these; 0 when
// there is none.
int RowOfObject(const DocumentTable& remainders, std::int64_t account, std::string_view name);

// Deletes row `deleted` of the document's table 2 and re-points the debit
// and credit references of the journal. Only the references to that row and
// later ones change, and a view hears one notice per column for them.
void DeleteRemaindersRow(Document& document, int deleted);

}  // namespace osv
