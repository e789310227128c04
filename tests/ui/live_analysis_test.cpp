// SPDX-License-Identifier: GPL-3.0-or-later
// The live analysis composes a large document on a worker. A composition
// the worker finished just before a newer edit is on its way to the main
// thread when that edit composes its own: it answers tables that are gone
// and must never be shown, nor announced.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <chrono>
#include <string>
#include <thread>

#include "app/live_analysis.h"
#include "tests/exact_figures.h"
#include "workbook/tables.h"

namespace osv::ui::test {
namespace {

void AddJournalRow(Document& d, const std::string& amount) {
  const int r = d.journal.AppendRow();
  d.journal.SetCell(journal_col::kNumber, r, std::to_string(r));
  d.journal.SetCell(journal_col::kAmount, r, amount);
  d.journal.SetCell(journal_col::kDebit, r, "51");
  d.journal.SetCell(journal_col::kCredit, r, "62");
}

TEST(LiveAnalysisTest, AWorkersCompositionOvertakenByANewerEditIsNeverShown) {
  Document d;
  for (int i = 0; i < 3; ++i) AddJournalRow(d, "100,00");
  LiveAnalysis live(d);
  AnalysisRequest request;
  request.accounts = true;
  live.Compose(request);
  QSignalSpy composed(&live, &LiveAnalysis::composed);

  // An edit composed on the worker, which finishes and posts its result...
  live.SetWorkerThreshold(1);
  live.BeforeChange();
  AddJournalRow(d, "200,00");
  live.Changed();
  ASSERT_TRUE(live.Composing());
  for (int waited = 0; !live.Done() && waited < 10000; ++waited)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(live.Done());

  // ...before the main thread takes it, another edit is composed at once.
  live.SetWorkerThreshold(1000);
  live.BeforeChange();
  AddJournalRow(d, "300,00");
  live.Changed();
  const std::string newest = test_support::ExactFigures(*ComposeAnalysis(d, request));
  ASSERT_EQ(test_support::ExactFigures(*live.Current()), newest);
  const int announced = composed.count();

  // The worker's result arrives now: it is dropped.
  QCoreApplication::sendPostedEvents(&live);
  QCoreApplication::processEvents();
  EXPECT_EQ(test_support::ExactFigures(*live.Current()), newest);
  EXPECT_EQ(live.Current()->Check().operations_sum, 800);
  EXPECT_EQ(composed.count(), announced);
}

}  // namespace
}  // namespace osv::ui::test
