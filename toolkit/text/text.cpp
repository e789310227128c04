// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/text/text.h"

#include <unicode/ucnv.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace osv {
namespace {

// Length of the UTF-8 sequence starting at `i`, 1 for an invalid byte, by
// ICU's decoder, which refuses overlong forms, surrogates and values beyond
// U+10FFFF (decoded loosely they would pass for other characters: C1 81 for
// "A"). An ill-formed sequence counts byte by byte, each byte a character.
std::size_t SequenceLength(std::string_view s, std::size_t i, char32_t* code_point = nullptr) {
  const auto* const p = reinterpret_cast<const std::uint8_t*>(s.data() + i);
  const auto length = static_cast<std::int32_t>(std::min<std::size_t>(s.size() - i, 4));
  std::int32_t n = 0;
  UChar32 c = 0;
  U8_NEXT(p, n, length, c);
  if (c < 0) {
    if (code_point) *code_point = p[0];
    return 1;
  }
  if (code_point) *code_point = static_cast<char32_t>(c);
  return static_cast<std::size_t>(n);
}

void AppendUtf8(std::string& out, char32_t cp) {
  char bytes[U8_MAX_LENGTH];
  std::int32_t n = 0;
  U8_APPEND_UNSAFE(bytes, n, static_cast<UChar32>(cp));
  out.append(bytes, static_cast<std::size_t>(n));
}

template <typename Map>
std::string MapLetters(std::string_view text, Map map) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    char32_t cp = 0;
    const std::size_t n = SequenceLength(text, i, &cp);
    if (n == 1 || n == 2) {
      const char32_t mapped = (n == 1 && cp >= 0x80) ? cp : map(cp);
      if (mapped != cp) {
        AppendUtf8(out, mapped);
        i += n;
        continue;
      }
    }
    out.append(text.substr(i, n));
    i += n;
  }
  return out;
}

// The code page tables come from ICU once; the conversion itself is a table
// lookup, which keeps large documents fast.
struct Cp1251Tables {
  std::array<char32_t, 256> to_unicode{};
  std::array<std::string, 256> to_utf8;
  // Unicode (BMP) to byte, 0 meaning "not in the code page" except for U+0000.
  std::array<unsigned char, 0x10000> from_unicode{};
  bool ok = false;
};

const Cp1251Tables& Tables() {
  static const Cp1251Tables tables = [] {
    Cp1251Tables t;
    UErrorCode status = U_ZERO_ERROR;
    UConverter* conv = ucnv_open("windows-1251", &status);
    if (U_FAILURE(status)) return t;
    t.ok = true;
    for (int b = 0; b < 256; ++b) {
      const char byte = static_cast<char>(b);
      UChar buf[4];
      status = U_ZERO_ERROR;
      const int32_t n = ucnv_toUChars(conv, buf, 4, &byte, 1, &status);
      char32_t cp = (U_SUCCESS(status) && n == 1) ? buf[0] : 0xFFFD;
      t.to_unicode[b] = cp;
      AppendUtf8(t.to_utf8[b], cp);
    }
    for (int b = 1; b < 256; ++b) {
      const char32_t cp = t.to_unicode[b];
      if (cp < 0x10000 && cp != 0xFFFD) {
        // Round trip check: only the code page's own mapping counts, never a fallback.
        UChar u = static_cast<UChar>(cp);
        char out[4];
        status = U_ZERO_ERROR;
        const int32_t n = ucnv_fromUChars(conv, out, 4, &u, 1, &status);
        if (U_SUCCESS(status) && n == 1 && static_cast<unsigned char>(out[0]) == b)
          t.from_unicode[cp] = static_cast<unsigned char>(b);
      }
    }
    ucnv_close(conv);
    return t;
  }();
  return tables;
}

}  // namespace

std::size_t CharCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); i += SequenceLength(text, i)) ++count;
  return count;
}

std::string_view CharPrefix(std::string_view text, std::size_t count) {
  std::size_t i = 0;
  while (i < text.size() && count > 0) {
    i += SequenceLength(text, i);
    --count;
  }
  return text.substr(0, i);
}

std::string LowerCaseRu(std::string_view text) {
  return MapLetters(text, [](char32_t c) -> char32_t {
    if (c >= U'A' && c <= U'Z') return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    if (c == 0x401) return 0x451;
    return c;
  });
}

std::string UpperCaseRu(std::string_view text) {
  return MapLetters(text, [](char32_t c) -> char32_t {
    if (c >= U'a' && c <= U'z') return c - 32;
    if (c >= 0x430 && c <= 0x44F) return c - 32;
    if (c == 0x451) return 0x401;
    return c;
  });
}

