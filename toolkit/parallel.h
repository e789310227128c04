// Independent pieces of work done on several threads, their results handed
// over one by one in the order of the pieces.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/number_context.h"

namespace osv {

// Calls work(i) for i from 0 to count-1 on up to `threads` threads and
// emit(i, result) on the calling thread, in the order of i. Workers run at
// most a few pieces ahead of emit, so results of large pieces never pile up.
// An exception from work reaches the caller when its piece's turn comes.
template <class Work, class Emit>
void ForEachInOrder(std::size_t count, unsigned threads, Work work, Emit emit) {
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
  const std::string separator = Numbers().Separator();
  std::vector<Slot> slots(count);
  std::mutex mutex;
  std::condition_variable changed;
  std::size_t next = 0, emitted = 0;
  bool stop = false;
  const std::size_t ahead = std::size_t{threads} * 4;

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
      slot.numbers = std::make_shared<NumberContext>(separator);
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

}  // namespace osv
