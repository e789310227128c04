// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine_fixture.h"
#include "toolkit/numbers/numbers.h"
#include "toolkit/startup/settings.h"

namespace osv {
namespace {

using testing::DecimalCommaLocale;
using testing::EngineTest;
using testing::EngineTestWithParam;

// The message formats, piece by piece as the user reads them; every %s takes
// the next argument.
const std::string kFloatFormat =
    "Программа \"%s\""
    " выдала ошибку:%s'%s' is not a valid floating point value.%s"
    "Перевод ошибки:%sНе могу перевести '%s'в дробное десятичное число.%s"
    "Возможные причины:%s"
    "- Разделитель целой и дробной части, настроенный Вашей операционной системой: '%s'. "
    "Попробуйте его заменить на ',' или '.'.%s"
    "- Ваша операционная система работает не по-русски. "
    "Попробуйте установить операционную систему, которая понимает русский язык.%s"
    "- Ваш процессор перегрелся. Попробуйте на некоторое время выключить компьютер для охлаждения.%s"
    "С уважением, %s";

// Unlike the format above it names no decimal separator, so it takes twelve arguments instead of
// thirteen.
const std::string kIntFormat =
    "Программа \"%s\""
    " выдала ошибку:%s'%s' is not a valid integer value.%s"
    "Перевод ошибки:%sНе могу перевести '%s'в целое число.%s"
    "Возможные причины:%s"
    "- Неверно настроен формат отображения чисел. Попробуйте его отобразить правильно: "
    "удалите посторонные символы, оставьте только цифры от 0 до 9 и знак '-'.%s"
    "- Ваша операционная система работает не по-русски. "
    "Попробуйте установить операционную систему, которая понимает русский язык.%s"
    "- Ваш процессор перегрелся. Попробуйте на некоторое время выключить компьютер для охлаждения.%s"
    "С уважением, %s";

// Fills the format from left to right. An argument is copied as it is and not searched for "%s"
// again. Too few arguments make at() throw, and left-over ones fail the check at the end, so a
// format and its list cannot drift apart unnoticed.
std::string Compose(const std::string& format, const std::vector<std::string>& args) {
  std::string out;
  std::size_t next = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format.compare(i, 2, "%s") == 0) {
      out += args.at(next++);
      // Steps over the "s"; the loop itself steps over the "%".
      ++i;
    } else {
      out += format[i];
    }
  }
  EXPECT_EQ(next, args.size()) << "every argument is used";
  return out;
}

// The expected messages break lines with CR LF; kBr2 leaves an empty line between two parts.
const std::string kBr = "\r\n";
const std::string kBr2 = "\r\n\r\n";

// The converted text stands twice, in the English sentence and in its translation. It is the text
// after cleaning, not what the user typed.
std::string ExpectedFloatMessage(const std::string& converted, const std::string& separator) {
  return Compose(kFloatFormat, {kApplicationTitle, kBr, converted, kBr2, kBr, converted, kBr2, kBr, separator, kBr, kBr,
                                kBr2, AuthorName});
}

std::string ExpectedIntMessage(const std::string& cleaned) {
  return Compose(kIntFormat,
                 {kApplicationTitle, kBr, cleaned, kBr2, kBr, cleaned, kBr2, kBr, kBr, kBr, kBr2, AuthorName});
}

// ---------------------------------------------------------------- TextToFloat

struct FloatCase {
  const char* name;
  std::string input;
  double expected;
};

// Lets GoogleTest print a failing case by its name.
std::ostream& operator<<(std::ostream& os, const FloatCase& c) { return os << c.name; }

