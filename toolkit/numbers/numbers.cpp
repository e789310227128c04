// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/numbers/numbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "toolkit/numbers/hooks.h"
#include "toolkit/numbers/locale.h"
#include "toolkit/startup/settings.h"
#include "toolkit/text/text.h"

namespace osv {
namespace {

// Turns text into floats and integers in two stages: a quick parser takes texts that are already
// plain, and a general path strips foreign characters and converts what is left. TextToFloat and
// TextToInt drive both stages, so whatever a quick parser accepts must give the value the general
// path would give. When the cleaned text still does not convert, a message is built, passed to
// ShowConversionError, and the result is 0. The decimal separator is asked for on each call, and
// no state is kept here between calls. Padding and normalizing build on TextToInt, while field
// splitting and the list tests stand alone.
constexpr std::string_view kBreak = "\r\n";
constexpr std::string_view kTwoBreaks = "\r\n\r\n";

// Compares by range because std::isdigit is undefined for negative char values, which bytes of
// non-ASCII text can be.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Converts a cleaned float text: optional minus, digits with at most one
// separator, optional "E" with optional minus and digits.
bool ConvertCleanFloat(std::string_view cleaned, const std::string& system_separator, double& value) {
  // With any other system separator, a text holding "," or "." fails here, while one of digits
  // alone still converts.
  const bool plain_separator = system_separator == "," || system_separator == ".";
  std::string ascii;
  ascii.reserve(cleaned.size());
  for (const char c : cleaned) {
    if (c == ',' || c == '.') {
      if (!plain_separator || std::string_view(&c, 1) != system_separator) return false;
      // std::from_chars knows only "." whatever the locale, so the system's separator is rewritten
      // before parsing.
      ascii += '.';
    } else {
      ascii += c;
    }
  }
  const char* begin = ascii.data();
  const char* end = begin + ascii.size();
  const auto result = std::from_chars(begin, end, value, std::chars_format::general);
  if (result.ec == std::errc() && result.ptr == end) return std::isfinite(value);
  // from_chars reports too large and too small with the same code and leaves the value unset, so
  // the steps below work out which one it was.
  if (result.ec != std::errc::result_out_of_range || result.ptr != end) return false;
  // Out of range: too small rounds to zero, too large is a failure.
  const std::size_t e = ascii.find('E');
  const std::string_view mantissa = std::string_view(ascii).substr(0, e);
  long long exponent = 0;
  if (e != std::string::npos) {
    const std::string_view exp = std::string_view(ascii).substr(e + 1);
    const auto er = std::from_chars(exp.data(), exp.data() + exp.size(), exponent);
    // An exponent too long for 64 bits is replaced by a huge one of the same sign, since only its
    // direction matters from here on.
    if (er.ec == std::errc::result_out_of_range) exponent = exp.starts_with('-') ? -(1LL << 40) : (1LL << 40);
  }
  long long magnitude = 0;  // position of the first significant digit
  const std::size_t point = mantissa.find('.');
  const std::size_t int_end = point == std::string_view::npos ? mantissa.size() : point;
  const std::size_t first = mantissa.find_first_of("123456789");
  // A mantissa of zeros is zero whatever the exponent says.
  if (first == std::string_view::npos) {
    value = 0;
    return true;
  }
  // Writes the mantissa as 0.d times ten to this power: "1" and "-1" give 1, "0.001" gives -2.
  // Counting from int_end makes the minus sign drop out of the difference.
  magnitude = first < int_end ? static_cast<long long>(int_end - first) : -static_cast<long long>(first - int_end - 1);
  // The clamp keeps the addition from overflowing. "1E400" gives 400 + 1 = 401, too large, so it
  // fails; "1E-400" gives -399 and becomes zero with the mantissa's sign.
  if (std::clamp(exponent, -(1LL << 40), 1LL << 40) + magnitude > 0) return false;
  value = mantissa.starts_with('-') ? -0.0 : 0.0;
  return true;
}

// Already-clean short texts ("1500", "-12,50") skip the general path: an
// optional minus, digits, and optionally "," or "." with more digits.
bool FastFloat(std::string_view text, const std::string& sep, double& value) {
  // The limit of 32 characters keeps the text within the buffer used below. A system separator
  // other than "," or "." leaves everything to the general path, which decides what then counts as
  // readable.
  if (text.empty() || text.size() > 32 || sep.size() != 1 || (sep[0] != ',' && sep[0] != '.')) return false;
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = *p == '-';
  if (negative) ++p;
  // Meaningful while at most 15 digits, and only then used.
  std::uint64_t digits = 0;
  const char* const whole = p;
  while (p < end && IsDigit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
  const std::size_t digits_before = static_cast<std::size_t>(p - whole);
  std::size_t digits_after = 0;
  if (p < end) {
    // Either separator is accepted whatever the system's own is, just as TextToFloat turns both
    // into the system's one.
    if (*p != ',' && *p != '.') return false;
    const char* const fraction = ++p;
    while (p < end && IsDigit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - '0');
    digits_after = static_cast<std::size_t>(p - fraction);
    // A second separator, a stray character or a trailing separator needs cleaning first, so the
    // text is refused here.
    if (p < end || digits_after == 0) return false;
  }
  // Refuses "-" and ",5" alike: cleaning drops a leading separator, and reading 0.5 here would
  // differ from that path.
  if (digits_before == 0) return false;
  if (digits_before + digits_after <= 15) {
    // The digits as an integer below 2^53 and a power of ten are both exact,
    // so one correctly rounded division gives the double nearest the text,
    // as parsing it would, without the parser's cost.
    static constexpr double kPowers[] = {1,   10,  100,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    // "-12,50" arrives as 1250 with two digits after the separator: 1250 / 100 = 12.5, then the
    // sign.
    const double magnitude = static_cast<double>(digits) / kPowers[digits_after];
    value = negative ? -magnitude : magnitude;
    return true;
  }
  // With 16 digits or more the accumulated integer may have wrapped, so it is ignored and the text
  // is parsed again with "." as its separator.
  char buf[40];
  std::size_t n = 0;
  for (const char c : text) buf[n++] = (c == ',' || c == '.') ? '.' : c;
  return std::from_chars(buf, buf + n, value).ec == std::errc();
}

// Eighteen characters hold at most 999999999999999999, which is below 2^63, so the sum cannot
// overflow. Longer texts, a lone "-" and anything but digits go to the general path, and value is
// written only on success.
bool FastInt(std::string_view text, std::int64_t& value) {
  if (text.empty() || text.size() > 18) return false;
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = *p == '-';
  if (negative && ++p == end) return false;
  std::int64_t v = 0;
  for (; p < end; ++p) {
    if (!IsDigit(*p)) return false;
    v = v * 10 + (*p - '0');
  }
  value = negative ? -v : v;
  return true;
}

// A value as a message quotes it: a long one cut, so that a file's line of
// a hundred megabytes gives a message of a few lines.
constexpr std::size_t kQuotedCharacters = 60;
std::string Quoted(std::string_view value) {
  // Counts characters, not bytes, so the cut does not fall at a byte count inside a Cyrillic
  // letter.
  if (CharCount(value) <= kQuotedCharacters) return std::string(value);
  return std::string(CharPrefix(value, kQuotedCharacters)) + "…";
}

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto p : parts) out.append(p);
  return out;
}

}  // namespace

// The "," fallback only tells CleanNumberText which separator to thin out. ConvertCleanFloat
// checks the system's setting itself, so the fallback does not make "1,5" readable under an
// unusual setting.
char EffectiveSeparator() {
  const std::string& sep = SystemDecimalSeparator();
  return (sep == "," || sep == ".") ? sep[0] : ',';
}

// Keeps the allowed ASCII characters, then leaves at most a leading minus and one inner separator.
// With "," as separator "1-2,3,4" becomes "12,34". The result is never empty, so a converter finds
// at least one digit.
std::string CleanNumberText(std::string_view text, std::string_view allowed) {
  const char sep = EffectiveSeparator();
  std::string s;
  s.reserve(text.size());
  for (const char c : text)
    if (allowed.find(c) != std::string_view::npos && static_cast<unsigned char>(c) < 0x80) s += c;
  // A minus survives only in first place.
  if (s.size() > 1) s.erase(std::remove(s.begin() + 1, s.end(), '-'), s.end());
  const std::size_t p = s.find(sep);
  if (p != std::string::npos) {
    // The first separator stays and later ones go, their digits joining the fraction. This comes
    // before the trimming below, so that one test at each end is enough: ",,5" becomes ",5" and
    // then "5".
    s.erase(std::remove(s.begin() + static_cast<std::ptrdiff_t>(p) + 1, s.end(), sep), s.end());
    if (s.size() >= 2 && s[0] == '-' && s[1] == sep) s.erase(1, 1);
    if (!s.empty() && s[0] == sep) s.erase(0, 1);
    if (!s.empty() && s.back() == sep) s.pop_back();
  }
  if (s.empty() || s == "-") return "0";
  return s;
}

double TextToFloat(std::string_view text) {
  if (text.empty()) return 0;  // as the general path reads it, without a message
  const std::string& system_separator = SystemDecimalSeparator();
  double value = 0;
  if (FastFloat(text, system_separator, value)) return value;

  std::string t(text);
  if (system_separator == "," || system_separator == ".")
    for (char& c : t)
      if (c == ',' || c == '.') c = system_separator[0];
  // The first "e" splits mantissa from exponent, and "E" counts only when there is no "e". A
  // letter in first place has no mantissa before it, so "E5" is cleaned as a whole and reads as 5.
  std::size_t letter = t.find('e');
  if (letter == std::string::npos) letter = t.find('E');
  std::string converted;
  if (letter == std::string::npos || letter == 0) {
    converted = CleanNumberText(t, kFloatCharacters);
  } else {
    // Each side is cleaned by itself and an empty one becomes "0", so "1,5e" turns into "1,5E0".
    // The exponent takes no separator: its "2,5" reads as 25.
    converted = CleanNumberText(std::string_view(t).substr(0, letter), kFloatCharacters) + "E" +
                CleanNumberText(std::string_view(t).substr(letter + 1), kIntCharacters);
  }
  if (ConvertCleanFloat(converted, system_separator, value)) return value;
  // Reached by a value too large for a double, or by a separator in the text when the system's is
  // neither "," nor ".". Text without digits cleans to "0" and raises no message.
  ShowConversionError(FloatErrorMessage(converted));
  return 0;
}

std::int64_t TextToInt(std::string_view text) {
  if (text.empty()) return 0;  // as the general path reads it, without a message
  std::int64_t value = 0;
  if (FastInt(text, value)) return value;
  // Separators are not among the allowed characters, so "12,50" reads as 1250 and not as 12.
  const std::string cleaned = CleanNumberText(text, kIntCharacters);
  const auto result = std::from_chars(cleaned.data(), cleaned.data() + cleaned.size(), value);
  if (result.ec == std::errc() && result.ptr == cleaned.data() + cleaned.size()) return value;
  // The cleaned text is digits with an optional minus, so only a value outside 64 bits gets here,
  // such as 9223372036854775808.
  ShowConversionError(IntErrorMessage(cleaned));
  return 0;
}

std::string NormalizeIntText(std::string_view text) {
  // Already in plain form (at most 9 digits, no leading zero, no "-0"): the
  // same text comes out, without the round trip.
  const std::size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
  // Nine digits stay below 2^31, so narrowing could not change them. "007", "-0", "-" and an empty
  // text fail the test and come out below as "7", "0", "0" and "0".
  if (text.size() > start && text.size() <= start + 9 && (text[start] != '0' || text.size() == 1) &&
      std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(), IsDigit))
    return std::string(text);
  // Larger values wrap: "4294967297" is 2^32 + 1 and gives "1".
  return std::to_string(Low32(TextToInt(text)));
}

