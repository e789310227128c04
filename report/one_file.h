// SPDX-License-Identifier: GPL-3.0-or-later
// osv-report on one document: its sheet in the format asked for, and its
// checks.
#pragma once

#include <functional>
#include <string>

#include "report/options.h"
#include "report/output.h"
#include "sheet/class_run.h"
#include "sheet/report.h"
#include "toolkit/print/print_layout.h"

namespace osv::report {

// What a report of one document builds. It lives in main's frame, which the
// process leaves without unwinding: taking a large document apart cell by
// cell cost as much as a step of the report itself.
struct OneFileReport {
  ReportDocument document;
  ComposedReport composed;
  int object_choice = -1;  // --objects: the account's index among the choices
  Sheet object_sheet;      // and its sheet of objects
};

// The printed sheet as PDF bytes; false when it could not be made.
using PdfMaker =
    std::function<bool(const Sheet& sheet, const SheetCheck* check, const PrintHeading& heading, std::string& pdf)>;

// Runs the report of options.files[0] and returns the exit status. The
// results go to `out`, the messages (each naming the file) to `err`.
int RunOneFile(const Options& options, const PdfMaker& pdf, Output& out, const TextSink& err, OneFileReport& kept);

}  // namespace osv::report
