// SPDX-License-Identifier: GPL-3.0-or-later
// Independent pieces of work done on several threads, their results handed
// over one by one in the order of the pieces.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "toolkit/numbers/number_context.h"

namespace osv {

// The cores this process may run on (its affinity, as nproc counts them),
// which a container or taskset may keep below the machine's: more threads
// than those only take turns. At least 1.
unsigned UsableCores();

// Calls work(i) for i from 0 to count-1 on up to `threads` threads and
// emit(i, result) on the calling thread, in the order of i. Workers run at
// most a few pieces (`ahead`, or four a thread) ahead of emit, so results of
// large pieces never pile up. An exception from work reaches the caller when
// its piece's turn comes.
template <class Work, class Emit>
void ForEachInOrder(std::size_t count, unsigned threads, Work work, Emit emit, std::size_t ahead = 0) {
  using Result = decltype(work(std::size_t{}));
  if (threads > count) threads = static_cast<unsigned>(count);
  if (threads <= 1) {
    for (std::size_t i = 0; i < count; ++i) {
      Result result = work(i);
      emit(i, result);
    }
    return;
  }
  struct Slot {
    std::optional<Result> result;
    std::exception_ptr error;
    std::shared_ptr<NumberContext> numbers;  // what the piece met, told when its turn comes
  };
  const NumberContext::Settings numbers = Numbers().ForOtherThreads();
  std::vector<Slot> slots(count);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0, emitted = 0;
  bool stop = false;
  if (ahead == 0) ahead = std::size_t{threads} * 4;

  auto worker = [&] {
    for (;;) {
      std::size_t i;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return stop || next >= count || next < emitted + ahead; });
        if (stop || next >= count) return;
        i = next++;
      }
      Slot slot;
      slot.numbers = std::make_shared<NumberContext>(numbers);
      try {
        const UseNumbers use(*slot.numbers);
        slot.result.emplace(work(i));
      } catch (...) {
        slot.error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex);
        slots[i] = std::move(slot);
      }
      changed.notify_all();
    }
  };
  std::vector<std::thread> pool;
  pool.reserve(threads);
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);

  std::exception_ptr failure;
  try {
    for (std::size_t i = 0; i < count; ++i) {
      Slot slot;
      {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return slots[i].result || slots[i].error; });
        slot = std::move(slots[i]);
        slots[i] = Slot();
        emitted = i + 1;
      }
      changed.notify_all();
      if (slot.numbers) Numbers().Absorb(*slot.numbers);
      if (slot.error) std::rethrow_exception(slot.error);
      emit(i, *slot.result);
    }
  } catch (...) {
    failure = std::current_exception();
    {
      std::lock_guard lock(mutex);
      stop = true;
    }
    changed.notify_all();
  }
  for (auto& thread : pool) thread.join();
  if (failure) std::rethrow_exception(failure);
}

// Pieces of work handed over while they are still being made, as a file is
// read: each runs on one of up to `threads` threads as soon as one is free,
// and their results are taken on the giving thread in the order given. At
// most `ahead` pieces are given and not yet taken, so the giver never runs
// far ahead of the workers and what the pieces hold never piles up.
template <class Result>
class OrderedWork {
 public:
  using Work = std::function<Result()>;

  OrderedWork(unsigned threads, std::size_t ahead)
      : threads_(threads ? threads : 1), ahead_(ahead ? ahead : 1), numbers_(Numbers().ForOtherThreads()) {}
  OrderedWork(const OrderedWork&) = delete;
  OrderedWork& operator=(const OrderedWork&) = delete;
  // Waits for the pieces under way; results not taken are dropped.
  ~OrderedWork() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    work_.notify_all();
    for (auto& thread : pool_) thread.join();
  }

  // Gives a piece; when `ahead` are waiting, takes the oldest first, handing
  // its result to emit(result). An exception of a piece comes out of the
  // call that takes it.
  template <class Emit>
  void Give(Work work, Emit&& emit) {
    {
      std::lock_guard lock(mutex_);
      slots_.emplace_back();
      slots_.back().work = std::move(work);
      queue_.push_back(&slots_.back());
    }
    if (pool_.size() < threads_) pool_.emplace_back([this] { Run(); });
    work_.notify_one();
    while (slots_.size() >= ahead_) TakeOldest(emit);
  }
  // Takes every result left, in order.
  template <class Emit>
  void Finish(Emit&& emit) {
    while (!slots_.empty()) TakeOldest(emit);
  }

 private:
  struct Slot {
    Work work;
    std::optional<Result> result;
    std::exception_ptr error;
    std::unique_ptr<NumberContext> numbers;  // what the piece met, told when it is taken
    bool done = false;
  };

  void Run() {
    for (;;) {
      Slot* slot;
      {
        std::unique_lock lock(mutex_);
        work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        slot = queue_.front();
        queue_.pop_front();
      }
      std::optional<Result> result;
      std::exception_ptr error;
      auto numbers = std::make_unique<NumberContext>(numbers_);
      try {
        const UseNumbers use(*numbers);
        result.emplace(slot->work());
      } catch (...) {
        error = std::current_exception();
      }
      {
        std::lock_guard lock(mutex_);
        slot->result = std::move(result);
        slot->error = error;
        slot->numbers = std::move(numbers);
        slot->work = nullptr;
        slot->done = true;
      }
      done_.notify_all();
    }
  }

  template <class Emit>
  void TakeOldest(Emit& emit) {
    std::optional<Result> result;
    std::exception_ptr error;
    std::unique_ptr<NumberContext> numbers;
    {
      std::unique_lock lock(mutex_);
      done_.wait(lock, [this] { return slots_.front().done; });
      result = std::move(slots_.front().result);
      error = slots_.front().error;
      numbers = std::move(slots_.front().numbers);
      slots_.pop_front();
    }
    if (numbers) Numbers().Absorb(*numbers);
    if (error) std::rethrow_exception(error);
    emit(*result);
  }

  const unsigned threads_;
  const std::size_t ahead_;
  const NumberContext::Settings numbers_;  // the giver's, for the numbers the pieces read
  std::mutex mutex_;
  std::condition_variable work_, done_;
  std::deque<Slot> slots_;   // given and not yet taken, oldest first; elements never move
  std::deque<Slot*> queue_;  // given and not yet started
  std::vector<std::thread> pool_;
  bool stop_ = false;
};

}  // namespace osv
