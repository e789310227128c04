// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "toolkit/text/text.h"

namespace osv {
namespace {

// Checks the text helpers on which files and tables rest: conversion between Windows-1251 and
// UTF-8, counting and cutting by characters, Russian case change, and the finding and replacing of
// control characters. Most tests walk a table of cases and name the current one with SCOPED_TRACE.
// Failed encoding is reported through EncodeError, whose byte offset, character and code point are
// compared with the table and with FirstUnencodable. One table of ill-formed UTF-8 serves both the
// encoder, which must refuse it, and the counting and case functions, which must take it byte by
// byte.
TEST(Cp1251, EveryByteDecodesAndEncodesBackUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string decoded = DecodeCp1251(all);
  EXPECT_EQ(CharCount(decoded), 256u) << "one character per byte";
  std::string encoded;
  EncodeError error;
  ASSERT_TRUE(EncodeCp1251(decoded, encoded, &error)) << DescribeCharacter(error);
  EXPECT_EQ(encoded, all);
  EXPECT_EQ(FirstUnencodable(decoded), std::nullopt);
  // Into a buffer that held a longer text, which goes.
  std::string reused(2000, 'x');
  DecodeCp1251Into(all, reused);
  EXPECT_EQ(reused, decoded);
  DecodeCp1251Into("", reused);
  EXPECT_EQ(reused, "");

  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    // The count-and-character constructor keeps the zero byte as a string of length 1; a C string
    // would end before it.
    const std::string one(1, static_cast<char>(b));
    std::string back;
    ASSERT_TRUE(EncodeCp1251(DecodeCp1251(one), back));
    EXPECT_EQ(back, one);
  }
}

// The round trip alone would also pass with two letters swapped in both directions, so these pairs
// fix the mapping itself. Byte 0x98 goes to U+0098, which keeps the decoding reversible.
TEST(Cp1251, KnownCharacters) {
  struct {
    unsigned char byte;
    std::string utf8;
  } const cases[] = {
      {0x00, std::string(1, '\0')},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "Ђ"},
      {0x88, "€"},
      {0x98, "\u0098"},
      {0xA0, "\u00A0"},
      {0xA8, "Ё"},
      {0xB8, "ё"},
      {0xB9, "№"},
      {0xC0, "А"},
      {0xDF, "Я"},
      {0xE0, "а"},
      {0xFF, "я"},
      {0xAB, "«"},
      {0xBB, "»"},
      {0x96, "–"},
      {0x97, "—"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.byte));
    const std::string byte(1, static_cast<char>(c.byte));
    const std::string& utf8 = c.utf8;
    EXPECT_EQ(DecodeCp1251(byte), utf8);
    std::string back;
    ASSERT_TRUE(EncodeCp1251(utf8, back));
    EXPECT_EQ(back, byte);
  }
  std::string encoded;
  // ASCII, the column bar and the line end pass through unchanged among the converted letters.
  ASSERT_TRUE(EncodeCp1251("Счет 60 | Касса\r\n", encoded));
  EXPECT_EQ(encoded, "\xD1\xF7\xE5\xF2 60 | \xCA\xE0\xF1\xF1\xE0\r\n");
}

