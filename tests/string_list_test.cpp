// SPDX-License-Identifier: GPL-3.0-or-later
// The string list and its text form.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>

#include "toolkit/text/string_list.h"

#include "tests/file_fixture.h"

namespace osv {
namespace {

using namespace file_test;

// CR LF counts as one break, while LF CR counts as two, so "a\n\rb" gives an empty line in the
// middle. A break at the end opens no further line. A NUL ends the text, even inside a line:
// "b\0c" is read as "b" and the lines after it are dropped.
TEST(StringListText, SplitsAtCrLfLoneCrAndLoneLf) {
  struct Case {
    std::string text;
    StringList lines;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"\r\n", {""}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\rb\nc", {"a", "b", "c"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\n\n", {"", ""}},
      {"\r\r\n", {"", ""}},
      {"", {}},
      {"x", {"x"}},
      {Bytes("a\r\nb\0c\r\nd", 10), {"a", "b"}},
      {Bytes("\0a", 2), {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitListText(c.text), c.lines) << ::testing::PrintToString(c.text);
}

TEST(StringListText, TextFormEndsEveryLineWithCrLf) {
  EXPECT_EQ(ListText({"a", "b"}), "a\r\nb\r\n");
  EXPECT_EQ(ListText({}), "");
  EXPECT_EQ(ListText({""}), "\r\n");
  // Empty lines at the start, in the middle and at the end survive the round trip, because each
  // one is written with its own break.
  const StringList lines = {"", "Урок", "", "a|b|c", ""};
  EXPECT_EQ(SplitListText(ListText(lines)), lines);
}

TEST(StringListLine, GetOutsideTheListGivesEmptyText) {
  const StringList list = {"x", "y"};
  EXPECT_EQ(GetListLine(list, 0), "x");
  EXPECT_EQ(GetListLine(list, 1), "y");
  EXPECT_EQ(GetListLine(list, 2), "");
  EXPECT_EQ(GetListLine(list, -1), "");
  // Cut down to 32 bits this index would be 0 and give "x", so the range check has to see the full
  // width.
  EXPECT_EQ(GetListLine(list, LLONG_MIN), "");
  EXPECT_EQ(GetListLine({}, 0), "");
}

TEST(StringListLine, SetAppendsEmptyLinesWhenTheListIsShort) {
  struct Case {
    StringList before;
    long long index;
    StringList after;
  };
  const Case cases[] = {
      {{"old"}, 3, {"old", "", "", "new"}},
      {{}, 0, {"new"}},
      {{"a", "b", "c"}, 1, {"a", "new", "c"}},
      {{"a"}, 1, {"a", "new"}},
      {{"a"}, -1, {"a"}},
      {{}, -5, {}},
  };
  for (const auto& c : cases) {
    StringList list = c.before;
    SetListLine(list, c.index, "new");
    EXPECT_EQ(list, c.after) << "index " << c.index;
  }
}

}  // namespace
}  // namespace osv
