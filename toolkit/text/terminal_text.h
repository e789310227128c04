// SPDX-License-Identifier: GPL-3.0-or-later
// Text for the user's terminal in the character set of the user's locale.
// The program's texts are UTF-8; under a locale whose character set is
// another (ru_RU.CP1251, ru_RU.KOI8-R) what is written for the user to read
// is converted to it, as programs translated through gettext write theirs.
#pragma once

#include <iconv.h>

#include <optional>
#include <string>
#include <string_view>

namespace osv {

// The character set the locale of LC_ALL, LC_CTYPE or LANG writes text in,
// when it is neither UTF-8 nor the C locale's ASCII ("CP1251", "KOI8-R");
// empty when text goes out as it is. Read once; the process's locale is
// never touched.
const std::string& LocaleCharset();

// UTF-8 to a character set, piece by piece: a character cut between two
// pieces is converted whole with the second. One the set lacks is written
// as the C library transliterates it ("«" as "<<" in KOI8-R), or "?".
class TextRecoder {
 public:
  // `charset` empty: the text stays as it is.
  explicit TextRecoder(const std::string& charset = LocaleCharset());
  TextRecoder(const TextRecoder&) = delete;
  TextRecoder& operator=(const TextRecoder&) = delete;
  ~TextRecoder();

  bool Converts() const { return converter_ != reinterpret_cast<iconv_t>(-1); }
  void Append(std::string_view utf8, std::string& out);

 private:
  iconv_t converter_;
  std::string pending_;  // the start of a character cut off at the end of a piece
};

// The whole text in the locale's character set.
std::string ForTerminal(std::string_view utf8);

// Bytes of the locale's character set (a file name a user of ru_RU.KOI8-R
// gave) as UTF-8; none when they are not text of that set, or the locale's
// set is UTF-8 itself.
std::optional<std::string> FromLocaleCharset(std::string_view bytes);

}  // namespace osv
