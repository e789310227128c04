// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis the open windows show, composed again after every change of
// the tables: at once for a small document, on a worker thread for a large
// one, so that no edit holds the main window up while the figures follow.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include <QObject>

#include "sheet/analysis.h"
#include "toolkit/work/cancellation.h"
#include "workbook/tables.h"

namespace osv::ui {

class LiveAnalysis final : public QObject {
  Q_OBJECT

 public:
  explicit LiveAnalysis(const Document& document, QObject* parent = nullptr);
  ~LiveAnalysis() override;

  // From how many journal rows a composition after a change runs on the
  // worker (a quarter of them with a key set); below it the change shows
  // before the edit returns.
  void SetWorkerThreshold(int journal_rows) { worker_threshold_ = journal_rows; }

  // Composes what `request` asks of the tables as they are, at once: the
  // user opened a window or chose another account.
  void Compose(const AnalysisRequest& request);
  const AnalysisRequest& Request() const { return request_; }
  // The composition shown; never null.
  const std::shared_ptr<const Analysis>& Current() const { return current_; }

  // Composes `request` as after a change of the tables: on the worker for a
  // large journal (a key set or dropped).
  void ComposeSoon(const AnalysisRequest& request);
  // What the next change composes, composing nothing now (another document
  // is being read).
  void SetRequest(const AnalysisRequest& request) { request_ = request; }

  // The tables are about to change: a composition under way reads them, so
  // it is called off and waited for.
  void BeforeChange();
  // They did: the request is composed again.
  void Changed();

  // Whether the worker is composing; WaitForComposition waits until it has
  // handed its composition over (benchmarks, tests).
  bool Composing() const { return worker_.joinable(); }
  void WaitForComposition();
  // Whether the worker's composition is done and waits to be handed over
  // on this thread (benchmarks time the hand-over apart).
  bool Done() const { return done_.load(); }

 signals:
  // Current() is a new composition.
  void composed();

 private:
  void ShowIfLatest(std::shared_ptr<const Analysis> analysis, std::uint64_t generation);
  void StopWorker();

  const Document& document_;
  AnalysisRequest request_;
  std::shared_ptr<const Analysis> current_;
  int worker_threshold_ = 50000;
  std::thread worker_;
  std::shared_ptr<Cancellation> cancel_;
  std::atomic<bool> done_{false};
  // Which composition a worker's result answers: an older one is dropped.
  std::uint64_t generation_ = 0;
};

}  // namespace osv::ui
