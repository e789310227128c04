// SPDX-License-Identifier: GPL-3.0-or-later
// osv-report over a whole class: many documents in one run, each checked on
// its own or set against the answer key, one result per file in the order
// given, read side by side on several threads.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "accounts/postings.h"
#include "sheet/analysis.h"
#include "sheet/class_keys.h"
#include "sheet/compare.h"
#include "sheet/report.h"
#include "sheet/sheet.h"
#include "toolkit/files/files.h"
#include "workbook/document.h"
#include "workbook/journal_figures.h"
#include "workbook/tables.h"

namespace osv {

inline constexpr int kClassAllHold = 0;
inline constexpr int kClassCheckFailed = 1;  // a check fails or a sheet differs from the key
inline constexpr int kClassNoObjects = 2;    // a document lacks the account of --objects
inline constexpr int kClassUnreadable = 3;   // a file missing or foreign; wins over the others

// Told on the error stream after a report met a sum it could not write (its
// cell is empty in text and CSV, null in JSON).
inline constexpr const char* kUnwritableSumNotice =
    "сумма слишком велика, чтобы ее показать; ее ячейка оставлена пустой";

struct ClassRunOptions {
  std::vector<std::string> files;
  std::optional<std::string> answer;  // the answer key's path, or a folder of keys
  std::string format = "text";        // text, csv, json, or xlsx (nothing written but the summary)
  bool check = false;
  bool plain = false;
  std::optional<std::string> objects_account;
  unsigned threads = 1;
  bool progress = false;  // a running count on the error stream
  // Standard output shares the count's terminal: each result first clears the
  // count, so no result line starts after it.
  bool output_beside_progress = false;
  bool progress_escapes = true;  // the terminal clears a line by an escape sequence
  // Receives each file's outcome against its key, in the order given, for a
  // caller that keeps the whole class; `keys` outlive the run.
  std::function<void(ClassFileOutcome&& outcome)> outcome;
  std::vector<AnswerKey>* keys = nullptr;  // filled with the keys read, when given
};

// What osv-report composes of one opened document: the analysis of
// ReportRequest, composed as the windows compose theirs. Its conversion
// messages reach the error display installed, in the order the cells are read.
// With `diagnosis`, the findings too (--check).
using ComposedReport = std::shared_ptr<const Analysis>;
ComposedReport ComposeReport(const Document& document, bool plain, bool diagnosis = false);

// What a report reads of a document: its tables but for the journal's
// operation texts and totals, which no report shows, and the journal itself
// as figures instead of cells.
struct ReportDocument {
  Document document;
  JournalFigures journal;
};
// `threads` read a large journal in slices side by side.
bool OpenReportDocument(const std::string& path, ReportDocument& into, ReadError* error, unsigned threads = 1);
// A document read whole, with every cell, as a key is: from "-" (standard
// input) or a pipe too.
bool OpenWholeDocument(const std::string& path, Document& into, ReadError* error);
ComposedReport ComposeReport(const ReportDocument& document, bool plain, bool diagnosis = false);

// Where --objects names the account: its index among the choices, "6"
// finding the account written "06"; -1 when table 2 has no such account.
int ObjectAccountIndex(const std::vector<std::string>& choices, const std::string& account);

// The sheet of accounts and the sheet of objects of every account of table 2.
ComposedSheets ComposeSheetsToCompare(const Analysis& report);

// The message for a document without objects of the account of --objects.
std::string NoObjectsText(const std::string& account);

// Runs over every file of `options` and returns the exit status. Standard
// output receives the results, the error stream the messages and the count.
int RunClass(const ClassRunOptions& options, const TextSink& out, const TextSink& err);

}  // namespace osv
