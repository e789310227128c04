// SPDX-License-Identifier: GPL-3.0-or-later
// Printing a large exercise: laying out the whole journal on pages with the
// real printing font, and making a long sheet of objects into a PDF file.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QPdfWriter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include "accounts/postings.h"
#include "app/application.h"
#include "app/main_window.h"
#include "bench/generated_document.h"
#include "bench/ui/answering_prompts.h"
#include "bench/ui/large_document.h"
#include "sheet/sheet.h"
#include "sheet/ui/print/sheet_pdf.h"
#include "tests/ui/main_window_controls.h"
#include "toolkit/dialogs/ui/prompts.h"
#include "toolkit/grids/ui/grid_commands.h"
#include "toolkit/print/ui/page_painter.h"
#include "workbook/document.h"
#include "workbook/table_print.h"

namespace osv::ui {
namespace {

constexpr int kJournalRows = 100000;
constexpr int kObjects = 10000;

// The journal of 100 000 rows, measured and paged as "Печать..." does before
// the preview paints.
void BM_LayoutJournalPrint(benchmark::State& state) {
  Document document;
  ReadDocument(bench::GenerateDocumentLines(kJournalRows), document);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  UseDefaultPage(writer);
  const PrintTable table =
      DocumentTablePrintTable(document.journal, Table::kJournal, {"урок.осв", "Журнал", "23.12.2026"});
  std::size_t pages = 0;
  for (auto _ : state) {
    const PrintLayout layout = LayoutPrintTable(table, PageSetupOf(writer), MeasureOn(writer));
    pages = layout.pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_LayoutJournalPrint)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same journal's first page alone, as the preview makes it: the cells
// measured once, then the one page.
void BM_FirstJournalPage(benchmark::State& state) {
  Document document;
  ReadDocument(bench::GenerateDocumentLines(kJournalRows), document);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  UseDefaultPage(writer);
  std::size_t pages = 0;
  for (auto _ : state) {
    const auto paged =
        PageTable(DocumentTablePrintTable(document.journal, Table::kJournal, {"урок.осв", "Журнал", "23.12.2026"}),
                  PageSetupOf(writer), MeasureOn(writer));
    const PrintPage first = paged->Page(0);
    pages = paged->Count();
    benchmark::DoNotOptimize(first.texts.data());
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_FirstJournalPage)->Unit(benchmark::kMillisecond)->Iterations(5);

// A sheet of 10 000 objects of one account as a PDF file, as
// `osv-report --objects 60 --format pdf` writes it.
void BM_ObjectSheetPdf(benchmark::State& state) {
  Sheet sheet{ObjectSheetHeaders()};
  for (int k = 1; k <= kObjects; ++k)
    sheet.push_back({bench::SupplierName(k), "", bench::MoneyText(100LL * k), "", "", "", bench::MoneyText(100LL * k)});
  sheet.emplace_back(kSheetColumns);
  AddTotalsRow(sheet);
  for (auto _ : state) {
    std::string pdf;
    if (!SheetPdf(pdf, sheet, nullptr, {"урок.осв", "Ведомость", "23.12.2026"})) state.SkipWithError("not written");
    benchmark::DoNotOptimize(pdf.data());
  }
}
BENCHMARK(BM_ObjectSheetPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// What the process holds now, not its peak.
double ResidentMiB() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Notes when a widget of the open preview first paints.
class FirstPaint final : public QObject {
 public:
  bool painted = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!painted && event->type() == QEvent::Paint && watched->isWidgetType()) {
      const QWidget* window = static_cast<QWidget*>(watched)->window();
      painted = window && window->objectName() == QLatin1String("PrintPreview") && window->isVisible();
    }
    return QObject::eventFilter(watched, event);
  }
};

// "Печать..." of the journal in the main window holding the large exercise
// (100 000 rows): from the command until the preview has painted, then the
// preview closed. Run it alone (--benchmark_filter): the peak is the whole
// process's, and `window_peak_MiB` is the main window's before the first
// preview.
void BM_PreviewJournal(benchmark::State& state) {
  bench::AnsweringPrompts prompts;
  SetPrompts(&prompts);
  prompts.file = bench::LargeDocument();
  {
    Application app;
    MainWindow& form = app.MainWindow();
    app.Show();
    QApplication::processEvents();
    form.OpenDocument();
    QApplication::processEvents();
    auto* journal = test::MainWindowControls(&form).Grid(Table::kJournal);
    auto* commands = journal ? journal->findChild<GridCommands*>() : nullptr;
    if (!commands) {
      state.SkipWithError("no journal grid");
      SetPrompts(nullptr);
      return;
    }
    const double window_peak = PeakMiB();
    const double before = ResidentMiB();
    double first_page_ms = 0, shown_ms = 0, after_first_close = -1;
    for (auto _ : state) {
      FirstPaint seen;
      shown_ms = -1;
      qApp->installEventFilter(&seen);
      QElapsedTimer clock;
      QTimer poll;
      QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal->objectName() != QLatin1String("PrintPreview")) return;
        if (shown_ms < 0) shown_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (!seen.painted) return;
        first_page_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        poll.stop();
        modal->close();
      });
      poll.start(1);
      clock.start();
      commands->Print();
      qApp->removeEventFilter(&seen);
      state.SetIterationTime(first_page_ms / 1e3);
      QApplication::processEvents();
      if (after_first_close < 0) after_first_close = ResidentMiB();
    }
    QApplication::processEvents();
    state.counters["first_page_ms"] = first_page_ms;
    state.counters["shown_ms"] = shown_ms;
    state.counters["window_peak_MiB"] = window_peak;
    state.counters["peak_MiB"] = PeakMiB();
    state.counters["peak_ratio"] = PeakMiB() / window_peak;
    state.counters["before_MiB"] = before;
    // The first preview leaves the fonts and pictures it loaded; later ones
    // leave nothing more.
    state.counters["after_first_close_MiB"] = after_first_close;
    state.counters["after_close_MiB"] = ResidentMiB();
  }
  SetPrompts(nullptr);
}
BENCHMARK(BM_PreviewJournal)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace
}  // namespace osv::ui
