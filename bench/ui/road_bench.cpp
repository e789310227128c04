// The road of a large exercise through the real windows: opening each
// window, scrolling the tallest T-account, and the memory all of them take.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include <QApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "accounts/ui/object_accounts_window.h"
#include "accounts/ui/accounts_window.h"
#include "bench/ui/large_document.h"
#include "sheet/ui/object_sheet_window.h"
#include "sheet/ui/account_sheet_window.h"
#include "toolkit/ui/prompts.h"
#include "app/main_window.h"

namespace osv::ui {
namespace {

class RoadPrompts final : public Prompts {
 public:
  QString file;
  void ShowInfo(const QString&, const QString&) override {}
  int ShowDialog(const QString&, const QString&, const QString&, const QString&, const QString&, DialogKind) override {
    return 2;
  }
  QString ChooseFromList(const QString&, const QString&, const QStringList&) override { return {}; }
  QString GetOpenFileName(QWidget*, const QString&) override { return file; }
  QString GetSaveFileName(QWidget*, const QString&) override { return {}; }
  void ShowError(const QString&) override {}
};

using bench::LargeDocument;

void Settle() { QApplication::processEvents(); }

// The program's windows, created as it creates them, with the large file open.
struct Road {
  Road() {
    SetPrompts(&prompts);
    prompts.file = LargeDocument();
    form1.show();
    Settle();
    form1.N3Click();
    Settle();
  }
  ~Road() {
    for (QWidget* w : {static_cast<QWidget*>(&account_sheet), static_cast<QWidget*>(&accounts_window), static_cast<QWidget*>(&object_sheet),
                       static_cast<QWidget*>(&objects_window)})
      w->close();
    SetPrompts(nullptr);
  }
  static void Close(QWidget& window) {
    window.close();
    Settle();
  }
  RoadPrompts prompts;
  MainWindow form1;
  ObjectAccountsWindow objects_window{form1.document()};
  ObjectSheetWindow object_sheet{objects_window};
  AccountsWindow accounts_window{form1.document(), objects_window};
  AccountSheetWindow account_sheet{form1.document(), accounts_window};
};

// "Открыть счета" in the main window: the objects of the first account of
// table 2 (400 suppliers), until painted.
void BM_OpenObjectsWindow(benchmark::State& state) {
  Road road;
  for (auto _ : state) {
    road.form1.findChild<QPushButton*>(QStringLiteral("Button10"))->click();
    Settle();
    state.PauseTiming();
    Road::Close(road.objects_window);
    state.ResumeTiming();
  }
  road.form1.findChild<QPushButton*>(QStringLiteral("Button10"))->click();
  state.counters["diagrams"] = static_cast<double>(road.objects_window.Diagrams().size());
}
BENCHMARK(BM_OpenObjectsWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

// Another account chosen in the objects window (the 400 customers of 62).
void BM_ChooseAnotherAccount(benchmark::State& state) {
  Road road;
  road.form1.findChild<QPushButton*>(QStringLiteral("Button10"))->click();
  Settle();
  int index = 0;
  for (auto _ : state) {
    index = 1 - index;
    road.objects_window.ComboBox1->setCurrentIndex(index);
    emit road.objects_window.ComboBox1->activated(index);
    Settle();
  }
}
BENCHMARK(BM_ChooseAnotherAccount)->Unit(benchmark::kMillisecond)->Iterations(6);

// "Составить таблицу ОСВ" of the objects window: the sheet of objects.
void BM_OpenObjectSheet(benchmark::State& state) {
  Road road;
  road.form1.findChild<QPushButton*>(QStringLiteral("Button10"))->click();
  Settle();
  for (auto _ : state) {
    road.objects_window.Button1->click();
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
  road.form1.findChild<QPushButton*>(QStringLiteral("Button10"))->click();
  Settle();
  road.objects_window.Button1->click();
  Settle();
  for (auto _ : state) {
    road.object_sheet.Button10->click();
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
  road.form1.findChild<QPushButton*>(QStringLiteral("Button10"))->click();
  Settle();
  road.objects_window.Button1->click();
  road.object_sheet.Button10->click();
  Settle();
  for (auto _ : state) {
    road.accounts_window.Button1->click();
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
  road.form1.findChild<QPushButton*>(QStringLiteral("Button10"))->click();
  road.objects_window.Button1->click();
  road.object_sheet.Button10->click();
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
    road.form1.findChild<QPushButton*>(QStringLiteral("Button10"))->click();
    road.objects_window.Button1->click();
    road.object_sheet.Button10->click();
    road.accounts_window.Button1->click();
    Settle();
    for (DiagramsWindow* window : {static_cast<DiagramsWindow*>(&road.objects_window), static_cast<DiagramsWindow*>(&road.accounts_window)}) {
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