// The same inputs read alike whether the system separator is "," or ".".
const FloatCase kFloatCases[] = {
    {"Empty", "", 0},
    {"MinusOnly", "-", 0},
    {"LettersOnly", "abc", 0},
    {"PointBecomesSeparator", "12.5", 12.5},
    {"BlanksAndTrailingPoint", " 1 234,50 руб.", 1234.5},
    {"OnlyFirstSeparatorStays", "1.234,56", 1.23456},
    {"LeadingSeparatorDropped", ",5", 5},
    {"MinusThenSeparatorDropped", "-,5", -5},
    {"TrailingSeparatorDropped", "5,", 5},
    {"InnerMinusDropped", "5-3", 53},
    {"DoubleMinus", "--5", -5},
    {"Exponent", "1e3", 1000},
    {"ExponentWithFraction", "2,5e-1", 0.25},
    {"ExponentPlusDropped", "1e+3", 1000},
    {"ExponentKeepsDigitsOnly", "1e2,5", 1e25},
    {"EmptyExponent", "1e", 1},
    {"LetterFirstIsDropped", "e5", 5},
    {"EmptyMantissa", "-e3", 0},
    {"LowerCaseLetterSplits", "1E5e3", 15000},
    {"UpperCaseLetterAlone", "2E2", 200},
    {"CyrillicLetterIsNoExponent", "1е3", 13},
    {"NegativeFraction", "-0,75", -0.75},
    {"LargestDouble", "1.7976931348623157e308", std::numeric_limits<double>::max()},
};

// Each case runs once with either separator, so a case has one expected value for both.
class TextToFloatWithSeparator : public EngineTestWithParam<std::tuple<const char*, FloatCase>> {};

TEST_P(TextToFloatWithSeparator, ReadsTheValueWithoutMessage) {
  const auto& [separator, c] = GetParam();
  SetSystemDecimalSeparator(separator);
  // The comparison is exact, not within a tolerance. "1.234,56" reads as 1.23456 because both
  // marks become the separator and the first one stays. "1E5e3" splits at the small e: the
  // mantissa "1E5" loses its letter and becomes 15, and 15 times 1000 is 15000.
  EXPECT_EQ(TextToFloat(c.input), c.expected);
  EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(Numbers, TextToFloatWithSeparator,
                         ::testing::Combine(::testing::Values(",", "."), ::testing::ValuesIn(kFloatCases)),
                         [](const auto& case_info) {
                           // Test names may hold letters and digits but no punctuation, so the
                           // separator is spelled out.
                           return std::string(std::get<0>(case_info.param)[0] == ',' ? "Comma_" : "Point_") +
                                  std::get<1>(case_info.param).name;
                         });

class TextToFloatFailure : public EngineTest {};

TEST_F(TextToFloatFailure, OutOfRangeShowsTheMessageAndGivesZero) {
  for (const char* separator : {",", "."}) {
    SCOPED_TRACE(separator);
    SetSystemDecimalSeparator(separator);
    // Messages add up over the loop, and each check below expects exactly one.
    ClearMessages();
    EXPECT_EQ(TextToFloat("1e999"), 0.0);
    ASSERT_EQ(Messages().size(), 1u);
    // The exponent letter is a capital here although the input has a small one: the text is put
    // together again from its cleaned halves with "E" between them.
    EXPECT_EQ(Messages()[0], ExpectedFloatMessage("1E999", separator));

    ClearMessages();
    EXPECT_EQ(TextToFloat("-1e999"), 0.0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], ExpectedFloatMessage("-1E999", separator));
  }
}

TEST_F(TextToFloatFailure, FourHundredDigitsAreOutOfRange) {
  // A one and 399 zeros is 1e399, beyond the largest double of about 1.8e308, so a plain number
  // without any exponent can fail too.
  const std::string digits = "1" + std::string(399, '0');
  EXPECT_EQ(TextToFloat(digits), 0.0);
  ASSERT_EQ(Messages().size(), 1u);
  // No separator is set in this test, so the message is expected to show the fixture's comma.
  EXPECT_EQ(Messages()[0], ExpectedFloatMessage(digits.substr(0, 60) + "…", ","));
}