bool PlainDigitsValue(std::string_view text, std::int32_t& value) {
  // Nine digits at most keep the 32-bit sum from overflowing; on any refusal value stays as the
  // caller had it.
  if (text.empty() || text.size() > 9) return false;
  std::int32_t v = 0;
  for (const char c : text) {
    if (!IsDigit(c)) return false;
    v = v * 10 + (c - '0');
  }
  value = v;
  return true;
}

// The width counts characters, and a text already that long is returned whole, never cut. The
// early return also keeps width - length from wrapping below zero.
std::string PadLeft(std::string_view text, std::uint8_t width, char fill) {
  const std::size_t length = CharCount(text);
  if (length >= width) return std::string(text);
  return std::string(width - length, fill) + std::string(text);
}

std::string IntToZeroPadded(std::int64_t value, std::uint8_t width) {
  return PadLeft(std::to_string(value), width, '0');
}

std::string TextToZeroPadded(std::string_view text, std::uint8_t width) {
  // Going through the number drops the zeros already there: "0007" at width 2 gives "07".
  return IntToZeroPadded(TextToInt(text), width);
}

// The view points into text, so it must not outlive the characters behind it. Neighbouring
// separators enclose an empty field: in "60  12" split at spaces, field 2 is empty and field 3 is
// "12".
std::string_view FieldView(std::string_view text, std::uint8_t index, char separator) {
  // A plain scan: the fields are short cells ("60 12"), where calling the
  // library's search for each one cost more than looking at the bytes.
  unsigned wanted = index == 0 ? 1 : index;
  const char* p = text.data();
  const char* const end = p + text.size();
  for (; wanted > 1; --wanted) {
    while (p < end && *p != separator) ++p;
    // The text has fewer fields than asked for. The caller gets an empty view, the same as for a
    // field that is there but empty.
    if (p == end) return {};
    ++p;
  }
  const char* field_end = p;
  while (field_end < end && *field_end != separator) ++field_end;
  return std::string_view(p, static_cast<std::size_t>(field_end - p));
}

