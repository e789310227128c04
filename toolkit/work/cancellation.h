// SPDX-License-Identifier: GPL-3.0-or-later
// Long work another thread may call off: it looks at the flag now and then
// and leaves by throwing, so nothing half done is ever handed over.
#pragma once

#include <atomic>
#include <exception>

namespace osv {

class Cancelled final : public std::exception {
 public:
  const char* what() const noexcept override { return "cancelled"; }
};

class Cancellation {
 public:
  void Request() { requested_.store(true, std::memory_order_relaxed); }
  bool Requested() const { return requested_.load(std::memory_order_relaxed); }
  void ThrowIfRequested() const {
    if (Requested()) throw Cancelled();
  }

 private:
  std::atomic<bool> requested_{false};
};

// For loops over table rows: looks at the flag every 4096 rows, which costs
// nothing against the work of a row and answers within a millisecond.
inline void CheckCancelledEvery(const Cancellation* cancel, int row) {
  if (cancel && (row & 4095) == 0) cancel->ThrowIfRequested();
}

}  // namespace osv
