// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sched.h>

#include "toolkit/work/parallel.h"

namespace osv {
namespace {

// The threads a report starts by default are the cores this process may run
// on (a container's, taskset's), not all of the machine's.
TEST(UsableCores, CountsTheCoresTheProcessMayRunOn) {
  cpu_set_t before;
  ASSERT_EQ(::sched_getaffinity(0, sizeof before, &before), 0);
  EXPECT_EQ(UsableCores(), static_cast<unsigned>(CPU_COUNT(&before)));
  cpu_set_t fewer;
  CPU_ZERO(&fewer);
  int kept = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && kept < 2; ++cpu)
    if (CPU_ISSET(cpu, &before)) {
      CPU_SET(cpu, &fewer);
      ++kept;
      ASSERT_EQ(::sched_setaffinity(0, sizeof fewer, &fewer), 0);
      EXPECT_EQ(UsableCores(), static_cast<unsigned>(kept));
    }
  ASSERT_EQ(::sched_setaffinity(0, sizeof before, &before), 0);
}

}  // namespace
}  // namespace osv