// A message quotes at most 60 characters of the value, then "…": a file's
// line of many megabytes makes a message of a few lines.
TEST_F(TextToFloatFailure, LongValuesAreQuotedCut) {
  struct Case {
    const char* name;
    std::string input;
    bool integer;
    std::string quoted;
  };
  // 56 digits; the four characters of "E999" fill the sixty exactly.
  const std::string digits = "9" + std::string(55, '0');  // with "E999", sixty characters
  // The limit applies to the cleaned text. With one more digit it is 61 long, so the quote ends in
  // "E99" and the ellipsis. The account's leading "x" is dropped by the cleaning and takes none of
  // the sixty places.
  const Case cases[] = {
      {"sixty characters stand whole", digits + "e999", false, digits + "E999"},
      {"sixty-one are cut", "1" + digits + "e999", false, "1" + digits + "E99…"},
      {"ten megabytes of a sum", std::string(10 << 20, '7'), false, std::string(60, '7') + "…"},
      {"ten megabytes of an account", "x" + std::string(10 << 20, '8'), true, std::string(60, '8') + "…"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearMessages();
    // Sums and accounts go through different conversions, but both cut the value in the same way.
    if (c.integer)
      EXPECT_EQ(TextToInt(c.input), 0);
    else
      EXPECT_EQ(TextToFloat(c.input), 0.0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], c.integer ? ExpectedIntMessage(c.quoted) : ExpectedFloatMessage(c.quoted, ","));
  }
}

TEST_F(TextToFloatFailure, MessageShowsTheConvertedText) {
  SetSystemDecimalSeparator(".");
  // The comma becomes the system's point, the text splits at the e, and the blanks leave both
  // halves: "1.5" and "999". The message shows them joined, not the text as typed.
  EXPECT_EQ(TextToFloat(" 1,5e9 99 "), 0.0);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], ExpectedFloatMessage("1.5E999", "."));
}

// A separator other than "," and "." is shown in the message; cleaning still
// treats "," as the separator, and "." stays in the text.
struct ForeignSeparatorCase {
  const char* name;
  std::string input;
  // Zero wherever failing_text is given, since a failed conversion returns 0.
  double expected;
  std::string failing_text;  // empty when it converts
};

std::ostream& operator<<(std::ostream& os, const ForeignSeparatorCase& c) { return os << c.name; }

// A comma at either end is cleaned away, so "12," still converts. One left inside fails, because
// the system's separator is another one: "1,5,6" keeps its first comma, becomes "1,56" and is
// refused. Points are not cleaned at all here, so "1.2.3" is quoted whole.
const ForeignSeparatorCase kForeignSeparatorCases[] = {
    {"PlainDigits", "12", 12, ""},
    {"TrailingComma", "12,", 12, ""},
    {"LeadingComma", ",12", 12, ""},
    {"ExponentWithoutPoint", "12e2", 1200, ""},
    {"InnerComma", "1,5", 0, "1,5"},
    {"OnlyFirstCommaStays", "1,5,6", 0, "1,56"},
    {"Point", "1.5", 0, "1.5"},
    {"PointsAreNotMerged", "1.2.3", 0, "1.2.3"},
    {"PointInMantissa", "1.5e2", 0, "1.5E2"},
};

class TextToFloatForeignSeparator : public EngineTestWithParam<std::tuple<const char*, ForeignSeparatorCase>> {};

TEST_P(TextToFloatForeignSeparator, ConvertsOrExplainsWithTheSeparator) {
  const auto& [separator, c] = GetParam();
  SetSystemDecimalSeparator(separator);
  EXPECT_EQ(TextToFloat(c.input), c.expected);
  if (c.failing_text.empty()) {
    EXPECT_TRUE(Messages().empty());
  } else {
    ASSERT_EQ(Messages().size(), 1u);
    // The message must name the separator of the system, not the comma that the cleaning went by.
    EXPECT_EQ(Messages()[0], ExpectedFloatMessage(c.failing_text, separator));
  }
}

INSTANTIATE_TEST_SUITE_P(Numbers, TextToFloatForeignSeparator,
                         ::testing::Combine(::testing::Values(";", "٫"), ::testing::ValuesIn(kForeignSeparatorCases)),
                         [](const auto& case_info) {
                           // The first byte is enough to tell the two apart, as the Arabic
                           // separator takes several bytes in UTF-8 and none of them is ";".
                           return std::string(std::get<0>(case_info.param)[0] == ';' ? "Semicolon_" : "Arabic_") +
                                  std::get<1>(case_info.param).name;
                         });