TEST(Cp1251, UnencodableCharacterIsNamed) {
  struct {
    std::string text;
    // Counted in bytes of the UTF-8 text, not in characters: five Cyrillic letters of 2 bytes and
    // a blank put "日" at 11, and two euro signs of 3 bytes put the emoji at 6.
    std::size_t offset;
    std::string character;
    char32_t code_point;
  } const cases[] = {
      {"Касса 日", 11, "日", 0x65E5},
      {"Ω", 0, "Ω", 0x03A9},
      {"ab\u0081", 2, "\u0081", 0x81},
      {"€€😀", 6, "😀", 0x1F600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out;
    EncodeError error;
    EXPECT_FALSE(EncodeCp1251(c.text, out, &error));
    EXPECT_EQ(error.offset, c.offset);
    EXPECT_EQ(error.character, c.character);
    EXPECT_EQ(error.code_point, c.code_point);
    // The search without encoding must stop at the same place as the encoder does.
    const auto first = FirstUnencodable(c.text);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->offset, c.offset);
    EXPECT_EQ(first->code_point, c.code_point);
    EXPECT_NE(DescribeCharacter(error).find(c.character), std::string::npos);
  }
  // Ill-formed UTF-8 is named by its first byte: a lead byte cut off at the
  // end or before an ASCII byte, an overlong "A".
  const struct {
    std::string text;
    std::size_t offset;
    // A broken sequence has no character to show, so the description gives the value of its first
    // byte instead.
    const char* named;
  } ill_formed[] = {
      {"ab\xD0", 2, "неверный байт 0xD0"},
      {"\xD0\xB0\xD0"
       "A",
       2, "неверный байт 0xD0"},
      {"\xC1\x81", 0, "неверный байт 0xC1"},
  };
  for (const auto& c : ill_formed) {
    SCOPED_TRACE(c.named);
    std::string out;
    EncodeError failure;
    EXPECT_FALSE(EncodeCp1251(c.text, out, &failure));
    EXPECT_EQ(failure.offset, c.offset);
    EXPECT_EQ(DescribeCharacter(failure), c.named);
  }
  // The description is built from the error's fields alone, so one filled in by hand is enough to
  // fix the wording for a real character.
  EncodeError error;
  error.character = "日";
  error.code_point = 0x65E5;
  EXPECT_EQ(DescribeCharacter(error), "символ «日» (U+65E5)");
}

// Overlong forms, surrogates and code points beyond U+10FFFF are not
// characters: they must neither slip into a file as some other byte nor be
// counted or case-changed as one character.
struct InvalidUtf8 {
  const char* name;
  std::string bytes;
};
// Several of these would give an ordinary letter if decoded without checks: C1 81 yields 0x41, the
// Latin "A", and E0 90 90 yields 0x410, the Cyrillic "А". F4 90 80 80 would be 0x110000, one past
// the last code point.
const InvalidUtf8 kInvalidUtf8[] = {
    {"StrayByte", "\xFF"},
    {"CutSequence", "\xD0"},
    {"LoneContinuation", "\x80"},
    {"OverlongNul", "\xC0\x80"},
    {"OverlongLatinA", "\xC1\x81"},
    {"OverlongThreeBytes", "\xE0\x81\x81"},
    {"OverlongCyrillic", "\xE0\x90\x90"},
    {"OverlongFourBytes", "\xF0\x80\x81\x81"},
    {"Surrogate", "\xED\xA0\x80"},
    {"BeyondUnicode", "\xF4\x90\x80\x80"},
    {"FiveByteLead", "\xF8\x88\x80\x80\x80"},
};

TEST(Cp1251, InvalidUtf8IsRefused) {
  for (const auto& c : kInvalidUtf8) {
    SCOPED_TRACE(c.name);
    std::string out;
    EncodeError error;
    // The two good letters in front make the expected offset 2, so an offset left at zero or
    // counted from the bad sequence would be noticed.
    EXPECT_FALSE(EncodeCp1251("ab" + c.bytes, out, &error));
    EXPECT_EQ(error.offset, 2u);
  }
}

TEST(CharCounting, InvalidBytesCountOneEach) {
  for (const auto& c : kInvalidUtf8) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharCount(c.bytes), c.bytes.size());
    // The bad sequence is not taken as a unit: a prefix of one character is its first byte only,
    // even when more of its bytes follow.
    EXPECT_EQ(CharPrefix(c.bytes + "x", 1), c.bytes.substr(0, 1));
    EXPECT_EQ(LowerCaseRu(c.bytes), c.bytes);
    EXPECT_EQ(UpperCaseRu(c.bytes), c.bytes);
  }
  // The highest valid code points on either side of the refused ranges must still count as one
  // character, so the checks are not too strict.
  EXPECT_EQ(CharCount("\xF4\x8F\xBF\xBF"), 1u) << "U+10FFFF is the last code point";
  EXPECT_EQ(CharCount("\xED\x9F\xBF"), 1u) << "U+D7FF is just below the surrogates";
}

