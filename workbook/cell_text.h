// SPDX-License-Identifier: GPL-3.0-or-later
// The text of one table cell in 16 bytes: texts of up to 12 bytes (account
// numbers, entry numbers, sums, references: nearly every cell) lie inside,
// longer ones in a heap block of their own. A std::string takes 32 bytes,
// and a document's cells are most of its memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

namespace osv {

class CellText {
 public:
  static constexpr std::size_t npos = std::string_view::npos;

  CellText() noexcept = default;
  CellText(std::string_view text) { Assign(text); }  // NOLINT: a cell is written from any text
  CellText(const char* text) : CellText(std::string_view(text)) {}
  CellText(const std::string& text) : CellText(std::string_view(text)) {}
  CellText(const CellText& other) { Assign(other.view()); }
  CellText(CellText&& other) noexcept { MoveFrom(other); }
  CellText& operator=(const CellText& other) {
    if (this != &other) {
      CellText copy(other);
      Release();
      MoveFrom(copy);
    }
    return *this;
  }
  CellText& operator=(CellText&& other) noexcept {
    if (this != &other) {
      Release();
      MoveFrom(other);
    }
    return *this;
  }
  CellText& operator=(std::string_view text) {
    CellText copy(text);
    return *this = std::move(copy);
  }
  CellText& operator=(const std::string& text) { return *this = std::string_view(text); }
  CellText& operator=(const char* text) { return *this = std::string_view(text); }
  ~CellText() { Release(); }

  std::size_t size() const noexcept { return size_ == kGiant ? GiantSize() : Owned() ? size_ : size_ & ~kBorrowed; }
  bool empty() const noexcept { return size_ == 0; }
  const char* data() const noexcept { return OnHeap() ? HeapBytes() : bytes_; }
  std::string_view view() const noexcept { return {data(), size()}; }
  operator std::string_view() const noexcept { return view(); }  // NOLINT: read as any text
  std::string str() const { return std::string(view()); }
  // Explicit, so that a `const std::string&` bound to a cell is an error
  // instead of a copy that views into it would outlive.
  explicit operator std::string() const { return str(); }

  char operator[](std::size_t i) const noexcept { return data()[i]; }
  // Points the cell at `size` bytes it does not own, which must outlive it:
  // a table keeps the long texts it reads in a store of its own instead of
  // a heap block each. Longer texts than 2 GiB are copied as usual.
  void Borrow(char* bytes, std::size_t size) {
    if (size <= kInline || size >= kBorrowed) {
      *this = std::string_view(bytes, size);
      return;
    }
    Release();
    size_ = static_cast<std::uint32_t>(size) | kBorrowed;
    std::memcpy(bytes_ + 4, &bytes, sizeof bytes);
  }
  // For rewriting the text in place: its bytes, and cutting it shorter.
  char* mutable_data() noexcept { return OnHeap() ? HeapBytes() : bytes_; }
  void truncate(std::size_t n) noexcept {
    if (n >= size()) return;
    if (OnHeap() && n <= kInline) {  // back inside the cell
      char kept[kInline];
      std::memcpy(kept, data(), n);
      Release();
      std::memcpy(bytes_, kept, n);
      size_ = static_cast<std::uint32_t>(n);
    } else if (size_ == kGiant) {
      std::memcpy(Block(), &n, sizeof n);
    } else {
      size_ = static_cast<std::uint32_t>(n) | (size_ & kBorrowed);
    }
  }
  std::size_t find(char c, std::size_t from = 0) const noexcept { return view().find(c, from); }
  std::size_t find(std::string_view s, std::size_t from = 0) const noexcept { return view().find(s, from); }
  std::string_view substr(std::size_t from, std::size_t count = npos) const { return view().substr(from, count); }
  bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
  const char* begin() const noexcept { return data(); }
  const char* end() const noexcept { return data() + size(); }

  friend bool operator==(const CellText& a, std::string_view b) noexcept { return a.view() == b; }
  friend bool operator==(const CellText& a, const CellText& b) noexcept { return a.view() == b.view(); }
  friend bool operator==(const CellText& a, const char* b) noexcept { return a.view() == std::string_view(b); }
  friend bool operator==(const CellText& a, const std::string& b) noexcept { return a.view() == std::string_view(b); }
  friend std::ostream& operator<<(std::ostream& out, const CellText& text) { return out << text.view(); }
  friend std::string operator+(const CellText& a, std::string_view b) { return a.str().append(b); }
  friend std::string operator+(std::string_view a, const CellText& b) { return std::string(a).append(b.view()); }
  friend std::string operator+(const std::string& a, const CellText& b) { return std::string(a).append(b.view()); }
  friend std::string operator+(const char* a, const CellText& b) { return std::string(a).append(b.view()); }

 private:
  static constexpr std::uint32_t kInline = 12;
  // Up to 2 GiB the size stands in the cell and the block holds the bytes
  // alone; a larger text's block begins with its size.
  static constexpr std::uint32_t kGiant = 0xFFFFFFFF;
  // Marks bytes the cell does not own: they lie in its table's store of
  // texts (see Borrow), which frees them all at once.
  static constexpr std::uint32_t kBorrowed = 0x80000000;

  bool OnHeap() const noexcept { return size_ > kInline; }
  bool Owned() const noexcept { return size_ == kGiant || (size_ & kBorrowed) == 0; }
  char* Block() const noexcept {
    char* block;
    std::memcpy(&block, bytes_ + 4, sizeof block);
    return block;
  }
  std::size_t GiantSize() const noexcept {
    std::size_t n;
    std::memcpy(&n, Block(), sizeof n);
    return n;
  }
  char* HeapBytes() const noexcept { return size_ == kGiant ? Block() + sizeof(std::size_t) : Block(); }

  void Assign(std::string_view text) {
    const std::size_t n = text.size();
    if (n <= kInline) {
      size_ = static_cast<std::uint32_t>(n);
      if (n != 0) std::memcpy(bytes_, text.data(), n);
      return;
    }
    char* block;
    if (n < kBorrowed) {
      block = new char[n];
      std::memcpy(block, text.data(), n);
      size_ = static_cast<std::uint32_t>(n);
    } else {
      block = new char[sizeof n + n];
      std::memcpy(block, &n, sizeof n);
      std::memcpy(block + sizeof n, text.data(), n);
      size_ = kGiant;
    }
    std::memcpy(bytes_ + 4, &block, sizeof block);
  }
  void MoveFrom(CellText& other) noexcept {
    size_ = other.size_;
    std::memcpy(bytes_, other.bytes_, sizeof bytes_);
    other.size_ = 0;
  }
  void Release() noexcept {
    if (OnHeap() && Owned()) delete[] Block();
    size_ = 0;
  }

  std::uint32_t size_ = 0;
  char bytes_[kInline] = {};
};

static_assert(sizeof(CellText) == 16);

}  // namespace osv