// The process's C locale must not change how numbers read.
TEST_F(TextToFloatFailure, IndependentOfTheProcessLocale) {
  DecimalCommaLocale locale;
  // Without such a locale on the machine the test could not show anything, so it is skipped rather
  // than passed.
  if (!locale.Switched()) GTEST_SKIP() << "no locale with a decimal comma is installed";
  SetSystemDecimalSeparator(".");
  // The values are kept and compared after Restore, so the checks and their printing run in the
  // usual locale. A conversion that followed the C locale would stop at the point here and give
  // 1234.
  const double point = TextToFloat("1234.5");
  const double exponent = TextToFloat("2.5e-1");
  SetSystemDecimalSeparator(",");
  const double comma = TextToFloat("1234,5");
  locale.Restore();
  EXPECT_EQ(point, 1234.5);
  EXPECT_EQ(exponent, 0.25);
  EXPECT_EQ(comma, 1234.5);
  EXPECT_TRUE(Messages().empty());
}

// Cleaning alone treats only the effective separator; the other one stays.
TEST_F(TextToFloatFailure, CleanNumberText) {
  // Two sets of allowed characters are tried, with the marks and without them. With "." as
  // separator, "1.2.3," loses its second point but keeps the comma at its end, giving "1.23,".
  // With ";" the effective separator is the comma: ",5" loses it, while in "1;5" the semicolon is
  // just a character that is not allowed.
  struct {
    const char* separator;
    std::string text, allowed, expected;
  } const cases[] = {
      {",", "", "0123456789-.,", "0"},
      {",", "-", "0123456789-.,", "0"},
      {",", "--", "0123456789-.,", "0"},
      {",", "-,5", "0123456789-.,", "-5"},
      {",", ",5,", "0123456789-.,", "5"},
      {",", "1,2,3", "0123456789-.,", "1,23"},
      {",", "1.234,56", "0123456789-.,", "1.234,56"},
      {",", "1.5", "0123456789-.,", "1.5"},
      {".", "1.234,56", "0123456789-.,", "1.234,56"},
      {".", "1.2.3,", "0123456789-.,", "1.23,"},
      {".", ".5", "0123456789-.,", "5"},
      {";", ",5", "0123456789-.,", "5"},
      {";", "1;5", "0123456789-.,", "15"},
      {",", " 1 234 руб-", "0123456789-", "1234"},
      {",", "x-5-", "0123456789-", "-5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.separator) + " " + c.text);
    SetSystemDecimalSeparator(c.separator);
    EXPECT_EQ(CleanNumberText(c.text, c.allowed), c.expected);
  }
}

// Random texts against a literal transcription of the cleaning walk and a C
// conversion: the value, and whether and what the message says.
namespace reference {

// The order of the steps matters. Unwanted characters go first, so that in "x-5-" the first minus
// comes to the front and is kept. Extra separators go before the ends are trimmed, so ",5,"
// becomes ",5" and then "5".
std::string Clean(std::string t, std::string_view allowed, char separator) {
  // Walking from the end lets a character be erased without shifting those still to be looked at.
  for (std::size_t i = t.size(); i-- > 0;) {
    if (allowed.find(t[i]) == std::string_view::npos) t.erase(i, 1);
  }
  // Stops at index 1, so a minus in front survives: "--5" gives "-5" and "5-3" gives "53".
  for (std::size_t i = t.size(); i-- > 1;) {
    if (t[i] == '-') t.erase(i, 1);
  }
  const std::size_t p = t.find(separator);
  if (p != std::string::npos) {
    // Visits what follows the first separator, which itself stays at p.
    for (std::size_t i = t.size(); i-- > p + 1;) {
      if (t[i] == separator) t.erase(i, 1);
    }
    // Handles "-,5", where the separator leads the digits but not the text; it becomes "-5".
    if (t.size() >= 2 && t[0] == '-' && t[1] == separator) t.erase(1, 1);
    if (!t.empty() && t[0] == separator) t.erase(0, 1);
    if (!t.empty() && t.back() == separator) t.pop_back();
  }
  // The result is never empty, so the conversion below has at least a "0" to read.
  return t.empty() || t == "-" ? "0" : t;
}

// Gives the text that TextToFloat is expected to convert, and to quote when it fails.
std::string Converted(std::string t, const std::string& system) {
  const bool plain = system == "," || system == ".";
  // With a separator other than the two usual ones the cleaning goes by the comma, and the loop
  // below leaves commas and points as they are.
  const char separator = plain ? system[0] : ',';
  if (plain) {
    for (char& c : t) {
      if (c == ',' || c == '.') c = system[0];
    }
  }
  // A small e wins even when a capital one stands before it; the capital is looked for when there
  // is no small one.
  std::size_t letter = t.find('e');
  if (letter == std::string::npos) letter = t.find('E');
  // A letter at the very start has no mantissa before it, so it is cleaned away like other
  // letters: "e5" is 5.
  if (letter == std::string::npos || letter == 0) return Clean(t, "0123456789-.,", separator);
  // The exponent allows no marks, so "1e2,5" becomes "1E25". An empty exponent is cleaned to "0",
  // so "1e" becomes "1E0", which is 1.
  return Clean(t.substr(0, letter), "0123456789-.,", separator) + "E" +
         Clean(t.substr(letter + 1), "0123456789-", separator);
}

// Underflow is kept apart because a value too small for a double is not an error to the user.
enum class Outcome { Value, Failure, Underflow };

Outcome Convert(std::string t, const std::string& system, double& value) {
  for (char& c : t) {
    if (c == ',' || c == '.') {
      // A mark that is not the system's separator makes the text unreadable. With ";" or "٫" as
      // separator that is so for every comma and point left in it.
      if (std::string(1, c) != system) return Outcome::Failure;
      // strtod expects a point in the "C" locale.
      c = '.';
    }
  }
  // strtod sets errno on a range error but does not clear it on success, so an old value would be
  // mistaken for a new one.
  errno = 0;
  char* end = nullptr;
  value = std::strtod(t.c_str(), &end);
  // Anything left unread means that the text as a whole is not a number.
  if (*end != '\0') return Outcome::Failure;
  // ERANGE covers both ends of the range: overflow returns an infinity, underflow a tiny value or
  // zero.
  if (errno == ERANGE) return std::isinf(value) ? Outcome::Failure : Outcome::Underflow;
  return Outcome::Value;
}

}  // namespace reference

TEST_F(TextToFloatFailure, RandomTextsAgreeWithTheCleaningWalk) {
  // The minus, the point and the comma stand twice to come up more often. The Cyrillic "е" looks
  // like the exponent letter but must be dropped like other foreign characters.
  static const char* const kPieces[] = {"0", "1", "5", "9", "12", "-", "-",  ".", ".",  ",",   ",",  "e",
                                        "E", " ", "x", "е", "+",  "3", "00", "7", "e3", "E-2", "99", "٫"};
  // A fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(777);
  for (const char* separator : {",", ".", ";", "٫"}) {
    SetSystemDecimalSeparator(separator);
    for (int i = 0; i < 4000; ++i) {
      std::string text;
      // Up to eight pieces; with none the text is empty, which is a case of its own.
      for (int k = static_cast<int>(random() % 9); k > 0; --k) text += kPieces[random() % std::size(kPieces)];
      SCOPED_TRACE(std::string(separator) + " [" + text + "]");
      const std::string converted = reference::Converted(text, separator);
      double expected = 0;
      const auto outcome = reference::Convert(converted, separator, expected);
      ClearMessages();
      const double actual = TextToFloat(text);
      if (outcome == reference::Outcome::Failure) {
        EXPECT_EQ(actual, 0.0);
        ASSERT_EQ(Messages().size(), 1u);
        EXPECT_EQ(Messages()[0], ExpectedFloatMessage(converted, separator));
      } else {
        EXPECT_TRUE(Messages().empty());
        // After an underflow it is enough that no message appeared; the value itself is not
        // compared.
        if (outcome == reference::Outcome::Value) {
          EXPECT_EQ(actual, expected) << converted;
        }
      }
      // Stops at the first text that fails, since one mistake could otherwise be reported for
      // thousands of the 16000 texts.
      if (HasFailure()) return;
    }
  }
}

// ------------------------------------------------------------------ TextToInt

struct IntCase {
  const char* name;
  std::string input;
  std::int64_t expected;
};

std::ostream& operator<<(std::ostream& os, const IntCase& c) { return os << c.name; }

class TextToIntCases : public EngineTestWithParam<IntCase> {};

// Whole numbers know neither separator nor exponent: such characters are dropped and the digits
// close up, so "12.7" is 127 and "1e3" is 13.
TEST_P(TextToIntCases, ReadsWithoutMessage) {
  EXPECT_EQ(TextToInt(GetParam().input), GetParam().expected);
  EXPECT_TRUE(Messages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, TextToIntCases,
    ::testing::Values(IntCase{"PointJoinsDigits", "12.7", 127}, IntCase{"CommaJoinsDigits", "12,7", 127},
                      IntCase{"BlanksAndLeadingZeros", " 0042 ", 42}, IntCase{"LetterBeforeMinus", "x-5", -5},
                      IntCase{"TrailingMinus", "5-", 5}, IntCase{"ExponentIsNoExponent", "1e3", 13},
                      IntCase{"Empty", "", 0}, IntCase{"MinusOnly", "-", 0}, IntCase{"MinusZero", "-0", 0},
                      IntCase{"Largest", "9223372036854775807", std::numeric_limits<std::int64_t>::max()},
                      IntCase{"Smallest", "-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
                      IntCase{"RussianAround", "Счет №60", 60}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

class TextToIntFailure : public EngineTest {};

TEST_F(TextToIntFailure, BeyondSixtyFourBitsShowsTheMessageAndGivesZero) {
  // The first value past either end of the 64-bit range, and one far beyond it. The message quotes
  // the digits without the blanks that were typed between them.
  struct {
    std::string input, cleaned;
  } const cases[] = {
      {std::string(20, '9'), std::string(20, '9')},
      {"9223372036854775808", "9223372036854775808"},
      {"-9 223 372 036 854 775 809", "-9223372036854775809"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    ClearMessages();
    EXPECT_EQ(TextToInt(c.input), 0);
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0], ExpectedIntMessage(c.cleaned));
  }
}

// Both routines go on with the 0 of the failed conversion, and each call shows its own message,
// hence two.
TEST_F(TextToIntFailure, FailedConversionPadsAndNormalizesZero) {
  EXPECT_EQ(TextToZeroPadded(std::string(20, '9'), 2), "00");
  EXPECT_EQ(NormalizeIntText(std::string(20, '9')), "0");
  EXPECT_EQ(Messages().size(), 2u);
}

// Without an installed display the message goes to standard error, with
// plain line ends for the terminal.
TEST_F(TextToIntFailure, DefaultDisplayWritesToStandardError) {
  // An empty function takes the fixture's display out. The call returns the one it replaced, which
  // is put back below so that Messages() records again.
  const ErrorDisplay recording = SetErrorDisplay({});
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(TextToInt(std::string(20, '9')), 0);
  const std::string written = ::testing::internal::GetCapturedStderr();
  SetErrorDisplay(recording);
  std::string expected = ExpectedIntMessage(std::string(20, '9'));
  // The message is built with CR LF, but the terminal gets plain line feeds.
  std::erase(expected, '\r');
  // Searches instead of comparing, so other output around the message does no harm.
  EXPECT_NE(written.find(expected), std::string::npos) << written;
  EXPECT_TRUE(Messages().empty());
}

// ----------------------------------------------------- Integer text routines

class IntegerText : public EngineTest {};

// The value is reduced modulo 2^32 without any message: 4294967297 is 2^32 + 1 and gives 1, and
// 2147483648 turns into the smallest 32-bit number.
TEST_F(IntegerText, NormalizeIntTextWrapsToThirtyTwoBits) {
  struct {
    std::string input, expected;
  } const cases[] = {
      {"0042", "42"},
      {"-0", "0"},
      {"", "0"},
      {"abc", "0"},
      {"4294967297", "1"},
      {"2147483647", "2147483647"},
      {"2147483648", "-2147483648"},
      {"-2147483649", "2147483647"},
      {"12.7", "127"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(NormalizeIntText(c.input), c.expected);
  }
  EXPECT_TRUE(Messages().empty());
}

// The zeros go in front of the whole text, sign included, so -5 in three places is "0-5". A text
// longer than the width is left whole.
TEST_F(IntegerText, ZeroPadding) {
  struct {
    std::string input;
    std::uint8_t width;
    std::string expected;
  } const cases[] = {
      {"7", 2, "07"}, {"123", 2, "123"}, {"", 2, "00"}, {"60", 2, "60"}, {"-5", 3, "0-5"}, {"5", 0, "5"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(TextToZeroPadded(c.input, c.width), c.expected);
  }
  EXPECT_EQ(IntToZeroPadded(-5, 3), "0-5");
  EXPECT_EQ(IntToZeroPadded(std::numeric_limits<std::int64_t>::min(), 2), "-9223372036854775808");
  // 255 is the largest width that fits its 8-bit type.
  EXPECT_EQ(IntToZeroPadded(1, 255), std::string(254, '0') + "1");
  EXPECT_TRUE(Messages().empty());
}

// The width counts letters, not bytes: "Касса" is five letters in ten bytes, so a width of 7 adds
// two blanks. A width of zero or below the length changes nothing.
TEST_F(IntegerText, PadLeftCountsCharacters) {
  struct {
    std::string text;
    std::uint8_t width;
    char fill;
    std::string expected;
  } const cases[] = {
      {"", 3, '0', "000"},          {"abc", 0, 'x', "abc"},     {"abcdef", 3, ' ', "abcdef"}, {"ab", 4, '.', "..ab"},
      {"Касса", 7, ' ', "  Касса"}, {"Касса", 5, ' ', "Касса"}, {"Ё", 3, '0', "00Ё"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PadLeft(c.text, c.width, c.fill), c.expected);
  }
}

// Fields count from 1, and 0 reads as 1. An index past the last field gives an empty text, the
// same as a field that is there but empty, so a caller cannot tell the two apart by the result.
TEST_F(IntegerText, FieldOf) {
  struct {
    std::string text;
    std::uint8_t index;
    char separator;
    std::string expected;
  } const cases[] = {
      {"a|b|c", 1, '|', "a"}, {"a|b|c", 2, '|', "b"}, {"a|b|c", 3, '|', "c"},
      {"a|b|c", 4, '|', ""},  {"a|b|c", 0, '|', "a"}, {"a|b|c", 255, '|', ""},
      {"abc", 1, '|', "abc"}, {"abc", 2, '|', ""},    {"a||c", 2, '|', ""},
      {"a||c", 3, '|', "c"},  {"|b", 1, '|', ""},     {"|b", 2, '|', "b"},
      {"a|", 2, '|', ""},     {"", 1, '|', ""},       {"Дебет|60 2|Касса", 3, '|', "Касса"},
      {"60 2", 1, ' ', "60"}, {"60 2", 2, ' ', "2"},  {"60", 2, ' ', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + " #" + std::to_string(c.index));
    EXPECT_EQ(FieldOf(c.text, c.index, c.separator), c.expected);
    // The view must find the same field as the copying version.
    EXPECT_EQ(FieldView(c.text, c.index, c.separator), c.expected);
  }
}

// The extremes of the range are included because a search that started from 0 or some other fixed
// value would get {-7} or the limits wrong. Nothing is a member of an empty list.
TEST_F(IntegerText, MaxMinAndMembership) {
  constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
  constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(MaxOf({256, 180}), 256);
  EXPECT_EQ(MaxOf({180, 256, 3}), 256);
  EXPECT_EQ(MaxOf({-7}), -7);
  EXPECT_EQ(MaxOf({kMin, kMax}), kMax);
  EXPECT_EQ(MinOf({20, 3}), 3);
  EXPECT_EQ(MinOf({3, 20, -1}), -1);
  EXPECT_EQ(MinOf({kMax, kMin}), kMin);
  EXPECT_FALSE(IsOneOf(0, {}));
  EXPECT_FALSE(IsOneOf(5, std::span<const std::int32_t>()));
  EXPECT_TRUE(IsOneOf(3, {1, 2, 3}));
  EXPECT_TRUE(IsOneOf(1, {1, 2, 3}));
  EXPECT_FALSE(IsOneOf(4, {1, 2, 3}));
  const std::vector<std::int32_t> seen = {60, 62, kMin};
  EXPECT_TRUE(IsOneOf(kMin, seen));
}

}  // namespace
}  // namespace osv
