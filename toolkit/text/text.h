// SPDX-License-Identifier: GPL-3.0-or-later
// Text in memory is UTF-8; files are Windows-1251. Character counts and case
// changes work on code points, never on UTF-8 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace osv {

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
// The same into `out`, replacing what it held: a reader that decodes field
// after field reuses one buffer, and a field of megabytes is written once.
void DecodeCp1251Into(std::string_view bytes, std::string& out);

struct EncodeError {
  std::size_t offset = 0;  // byte offset in the UTF-8 text
  std::string character;   // the offending character, as UTF-8
  char32_t code_point = 0;
};

// UTF-8 to Windows-1251. Fails on the first character the code page cannot
// hold (or on invalid UTF-8), naming it.
bool EncodeCp1251(std::string_view text, std::string& out, EncodeError* error = nullptr);
// The same into `out`, which has room for text.size() bytes (a character
// never takes more bytes in the code page than in UTF-8): the end of what
// was written, or nullptr at the first character it cannot hold.
char* EncodeCp1251Into(std::string_view text, char* out, EncodeError* error = nullptr);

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
