// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/text/terminal_text.h"

namespace osv {
namespace {

// What a user of a single-byte locale reads: the text in its set, a
// character cut between two pieces converted whole, what the set lacks
// transliterated or "?", and a stray byte as "?".
TEST(TextRecoder, WritesTheTextInTheCharacterSetGiven) {
  struct Case {
    const char* name;
    const char* charset;
    std::vector<std::string> pieces;
    std::string expected;
  } cases[] = {
      {"Windows-1251",
       "CP1251",
       {"Счет «51» — касса"},
       "\xD1\xF7\xE5\xF2 \xAB"
       "51\xBB \x97 \xEA\xE0\xF1\xF1\xE0"},
      {"KOI8-R", "KOI8-R", {"Счет"}, "\xF3\xDE\xC5\xD4"},
      {"a letter cut between pieces",
       "KOI8-R",
       {"С\xD1",
        "\x87"
        "ет"},
       "\xF3\xDE\xC5\xD4"},
      {"what KOI8-R lacks, transliterated", "KOI8-R", {"«51»"}, "<<51>>"},
      {"what neither has",
       "CP1251",
       {"a\xE2\x98\xBA"
        "b"},
       "a?b"},
      {"a byte that is no UTF-8",
       "CP1251",
       {"a\xFF"
        "b"},
       "a?b"},
      {"no set: as it is", "", {"Счет\xFF"}, "Счет\xFF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TextRecoder recoder(c.charset);
    std::string out;
    for (const std::string& piece : c.pieces) recoder.Append(piece, out);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace osv
