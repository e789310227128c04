// SPDX-License-Identifier: GPL-3.0-or-later
// The edits of the main window on a large document, and their undoing: each
// edit, its undo and its redo, on a journal of a million rows.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "bench/generated_document.h"
#include "toolkit/numbers/locale.h"
#include "workbook/workbook.h"

namespace osv {
namespace {

constexpr int kRows = 1000000;

// One workbook with the generated document, read as the window reads it.
Workbook& Large() {
  static Workbook* workbook = [] {
    SetSystemDecimalSeparator(",");
    const std::string path = "/tmp/osv-workbook-bench.осв";
    SaveListToFile(bench::GenerateDocumentLines(kRows), path);
    auto* w = new Workbook;
    w->Open(path, DocumentOpening{});
    std::remove(path.c_str());
    return w;
  }();
  return *workbook;
}

TableEdit EditOf(int which) {
  switch (which) {
    case 0:  // "Добавить" in the journal, to an existing entry number
      return {TableEdit::kAdd, Table::kJournal, 0, {}, {}, {"17", "Оплата", "125,50", "50", "51"}};
    case 1:  // "Удалить" of the first journal row: every later row moves up
      return {TableEdit::kDelete, Table::kJournal, 1, {}, {}, {}};
    case 2:  // "Удалить" of the first row of table 2: the journal is re-pointed
      return {TableEdit::kDelete, Table::kRemainders, 1, {}, {}, {}};
    default:  // "Изменить" of a row of table 2: the balance rows derived again
      return {TableEdit::kChange, Table::kRemainders, 2, {}, {"60", "ООО \"Новый\"", "", "1000"}, {}};
  }
}

// Each round makes the edit (untimed unless asked), undoes it, redoes it
// and undoes it again, so the document stays as it was between rounds.
void BM_Edit(benchmark::State& state, int which, int timed) {
  Workbook& w = Large();
  const TableEdit edit = EditOf(which);
  for (auto _ : state) {
    if (timed != 0) state.PauseTiming();
    w.Apply(edit);
    if (timed != 0) state.ResumeTiming();
    if (timed != 1) state.PauseTiming();
    w.Undo();
    if (timed != 1) state.ResumeTiming();
    if (timed != 2) state.PauseTiming();
    w.Redo();
    if (timed != 2) state.ResumeTiming();
    state.PauseTiming();
    w.Undo();
    state.ResumeTiming();
  }
  state.counters["journal_rows"] = w.Document().journal.DataRowCount();
}

void Register() {
  const char* const edits[] = {"AddJournalRow", "DeleteFirstJournalRow", "DeleteFirstRemaindersRow",
                               "ChangeRemaindersRow"};
  const char* const steps[] = {"Edit", "Undo", "Redo"};
  for (int which = 0; which < 4; ++which)
    for (int timed = 0; timed < 3; ++timed)
      benchmark::RegisterBenchmark((std::string("BM_") + edits[which] + "/" + steps[timed]).c_str(),
                                   [which, timed](benchmark::State& s) { BM_Edit(s, which, timed); })
          ->Unit(benchmark::kMillisecond)
          ->Iterations(20);
}
const int registered = (Register(), 0);

}  // namespace
}  // namespace osv
