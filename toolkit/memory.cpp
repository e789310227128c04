#include "toolkit/memory.h"

#include <sys/mman.h>

#include <cstdint>

namespace osv {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this a block stays in the heap: mapping it alone would cost more
// than its page faults.
constexpr std::size_t kLargeBlock = 4 * kHugePage;

std::size_t RoundUp(std::size_t size) { return (size + kHugePage - 1) & ~(kHugePage - 1); }

}  // namespace

void AdviseHugePages(const void* data, std::size_t size) {
  const auto begin = reinterpret_cast<std::uintptr_t>(data);
  const std::uintptr_t first = (begin + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  const std::uintptr_t last = (begin + size) & ~std::uintptr_t{kHugePage - 1};
  if (data == nullptr || last <= first) return;
  // A refusal (no huge page support) leaves ordinary pages, which is fine.
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

void* AllocateLarge(std::size_t size) {
  if (size < kLargeBlock) return ::operator new(size, std::nothrow);
  const std::size_t length = RoundUp(size);
  // One huge page more than needed, then the unaligned ends given back.
  void* const mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) return nullptr;
  const auto begin = reinterpret_cast<std::uintptr_t>(mapped);
  const std::uintptr_t aligned = (begin + kHugePage - 1) & ~std::uintptr_t{kHugePage - 1};
  if (aligned > begin) ::munmap(mapped, aligned - begin);
  const std::uintptr_t tail = begin + length + kHugePage - (aligned + length);
  if (tail > 0) ::munmap(reinterpret_cast<void*>(aligned + length), tail);
  AdviseHugePages(reinterpret_cast<void*>(aligned), length);
  return reinterpret_cast<void*>(aligned);
}

void FreeLarge(void* data, std::size_t size) {
  if (!data) return;
  if (size < kLargeBlock) {
    ::operator delete(data);
    return;
  }
  ::munmap(data, RoundUp(size));
}

}  // namespace osv
