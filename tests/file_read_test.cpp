// Reading a file: its lines, its bytes, and why it could not be read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>

#include "toolkit/file_read.h"
#include "toolkit/system_errors.h"

#include "tests/file_fixture.h"

namespace osv {
namespace {

using namespace file_test;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class FilesLoad : public TempFolderTest {};

TEST_F(FilesLoad, DecodesAndSplitsTheFile) {
  struct Case {
    std::string bytes;
    StringList lines;
  };
  const Case cases[] = {
      {"", {}},
      {"\r\n", {""}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"\xD3\xF0\xEE\xEA\r\n\xA8\xB8|1\r\n", {"Урок", "Ёё|1"}},
  };
  for (const auto& c : cases) {
    WriteFile(In("f.txt"), c.bytes);
    StringList list = {"stale"};
    EXPECT_TRUE(LoadListFromFile(list, In("f.txt"))) << ::testing::PrintToString(c.bytes);
    EXPECT_EQ(list, c.lines) << ::testing::PrintToString(c.bytes);
  }
}

TEST_F(FilesLoad, EachChunkKeepsOnlyTheBytesBeforeItsFirstNul) {
  constexpr std::size_t kChunk = 61440;
  // After a NUL comes junk that would make lines if it were kept.
  auto chunk = [](std::string head) {
    head.resize(kChunk, 'q');
    for (std::size_t i = head.find('\0') + 1; i + 3 < kChunk; i += 100) head.replace(i, 3, "\r\nz");
    return head;
  };
  struct Case {
    const char* what;
    std::string bytes;
    StringList lines;
  };
  const std::string full(kChunk, 'a');
  const Case cases[] = {
      {"NUL in the first chunk, lines in the second", chunk(Bytes("x\r\n\0", 4)) + "yz\r\n", {"x", "yz"}},
      {"a line continues across the cut", chunk(Bytes("ab\0", 3)) + "cd\r\n", {"abcd"}},
      {"NUL in the middle chunk", full + chunk(Bytes("b\0", 2)) + "c\r\nd", {full + "bc", "d"}},
      {"short file", Bytes("a\0b\r\nc", 6), {"a"}},
  };
  for (const auto& c : cases) {
    WriteFile(In("nul.txt"), c.bytes);
    StringList list;
    EXPECT_TRUE(LoadListFromFile(list, In("nul.txt"))) << c.what;
    EXPECT_EQ(list, c.lines) << c.what;
  }
}

// Holes of a sparse file read as NULs; skipping them must keep exactly what
// reading every chunk would keep.
TEST_F(FilesLoad, SparseFileReadsAsItsChunksWould) {
  constexpr off_t kChunk = 61440;
  struct Piece {
    off_t offset;
    std::string bytes;
  };
  struct Case {
    const char* what;
    std::vector<Piece> pieces;
    off_t length;
  };
  const Case cases[] = {
      {"data, then a hole to the end", {{0, "a\r\nb\r\n"}}, 64 * kChunk + 17},
      {"data on a chunk's start after a hole is kept", {{0, "a\r\n"}, {40 * kChunk, "c\r\n"}}, 80 * kChunk},
      {"data inside a chunk that begins in the hole is dropped",
       {{0, "a\r\n"}, {40 * kChunk + 5, "z\r\n"}},
       80 * kChunk},
      {"data across a chunk's end", {{0, "a"}, {3 * kChunk - 2, "xyz\r\n"}}, 5 * kChunk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = In("sparse.txt");
    std::filesystem::remove(path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, c.length), 0);
    std::string logical(static_cast<std::size_t>(c.length), '\0');
    for (const Piece& p : c.pieces) {
      ASSERT_EQ(::pwrite(fd, p.bytes.data(), p.bytes.size(), p.offset), static_cast<ssize_t>(p.bytes.size()));
      logical.replace(static_cast<std::size_t>(p.offset), p.bytes.size(), p.bytes);
    }
    ::close(fd);
    std::string kept;  // the plain reading: every chunk up to its first NUL
    for (std::size_t at = 0; at < logical.size(); at += kChunk) {
      const std::string_view chunk = std::string_view(logical).substr(at, kChunk);
      kept.append(chunk.substr(0, chunk.find('\0')));
    }
    std::string bytes;
    ASSERT_TRUE(LoadFileBytes(bytes, path));
    EXPECT_EQ(bytes, kept);
  }
}

TEST_F(FilesLoad, LoadsTheEntryWhoseNameDiffersInCase) {
  WriteFile(In("Урок.ОСВ"), "[\xC1\xE0\xEB\xE0\xED\xF1]\r\n01|100\r\n");
  StringList list;
  ASSERT_TRUE(LoadListFromFile(list, In("урок.осв")));
  EXPECT_THAT(list, ElementsAre("[Баланс]", "01|100"));
}

TEST_F(FilesLoad, NothingToOpenFailsAtOnceAndEmptiesTheList) {
  fs::create_directory(In("sub"));
  const std::string paths[] = {In("missing.txt"), In("nofolder/f.txt"), In("sub"), In("sub/"), ""};
  for (const auto& path : paths) {
    CountedPauses pauses;
    StringList list = {"old", "lines"};
    ReadError error;
    EXPECT_FALSE(LoadListFromFile(list, path, &error)) << path;
    EXPECT_THAT(list, IsEmpty()) << path;
    EXPECT_EQ(pauses.count(), 0) << path;
    EXPECT_EQ(error.kind, ReadError::Kind::kMissing) << path;
  }
}

// A file that is there but cannot be read is told from a missing one, with
// the system's reason; half a file is never given as the whole.
TEST_F(FilesLoad, UnreadableFileGivesTheReason) {
  fs::create_symlink("loop_b", In("loop_a"));
  fs::create_symlink("loop_a", In("loop_b"));
  struct Case {
    const char* name;
    std::string path;
    int error;
  };
  const Case cases[] = {
      // Reading this process's memory from address 0 fails with an I/O error.
      {"read error", "/proc/self/mem", EIO},
      {"loop of links", In("loop_a"), ELOOP},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountedPauses pauses;
    StringList list = {"stale"};
    ReadError error;
    EXPECT_FALSE(LoadListFromFile(list, c.path, &error));
    EXPECT_THAT(list, IsEmpty());
    EXPECT_EQ(error.kind, ReadError::Kind::kUnreadable);
    EXPECT_EQ(error.reason, SystemErrorText(c.error));
    EXPECT_EQ(pauses.count(), 0);
  }
}

}  // namespace
}  // namespace osv
