// SPDX-License-Identifier: GPL-3.0-or-later
// The sheets as osv-report prints them: an aligned text table, CSV and JSON.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/postings.h"
#include "sheet/sheet.h"

namespace osv {

// The group headings above the column pairs, the sheet, then the check lines
// when `check` is given.
std::string FormatSheetText(const Sheet& sheet, const SheetCheck* check);
// Receives a long text piece by piece, in order.
using TextSink = std::function<void(std::string_view piece)>;

class Analysis;   // sheet/analysis.h
class Diagnosis;  // sheet/diagnosis.h

// The report of one analysed document as JSON, on one line; its schema
// (version 1) is in osv-report(1) and osv-report.schema.json; the findings
// stand in it when the analysis holds a diagnosis. The sheet shown
// is the sheet of accounts, or for an `object_choice` of 0 or more the sheet
// of objects of that account of the choice. A class run names the `file`
// first. Handed over in pieces: a large document's report is never held
// whole. `threads` write the long lists of postings side by side; the text
// is the same.
void WriteReportJson(const Analysis& report, int object_choice, const TextSink& sink, const std::string* file = nullptr,
                     unsigned threads = 1);
std::string FormatReportJson(const Analysis& report, int object_choice = -1);

// The "check" member of the report: the check figures, whether the totals
// of the sheet of accounts meet each, and whether all do.
std::string CheckJson(const Sheet& account_sheet, const SheetCheck& check);

// The findings of a diagnosis as the text report shows them under the check
// lines: one line each, indented, its severity first. Empty for none.
std::string FormatFindingsText(const Diagnosis& diagnosis);
// The "findings" member of the report: each finding's kind, severity, text,
// account, figures and rows.
std::string FindingsJson(const Diagnosis& diagnosis);

// The amount a money cell of a sheet shows, as a JSON number with two
// decimals ("0.00" for an empty cell); null for a text that is no money text.
std::string SheetCellJson(std::string_view cell);

// The JSON names of the three column groups of a sheet, which are also
// those of the three checks of CheckAccountSheet, in order.
inline constexpr const char* kSheetGroupKeys[] = {"opening", "turnovers", "closing"};

struct CheckResult {
  std::string label;
  bool holds;
};
// Compares the "Итог" row of the sheet of accounts with the check figures.
std::vector<CheckResult> CheckAccountSheet(const Sheet& sheet, const SheetCheck& check);

}  // namespace osv
