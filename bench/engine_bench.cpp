// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's steps on generated exercises of 1 000, 10 000 and 100 000
// journal rows: reading a file, deriving, opening the accounts (with the
// object set and without it) and composing the sheet, each timed alone, and
// the whole road of `osv-report --format json` in one process; the
// diagnosis at 100 000 and 1 000 000 rows against the analysis.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "accounts/opening.h"
#include "accounts/postings.h"
#include "bench/broken_journal.h"
#include "bench/generated_document.h"
#include "bench/long_value.h"
#include "sheet/analysis.h"
#include "sheet/class_run.h"
#include "sheet/diagnosis_scan.h"
#include "sheet/report.h"
#include "sheet/sheet.h"
#include "toolkit/files/files.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/numbers/locale.h"
#include "workbook/document.h"
#include "workbook/tables.h"

namespace {

using namespace osv;

// The generated file of each size, written once into a private temporary
// folder that goes when the run ends.
class GeneratedFiles {
 public:
  ~GeneratedFiles() {
    for (const auto& [rows, path] : paths_) std::remove(path.c_str());
    if (!dir_.empty()) ::rmdir(dir_.c_str());
  }

  const std::string& PathFor(int rows) {
    if (auto it = paths_.find(rows); it != paths_.end()) return it->second;
    if (dir_.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/osv-bench-XXXXXX";
      if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
      dir_ = pattern;
    }
    std::string path = dir_ + "/journal-" + std::to_string(rows) + ".осв";
    if (!SaveListToFile(bench::GenerateDocumentLines(rows), path)) throw std::runtime_error("cannot write " + path);
    return paths_.emplace(rows, std::move(path)).first->second;
  }

 private:
  std::string dir_;
  std::map<int, std::string> paths_;
};

GeneratedFiles& Files() {
  static GeneratedFiles files;
  return files;
}

// Read but not derived, as ReadDocument leaves it.
const Document& ReadOnly(int rows) {
  static std::map<int, std::unique_ptr<Document>> cache;
  auto& d = cache[rows];
  if (!d) {
    d = std::make_unique<Document>();
    ReadDocument(bench::GenerateDocumentLines(rows), *d);
  }
  return *d;
}

// Read and derived, as after opening the file.
const Document& Opened(int rows) {
  static std::map<int, std::unique_ptr<Document>> cache;
  auto& d = cache[rows];
  if (!d) {
    d = std::make_unique<Document>(ReadOnly(rows));
    DeriveBalanceRows(*d);
    ComputeJournalTotals(d->journal);
  }
  return *d;
}

void Setup(const benchmark::State&) { SetSystemDecimalSeparator(","); }

void Rows(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["journal_rows"] = static_cast<double>(state.range(0));
}

void BM_Read(benchmark::State& state) {
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    StringList lines;
    LoadListFromFile(lines, path);
    Document d;
    ReadDocument(lines, d);
    benchmark::DoNotOptimize(d.journal.RowCount());
  }
  Rows(state);
}

// The two halves of reading, to tell the file's cost from the tables'.
void BM_LoadListFromFile(benchmark::State& state) {
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    StringList lines;
    LoadListFromFile(lines, path);
    benchmark::DoNotOptimize(lines.data());
  }
  Rows(state);
}

// A save as the user waits for it: encoding, the unnamed file, fsync of the
// file and the folder, the rename over the old document.
void BM_SaveListToFile(benchmark::State& state) {
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  const StringList lines = bench::GenerateDocumentLines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!SaveListToFile(lines, path)) state.SkipWithError("save failed");
  }
  Rows(state);
}

void BM_ReadDocument(benchmark::State& state) {
  const StringList lines = bench::GenerateDocumentLines(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Document d;
    ReadDocument(lines, d);
    benchmark::DoNotOptimize(d.journal.RowCount());
  }
  Rows(state);
}

