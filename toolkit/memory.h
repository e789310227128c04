// Hints to the system about large buffers, and an allocator that uses them.
#pragma once

#include <cstddef>
#include <new>

namespace osv {

// Asks for huge pages over the whole 2 MB blocks inside a large buffer that
// is about to be filled front to back: one fault per block instead of one
// per 4 KB page, which a document of 100 000 rows otherwise pays thousands of
// times. Only a hint: contents never change, and small buffers are left alone.
void AdviseHugePages(const void* data, std::size_t size);

// Large blocks (from a few MB) mapped on their own, aligned to 2 MB and
// advised as above, so that every page of them can be a huge one; smaller
// ones from the usual heap. Null when the system has no memory to give.
void* AllocateLarge(std::size_t size);
void FreeLarge(void* data, std::size_t size);

// For the big arrays of a document (its cells): the same as std::allocator
// except for where large blocks come from.
template <typename T>
struct LargeAllocator {
  using value_type = T;
  LargeAllocator() = default;
  template <typename U>
  LargeAllocator(const LargeAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
    void* p = AllocateLarge(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) { FreeLarge(p, n * sizeof(T)); }
  template <typename U>
  bool operator==(const LargeAllocator<U>&) const {
    return true;
  }
};

}  // namespace osv
