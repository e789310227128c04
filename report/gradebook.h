// SPDX-License-Identifier: GPL-3.0-or-later
// Workbooks that spreadsheets open (.xlsx, written by libxlsxwriter): the
// class's gradebook against the answer key, and a document's sheets.
#pragma once

#include <string>
#include <vector>

#include "sheet/analysis.h"
#include "sheet/class_keys.h"

namespace osv::report {

// The gradebook: a first sheet with one row per file (its score, the
// verdict of its check and of the key, how many rows are not right), a
// sheet per file with the key's operations beside the file's and the cells
// that differ marked, then a sheet of each key used. The bytes of the file
// go to `bytes`; false with `problem` set when it could not be made.
bool MakeGradebook(const std::vector<ClassFileOutcome>& files, const std::vector<AnswerKey>& keys, std::string& bytes,
                   std::string& problem);

// A document's sheets: the sheet of accounts with its check, and the sheet
// of objects of each account of table 2 (or of the one chosen, alone), the
// amounts as numbers.
bool MakeSheetsWorkbook(const Analysis& report, int object_choice, std::string& bytes, std::string& problem);

}  // namespace osv::report