// Letters outside the Russian and Latin alphabets keep their case, as the row with German, Greek,
// Ukrainian and Serbian letters shows. Ё has a row of its own because it lies outside the unbroken
// run from А to Я.
TEST(CaseChange, RussianAndLatinOnly) {
  struct {
    std::string text, lower, upper;
  } const cases[] = {
      {"", "", ""},
      {"ABC xyz 123", "abc xyz 123", "ABC XYZ 123"},
      {"АБВ Эюя", "абв эюя", "АБВ ЭЮЯ"},
      {"Ёлка ёж", "ёлка ёж", "ЁЛКА ЁЖ"},
      {"Ää Ωω Її Ђђ", "Ää Ωω Її Ђђ", "Ää Ωω Її Ђђ"},
      {"№ 5 «Касса»", "№ 5 «касса»", "№ 5 «КАССА»"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(LowerCaseRu(c.text), c.lower);
    EXPECT_EQ(UpperCaseRu(c.text), c.upper);
  }
}

TEST(CharCounting, CountsCodePointsNotBytes) {
  EXPECT_EQ(CharCount(""), 0u);
  EXPECT_EQ(CharCount("abc"), 3u);
  EXPECT_EQ(CharCount("Касса"), 5u);
  EXPECT_EQ(CharCount("日😀"), 2u);
  EXPECT_EQ(CharCount("\xFF\xFE"), 2u);
  // The length asked for is in characters: 3 gives "Кас", which is 6 bytes. Asking for more than
  // the text has returns the whole text.
  EXPECT_EQ(CharPrefix("Касса", 3), "Кас");
  EXPECT_EQ(CharPrefix("Касса", 0), "");
  EXPECT_EQ(CharPrefix("Касса", 5), "Касса");
  EXPECT_EQ(CharPrefix("Касса", 50), "Касса");
  EXPECT_EQ(CharPrefix("a日b", 2), "a日");
}

TEST(ControlCharacters, FirstOneIsFoundWithItsOffset) {
  const struct {
    std::string text;
    // Byte offset and code point of the first control character, or nothing. In "Строка\nдва" six
    // letters of 2 bytes come first, so the offset is 12.
    std::optional<std::pair<std::size_t, char32_t>> found;
  } cases[] = {
      {"", std::nullopt},
      {"Оплата № 5 «Ёлка» €", std::nullopt},
      {"a\tb", std::pair{1u, U'\t'}},
      {"Строка\nдва", std::pair{12u, U'\n'}},
      {std::string("a\0b", 3), std::pair{1u, U'\0'}},
      {"x\x1F", std::pair{1u, U'\x1F'}},
      {"x\x7F", std::pair{1u, U'\x7F'}},
      {"x\u0098y", std::pair{1u, U'\u0098'}},
      {"x\u0099y\u00A0", std::nullopt},  // other C2 characters are not control characters of the code page
      {"\xC2", std::nullopt},
  };
  for (const auto& c : cases) {
    // Printed in escaped form, since the texts hold control characters and a zero byte.
    SCOPED_TRACE(testing::PrintToString(c.text));
    const auto found = FirstControlCharacter(c.text);
    // Both must agree on whether something was found before either is dereferenced below.
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (found) {
      EXPECT_EQ(found->offset, c.found->first);
      EXPECT_EQ(found->code_point, c.found->second);
    }
  }
  // A line feed is described with its name as well; U+0098 gets its code only.
  EXPECT_EQ(DescribeControlCharacter(U'\n'), "U+000A (перевод строки)");
  EXPECT_EQ(DescribeControlCharacter(U'\u0098'), "U+0098");
}

TEST(ControlCharacters, LineBreaksAndTabsBecomeOneBlankEach) {
  EXPECT_EQ(LineBreaksToBlanks("Строка1\nСтрока2\tтаб"), "Строка1 Строка2 таб");
  // CR LF is one line break and gives one blank, while two line feeds in a row give two. The
  // reversed pair below, LF CR, counts as two breaks.
  EXPECT_EQ(LineBreaksToBlanks("a\r\nb\rc\n\nd"), "a b c  d");
  EXPECT_EQ(LineBreaksToBlanks("\r\n"), " ");
  EXPECT_EQ(LineBreaksToBlanks("\n\r"), "  ");
  EXPECT_EQ(LineBreaksToBlanks("a\ab"), "a\ab") << "other control characters are left for the caller to refuse";
}

}  // namespace
}  // namespace osv
