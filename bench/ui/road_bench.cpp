// SPDX-License-Identifier: GPL-3.0-or-later
// The road of a large exercise through the real windows: opening each
// window, scrolling the tallest T-account, and the memory all of them take.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include <QLineEdit>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "accounts/ui/accounts_window.h"
#include "accounts/ui/object_accounts_window.h"
#include "app/application.h"
#include "app/main_window.h"
#include "bench/ui/answering_prompts.h"
#include "bench/ui/large_document.h"
#include "sheet/key_rows.h"
#include "sheet/ui/account_sheet_window.h"
#include "sheet/ui/object_sheet_window.h"
#include "tests/ui/main_window_controls.h"
#include "toolkit/dialogs/ui/prompts.h"

namespace osv::ui {
namespace {

using bench::LargeDocument;

void Settle() { QApplication::processEvents(); }

// The program's windows, created as it creates them, with the large file open.
struct Road {
  explicit Road(int rows = bench::kJournalRows) {
    prompts.file = LargeDocument(rows);
    app.Show();
    Settle();
    main.OpenDocument();
    Settle();
  }
  ~Road() {
    for (QWidget* w : {static_cast<QWidget*>(&account_sheet), static_cast<QWidget*>(&accounts_window),
                       static_cast<QWidget*>(&object_sheet), static_cast<QWidget*>(&objects_window)})
      w->close();
  }
  static void Close(QWidget& window) {
    window.close();
    Settle();
  }
  // Walks the road to the final sheet: every window open.
  void OpenEveryWindow() {
    controls.OpenAccountsButton()->click();
    objects_window.SheetButton()->click();
    object_sheet.AccountsButton()->click();
    accounts_window.SheetButton()->click();
    Settle();
  }
  struct Installed {
    explicit Installed(Prompts* p) { SetPrompts(p); }
    ~Installed() { SetPrompts(nullptr); }
  };
  bench::AnsweringPrompts prompts;
  Installed installed{&prompts};
  Application app;
  MainWindow& main = app.MainWindow();
  test::MainWindowControls controls{&main};
  ObjectAccountsWindow& objects_window = app.ObjectsWindow();
  ObjectSheetWindow& object_sheet = app.ObjectSheetWindow();
  AccountsWindow& accounts_window = app.AccountsWindow();
  AccountSheetWindow& account_sheet = app.AccountSheetWindow();
};

// "Открыть счета" in the main window: the objects of the first account of
// table 2 (400 suppliers), until painted.
void BM_OpenObjectsWindow(benchmark::State& state) {
  Road road;
  for (auto _ : state) {
    road.controls.OpenAccountsButton()->click();
    Settle();
    state.PauseTiming();
    Road::Close(road.objects_window);
    state.ResumeTiming();
  }
  road.controls.OpenAccountsButton()->click();
  state.counters["diagrams"] = static_cast<double>(road.objects_window.Diagrams().size());
}
BENCHMARK(BM_OpenObjectsWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// Another account chosen in the objects window (the 400 customers of 62).
void BM_ChooseAnotherAccount(benchmark::State& state) {
  Road road;
  road.controls.OpenAccountsButton()->click();
  Settle();
  int index = 0;
  for (auto _ : state) {
    index = 1 - index;
    road.objects_window.AccountChoice()->setCurrentIndex(index);
    emit road.objects_window.AccountChoice()->activated(index);
    Settle();
  }
}
BENCHMARK(BM_ChooseAnotherAccount)->Unit(benchmark::kMillisecond)->Iterations(6);

// "Составить таблицу ОСВ" of the objects window: the sheet of objects.
void BM_OpenObjectSheet(benchmark::State& state) {
  Road road;
  road.controls.OpenAccountsButton()->click();
  Settle();
  for (auto _ : state) {
    road.objects_window.SheetButton()->click();
    Settle();
    state.PauseTiming();
    Road::Close(road.object_sheet);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenObjectSheet)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Открыть счета" of the sheet of objects: every account, with the objects
// window open, until painted.
void BM_OpenAccountWindow(benchmark::State& state) {
  Road road;
  road.controls.OpenAccountsButton()->click();
  Settle();
  road.objects_window.SheetButton()->click();
  Settle();
  for (auto _ : state) {
    road.object_sheet.AccountsButton()->click();
    Settle();
    state.PauseTiming();
    Road::Close(road.accounts_window);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenAccountWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Составить таблицу ОСВ" of the account window: the final sheet and its check.
void BM_OpenFinalSheet(benchmark::State& state) {
  Road road;
  road.controls.OpenAccountsButton()->click();
  Settle();
  road.objects_window.SheetButton()->click();
  road.object_sheet.AccountsButton()->click();
  Settle();
  for (auto _ : state) {
    road.accounts_window.SheetButton()->click();
    Settle();
    state.PauseTiming();
    Road::Close(road.account_sheet);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_OpenFinalSheet)->Unit(benchmark::kMillisecond)->Iterations(5);

// Scrolling down through the tallest T-account of the account window, 48
// pixels (three wheel steps) a frame; each timing is one frame until painted.
void BM_ScrollTallestDiagram(benchmark::State& state) {
  Road road;
  road.controls.OpenAccountsButton()->click();
  road.objects_window.SheetButton()->click();
  road.object_sheet.AccountsButton()->click();
  Settle();
  const TAccountDiagram* tallest = nullptr;
  for (const TAccountDiagram* d : road.accounts_window.Diagrams())
    if (!tallest || d->height() > tallest->height()) tallest = d;
  if (!tallest) {
    state.SkipWithError("no diagrams");
    return;
  }
  QScrollBar* bar = road.accounts_window.ScrollArea()->verticalScrollBar();
  const int first = tallest->y(), last = std::min(bar->maximum(), tallest->y() + tallest->height());
  int value = first;
  double slowest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    value = value + 48 > last ? first : value + 48;
    bar->setValue(value);
    Settle();
    slowest =
        std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["height_px"] = tallest->height();
  state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_ScrollTallestDiagram)->Unit(benchmark::kMillisecond)->Iterations(2000);

// Types a posting into the journal input; "Добавить" then appends it.
void TypePosting(const test::MainWindowControls& controls) {
  controls.JournalNumberEdit()->setText(QStringLiteral("17"));
  controls.JournalContentEdit()->setText(QStringLiteral("Оплата"));
  controls.JournalAmountEdit()->setText(QStringLiteral("125,50"));
  controls.JournalDebitEdit()->setText(QStringLiteral("50"));
  controls.JournalCreditEdit()->setText(QStringLiteral("51"));
}

// "Добавить" in the journal with the whole road open, until every open
// window shows the new figures and has painted them.
void BM_EditShowsInOpenWindows(benchmark::State& state) {
  Road road(static_cast<int>(state.range(0)));
  road.OpenEveryWindow();
  TypePosting(road.controls);
  for (auto _ : state) {
    road.controls.AddButton(Table::kJournal)->click();
    road.app.Analysis().WaitForComposition();
    Settle();
  }
}
BENCHMARK(BM_EditShowsInOpenWindows)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same at a million rows, where the figures follow on the worker: how
// long the edit holds the main window's input (the click and the events it
// leaves, the next edit calling off the composition still under way), and
// how long the hand-over of a finished composition holds it.
void BM_EditHoldsTheWindow(benchmark::State& state) {
  Road road(static_cast<int>(state.range(0)));
  road.OpenEveryWindow();
  TypePosting(road.controls);
  QPushButton* add = road.controls.AddButton(Table::kJournal);
  // The windows' first painting is the road's, not an edit's.
  add->click();
  road.app.Analysis().WaitForComposition();
  Settle();
  double slowest_edit = 0, slowest_hand_over = 0;
  int round = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    add->click();
    Settle();
    const double edit = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    slowest_edit = std::max(slowest_edit, edit);
    // Every other edit lets its composition finish and times its hand-over.
    if (++round % 2 == 0) {
      state.PauseTiming();
      while (!road.app.Analysis().Done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const auto hand_over = std::chrono::steady_clock::now();
      Settle();
      // The windows paint the new figures on the next pass.
      Settle();
      slowest_hand_over =
          std::max(slowest_hand_over,
                   std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - hand_over).count());
      state.ResumeTiming();
    }
  }
  road.app.Analysis().WaitForComposition();
  state.counters["slowest_edit_ms"] = slowest_edit;
  state.counters["slowest_hand_over_ms"] = slowest_hand_over;
}
BENCHMARK(BM_EditHoldsTheWindow)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);

// Times "Добавить" in the journal until the new figures are shown and
// painted, after a first one that is the road's, not an edit's.
void TimeEditsUntilShown(benchmark::State& state, Road& road) {
  TypePosting(road.main);
  QPushButton* add = road.main.findChild<QPushButton*>(QStringLiteral("Button7"));
  add->click();
  road.app.Analysis().WaitForComposition();
  Settle();
  for (auto _ : state) {
    add->click();
    road.app.Analysis().WaitForComposition();
    Settle();
  }
}

// "Добавить" in the journal with no window but the main one open, whose
// rows show the marks of the diagnosis: until the marks of the new tables
// are shown and painted (below 50 000 rows the edit composes them itself,
// beyond on the worker; 49 000 stays below for every iteration).
void BM_EditMarksTheMainWindow(benchmark::State& state) {
  Road road(static_cast<int>(state.range(0)));
  TimeEditsUntilShown(state, road);
}
BENCHMARK(BM_EditMarksTheMainWindow)
    ->Arg(10000)
    ->Arg(49000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The same with the document set against a key (the document as opened):
// every edit compares its rows with the key's too.
void BM_EditMarksTheMainWindowWithAKey(benchmark::State& state) {
  Road road(static_cast<int>(state.range(0)));
  road.app.SetKey(std::make_shared<const DocumentRows>(RowsOfDocument(road.app.Workbook().Document())),
                  QStringLiteral("ключ.осв"));
  road.app.Analysis().WaitForComposition();
  TimeEditsUntilShown(state, road);
}
BENCHMARK(BM_EditMarksTheMainWindowWithAKey)
    ->Arg(10000)
    ->Arg(12000)
    ->Arg(49000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The same at a million rows: how long the edit holds the main window, the
// composition of its marks left to the worker.
void BM_EditHoldsTheMainWindowAlone(benchmark::State& state) {
  Road road(static_cast<int>(state.range(0)));
  TypePosting(road.main);
  QPushButton* add = road.main.findChild<QPushButton*>(QStringLiteral("Button7"));
  add->click();
  road.app.Analysis().WaitForComposition();
  Settle();
  double slowest = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    add->click();
    Settle();
    slowest =
        std::max(slowest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    state.PauseTiming();
    road.app.Analysis().WaitForComposition();
    Settle();
    state.ResumeTiming();
  }
  state.counters["slowest_edit_ms"] = slowest;
}
BENCHMARK(BM_EditHoldsTheMainWindowAlone)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(10);

double PeakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The process's peak memory with only the main window and the large file.
// Run it alone (--benchmark_filter): a peak is the whole process's.
void BM_PeakMemoryMainWindow(benchmark::State& state) {
  LargeDocument();
  for (auto _ : state) {
    Road road;
  }
  state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_PeakMemoryMainWindow)->Unit(benchmark::kMillisecond)->Iterations(1);

// The same with every window of the road open, the account window scrolled
// through from top to bottom so that every diagram has been painted.
void BM_PeakMemoryRoad(benchmark::State& state) {
  LargeDocument();
  for (auto _ : state) {
    Road road;
    road.controls.OpenAccountsButton()->click();
    road.objects_window.SheetButton()->click();
    road.object_sheet.AccountsButton()->click();
    road.accounts_window.SheetButton()->click();
    Settle();
    for (DiagramsWindow* window :
         {static_cast<DiagramsWindow*>(&road.objects_window), static_cast<DiagramsWindow*>(&road.accounts_window)}) {
      QScrollBar* bar = window->ScrollArea()->verticalScrollBar();
      for (int v = 0; v <= bar->maximum(); v += std::max(1, bar->pageStep())) {
        bar->setValue(v);
        Settle();
      }
    }
  }
  state.counters["peak_MiB"] = PeakMiB();
}
BENCHMARK(BM_PeakMemoryRoad)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace osv::ui
