// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/file_names.h"

#include <unicode/utf8.h>

#include <cstdint>
#include <cstdio>
#include <optional>

#include "toolkit/text/terminal_text.h"

namespace osv {
namespace {

// The code point of the well-formed UTF-8 character at `i` and its length;
// length 0 for a byte that begins none.
std::size_t NextCharacter(std::string_view text, std::size_t i, char32_t& code_point) {
  const auto* const p = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  auto at = static_cast<std::int32_t>(i);
  UChar32 c = 0;
  U8_NEXT(p, at, length, c);
  if (c < 0) return 0;
  code_point = static_cast<char32_t>(c);
  return static_cast<std::size_t>(at) - i;
}

// Characters that end a line on some terminal, or turn the order of what
// follows them around: a name could use them to pass for another line.
bool Forges(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
         (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

void AppendHex(std::string& out, const char* format, unsigned value) {
  char code[12];
  std::snprintf(code, sizeof code, format, value);
  out += code;
}

}  // namespace

std::string ShownFileName(std::string_view name) {
  // Under a locale of another character set a name is text of that set.
  const std::optional<std::string> decoded = FromLocaleCharset(name);
  if (decoded) name = *decoded;
  std::string shown;
  shown.reserve(name.size());
  for (std::size_t i = 0; i < name.size();) {
    char32_t c = 0;
    const std::size_t length = NextCharacter(name, i, c);
    if (length == 0) {
      AppendHex(shown, "\\x%02X", static_cast<unsigned char>(name[i]));
      ++i;
      continue;
    }
    if (c == '\n') {
      shown += "\\n";
    } else if (c == '\r') {
      shown += "\\r";
    } else if (c == '\t') {
      shown += "\\t";
    } else if (c == '\\') {
      shown += "\\\\";
    } else if (c < 0x80 && Forges(c)) {
      AppendHex(shown, "\\x%02X", static_cast<unsigned>(c));
    } else if (Forges(c)) {
      AppendHex(shown, "\\u%04X", static_cast<unsigned>(c));
    } else {
      shown.append(name.substr(i, length));
    }
    i += length;
  }
  return shown;
}

std::string ShownText(std::string_view text) {
  // Most texts hold nothing to escape: they are handed on as they are.
  auto plain = [](unsigned char b) { return b >= 0x20 && b != 0x7F && b < 0x80; };
  std::size_t i = 0;
  while (i < text.size() && (plain(static_cast<unsigned char>(text[i])) || text[i] == '\n')) ++i;
  if (i == text.size()) return std::string(text);
  std::string shown(text.substr(0, i));
  while (i < text.size()) {
    char32_t c = 0;
    const std::size_t length = NextCharacter(text, i, c);
    if (length == 0) {
      AppendHex(shown, "\\x%02X", static_cast<unsigned char>(text[i]));
      ++i;
      continue;
    }
    if (c != '\n' && Forges(c))
      AppendHex(shown, c < 0x80 ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(c));
    else
      shown.append(text.substr(i, length));
    i += length;
  }
  return shown;
}

std::string JsonFileName(std::string_view name) {
  std::string json = "\"";
  for (std::size_t i = 0; i < name.size();) {
    char32_t c = 0;
    const std::size_t length = NextCharacter(name, i, c);
    if (length == 0) {
      AppendHex(json, "\\udc%02x", static_cast<unsigned char>(name[i]));
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c == '\n') {
      json += "\\n";
    } else if (c == '\r') {
      json += "\\r";
    } else if (c == '\t') {
      json += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      AppendHex(json, "\\u%04x", static_cast<unsigned>(c));
    } else {
      json.append(name.substr(i, length));
    }
    i += length;
  }
  return json + "\"";
}

}  // namespace osv