void BM_Derive(benchmark::State& state) {
  const Document& source = ReadOnly(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Document d = source;  // the derived cells empty again, as after reading
    state.ResumeTiming();
    benchmark::DoNotOptimize(DeriveBalanceRows(d));
    ComputeJournalTotals(d.journal);
    state.PauseTiming();
    d = Document();  // freeing the copy is not the derivation's cost
    state.ResumeTiming();
  }
  Rows(state);
}

// The usual road with table 2: the object set first, the accounts corrected by it.
void BM_OpenAccountsWithObjects(benchmark::State& state) {
  const Document& d = Opened(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ObjectSet objects;
    const auto choices = OpenObjectAccounts(d, objects);
    AccountSet accounts;
    OpenAccounts(d, objects, accounts);
    benchmark::DoNotOptimize(accounts.Figures.data());
    benchmark::DoNotOptimize(choices.data());
  }
  Rows(state);
}

void BM_OpenAccountsPlain(benchmark::State& state) {
  const Document& d = Opened(static_cast<int>(state.range(0)));
  const ObjectSet no_objects;
  for (auto _ : state) {
    AccountSet accounts;
    OpenAccounts(d, no_objects, accounts);
    benchmark::DoNotOptimize(accounts.Figures.data());
  }
  Rows(state);
}

struct Opening {
  ObjectSet objects;
  std::vector<std::string> choices;
  AccountSet accounts;
};

const Opening& OpenedAccounts(int rows) {
  static std::map<int, std::unique_ptr<Opening>> cache;
  auto& o = cache[rows];
  if (!o) {
    o = std::make_unique<Opening>();
    const Document& d = Opened(rows);
    o->choices = OpenObjectAccounts(d, o->objects);
    OpenAccounts(d, o->objects, o->accounts);
  }
  return *o;
}

void BM_ComposeSheet(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const Document& d = Opened(rows);
  const Opening& o = OpenedAccounts(rows);
  for (auto _ : state) {
    Sheet sheet = ComposeAccountSheet(o.accounts);
    SheetCheck check = ComposeSheetCheck(d);
    benchmark::DoNotOptimize(sheet.data());
    benchmark::DoNotOptimize(check.balance_sum);
  }
  Rows(state);
}

// The sheet of the objects of account 60, the first of table 2.
void BM_ComposeObjectSheet(benchmark::State& state) {
  const Opening& o = OpenedAccounts(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Sheet sheet = ComposeObjectSheet(ObjectsOfChoice(o.objects, 0));
    benchmark::DoNotOptimize(sheet.data());
  }
  Rows(state);
}

void BM_FormatReportJson(benchmark::State& state) {
  const ComposedReport report = ComposeReport(Opened(static_cast<int>(state.range(0))), false);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string json = FormatReportJson(*report);
    bytes = json.size();
    benchmark::DoNotOptimize(json.data());
  }
  Rows(state);
  state.counters["json_bytes"] = static_cast<double>(bytes);
}

// The report's own reading alone: the journal as figures.
void BM_ReadReportDocument(benchmark::State& state) {
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ReportDocument d;
    OpenReportDocument(path, d, nullptr);
    benchmark::DoNotOptimize(d.journal.Rows());
  }
  Rows(state);
}

// What the report composes of what it read.
void BM_ComposeReport(benchmark::State& state) {
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  ReportDocument d;
  OpenReportDocument(path, d, nullptr);
  for (auto _ : state) {
    const ComposedReport r = ComposeReport(d, false);
    benchmark::DoNotOptimize(r.get());
  }
  Rows(state);
}

// What the windows compose from the cells on the usual road: the object
// set, the accounts corrected by it, the sheets and the check.
void BM_ComposeWindowRoad(benchmark::State& state) {
  const Document& d = Opened(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto a = ComposeAnalysis(d, {true, 0, true, true});
    benchmark::DoNotOptimize(a.get());
  }
  Rows(state);
}

