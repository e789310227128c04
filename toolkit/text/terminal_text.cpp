// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/text/terminal_text.h"

#include <langinfo.h>
#include <locale.h>

#include <cerrno>

namespace osv {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Bytes of the UTF-8 character at the start of `text`; 1 for a byte that begins none.
std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 1;
  if (length > text.size() || lead > 0xF4) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  return length;
}

}  // namespace

const std::string& LocaleCharset() {
  static const std::string charset = [] {
    const locale_t user = ::newlocale(LC_CTYPE_MASK, "", locale_t{});
    if (!user) return std::string();
    std::string name = ::nl_langinfo_l(CODESET, user);
    ::freelocale(user);
    // The C locale's ASCII is no one's choice: a Russian text in it would be
    // all question marks, so it goes out as UTF-8, as it always has.
    if (name == "UTF-8" || name == "ANSI_X3.4-1968") return std::string();
    return name;
  }();
  return charset;
}

TextRecoder::TextRecoder(const std::string& charset)
    : converter_(charset.empty() ? kNoConverter : ::iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8")) {}

TextRecoder::~TextRecoder() {
  if (Converts()) ::iconv_close(converter_);
}

void TextRecoder::Append(std::string_view utf8, std::string& out) {
  if (!Converts()) {
    out += utf8;
    return;
  }
  std::string joined;
  if (!pending_.empty()) {
    joined = std::move(pending_) + std::string(utf8);
    pending_.clear();
    utf8 = joined;
  }
  char* in = const_cast<char*>(utf8.data());
  std::size_t in_left = utf8.size();
  while (in_left > 0) {
    const std::size_t start = out.size();
    // No character of a single-byte set takes more bytes than in UTF-8, and a
    // transliteration rarely more than four.
    out.resize(start + in_left * 4 + 16);
    char* to = out.data() + start;
    std::size_t to_left = out.size() - start;
    const std::size_t done = ::iconv(converter_, &in, &in_left, &to, &to_left);
    const int error = errno;
    out.resize(out.size() - to_left);
    if (done != static_cast<std::size_t>(-1) || error == E2BIG) continue;
    if (error == EINVAL) {  // a character cut at the end: it comes whole with the next piece
      pending_.assign(in, in_left);
      return;
    }
    // A character the set lacks even transliterated, or a byte that is no UTF-8.
    const std::size_t skip = CharacterLength(std::string_view(in, in_left));
    out += '?';
    in += skip;
    in_left -= skip;
  }
}

std::string ForTerminal(std::string_view utf8) {
  TextRecoder recoder;
  std::string out;
  recoder.Append(utf8, out);
  return out;
}

std::optional<std::string> FromLocaleCharset(std::string_view bytes) {
  if (LocaleCharset().empty()) return std::nullopt;
  const iconv_t converter = ::iconv_open("UTF-8", LocaleCharset().c_str());
  if (converter == kNoConverter) return std::nullopt;
  std::string out(bytes.size() * 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  std::size_t in_left = bytes.size();
  char* to = out.data();
  std::size_t to_left = out.size();
  const bool whole = ::iconv(converter, &in, &in_left, &to, &to_left) != static_cast<std::size_t>(-1);
  ::iconv_close(converter);
  if (!whole) return std::nullopt;
  out.resize(out.size() - to_left);
  return out;
}

}  // namespace osv