namespace {

// Each byte's UTF-8 form (at most three bytes: the code page maps into the
// BMP) packed for a fixed four-byte copy, so the decoding loop has no branch
// on the byte: Russian text mixes letters and blanks, and a branch per byte
// guessed wrong often. Appending piece by piece made decoding the costliest
// step of reading a large document.
struct PackedUtf8 {
  std::array<std::uint32_t, 256> utf8{};
  std::array<std::uint8_t, 256> length{};
};

const PackedUtf8& Packed() {
  static const PackedUtf8 packed = [] {
    const auto& t = Tables();
    PackedUtf8 p;
    for (int b = 0; b < 256; ++b) {
      const std::string& u = b < 0x80 ? std::string(1, static_cast<char>(b)) : t.to_utf8[b];
      std::memcpy(&p.utf8[b], u.data(), std::min<std::size_t>(u.size(), 4));
      p.length[b] = static_cast<std::uint8_t>(std::min<std::size_t>(u.size(), 4));
    }
    return p;
  }();
  return packed;
}

// Decodes into `out`, which has room for the last fixed copy; the end.
char* DecodeInto(std::string_view bytes, char* out) {
  const PackedUtf8& packed = Packed();
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    std::memcpy(out, &packed.utf8[b], 4);
    out += packed.length[b];
  }
  return out;
}

}  // namespace

std::string DecodeCp1251(std::string_view bytes) {
  // Decoded first into a buffer with room for the last fixed copy, then
  // copied once into a text of the exact size: a text sized with that room
  // would often leave the short-string buffer for the heap.
  constexpr std::size_t kLocal = 512;
  char local[kLocal * 3 + 4];
  std::string heap;
  char* const buffer = bytes.size() <= kLocal ? local : (heap.resize(bytes.size() * 3 + 4), heap.data());
  return std::string(buffer, DecodeInto(bytes, buffer));
}

void DecodeCp1251Into(std::string_view bytes, std::string& out) {
  // Measured first: a long text is then written once, where it stays.
  const PackedUtf8& packed = Packed();
  std::size_t length = 0;
  for (const char c : bytes) length += packed.length[static_cast<unsigned char>(c)];
  out.resize(length + 4);
  DecodeInto(bytes, out.data());
  out.resize(length);
}

char* EncodeCp1251Into(std::string_view text, char* out, EncodeError* error) {
  const auto& t = Tables();
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      *out++ = text[i++];
      continue;
    }
    // Two bytes from C2 on are well formed whenever the second continues
    // them: the letters of Russian text, read without the general decoder
    // (a save of a large journal spent most of its time there).
    if (b >= 0xC2 && b <= 0xDF && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      const unsigned char mapped = (next & 0xC0) == 0x80 ? t.from_unicode[((b & 0x1Fu) << 6) | (next & 0x3Fu)] : 0;
      if (mapped != 0) {
        *out++ = static_cast<char>(mapped);
        i += 2;
        continue;
      }
    }
    char32_t decoded = 0;
    const std::size_t n = SequenceLength(text, i, &decoded);
    const char32_t cp = n == 1 ? 0xFFFD : decoded;
    const unsigned char mapped = (n > 1 && cp < 0x10000) ? t.from_unicode[cp] : 0;
    if (mapped == 0) {
      if (error) {
        error->offset = i;
        error->character = std::string(text.substr(i, n));
        error->code_point = n == 1 ? b : cp;
      }
      return nullptr;
    }
    *out++ = static_cast<char>(mapped);
    i += n;
  }
  return out;
}

bool EncodeCp1251(std::string_view text, std::string& out, EncodeError* error) {
  out.resize(text.size());
  char* const end = EncodeCp1251Into(text, out.data(), error);
  out.resize(end ? static_cast<std::size_t>(end - out.data()) : 0);
  return end != nullptr;
}

std::optional<EncodeError> FirstUnencodable(std::string_view text) {
  EncodeError error;
  std::string scratch;
  if (EncodeCp1251(text, scratch, &error)) return std::nullopt;
  return error;
}

std::string DescribeCharacter(const EncodeError& error) {
  char code[16];
  const bool valid = error.character.size() > 1 && SequenceLength(error.character, 0) == error.character.size();
  if (!valid) {
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(error.code_point) & 0xFF);
    return std::string("неверный байт ") + code;
  }
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(error.code_point));
  return "символ «" + error.character + "» (" + code + ")";
}

std::optional<ControlCharacter> FirstControlCharacter(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x20 || b == 0x7F) return ControlCharacter{i, b};
    if (b == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x98)
      return ControlCharacter{i, 0x98};
  }
  return std::nullopt;
}

std::string DescribeControlCharacter(char32_t code_point) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(code_point));
  switch (code_point) {
    case 0x09:
      return std::string(code) + " (табуляция)";
    case 0x0A:
      return std::string(code) + " (перевод строки)";
    case 0x0D:
      return std::string(code) + " (возврат каретки)";
    default:
      return code;
  }
}

std::string LineBreaksToBlanks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out += c == '\r' || c == '\n' || c == '\t' ? ' ' : c;
  }
  return out;
}

}  // namespace osv