std::string FieldOf(std::string_view text, std::uint8_t index, char separator) {
  return std::string(FieldView(text, index, separator));
}

// std::max and std::min of a list rather than their std::ranges forms: clang
// 14, which builds the fuzz target, fails on those with GCC 12's library.
std::int32_t MaxOf(std::initializer_list<std::int32_t> values) { return std::max(values); }

std::int32_t MinOf(std::initializer_list<std::int32_t> values) { return std::min(values); }

bool IsOneOf(std::int32_t value, std::span<const std::int32_t> list) {
  return std::ranges::find(list, value) != list.end();
}

// Only builds the text; TextToFloat passes it on for display. It names the system's separator as
// set, not the "," fallback, so the user sees the setting that can make the conversion fail.
std::string FloatErrorMessage(std::string_view converted) {
  const std::string t = Quoted(converted);
  return Concat({"Программа \"",
                 kApplicationTitle,
                 "\" выдала ошибку:",
                 kBreak,
                 "'",
                 t,
                 "' is not a valid floating point value.",
                 kTwoBreaks,
                 "Перевод ошибки:",
                 kBreak,
                 "Не могу перевести '",
                 t,
                 "'в дробное десятичное число.",
                 kTwoBreaks,
                 "Возможные причины:",
                 kBreak,
                 "- Разделитель целой и дробной части, настроенный Вашей операционной системой: '",
                 SystemDecimalSeparator(),
                 "'. Попробуйте его заменить на ',' или '.'.",
                 kBreak,
                 "- Ваша операционная система работает не по-русски. Попробуйте установить операционную систему, "
                 "которая понимает русский язык.",
                 kBreak,
                 "- Ваш процессор перегрелся. Попробуйте на некоторое время выключить компьютер для охлаждения.",
                 kTwoBreaks,
                 "С уважением, ",
                 AuthorName});
}

// Receives the cleaned text, so the quotation can differ from what was typed. The quoted copy is
// held in a local because the message uses it twice.
std::string IntErrorMessage(std::string_view converted) {
  const std::string t = Quoted(converted);
  return Concat({"Программа \"",
                 kApplicationTitle,
                 "\" выдала ошибку:",
                 kBreak,
                 "'",
                 t,
                 "' is not a valid integer value.",
                 kTwoBreaks,
                 "Перевод ошибки:",
                 kBreak,
                 "Не могу перевести '",
                 t,
                 "'в целое число.",
                 kTwoBreaks,
                 "Возможные причины:",
                 kBreak,
                 "- Неверно настроен формат отображения чисел. Попробуйте его отобразить правильно: удалите "
                 "посторонные символы, оставьте только цифры от 0 до 9 и знак '-'.",
                 kBreak,
                 "- Ваша операционная система работает не по-русски. Попробуйте установить операционную систему, "
                 "которая понимает русский язык.",
                 kBreak,
                 "- Ваш процессор перегрелся. Попробуйте на некоторое время выключить компьютер для охлаждения.",
                 kTwoBreaks,
                 "С уважением, ",
                 AuthorName});
}

}  // namespace osv
