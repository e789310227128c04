// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/work/parallel.h"

#include <sched.h>

#include <algorithm>

namespace osv {

// Counts the affinity mask's cores; if that call fails, hardware_concurrency stands in, whose 0
// for unknown becomes 1.
unsigned UsableCores() {
  cpu_set_t allowed;
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) return std::max(1, CPU_COUNT(&allowed));
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace osv