// What osv-report composes of the figures it read, on eight threads: the
// JSON's sets with their postings (range 1: 1), the sheets' without (0).
void BM_ComposeReportOnThreads(benchmark::State& state) {
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  ReportDocument d;
  OpenReportDocument(path, d, nullptr);
  AnalysisRequest request = ReportRequest(d.document, false);
  request.postings = state.range(1) != 0;
  for (auto _ : state) {
    const auto r = ComposeAnalysis(d.document, d.journal, request, 8);
    benchmark::DoNotOptimize(r.get());
  }
  Rows(state);
}
BENCHMARK(BM_ComposeReportOnThreads)->Setup(Setup)->ArgsProduct({{100000}, {0, 1}})->Unit(benchmark::kMillisecond);

// Everything `osv-report --format json FILE` does but starting the process
// and writing the output: the report's own reading (the journal as figures)
// and composing.
void BM_WholeReportJson(benchmark::State& state) {
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ReportDocument d;
    OpenReportDocument(path, d, nullptr);
    const ComposedReport r = ComposeReport(d, false);
    const std::string json = FormatReportJson(*r);
    benchmark::DoNotOptimize(json.data());
  }
  Rows(state);
}

// osv-report's road through a document of one long value (see
// bench/long_value.h): time in proportion to the value's megabytes.
void BM_ReportWithLongValue(benchmark::State& state) {
  const std::string& path =
      bench::LongValueDocument(static_cast<bench::LongValue>(state.range(0)), static_cast<int>(state.range(1)));
  for (auto _ : state) {
    ReportDocument d;
    ScopedErrorDisplay quiet([](const std::string&) {});
    OpenReportDocument(path, d, nullptr);
    const ComposedReport r = ComposeReport(d, false);
    benchmark::DoNotOptimize(r->AccountSheet().size());
  }
  state.SetBytesProcessed(state.iterations() * (state.range(1) << 20));
}
BENCHMARK(BM_ReportWithLongValue)
    ->Setup(Setup)
    ->ArgsProduct({{0, 1, 2}, {1, 10, 100}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// osv-report's reading of a journal broken into many sections (see
// bench/broken_journal.h) on one thread (range 1: 1) and on eight (8); shape
// -1 is the generated document of a million rows, for comparison.
void BM_ReadBrokenJournal(benchmark::State& state) {
  const std::string& path = state.range(0) < 0
                                ? Files().PathFor(1000000)
                                : bench::BrokenJournalDocument(static_cast<bench::BrokenJournal>(state.range(0)));
  const auto threads = static_cast<unsigned>(state.range(1));
  for (auto _ : state) {
    ReportDocument d;
    OpenReportDocument(path, d, nullptr, threads);
    benchmark::DoNotOptimize(d.journal.Rows());
  }
}
BENCHMARK(BM_ReadBrokenJournal)
    ->Setup(Setup)
    ->ArgsProduct({{-1, 0, 1, 2, 3}, {1, 8}})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// A save as the window makes it, the text written as it is made: the cells
// encoded straight into pieces of the file, fsync of the file and the folder,
// the rename over the old document.
void BM_SaveDocumentFile(benchmark::State& state) {
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  const Document& d = Opened(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (!SaveDocumentFile(path, d, {})) state.SkipWithError("save failed");
  }
  Rows(state);
}

// The road it replaced: the document's lines first, then their text, then
// the file.
void BM_SaveThroughLines(benchmark::State& state) {
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  const Document& d = Opened(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const auto lines = WriteDocument(d);
    if (!lines || !SaveListToFile(*lines, path)) state.SkipWithError("save failed");
  }
  Rows(state);
}

// The diagnosis against the analysis it is a part of (range 1: 0 without
// it, 1 with it), on the window's road from the cells: the object set, the
// accounts corrected by it, the sheets and the check.
void BM_WindowRoadDiagnosed(benchmark::State& state) {
  const Document& d = Opened(static_cast<int>(state.range(0)));
  AnalysisRequest request{true, 0, true, true};
  request.diagnosis = state.range(1) != 0;
  for (auto _ : state) {
    const auto a = ComposeAnalysis(d, request);
    benchmark::DoNotOptimize(a.get());
  }
  Rows(state);
}
BENCHMARK(BM_WindowRoadDiagnosed)
    ->Setup(Setup)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The same on the road of `osv-report --check`: the figures it read, on
// range 2 threads (8, its default; 1, as each file of a class).
void BM_ReportDiagnosed(benchmark::State& state) {
  const std::string& path = Files().PathFor(static_cast<int>(state.range(0)));
  const auto threads = static_cast<unsigned>(state.range(2));
  ReportDocument d;
  OpenReportDocument(path, d, nullptr, threads);
  AnalysisRequest request = ReportRequest(d.document, false);
  request.postings = false;
  request.diagnosis = state.range(1) != 0;
  for (auto _ : state) {
    const auto r = ComposeAnalysis(d.document, d.journal, request, threads);
    benchmark::DoNotOptimize(r.get());
  }
  Rows(state);
}
BENCHMARK(BM_ReportDiagnosed)
    ->Setup(Setup)
    ->ArgsProduct({{100000, 1000000}, {0, 1}, {1, 8}})
    ->Unit(benchmark::kMillisecond);

// The diagnosis' scan of the journal alone, which the road runs on a thread
// beside the opening of the sets: from the cells (range 1: 0), from the
// figures osv-report reads (1).
void BM_DiagnosisScan(benchmark::State& state) {
  const int rows = static_cast<int>(state.range(0));
  const Document& d = Opened(rows);
  ReportDocument report;
  if (state.range(1) != 0) OpenReportDocument(Files().PathFor(rows), report, nullptr, 8);
  for (auto _ : state) {
    const diagnosis::JournalScan scan = state.range(1) != 0
                                            ? diagnosis::ScanJournal(report.document, &report.journal, nullptr)
                                            : diagnosis::ScanJournal(d, nullptr, nullptr);
    benchmark::DoNotOptimize(scan.groups.data());
  }
  Rows(state);
}
BENCHMARK(BM_DiagnosisScan)->Setup(Setup)->ArgsProduct({{100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond);

// The findings in words from the sets, the check and the scan, which the
// road composes once both are done.
void BM_DiagnosisFindings(benchmark::State& state) {
  const Document& d = Opened(static_cast<int>(state.range(0)));
  const auto a = ComposeAnalysis(d, {true, 0, true, true});
  const diagnosis::JournalScan scan = diagnosis::ScanJournal(d, nullptr, nullptr);
  for (auto _ : state) {
    const Diagnosis found = diagnosis::Diagnose(d, scan, a->Accounts(), a->AccountSheet(), a->Check());
    benchmark::DoNotOptimize(found.All().data());
  }
  Rows(state);
}
BENCHMARK(BM_DiagnosisFindings)->Setup(Setup)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

#define OSV_SIZES(bm) BENCHMARK(bm)->Setup(Setup)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)

OSV_SIZES(BM_Read);
OSV_SIZES(BM_LoadListFromFile);
OSV_SIZES(BM_SaveListToFile);
OSV_SIZES(BM_SaveDocumentFile)->Arg(1000000);
OSV_SIZES(BM_SaveThroughLines)->Arg(1000000);
OSV_SIZES(BM_ReadDocument);
OSV_SIZES(BM_Derive);
OSV_SIZES(BM_OpenAccountsWithObjects);
OSV_SIZES(BM_OpenAccountsPlain);
OSV_SIZES(BM_ComposeSheet);
OSV_SIZES(BM_ComposeObjectSheet);
OSV_SIZES(BM_FormatReportJson);
OSV_SIZES(BM_ReadReportDocument);
OSV_SIZES(BM_ComposeReport);
OSV_SIZES(BM_ComposeWindowRoad);
OSV_SIZES(BM_WholeReportJson);

}  // namespace
