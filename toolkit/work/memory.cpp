// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/work/memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace osv {

void AdviseHugePages(const void* data, std::size_t size) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
  const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
  if (data == nullptr || last <= first) return;
  // A refusal (no huge page support) leaves ordinary pages, which is fine.
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace osv
