// Text in memory is UTF-8; files are Windows-1251. Character counts and case
// changes work on code points, never on UTF-8 bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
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

// Number of code points. Invalid bytes count as one character each.
std::size_t CharCount(std::string_view text);

// The first `count` characters of the text (all of it when shorter).
std::string_view CharPrefix(std::string_view text, std::size_t count);

// Latin A-Z, Russian А-Я and Ё lowered; nothing else changes.
std::string LowerCaseRu(std::string_view text);
// Latin a-z, Russian а-я and ё raised; nothing else changes.
std::string UpperCaseRu(std::string_view text);

// Windows-1251 bytes to UTF-8. Every byte maps (0x98 to U+0098), so any file
// decodes and encodes back to the same bytes.
std::string DecodeCp1251(std::string_view bytes);

struct EncodeError {
  std::size_t offset = 0;  // byte offset in the UTF-8 text
  std::string character;   // the offending character, as UTF-8
  char32_t code_point = 0;
};

// UTF-8 to Windows-1251. Fails on the first character the code page cannot
// hold (or on invalid UTF-8), naming it.
bool EncodeCp1251(std::string_view text, std::string& out, EncodeError* error = nullptr);

// The first character of the text that Windows-1251 cannot hold, if any.
std::optional<EncodeError> FirstUnencodable(std::string_view text);

// Free text of a table cell is one line of a file: a control character
// (U+0000 to U+001F, U+007F, and U+0098, the one C1 character Windows-1251
// holds) has no place in it. The first one in the UTF-8 text, if any, and
// its byte offset.
struct ControlCharacter {
  std::size_t offset = 0;
  char32_t code_point = 0;
};
std::optional<ControlCharacter> FirstControlCharacter(std::string_view text);
// "U+000A (перевод строки)": how messages name a control character.
std::string DescribeControlCharacter(char32_t code_point);

// Every line break (CR LF, a lone CR or LF) and every tab as one blank: what
// pasting several lines into a one-line field keeps of them.
std::string LineBreaksToBlanks(std::string_view text);

// "символ «X» (U+XXXX)": how messages name an unencodable character.
std::string DescribeCharacter(const EncodeError& error);

}  // namespace osv
