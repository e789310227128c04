// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on a large exercise: opening it and editing its journal.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "app/main_window.h"
#include "bench/long_value.h"
#include "bench/ui/answering_prompts.h"
#include "bench/ui/large_document.h"
#include "tests/ui/main_window_controls.h"
#include "toolkit/dialogs/ui/prompts.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/startup/ui/qt_own_files.h"
#include "workbook/ui/document_grid.h"

namespace osv::ui {
namespace {

double PeakMebibytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

using bench::LargeDocument;

struct Window {
  Window() {
    SetPrompts(&prompts);
    prompts.file = LargeDocument();
    form.show();
    QApplication::processEvents();
  }
  ~Window() { SetPrompts(nullptr); }
  void Select(Table table, int row) {
    controls.Grid(table)->SetRow(row);
    form.RowSelected(table);
  }
  void Open() {
    form.OpenDocument();
    QApplication::processEvents();
  }
  bench::AnsweringPrompts prompts{1, true};  // "Да", and the first object
  Workbook workbook;
  MainWindow form{workbook};
  test::MainWindowControls controls{&form};
};

// "Открыть..." of the large file, until the window has painted it.
void BM_OpenLargeDocument(benchmark::State& state) {
  Window w;
  for (auto _ : state) w.Open();
  state.counters["journal_rows"] = w.form.Document().journal.DataRowCount();
  // The process so far: the file's generation, then this window's openings.
  state.counters["peak_MiB"] = PeakMebibytes();
}
BENCHMARK(BM_OpenLargeDocument)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Добавить" in the journal of the large file: one posting of an existing
// operation number, so its total changes too.
void BM_AddJournalRow(benchmark::State& state) {
  Window w;
  w.Open();
  w.controls.JournalNumberEdit()->setText(QStringLiteral("17"));
  w.controls.JournalContentEdit()->setText(QStringLiteral("Оплата"));
  w.controls.JournalAmountEdit()->setText(QStringLiteral("125,50"));
  w.controls.JournalDebitEdit()->setText(QStringLiteral("50"));
  w.controls.JournalCreditEdit()->setText(QStringLiteral("51"));
  for (auto _ : state) {
    w.controls.AddButton(Table::kJournal)->click();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_AddJournalRow)->Unit(benchmark::kMillisecond)->Iterations(50);

// "Изменить" of the last journal row, whose object of account 60 is asked for.
void BM_ChangeJournalRowWithObject(benchmark::State& state) {
  Window w;
  w.Open();
  w.Select(Table::kJournal, w.form.Document().journal.DataRowCount());
  w.controls.JournalDebitEdit()->setText(QStringLiteral("60"));
  for (auto _ : state) {
    w.controls.ChangeButton(Table::kJournal)->click();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_ChangeJournalRowWithObject)->Unit(benchmark::kMillisecond)->Iterations(50);

// "Удалить" of the first journal row: every later row moves up.
void BM_DeleteFirstJournalRow(benchmark::State& state) {
  Window w;
  w.Open();
  for (auto _ : state) {
    w.Select(Table::kJournal, 1);
    w.controls.RemoveButton(Table::kJournal)->click();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_DeleteFirstJournalRow)->Unit(benchmark::kMillisecond)->Iterations(50);

// "Удалить" of the first row of table 2: the whole journal is re-pointed.
void BM_DeleteFirstRemaindersRow(benchmark::State& state) {
  Window w;
  w.Open();
  for (auto _ : state) {
    w.Select(Table::kRemainders, 1);
    w.controls.RemoveButton(Table::kRemainders)->click();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_DeleteFirstRemaindersRow)->Unit(benchmark::kMillisecond)->Iterations(60);

// "Добавить" in table 1 of the large file.
void BM_AddBalanceRow(benchmark::State& state) {
  Window w;
  w.Open();
  w.controls.BalanceAccountEdit()->setText(QStringLiteral("50"));
  w.controls.BalanceSumEdit()->setText(QStringLiteral("100,00"));
  for (auto _ : state) {
    w.controls.AddButton(Table::kBalance)->click();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_AddBalanceRow)->Unit(benchmark::kMillisecond)->Iterations(50);

// "Добавить" in table 2 of the large file: the balance rows are derived again.
void BM_AddRemaindersRow(benchmark::State& state) {
  Window w;
  w.Open();
  w.controls.RemaindersAccountEdit()->setText(QStringLiteral("60"));
  w.controls.RemaindersObjectEdit()->setText(QStringLiteral("Поставщик"));
  w.controls.RemaindersCreditEdit()->setText(QStringLiteral("10,00"));
  for (auto _ : state) {
    w.controls.AddButton(Table::kRemainders)->click();
    QApplication::processEvents();
  }
}
BENCHMARK(BM_AddRemaindersRow)->Unit(benchmark::kMillisecond)->Iterations(50);

// "Открыть..." of a short document whose first operation text is 10 MB: it
// must open about as fast as the same document without it.
void BM_OpenDocumentWithLongText(benchmark::State& state) {
  static QTemporaryDir dir;
  const QString path = dir.filePath(state.range(0) ? QStringLiteral("длинный.осв") : QStringLiteral("короткий.осв"));
  const std::string text = state.range(0) ? std::string(10 << 20, 'x') : std::string("Оплата");
  SaveListToFile({"[Баланс]", "Дебет|01|100", "[Остатки]", "[Журнал]", "1|" + text + "|100|01|51", "2|Оплата|5|01|51"},
                 path.toStdString());
  Window w;
  w.prompts.file = path;
  for (auto _ : state) w.Open();
}
BENCHMARK(BM_OpenDocumentWithLongText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// "Открыть..." of a document of one long value (bench/long_value.h), the
// message it makes answered at once: time in proportion to the value's
// megabytes, within twice osv-report's (BM_ReportWithLongValue of osv_bench).
void BM_OpenDocumentWithLongValue(benchmark::State& state) {
  const std::string& path =
      bench::LongValueDocument(static_cast<bench::LongValue>(state.range(0)), static_cast<int>(state.range(1)));
  Window w;
  w.prompts.file = QString::fromStdString(path);
  ScopedErrorDisplay answered([](const std::string&) {});
  for (auto _ : state) w.Open();
  state.SetBytesProcessed(state.iterations() * (state.range(1) << 20));
  state.counters["peak_MiB"] = PeakMebibytes();
}
BENCHMARK(BM_OpenDocumentWithLongValue)
    ->ArgsProduct({{0, 1, 2}, {1, 10, 100}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
}  // namespace osv::ui

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  osv::ui::KeepQtToItsOwnFiles();
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
