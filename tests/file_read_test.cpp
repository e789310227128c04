// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file: its lines, its bytes, and why it could not be read.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <fstream>
#include <functional>

#include "toolkit/files/file_read.h"
#include "toolkit/files/system_errors.h"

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
    EXPECT_EQ(pauses.Count(), 0) << path;
    EXPECT_EQ(error.kind, ReadError::Kind::kMissing) << path;
  }
}

// A file that is there but cannot be read is told from a missing one, with
// the system's reason; half a file is never given as the whole. Only a
// regular file is read unless streams are asked for: a pipe is never opened
// so that it could block, a device or a socket never read.
TEST_F(FilesLoad, UnreadableFileGivesTheReason) {
  fs::create_symlink("loop_b", In("loop_a"));
  fs::create_symlink("loop_a", In("loop_b"));
  ASSERT_EQ(::mkfifo(In("pipe").c_str(), 0644), 0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = In("socket");
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  struct Case {
    const char* name;
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      // Reading this process's memory from address 0 fails with an I/O error.
      {"read error", "/proc/self/mem", SystemErrorText(EIO)},   {"loop of links", In("loop_a"), SystemErrorText(ELOOP)},
      {"pipe", In("pipe"), "это не файл, а именованный канал"}, {"device", "/dev/zero", "это не файл, а устройство"},
      {"socket", socket_path, "это не файл, а сокет"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountedPauses pauses;
    StringList list = {"stale"};
    ReadError error;
    EXPECT_FALSE(LoadListFromFile(list, c.path, &error));
    EXPECT_THAT(list, IsEmpty());
    EXPECT_EQ(error.kind, ReadError::Kind::kUnreadable);
    EXPECT_EQ(error.reason, c.reason);
    EXPECT_EQ(pauses.Count(), 0);
  }
  ::close(listener);
  // Asked for, a stream is read as it comes.
  ReadOptions streams;
  streams.streams = true;
  std::string bytes = "stale";
  EXPECT_TRUE(LoadFileBytes(bytes, "/dev/null", nullptr, streams));
  EXPECT_EQ(bytes, "");
}

// Holds a read function for the length of a test: each read of the file
// goes to the system, then `after` runs with the number of the read, from 1.
class ReadsWith {
 public:
  explicit ReadsWith(std::function<void(int number)> after)
      : previous_(SetReadFunctionForTesting([this, after](int fd, void* buffer, std::size_t size, off_t offset) {
          const ssize_t n = ::pread(fd, buffer, size, offset);
          after(++reads_);
          return n;
        })) {}
  ~ReadsWith() { SetReadFunctionForTesting(std::move(previous_)); }
  int reads() const { return reads_; }

 private:
  int reads_ = 0;
  ReadFunction previous_;
};

void Append(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out << bytes;
}

// A reader that keeps what it is given and counts its restarts.
struct Collected {
  std::string bytes;
  std::uint64_t handed = 0;  // all bytes ever handed over
  int restarts = 0;
  PieceReader Reader() {
    PieceReader reader;
    reader.piece = [this](std::string_view piece) {
      bytes.append(piece);
      handed += piece.size();
      return true;
    };
    reader.restart = [this] {
      bytes.clear();
      ++restarts;
    };
    return reader;
  }
};

// Another program writing the file while it is read: a change is read
// again from the start, a file that keeps growing is read only as far as it
// reached when it was opened, and one that never settles fails with the reason.
TEST_F(FilesLoad, FileChangedWhileReadIsReadAgainOrRefused) {
  const std::string start(5 * 61440, 'a');
  struct Case {
    const char* name;
    std::function<void(const std::string& path, int read)> meanwhile;
    bool read;
    std::string bytes;
    int restarts;
  };
  const Case cases[] = {
      {"rewritten once, shorter",
       [](const std::string& path, int read) {
         if (read == 2) WriteFile(path, "new\r\n");
       },
       true, "new\r\n", 1},
      {"rewritten once, longer",
       [&start](const std::string& path, int read) {
         if (read == 1) WriteFile(path, start + start);
       },
       true, start + start, 1},
      {"replaced by a rename: the old file is read whole, once",
       [](const std::string& path, int read) {
         if (read != 2) return;
         WriteFile(path + ".new", "new\r\n");
         fs::rename(path + ".new", path);
       },
       true, start, 0},
      {"growing while read", [](const std::string& path, int) { Append(path, std::string(61440, 'b')); }, false, "", 1},
      {"rewritten again and again, same length",
       [&start](const std::string& path, int read) {
         WriteFile(path, start);
         const struct timespec times[2] = {{0, UTIME_OMIT}, {read, 0}};
         ::utimensat(AT_FDCWD, path.c_str(), times, 0);
       },
       false, "", 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(In("doc.txt"), start);
    ReadsWith reads([&](int number) { c.meanwhile(In("doc.txt"), number); });
    CountedPauses pauses;
    Collected collected;
    ReadError error;
    EXPECT_EQ(ReadFilePieces(In("doc.txt"), collected.Reader(), &error), c.read);
    EXPECT_EQ(collected.restarts, c.restarts);
    if (c.read) {
      EXPECT_TRUE(collected.bytes == c.bytes) << collected.bytes.size() << " bytes";
    } else {
      EXPECT_EQ(error.kind, ReadError::Kind::kUnreadable);
      EXPECT_EQ(error.reason, "другая программа все время меняет этот файл");
    }
    // Never more than the size each reading found when it opened the file.
    EXPECT_LE(collected.handed, (c.restarts + 1) * (start.size() + start.size()));
  }
}

// A long file that another program writes on is left within a few pieces
// of the change, not read to its end first.
TEST_F(FilesLoad, FileWrittenWhileReadIsLeftWithinAFewPieces) {
  WriteFile(In("doc.txt"), std::string(200 * 61440, 'a'));
  ReadsWith reads([&](int number) {
    if (number >= 3) Append(In("doc.txt"), "more\r\n");
  });
  CountedPauses pauses;
  Collected collected;
  ReadError error;
  EXPECT_FALSE(ReadFilePieces(In("doc.txt"), collected.Reader(), &error));
  EXPECT_EQ(error.reason, "другая программа все время меняет этот файл");
  EXPECT_LE(collected.handed, 2u * 16 * 61440) << "two readings of at most 16 pieces";
  EXPECT_LE(reads.reads(), 32);
}

// A failed read is told in Russian, and half a file is never given.
TEST_F(FilesLoad, FailedReadGivesTheSystemsReasonAndNoPiece) {
  WriteFile(In("doc.txt"), std::string(3 * 61440, 'a'));
  const struct {
    int failure;
    const char* reason;
  } cases[] = {
      {EIO, "ошибка ввода-вывода: диск не смог прочитать или записать данные"},
      {ESTALE, "файл на сетевом диске устарел: его удалили или заменили с другого компьютера"},
      {ENOTCONN, "связь с диском потеряна"},
      {ETIMEDOUT, "сетевой диск не отвечает"},
  };
  for (const auto& [failure, reason] : cases) {
    SCOPED_TRACE(failure);
    int reads = 0;
    const int code = failure;  // clang before 16 captures no structured binding
    const ReadFunction previous =
        SetReadFunctionForTesting([&](int fd, void* buffer, std::size_t size, off_t offset) -> ssize_t {
          if (++reads < 2) return ::pread(fd, buffer, size, offset);
          errno = code;
          return -1;
        });
    StringList list = {"stale"};
    ReadError error;
    const bool loaded = LoadListFromFile(list, In("doc.txt"), &error);
    SetReadFunctionForTesting(previous);
    EXPECT_FALSE(loaded);
    EXPECT_THAT(list, IsEmpty());
    EXPECT_EQ(error.kind, ReadError::Kind::kUnreadable);
    EXPECT_EQ(error.reason, reason);
  }
}

}  // namespace
}  // namespace osv
