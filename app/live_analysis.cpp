// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/live_analysis.h"

#include <QCoreApplication>
#include <QMetaObject>

#include "toolkit/numbers/number_context.h"

namespace osv::ui {

LiveAnalysis::LiveAnalysis(const Document& document, QObject* parent)
    : QObject(parent), document_(document), current_(ComposeAnalysis(document, {})) {}

LiveAnalysis::~LiveAnalysis() { StopWorker(); }

void LiveAnalysis::StopWorker() {
  if (!worker_.joinable()) return;
  cancel_->Request();
  worker_.join();
}

void LiveAnalysis::Compose(const AnalysisRequest& request) {
  StopWorker();
  request_ = request;
  ShowIfLatest(ComposeAnalysis(document_, request_, current_.get()), ++generation_);
}

void LiveAnalysis::ComposeSoon(const AnalysisRequest& request) {
  request_ = request;
  Changed();
}

void LiveAnalysis::BeforeChange() {
  StopWorker();
  // A result already on its way answers tables that are about to go.
  ++generation_;
}

void LiveAnalysis::Changed() {
  StopWorker();
  const std::uint64_t generation = ++generation_;
  // Nothing asked for is composed at once, however large the tables. A key
  // to compare the rows with costs about twice the rest a row: its
  // documents go to the worker from a quarter of the rows.
  const int threshold = request_.key ? worker_threshold_ / 4 : worker_threshold_;
  if (request_ == AnalysisRequest{} || document_.journal.DataRowCount() < threshold) {
    ShowIfLatest(ComposeAnalysis(document_, request_, current_.get()), generation);
    return;
  }
  cancel_ = std::make_shared<Cancellation>();
  done_ = false;
  // The analysis shown stays whole while the worker reads it: nothing
  // changes a composition once made.
  // The worker writes money as this thread does.
  worker_ = std::thread(
      [this, request = request_, previous = current_, cancel = cancel_, generation, separator = Numbers().Separator()] {
        NumberContext numbers(separator);
        const UseNumbers use(numbers);
        std::shared_ptr<const Analysis> analysis;
        try {
          analysis = ComposeAnalysis(document_, request, previous.get(), cancel.get());
        } catch (const Cancelled&) {
          return;
        } catch (const std::exception&) {
          return;  // too little memory: the figures shown stay until the next change
        }
        done_ = true;
        QMetaObject::invokeMethod(
            this, [this, analysis, generation] { ShowIfLatest(analysis, generation); }, Qt::QueuedConnection);
      });
}

void LiveAnalysis::ShowIfLatest(std::shared_ptr<const Analysis> analysis, std::uint64_t generation) {
  if (generation != generation_) return;
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
  current_ = std::move(analysis);
  emit composed();
}

void LiveAnalysis::WaitForComposition() {
  if (!worker_.joinable()) return;
  worker_.join();
  QCoreApplication::sendPostedEvents(this);
}

}  // namespace osv::ui
