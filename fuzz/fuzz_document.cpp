// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes through everything a document file meets, on the road both
// programs open it by: loading, reading, deriving, opening the accounts,
// composing the sheets, saving.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "accounts/opening.h"
#include "accounts/postings.h"
#include "sheet/analysis.h"
#include "sheet/class_run.h"
#include "sheet/report.h"
#include "sheet/sheet.h"
#include "tests/exact_figures.h"
#include "toolkit/files/files.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/text/table_text.h"
#include "toolkit/text/text.h"
#include "workbook/document.h"
#include "workbook/journal_totals.h"
#include "workbook/references.h"

namespace {

const std::string& ScratchPath() {
  static const std::string path = "/tmp/osv-fuzz-" + std::to_string(getpid()) + ".осв";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  osv::SetErrorDisplay([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& in = ScratchPath();
  auto open = [&in](std::string_view bytes, osv::Document& document) {
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    const bool opened = osv::OpenDocumentFile(in, document);
    std::remove(in.c_str());  // a long run must not leave its inputs behind
    return opened;
  };
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  osv::Document document;
  // Whatever came is read, heading or not: refused input is tried again
  // behind the heading, so the reader never gets to trust its input.
  std::string accepted(input);
  if (!open(input, document)) {
    (void)osv::EncodeCp1251(std::string(osv::kBalanceHeading) + "\r\n", accepted);
    accepted.append(input);
    if (!open(accepted, document)) __builtin_trap();  // the heading must always be accepted
  }

  osv::ObjectSet objects;
  const auto choices = osv::OpenObjectAccounts(document, objects);
  for (std::size_t i = 0; i < choices.size(); ++i)
    (void)osv::ComposeObjectSheet(osv::ObjectsOfChoice(objects, static_cast<int>(i)));
  osv::AccountSet accounts;
  osv::OpenAccounts(document, objects, accounts);
  const osv::Sheet sheet = osv::ComposeAccountSheet(accounts);
  const osv::SheetCheck check = osv::ComposeSheetCheck(document);
  (void)osv::FormatSheetText(sheet, &check);
  (void)osv::FormatCsv(sheet);
  const std::string figures = osv::test_support::ExactFigures(accounts, objects, choices, sheet, check);
  (void)osv::FormatReportJson(*osv::ComposeReport(document, false));
  (void)osv::CheckAccountSheet(sheet, check);
  // The diagnosis changes no figure, whatever it meets.
  const osv::ComposedReport diagnosed = osv::ComposeReport(document, false, true);
  if (osv::test_support::ExactFigures(*diagnosed) != figures) __builtin_trap();
  const std::string findings = osv::FindingsJson(diagnosed->Findings());

  // A report reads the journal as figures instead of cells: it must come to
  // the very same report.
  {
    if (FILE* f = std::fopen(in.c_str(), "wb")) {
      std::fwrite(accepted.data(), 1, accepted.size(), f);
      std::fclose(f);
    }
    osv::ReportDocument from_figures;
    const bool opened = osv::OpenReportDocument(in, from_figures, nullptr);
    // Read and composed on several threads, as a report of one large file
    // is: every side still summed whole and in the order of the rows.
    osv::ReportDocument on_threads;
    const bool opened_on_threads = osv::OpenReportDocument(in, on_threads, nullptr, 3);
    std::remove(in.c_str());
    if (!opened || !opened_on_threads) __builtin_trap();
    const osv::ComposedReport report = osv::ComposeReport(from_figures, false);
    if (osv::test_support::ExactFigures(*report) != figures) __builtin_trap();
    if (!report->ObjectChoices().empty()) (void)osv::FormatReportJson(*report, 0);
    const osv::ComposedReport threaded = osv::ComposeAnalysis(on_threads.document, on_threads.journal,
                                                              osv::ReportRequest(on_threads.document, false), 3);
    if (osv::test_support::ExactFigures(*threaded) != figures) __builtin_trap();
    // Its postings written on the threads, piece by piece: the same text.
    std::string json;
    osv::WriteReportJson(
        *threaded, -1, [&json](std::string_view piece) { json += piece; }, nullptr, 3);
    if (json != osv::FormatReportJson(*threaded)) __builtin_trap();
    // And it finds in the figures, on threads or not, what it finds in the cells.
    if (osv::FindingsJson(osv::ComposeReport(from_figures, false, true)->Findings()) != findings) __builtin_trap();
    osv::AnalysisRequest request = osv::ReportRequest(on_threads.document, false);
    request.diagnosis = true;
    if (osv::FindingsJson(osv::ComposeAnalysis(on_threads.document, on_threads.journal, request, 3)->Findings()) !=
        findings)
      __builtin_trap();
  }

  // The window's edits on whatever was read: totals kept edit by edit must be
  // those computed afresh, and re-pointing must survive any reference.
  {
    osv::JournalTotals totals;
    totals.ReadRows(document.journal);
    if (document.journal.DataRowCount() > 0) {
      totals.Follow(document.journal);
      document.journal.DeleteRow(1);
      totals.RowDeleted(document.journal, 1);
      osv::DocumentTable afresh = document.journal;
      osv::ComputeJournalTotals(afresh);
      for (int r = 1; r <= afresh.DataRowCount(); ++r)
        if (afresh.Cell(osv::journal_col::kTotal, r) != document.journal.Cell(osv::journal_col::kTotal, r))
          __builtin_trap();
    }
    osv::DeleteRemaindersRow(document, 1);
  }

  // Saving is encoding plus a rename; the encoding is what meets the data.
  std::string bytes;
  if (const auto written = osv::WriteDocument(document)) (void)osv::EncodeCp1251(osv::ListText(*written), bytes);
  return 0;
}
