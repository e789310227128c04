// SPDX-License-Identifier: GPL-3.0-or-later
// Byte searches of the engine's readers, many bytes at a time. Internal to
// the engine: included by its sources only, never by a public header.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace osv {

namespace detail {
// The bytes of `word` equal to `c` marked by their high bit; below the first
// such byte there are no marks, which is all the searches need.
inline std::uint64_t MatchingBytes(std::uint64_t word, unsigned char c) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  const std::uint64_t x = word ^ (kOnes * c);
  return (x - kOnes) & ~x & (kOnes << 7);
}
}  // namespace detail

// The first byte in [p, end) equal to one of `a` and `b` (`end` when none).
// Sixteen or eight bytes at a time: the lines and fields of a document are too short for
// a library search to pay for its call, and too long for a byte loop.
inline const char* FindEither(const char* p, const char* end, char a, char b) {
#if defined(__SSE2__)
  const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b);
  for (; end - p >= 16; p += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const int marks = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, va), _mm_cmpeq_epi8(bytes, vb)));
    if (marks) return p + std::countr_zero(static_cast<unsigned>(marks));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - p >= 8; p += 8) {
      std::uint64_t word;
      std::memcpy(&word, p, 8);
      const std::uint64_t marks = detail::MatchingBytes(word, static_cast<unsigned char>(a)) |
                                  detail::MatchingBytes(word, static_cast<unsigned char>(b));
      if (marks) return p + std::countr_zero(marks) / 8;
    }
  }
  while (p < end && *p != a && *p != b) ++p;
  return p;
}
inline const char* FindByte(const char* p, const char* end, char c) { return FindEither(p, end, c, c); }

// Calls `line` for each line of the text form as SplitListText splits it: a
// line ends at CR or LF, then one CR and one LF are skipped; a NUL ends the
// text.
template <typename LineFunction>
void ForEachListLine(std::string_view text, LineFunction line) {
  text = text.substr(0, text.find('\0'));
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* e = FindEither(p, end, '\r', '\n');
    line(std::string_view(p, static_cast<std::size_t>(e - p)));
    p = e;
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n') ++p;
  }
}

// The same lines from text that comes in pieces: a line may span pieces,
// and a CR that ends one piece may pair with the LF that begins the next.
class ListLineSplitter {
 public:
  template <typename LineFunction>
  void Feed(std::string_view piece, LineFunction line) {
    FeedUntil(piece, [&line](std::string_view text) {
      line(text);
      return true;
    });
  }
  // As Feed, but `line` answers whether to go on: the rest of the piece
  // after the line it answers false for is handed back unsplit (empty when
  // the piece ended there).
  template <typename LineFunction>
  std::string_view FeedUntil(std::string_view piece, LineFunction line) {
    const char* p = piece.data();
    const char* const end = p + piece.size();
    if (skip_lf_ && p < end) {
      if (*p == '\n') ++p;
      skip_lf_ = false;
    }
    while (p < end) {
      const char* const e = FindEither(p, end, '\r', '\n');
      if (e == end) {
        carry_.append(p, end);
        return {};
      }
      bool go_on;
      if (carry_.empty()) {
        go_on = line(std::string_view(p, static_cast<std::size_t>(e - p)));
      } else {
        carry_.append(p, e);
        go_on = line(std::string_view(carry_));
        carry_.clear();
      }
      p = e;
      if (*p == '\r' && ++p == end) {
        skip_lf_ = true;
        return {};
      }
      if (*p == '\n') ++p;
      if (!go_on) return std::string_view(p, static_cast<std::size_t>(end - p));
    }
    return {};
  }
  // Whether the start of a line waits for the rest of it.
  bool Holding() const { return !carry_.empty(); }
  // The last line, when the text does not end with a line break.
  template <typename LineFunction>
  void Finish(LineFunction line) {
    if (!carry_.empty()) line(std::string_view(carry_));
    carry_.clear();
    skip_lf_ = false;
  }

 private:
  std::string carry_;  // the start of a line whose end has not come yet
  bool skip_lf_ = false;
};

}  // namespace osv
