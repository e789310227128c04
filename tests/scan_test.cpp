// SPDX-License-Identifier: GPL-3.0-or-later
// The readers' many-bytes-at-a-time searches against a byte loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/files/files.h"
#include "toolkit/text/internal/scan.h"

namespace osv {
namespace {

const char* PlainFindEither(const char* p, const char* end, char a, char b) {
  while (p < end && *p != a && *p != b) ++p;
  return p;
}

// Every start and length within a buffer, so each of the sixteen-, eight-
// and one-byte steps meets the match at every position, with bytes of the
// high half too (the eight-byte marks must not carry into a false match).
TEST(ScanTest, FindEitherFindsWhatAByteLoopFinds) {
  std::mt19937 random(5);
  const char alphabet[] = {'\r', '\n', '|', 'a', ' ', '\0', '\x80', '\xFF', '\x0C', '\x0E', '\xFC', '\x7D'};
  for (int round = 0; round < 300; ++round) {
    std::string buffer(80, 'x');
    const int marks = static_cast<int>(random() % 6);
    for (char& c : buffer) c = random() % 4 ? alphabet[3 + random() % (std::size(alphabet) - 3)] : c;
    for (int m = 0; m < marks; ++m) buffer[random() % buffer.size()] = alphabet[random() % 3];
    for (std::size_t from = 0; from < buffer.size(); ++from)
      for (std::size_t to = from; to <= buffer.size(); ++to) {
        const char* const p = buffer.data() + from;
        const char* const end = buffer.data() + to;
        ASSERT_EQ(FindEither(p, end, '\r', '\n'), PlainFindEither(p, end, '\r', '\n')) << from << ".." << to;
        ASSERT_EQ(FindByte(p, end, '|'), PlainFindEither(p, end, '|', '|')) << from << ".." << to;
      }
  }
}

// The line rule spelled out byte by byte.
std::vector<std::string> PlainLines(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  std::vector<std::string> lines;
  std::size_t i = 0;
  while (i < text.size()) {
    std::string line;
    while (i < text.size() && text[i] != '\r' && text[i] != '\n') line += text[i++];
    lines.push_back(line);
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n') ++i;
  }
  return lines;
}

TEST(ScanTest, ListLinesSplitAsTheRuleSays) {
  std::mt19937 random(6);
  const char pieces[] = {'\r', '\n', 'a', 'b', '\0', '\xC0'};
  for (int round = 0; round < 2000; ++round) {
    std::string text;
    for (int k = static_cast<int>(random() % 60); k > 0; --k)
      text += random() % 5 ? pieces[random() % std::size(pieces)] : 'z';
    std::vector<std::string> lines;
    ForEachListLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
    ASSERT_EQ(lines, PlainLines(text)) << round;
    ASSERT_EQ(SplitListText(text), PlainLines(text)) << round;
  }
}

// Cut anywhere, a CR LF across the cut included, the pieces give the lines
// of the whole text.
TEST(ScanTest, LinesFromPiecesAreTheLinesOfTheWhole) {
  std::mt19937 random(8);
  const char pieces[] = {'\r', '\n', 'a', 'b', '\xC0'};
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    for (int k = static_cast<int>(random() % 40); k > 0; --k) text += pieces[random() % std::size(pieces)];
    std::vector<std::string> lines;
    auto keep = [&lines](std::string_view line) { lines.emplace_back(line); };
    ListLineSplitter splitter;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t size = std::min<std::size_t>(random() % 4, text.size() - at);  // empty pieces too
      splitter.Feed(std::string_view(text).substr(at, size), keep);
      at += size;
    }
    splitter.Finish(keep);
    ASSERT_EQ(lines, PlainLines(text)) << round;
  }
}

}  // namespace
}  // namespace osv
