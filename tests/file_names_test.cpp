// SPDX-License-Identifier: GPL-3.0-or-later
// A file's name beside its results: one line whatever it holds, and in JSON
// its bytes kept.
#include <gtest/gtest.h>

#include <string>

#include "sheet/file_names.h"

namespace osv {
namespace {

// Runs a table of raw names through ShownFileName and JsonFileName and compares both results
// exactly, since the two escape different sets of characters: U+0085, U+2028 and U+202E are
// spelled out for display but pass unchanged into JSON.
TEST(FileNames, EscapedWhereTheyCouldForgeALine) {
  struct Case {
    const char* name;
    // `json` includes the surrounding quotes, so an empty name gives two quote characters, not
    // nothing.
    std::string file, shown, json;
  };
  const Case cases[] = {
      {"plain Russian", "class/иванов.осв", "class/иванов.осв", "\"class/иванов.осв\""},
      {"blanks and quotes", "мой \"урок\" 1.осв", "мой \"урок\" 1.осв", "\"мой \\\"урок\\\" 1.осв\""},
      {"line feed", "a.осв: сходится\nz.осв", "a.осв: сходится\\nz.осв", "\"a.осв: сходится\\nz.осв\""},
      {"return and tab", "a\rb\tc", "a\\rb\\tc", "\"a\\rb\\tc\""},
      {"escape and bell", "a\x1B[2Jb\a", "a\\x1B[2Jb\\x07", "\"a\\u001b[2Jb\\u0007\""},
      {"delete", "a\x7F", "a\\x7F", "\"a\\u007f\""},
      {"backslash", "a\\nb", "a\\\\nb", "\"a\\\\nb\""},
      {"byte that is not UTF-8", "bad\xFF.osv", "bad\\xFF.osv", "\"bad\\udcff.osv\""},
      {"cut character", "a\xD0", "a\\xD0", "\"a\\udcd0\""},
      {"Windows-1251 name", "\xF3\xF0\xEE\xEA", "\\xF3\\xF0\\xEE\\xEA", "\"\\udcf3\\udcf0\\udcee\\udcea\""},
      {"C1 control", "a\xC2\x85z", "a\\u0085z", "\"a\xC2\x85z\""},
      {"line separator", "a\xE2\x80\xA8z", "a\\u2028z", "\"a\xE2\x80\xA8z\""},
      {"right-to-left override",
       "\xE2\x80\xAE"
       "vso.a",
       "\\u202Evso.a",
       "\"\xE2\x80\xAE"
       "vso.a\""},
      {"empty", "", "", "\"\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShownFileName(c.file), c.shown);
    EXPECT_EQ(JsonFileName(c.file), c.json);
    // Holds apart from the table, so a row whose expected text contained a raw line break would
    // still fail.
    EXPECT_EQ(ShownFileName(c.file).find_first_of("\r\n"), std::string::npos);
  }
}

}  // namespace
}  // namespace osv
