/*
 * Checks the text, path, load and save functions against real files in a fresh folder for each
 * test. Failures and waits are forced through replaceable process-wide functions for writing,
 * pausing and save steps; small guard objects install a replacement and put the former one back
 * when they go out of scope, so they must surround the call they influence. Locks are taken on
 * separate open file descriptions, and crashes and competing writers are played by forked
 * children. The permission tests run their bodies as an unprivileged user and get problems back as
 * text, while the ownership tests need root to prepare their files.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "tests/unprivileged.h"
#include "toolkit/files.h"
#include "toolkit/system_errors.h"
#include "toolkit/text.h"

namespace osv {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Takes the length explicitly, because a string built from the bare literal would end at its first
// NUL.
std::string Bytes(const char* data, std::size_t size) { return std::string(data, size); }

// Truncating rewrites an existing file in place, so its inode, mode and other names stay. The
// fatal assertion leaves only this helper; the calling test goes on.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

// A file that cannot be opened reads as an empty string, so a check for empty contents does not
// prove that the file exists.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// The mask 07777 drops the file type and keeps the nine permission bits with set-user-id,
// set-group-id and sticky. Symbolic links are followed, so the mode is that of the target.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Gives 0 when the path cannot be examined, without failing the test.
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

// A fresh folder per test, removed afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  // mkdtemp writes the chosen letters over the XXXXXX, so it needs the string's own writable
  // buffer. folder_ is set only once the folder exists.
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "osv_files_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    folder_ = pattern;
  }
  // A test may leave folders closed, and remove_all could not enter them. The walk meets a folder
  // before it goes inside, so chmod opens it in time. symlink_status looks at the link itself, so
  // a link to a folder does not get its target's mode changed.
  void TearDown() override {
    std::error_code ignored;
    for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored))
      if (entry.symlink_status(ignored).type() == fs::file_type::directory) ::chmod(entry.path().c_str(), 0755);
    fs::remove_all(folder_, ignored);
  }
  std::string In(const std::string& name) const { return folder_ + "/" + name; }

  std::string folder_;
};

// Counts the pauses between retries; `on_pause` runs at each one, so a test
// can release a lock in the middle of the retries without waiting.
class CountedPauses {
 public:
  // The replacement does not sleep, so a test may go through 300 retries at once. A requested
  // length outside 0 to 9 milliseconds is counted instead of failing on the spot, and an empty
  // `on_pause` is skipped.
  explicit CountedPauses(std::function<void(int count)> on_pause = {})
      : previous_(SetPauseFunctionForTesting([this, on_pause](int milliseconds) {
          ++count_;
          if (milliseconds < 0 || milliseconds > 9) ++out_of_range_;
          if (on_pause) on_pause(count_);
        })) {}
  ~CountedPauses() { SetPauseFunctionForTesting(std::move(previous_)); }
  int count() const { return count_; }
  int out_of_range() const { return out_of_range_; }

 private:
  int count_ = 0;
  int out_of_range_ = 0;
  // Comes after the counters, so they are zero before the hook that raises them is installed.
  PauseFunction previous_;
};

// Another open file description holding a flock, as another process would.
class HeldLock {
 public:
  // A flock belongs to the open file description, so this separate open conflicts with the code
  // under test even inside one process. LOCK_NB makes a lock that cannot be had fail the test
  // instead of hanging it.
  HeldLock(const std::string& path, int operation) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(::flock(fd_, operation | LOCK_NB), 0) << std::strerror(errno);
  }
  ~HeldLock() { Release(); }
  // Closing the descriptor gives up the lock. The -1 makes a second call harmless, so a test may
  // release early and still let the destructor run.
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// --- text form -------------------------------------------------------------

TEST(StringListText, SplitsAtCrLfLoneCrAndLoneLf) {
  struct Case {
    std::string text;
    StringList lines;
  };
  // CR LF counts as one line end, but LF CR as two: "a\n\rb" gives "a", "", "b". In "\r\r\n" the
  // first CR ends one empty line and the pair after it another. A line end at the very end adds no
  // further line, and the text stops at its first NUL.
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

// Ending the last line too is what tells a list with one empty line ("\r\n") from an empty list.
// It also lets trailing empty lines survive the way through text and back.
TEST(StringListText, TextFormEndsEveryLineWithCrLf) {
  EXPECT_EQ(ListText({"a", "b"}), "a\r\nb\r\n");
  EXPECT_EQ(ListText({}), "");
  EXPECT_EQ(ListText({""}), "\r\n");
  const StringList lines = {"", "Урок", "", "a|b|c", ""};
  EXPECT_EQ(SplitListText(ListText(lines)), lines);
}

// The index is signed, so both ends are tried: 2 is the first position past a list of two lines,
// and LLONG_MIN is the lowest value a caller can pass.
TEST(StringListLine, GetOutsideTheListGivesEmptyText) {
  const StringList list = {"x", "y"};
  EXPECT_EQ(GetListLine(list, 0), "x");
  EXPECT_EQ(GetListLine(list, 1), "y");
  EXPECT_EQ(GetListLine(list, 2), "");
  EXPECT_EQ(GetListLine(list, -1), "");
  EXPECT_EQ(GetListLine(list, LLONG_MIN), "");
  EXPECT_EQ(GetListLine({}, 0), "");
}

TEST(StringListLine, SetAppendsEmptyLinesWhenTheListIsShort) {
  struct Case {
    StringList before;
    long long index;
    StringList after;
  };
  // Index 3 on a list of one line grows it to four: two empty lines fill the gap and the text
  // takes the last place. An index equal to the size appends. A negative index changes nothing.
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

// --- paths -----------------------------------------------------------------

TEST(PathSplit, DirectoryNameExtensionAndFileName) {
  struct Case {
    std::string path, directory, name, extension, file_name;
  };
  // Both slashes separate, and the last one decides; dots in folder names play no part. The last
  // dot of the remainder starts the extension, so "a.tar.gz" gives "a.tar" and "gz". FileNameOf
  // drops trailing dots: for "a.." SplitPath gives the name "a." while FileNameOf gives "a". A
  // file right under the root has an empty directory.
  const Case cases[] = {
      {"C:\\a.d\\b", "C:\\a.d", "b", "", "b"},
      {"C:/a.d/b", "C:/a.d", "b", "", "b"},
      {"C:\\b.txt", "C:", "b", "txt", "b.txt"},
      {"b.", "", "b", "", "b"},
      {"a.b.", "", "a.b", "", "a.b"},
      {"a..", "", "a.", "", "a"},
      {".cfg", "", "", "cfg", ".cfg"},
      {"dir\\", "dir", "", "", ""},
      {"dir/", "dir", "", "", ""},
      {"name", "", "name", "", "name"},
      {"/x", "", "x", "", "x"},
      {"", "", "", "", ""},
      {"/home/u/a.tar.gz", "/home/u", "a.tar", "gz", "a.tar.gz"},
      {"a/b\\c.x", "a/b", "c", "x", "c.x"},
      {"C:\\Документы.2024\\Урок.ОСВ", "C:\\Документы.2024", "Урок", "ОСВ", "Урок.ОСВ"},
  };
  for (const auto& c : cases) {
    const PathParts parts = SplitPath(c.path);
    EXPECT_EQ(parts.directory, c.directory) << c.path;
    EXPECT_EQ(parts.name, c.name) << c.path;
    EXPECT_EQ(parts.extension, c.extension) << c.path;
    EXPECT_EQ(DirOf(c.path), c.directory) << c.path;
    EXPECT_EQ(FileNameOf(c.path), c.file_name) << c.path;
  }
}

TEST(PathExe, NamesTheRunningProgram) {
  const std::string exe = ExePath();
  ASSERT_FALSE(exe.empty());
  EXPECT_EQ(exe.front(), '/');
  // Ties the test to the name of its own program: building it under another name makes this line
  // and the next fail.
  EXPECT_EQ(FileNameOf(exe), "osv_tests");
  EXPECT_EQ(ExeDir() + "/osv_tests", exe);
  EXPECT_TRUE(PathExists(exe));
}

class PathExistsTest : public TempFolderTest {
 protected:
  // Makes one entry for each kind the lookup has to tell apart: plain, Cyrillic, hidden and
  // read-only files, folders, and links to a file, to a folder and to nothing.
  void SetUp() override {
    TempFolderTest::SetUp();
    WriteFile(In("plain.txt"), "p");
    WriteFile(In("Урок.ОСВ"), "u");
    WriteFile(In("Ёлка.txt"), "e");
    WriteFile(In(".hidden"), "h");
    WriteFile(In("ro.txt"), "r");
    ::chmod(In("ro.txt").c_str(), 0444);
    fs::create_directory(In("sub"));
    fs::create_directory(In("Папка"));
    fs::create_symlink("plain.txt", In("tofile"));
    fs::create_symlink("sub", In("todir"));
    fs::create_symlink("nowhere", In("broken"));
  }
};

TEST_F(PathExistsTest, RegularFilesOnlyWithoutRegardToLetterCase) {
  struct Case {
    std::string name;
    std::string found;  // the entry ExistingFilePath gives, empty when none
  };
  // Letter case is ignored for Cyrillic as well as Latin. A link to a file counts and is given
  // under its own name, not its target's; folders, links to folders and broken links do not count.
  // A trailing slash rules a file out, and `*` and `?` are ordinary characters, not patterns.
  const Case cases[] = {
      {"plain.txt", "plain.txt"},
      {"PLAIN.TXT", "plain.txt"},
      {"урок.осв", "Урок.ОСВ"},
      {"УРОК.осв", "Урок.ОСВ"},
      {"ёлка.TXT", "Ёлка.txt"},
      {"елка.txt", ""},  // Ё is its own letter, not Е
      {".hidden", ".hidden"},
      {"ro.txt", "ro.txt"},
      {"tofile", "tofile"},
      {"TOFILE", "tofile"},
      {"sub", ""},
      {"SUB", ""},
      {"папка", ""},
      {"todir", ""},
      {"broken", ""},
      {"missing.txt", ""},
      {"nofolder/plain.txt", ""},
      {"plain.txt/", ""},
      {"sub/", ""},
      {"plain.tx", ""},
      {"plain.*", ""},
      {"plain.tx?", ""},
  };
  const std::string cwd = CurrentDirectory();
  for (const auto& c : cases) {
    const std::string path = In(c.name);
    EXPECT_EQ(PathExists(path), !c.found.empty()) << c.name;
    EXPECT_EQ(ExistingFilePath(path), c.found.empty() ? "" : In(c.found)) << c.name;
  }
  // The current directory belongs to the whole process, so a lookup that moved it would disturb
  // every relative path used afterwards.
  EXPECT_EQ(CurrentDirectory(), cwd);
}

TEST_F(PathExistsTest, ExactNameWinsOverOtherCaseAndIsLoaded) {
  // Relies on a file system that tells case apart: the folder now holds both plain.txt and
  // PLAIN.TXT, and the contents loaded show which of them was opened.
  WriteFile(In("PLAIN.TXT"), "upper\r\n");
  EXPECT_EQ(ExistingFilePath(In("PLAIN.TXT")), In("PLAIN.TXT"));
  StringList list;
  ASSERT_TRUE(LoadListFromFile(list, In("PLAIN.TXT")));
  EXPECT_THAT(list, ElementsAre("upper"));
}

TEST_F(PathExistsTest, BareNameMeansTheCurrentDirectory) {
  const std::string cwd = CurrentDirectory();
  // The answers are collected first and checked only after the way back, so a failing check cannot
  // leave later tests in this folder, which is removed at the end.
  ASSERT_EQ(::chdir(folder_.c_str()), 0);
  const std::string latin = ExistingFilePath("PLAIN.TXT");
  const std::string russian = ExistingFilePath("урок.осв");
  const bool folder_counts = PathExists("sub");
  const std::string after = CurrentDirectory();
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  EXPECT_EQ(latin, "plain.txt");
  EXPECT_EQ(russian, "Урок.ОСВ");
  EXPECT_FALSE(folder_counts);
  // getcwd gives a path without links, so the expected folder is resolved too; the temporary
  // folder may itself be reached through a link.
  EXPECT_EQ(after, fs::canonical(folder_).string());
}

// --- loading ---------------------------------------------------------------

class FilesLoad : public TempFolderTest {};

TEST_F(FilesLoad, DecodesAndSplitsTheFile) {
  struct Case {
    std::string bytes;
    StringList lines;
  };
  // The escaped bytes are Windows-1251: D3 F0 EE EA is "Урок", and A8 and B8 are "Ё" and "ё". The
  // list starts with a stale line, which shows that loading replaces the contents and does not add
  // to them.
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
  // Has to equal the size of the pieces the loader works in; the expected lines below hold only
  // for cuts at multiples of this number.
  constexpr std::size_t kChunk = 61440;
  // After a NUL comes junk that would make lines if it were kept.
  auto chunk = [](std::string head) {
    head.resize(kChunk, 'q');
    // Each replacement swaps three bytes for three, and the bound keeps it inside the chunk, so
    // the length stays 61440 and the text added after it starts exactly on the next chunk.
    for (std::size_t i = head.find('\0') + 1; i + 3 < kChunk; i += 100) head.replace(i, 3, "\r\nz");
    return head;
  };
  struct Case {
    const char* what;
    std::string bytes;
    StringList lines;
  };
  const std::string full(kChunk, 'a');
  // A NUL drops the remainder of its own chunk only. "ab\0" fills the first chunk and "cd\r\n"
  // opens the second, so the kept bytes "ab" and "cd\r\n" join into the single line "abcd".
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
  // In the last case the piece starts two bytes before the end of the third chunk. There "xy"
  // follows NULs and is dropped, while "z\r\n" opens the fourth chunk and is kept, so the result
  // is "az\r\n". The odd 17 bytes in the first case make the last chunk a short one.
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
    // Sets the length without writing data, so the parts no piece covers are holes where the file
    // system supports them.
    ASSERT_EQ(::ftruncate(fd, c.length), 0);
    // A copy in memory of what the file reads as, NULs included, from which the expected bytes are
    // worked out without the loader.
    std::string logical(static_cast<std::size_t>(c.length), '\0');
    for (const Piece& p : c.pieces) {
      ASSERT_EQ(::pwrite(fd, p.bytes.data(), p.bytes.size(), p.offset), static_cast<ssize_t>(p.bytes.size()));
      logical.replace(static_cast<std::size_t>(p.offset), p.bytes.size(), p.bytes);
    }
    ::close(fd);
    std::string kept;  // the plain reading: every chunk up to its first NUL
    for (std::size_t at = 0; at < logical.size(); at += kChunk) {
      const std::string_view chunk = std::string_view(logical).substr(at, kChunk);
      // A chunk without a NUL is kept whole: find then gives npos, and substr stops at the end of
      // the chunk.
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
  // A folder, with or without a trailing slash, is reported like a missing file. The old lines
  // must go even though nothing was read, so a caller cannot take them for the contents.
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
  // Both paths lead to something that is there, so the kind has to be kUnreadable and not
  // kMissing. The reason is compared in full: on loading it is the system's text alone, without
  // the path.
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

// --- saving ----------------------------------------------------------------

class FilesSave : public TempFolderTest {};

TEST_F(FilesSave, WritesTheTextFormInTheFileCodePage) {
  struct Case {
    StringList list;
    std::string bytes;
  };
  // The whole text is cut at the first NUL, not each line: after "c\0d" both the line end and the
  // line "e" are gone. A character that cannot be encoded does no harm behind the NUL, since it is
  // not written.
  const Case cases[] = {
      {{"a", "b"}, "a\r\nb\r\n"},
      {{}, ""},
      {{"", ""}, "\r\n\r\n"},
      {{"Урок", "Ёё№"}, "\xD3\xF0\xEE\xEA\r\n\xA8\xB8\xB9\r\n"},
      {{"ab", Bytes("c\0d", 3), "e"}, "ab\r\nc"},
      {{Bytes("\0x", 2)}, ""},
      {{Bytes("a\0😀", 6)}, "a"},  // what follows the NUL is never written
  };
  for (const auto& c : cases) {
    // Longer than each of the expected results, so bytes left over from the old file would show.
    WriteFile(In("out.txt"), "previous contents\r\n");
    SaveError error;
    EXPECT_TRUE(SaveListToFile(c.list, In("out.txt"), &error)) << error.reason;
    EXPECT_EQ(ReadFile(In("out.txt")), c.bytes) << ::testing::PrintToString(c.list);
  }
  EXPECT_THAT(Entries(folder_), ElementsAre("out.txt"));
}

TEST_F(FilesSave, EveryByteSurvivesLoadAndSave) {
  std::string line;
  // Leaves out 0, 13 and 10, which end the kept part or the line, and keeps the other 253 values.
  // Each of them has to come back as the same byte, also those the code page gives no letter.
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') line += static_cast<char>(b);
  const std::string bytes = line + "\r\n" + line + "\r\n";
  WriteFile(In("all.txt"), bytes);
  StringList list;
  ASSERT_TRUE(LoadListFromFile(list, In("all.txt")));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(CharCount(list[0]), line.size());
  // The bytes C0, C1 and C2 stand next to each other in the line and are the Cyrillic letters А, Б
  // and В, so this shows real decoding and not just a faithful copy.
  EXPECT_THAT(list[0], HasSubstr("АБВ"));
  ASSERT_TRUE(SaveListToFile(list, In("copy.txt")));
  EXPECT_EQ(ReadFile(In("copy.txt")), bytes);
}

TEST_F(FilesSave, UnencodableCharacterIsNamedAndNothingIsWritten) {
  struct Case {
    StringList list;
    std::vector<std::string> reason_parts;
  };
  const Case cases[] = {
      {{"ok", "смайл 😀"}, {"2", "😀", "U+1F600"}},
      {{"中"}, {"1", "中", "U+4E2D"}},
      {{"a", "b", "\xFF"}, {"3", "0xFF"}},
  };
  WriteFile(In("doc.txt"), "old\r\n");
  // All cases aim at the same document, which is compared once after the loop: any attempt that
  // wrote something would leave its mark there or as a second entry.
  for (const auto& c : cases) {
    SaveError error;
    EXPECT_FALSE(SaveListToFile(c.list, In("doc.txt"), &error));
    for (const auto& part : c.reason_parts) EXPECT_THAT(error.reason, HasSubstr(part));
    // Like every other failure of a save, the reason names the file.
    EXPECT_THAT(error.reason, StartsWith("Не удалось сохранить файл «" + In("doc.txt") + "»: "));
    EXPECT_FALSE(SaveListToFile(c.list, In("new.txt")));
  }
  EXPECT_EQ(ReadFile(In("doc.txt")), "old\r\n");
  EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
}

TEST_F(FilesSave, ImpossibleTargetsFailAtOnceWithTheSystemReason) {
  fs::create_directory(In("sub"));
  struct Case {
    std::string path;
    std::string reason;
  };
  // A missing parent folder gives the system's text, while a folder as the target is described in
  // words of the program's own.
  const Case cases[] = {
      {In("nofolder/f.txt"), SystemErrorText(ENOENT)},
      {In("sub"), "папка"},
      {In("sub/"), ""},
  };
  for (const auto& c : cases) {
    CountedPauses pauses;
    SaveError error;
    EXPECT_FALSE(SaveListToFile({"x"}, c.path, &error)) << c.path;
    EXPECT_FALSE(error.reason.empty()) << c.path;
    EXPECT_THAT(error.reason, HasSubstr(c.reason)) << c.path;
    EXPECT_EQ(pauses.count(), 0) << c.path;
  }
  EXPECT_TRUE(fs::is_directory(In("sub")));
  // A temporary made inside the target folder before the refusal would be found here.
  EXPECT_THAT(Entries(In("sub")), IsEmpty());
}

TEST_F(FilesSave, ReplacedFileKeepsItsPermissionsAndNewFileFollowsUmask) {
  // Bits the umask would strip show that the old mode is set, not masked.
  const mode_t previous = ::umask(027);
  WriteFile(In("kept.txt"), "old\r\n");
  ::chmod(In("kept.txt").c_str(), 0666);
  // Both saves run under the changed umask, and the old one is restored before the first
  // assertion, since an early return would leave it set for the whole process.
  const bool replaced = SaveListToFile({"new"}, In("kept.txt"));
  const bool created = SaveListToFile({"fresh"}, In("fresh.txt"));
  ::umask(previous);
  ASSERT_TRUE(replaced);
  ASSERT_TRUE(created);
  EXPECT_EQ(ReadFile(In("kept.txt")), "new\r\n");
  EXPECT_EQ(ModeOf(In("kept.txt")), 0666u);
  // A new file asks for 0666, and the umask 027 takes away the group's write bit and all bits for
  // others, which leaves 0640.
  EXPECT_EQ(ModeOf(In("fresh.txt")), 0640u);
}

TEST_F(FilesSave, SymbolicLinkStaysALinkAndItsFinalTargetIsReplaced) {
  fs::create_directory(In("real"));
  fs::create_directory(In("sub"));
  WriteFile(In("real/data.txt"), "old\r\n");
  ::chmod(In("real/data.txt").c_str(), 0600);
  fs::create_symlink("real/data.txt", In("link1"));
  fs::create_symlink("../link1", In("sub/link2"));  // relative to its own folder
  fs::create_symlink("real/created.txt", In("dangling"));

  // The save goes through two links, sub/link2 and link1, to real/data.txt. Only that last file
  // may be replaced; its mode of 0600 has to be kept, and both links must remain links.
  ASSERT_TRUE(SaveListToFile({"new"}, In("sub/link2")));
  EXPECT_TRUE(fs::is_symlink(In("sub/link2")));
  EXPECT_EQ(fs::read_symlink(In("sub/link2")), "../link1");
  EXPECT_TRUE(fs::is_symlink(In("link1")));
  EXPECT_EQ(ReadFile(In("real/data.txt")), "new\r\n");
  EXPECT_EQ(ModeOf(In("real/data.txt")), 0600u);

  ASSERT_TRUE(SaveListToFile({"made"}, In("dangling")));
  EXPECT_TRUE(fs::is_symlink(In("dangling")));
  EXPECT_EQ(ReadFile(In("real/created.txt")), "made\r\n");
  // The replacement is put together somewhere before it gets its name; neither the target's folder
  // nor the link's may keep a trace of it.
  EXPECT_THAT(Entries(In("real")), ElementsAre("created.txt", "data.txt"));
  EXPECT_THAT(Entries(In("sub")), ElementsAre("link2"));

  fs::create_symlink("loop_b", In("loop_a"));
  fs::create_symlink("loop_a", In("loop_b"));
  SaveError error;
  // A loop has no final target, so the save must end with an error instead of following the links
  // for ever.
  EXPECT_FALSE(SaveListToFile({"x"}, In("loop_a"), &error));
  EXPECT_THAT(error.reason, HasSubstr(SystemErrorText(ELOOP)));
}

// A write function that lets a number of bytes through, then fails like a
// full disk; it also hands out short writes to make the caller loop.
class FaultyDisk {
 public:
  FaultyDisk(std::size_t budget, std::size_t most_per_call)
      : budget_(budget),
        previous_(SetWriteFunctionForTesting([this, most_per_call](int fd, const void* data, std::size_t size) {
          // Recorded before anything is refused or shortened, so it holds the largest size the
          // saver asked for, not what it got.
          largest_request_ = std::max(largest_request_, size);
          ++calls_;
          if (calls_ == 1) {  // an interrupted call must simply be repeated
            errno = EINTR;
            return ssize_t{-1};
          }
          // The budget may end inside a request: that call stores the part that fits and succeeds,
          // and only the following one reports the full disk.
          if (written_ >= budget_) {
            errno = ENOSPC;
            return ssize_t{-1};
          }
          const std::size_t n = std::min({size, most_per_call, budget_ - written_});
          const ssize_t done = ::write(fd, data, n);
          // A failed write gives -1, which must not reach the unsigned counter.
          if (done > 0) written_ += static_cast<std::size_t>(done);
          return done;
        })) {}
  ~FaultyDisk() { SetWriteFunctionForTesting(std::move(previous_)); }
  std::size_t largest_request() const { return largest_request_; }
  int calls() const { return calls_; }

 private:
  std::size_t budget_;
  std::size_t written_ = 0;
  std::size_t largest_request_ = 0;
  int calls_ = 0;
  WriteFunction previous_;
};

class FilesSaveFault : public TempFolderTest {
 protected:
  // 20000 lines of 7 bytes, their digits (88890 in all) and CR LF make 268890 bytes. The assertion
  // guards what the tests below rely on, that a save takes more than three chunks and so can fail
  // halfway.
  void SetUp() override {
    TempFolderTest::SetUp();
    for (int i = 0; i < 20000; ++i) list_.push_back("строка " + std::to_string(i));
    expected_ = "";
    for (const auto& line : list_) {
      std::string encoded;
      ASSERT_TRUE(EncodeCp1251(line, encoded));
      expected_ += encoded + "\r\n";
    }
    ASSERT_GT(expected_.size(), 3 * 61440u);
    // The mode differs from the 0644 a new file gets under a umask of 022, so a mode that was not
    // carried over would usually show.
    WriteFile(In("doc.txt"), "old contents\r\n");
    ::chmod(In("doc.txt").c_str(), 0640);
  }
  StringList list_;
  std::string expected_;
};

TEST_F(FilesSaveFault, FailedWriteLeavesTheOldFileAndNoTemporary) {
  // The four limits stop the save before the first byte, after one byte, exactly at the end of a
  // chunk and inside the third chunk.
  for (const std::size_t budget : {std::size_t{0}, std::size_t{1}, std::size_t{61440}, std::size_t{150000}}) {
    FaultyDisk disk(budget, SIZE_MAX);
    SaveError error;
    EXPECT_FALSE(SaveListToFile(list_, In("doc.txt"), &error)) << budget;
    EXPECT_THAT(error.reason, HasSubstr(SystemErrorText(ENOSPC))) << budget;
    EXPECT_EQ(ReadFile(In("doc.txt")), "old contents\r\n") << budget;
    EXPECT_EQ(ModeOf(In("doc.txt")), 0640u);
    EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt")) << budget;
  }
}

TEST_F(FilesSaveFault, ShortAndInterruptedWritesAreCompleted) {
  // Each call stores at most 10007 bytes, so a chunk of 61440 needs seven calls, the last for 1398
  // bytes. A saver that took a short write for a complete one would lose the remainder.
  FaultyDisk disk(SIZE_MAX, 10007);
  ASSERT_TRUE(SaveListToFile(list_, In("doc.txt")));
  EXPECT_EQ(ReadFile(In("doc.txt")), expected_);
  EXPECT_LE(disk.largest_request(), 61440u);
  EXPECT_GT(disk.calls(), static_cast<int>(expected_.size() / 10007));
  EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
}

// Answers every announced step of a save; `on_step` gets the step and its
// number, counting from 1, and answers 0 to let it run or an errno value.
class SaveSteps {
 public:
  explicit SaveSteps(std::function<int(SaveStep step, int number)> on_step)
      : previous_(SetSaveStepFunctionForTesting([this, on_step](SaveStep step) {
          // Recorded before the answer is asked for, so Saw tells that a step was announced, even
          // if it was then refused, and the first step has number 1.
          seen_.push_back(step);
          return on_step(step, static_cast<int>(seen_.size()));
        })) {}
  ~SaveSteps() { SetSaveStepFunctionForTesting(std::move(previous_)); }
  bool Saw(SaveStep step) const { return std::find(seen_.begin(), seen_.end(), step) != seen_.end(); }

 private:
  std::vector<SaveStep> seen_;
  SaveStepFunction previous_;
};

// The three roads a save may take: an unnamed file (the usual one), a named
// temporary (a file system without unnamed files), and writing in place (a
// folder that refuses new files).
enum class Road { kUnnamed, kNamed, kInPlace };

// Steers a save by refusing ways to create its new file. EOPNOTSUPP for the unnamed file sends it
// on to a named temporary; EACCES for both leaves only writing in place. Each other step is let
// through.
int RoadAnswer(Road road, SaveStep step) {
  if (step == SaveStep::kCreateUnnamed && road != Road::kUnnamed) return road == Road::kNamed ? EOPNOTSUPP : EACCES;
  if (step == SaveStep::kCreateNamed && road == Road::kInPlace) return EACCES;
  return 0;
}

// The 12 characters after the prefix are eight of free choice and `.tmp`. For `doc.txt` that makes
// 9 + 12 = 21 characters, and the eight in the middle are not checked.
bool IsTemporaryName(const std::string& name, const std::string& of) {
  const std::string prefix = "." + of + ".";
  return name.size() == prefix.size() + 12 && name.compare(0, prefix.size(), prefix) == 0 &&
         name.compare(name.size() - 4, 4, ".tmp") == 0;
}

TEST_F(FilesSaveFault, EveryRoadWritesTheWholeFileAndLeavesNothingElse) {
  for (const Road road : {Road::kUnnamed, Road::kNamed, Road::kInPlace}) {
    SCOPED_TRACE(static_cast<int>(road));
    WriteFile(In("doc.txt"), "old contents\r\n");
    ::chmod(In("doc.txt").c_str(), 0640);
    const ino_t inode = InodeOf(In("doc.txt"));
    SaveSteps steps([road](SaveStep step, int) { return RoadAnswer(road, step); });
    SaveError error;
    ASSERT_TRUE(SaveListToFile(list_, In("doc.txt"), &error)) << error.reason;
    EXPECT_TRUE(ReadFile(In("doc.txt")) == expected_);
    EXPECT_EQ(ModeOf(In("doc.txt")), 0640u);
    // On the two roads with a rename another inode stands under the name afterwards; in place it
    // has to be the same one, which also proves that the answers really forced that road.
    EXPECT_EQ(InodeOf(In("doc.txt")) == inode, road == Road::kInPlace);
    EXPECT_EQ(steps.Saw(SaveStep::kLink), road == Road::kUnnamed);
    EXPECT_EQ(steps.Saw(SaveStep::kRename), road != Road::kInPlace);
    EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
  }
}

TEST_F(FilesSaveFault, EachFailingStepIsReportedAndLeavesTheOldFile) {
  struct Case {
    const char* name;
    Road road;
    bool existed;
    SaveStep step;
    int error;
    bool old_kept;  // writing in place or after the rename cannot keep it
  };
  // Every row fails one step on a road where the save gets that far. Rows with `existed` false
  // expect an empty folder afterwards. A failing folder fsync comes after the rename, so the new
  // contents are already under the name although the save reports failure.
  const Case cases[] = {
      {"unnamed: write", Road::kUnnamed, true, SaveStep::kWrite, ENOSPC, true},
      {"unnamed: fsync", Road::kUnnamed, true, SaveStep::kSync, EIO, true},
      {"unnamed: linkat", Road::kUnnamed, true, SaveStep::kLink, ENOSPC, true},
      {"unnamed: close", Road::kUnnamed, true, SaveStep::kClose, EIO, true},
      {"unnamed: rename", Road::kUnnamed, true, SaveStep::kRename, EXDEV, true},
      {"unnamed: folder fsync", Road::kUnnamed, true, SaveStep::kSyncFolder, EIO, false},
      {"unnamed new file: linkat", Road::kUnnamed, false, SaveStep::kLink, EDQUOT, true},
      {"unnamed new file: close", Road::kUnnamed, false, SaveStep::kClose, EIO, true},
      {"named: creating it", Road::kNamed, true, SaveStep::kCreateNamed, ENOSPC, true},
      {"named: write", Road::kNamed, true, SaveStep::kWrite, ENOSPC, true},
      {"named: fsync", Road::kNamed, true, SaveStep::kSync, EIO, true},
      {"named: close", Road::kNamed, true, SaveStep::kClose, EIO, true},
      {"named: rename", Road::kNamed, true, SaveStep::kRename, EXDEV, true},
      {"named new file: rename", Road::kNamed, false, SaveStep::kRename, EXDEV, true},
      {"in place: first write", Road::kInPlace, true, SaveStep::kWrite, ENOSPC, true},
      {"in place: truncate", Road::kInPlace, true, SaveStep::kTruncate, EIO, false},
      {"in place: fsync", Road::kInPlace, true, SaveStep::kSync, EIO, false},
      {"in place: close", Road::kInPlace, true, SaveStep::kClose, EIO, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(In("doc.txt").c_str());
    if (c.existed) {
      WriteFile(In("doc.txt"), "old contents\r\n");
      ::chmod(In("doc.txt").c_str(), 0640);
    }
    // The row's error goes before the road's answer, and it is given each time the step comes up,
    // so a repeated attempt fails in the same way.
    SaveSteps steps([&c](SaveStep step, int) { return step == c.step ? c.error : RoadAnswer(c.road, step); });
    SaveError error;
    EXPECT_FALSE(SaveListToFile(list_, In("doc.txt"), &error));
    // Proves that the save got as far as the step under test.
    EXPECT_TRUE(steps.Saw(c.step));
    EXPECT_THAT(error.reason, HasSubstr(SystemErrorText(c.error)));
    EXPECT_THAT(error.reason, HasSubstr(In("doc.txt")));
    if (!c.existed) {
      EXPECT_THAT(Entries(folder_), IsEmpty());
      continue;
    }
    EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
    if (c.old_kept) {
      EXPECT_TRUE(ReadFile(In("doc.txt")) == "old contents\r\n");
      EXPECT_EQ(ModeOf(In("doc.txt")), 0640u);
    }
  }
}

// A save killed at each of its steps in turn, in a child process: the folder
// holds the document, old or new and whole. A named temporary may stay beside
// it only between the step that names the new file (the link of the unnamed
// file, or creating the fallback temporary) and the rename, and the next save
// removes it.
TEST_F(FilesSaveFault, CrashAtEachStepLeavesTheDocumentWhole) {
  struct Case {
    const char* name;
    Road road;
    bool existed;
  };
  const Case cases[] = {
      {"unnamed file replaces the document", Road::kUnnamed, true},
      {"unnamed file becomes a new document", Road::kUnnamed, false},
      {"named temporary replaces the document", Road::kNamed, true},
  };
  for (const auto& c : cases) {
    // Called before the trial run and before each killed one, so every save starts from the same
    // document or from none.
    auto prepare = [&] {
      ::unlink(In("doc.txt").c_str());
      if (c.existed) WriteFile(In("doc.txt"), "old contents\r\n");
    };
    // The steps this save takes, in order, from a save that is let run.
    std::vector<SaveStep> order;
    prepare();
    {
      // The trial run fixes how many steps there are. The killed runs use the same list, road and
      // starting state, so step number k means the same in each of them.
      SaveSteps steps([&](SaveStep step, int) {
        order.push_back(step);
        return RoadAnswer(c.road, step);
      });
      ASSERT_TRUE(SaveListToFile(list_, In("doc.txt")));
    }
    const SaveStep naming = c.road == Road::kUnnamed ? SaveStep::kLink : SaveStep::kCreateNamed;
    // Turns the iterator distance into a number counted from 1. If no rename was recorded, the
    // search ends at end() and gives order.size() + 1, so a leftover is then allowed up to the
    // last step.
    const auto named_at = std::find(order.begin(), order.end(), naming) - order.begin() + 1;
    const auto renamed_at = std::find(order.begin(), order.end(), SaveStep::kRename) - order.begin() + 1;
    // With fewer writes there would be no kill between two parts of the contents.
    ASSERT_GT(std::count(order.begin(), order.end(), SaveStep::kWrite), 2);

    for (int kill_at = 1; kill_at <= static_cast<int>(order.size()); ++kill_at) {
      SCOPED_TRACE(std::string(c.name) + ", killed at step " + std::to_string(kill_at) + " (" +
                   std::to_string(static_cast<int>(order[static_cast<std::size_t>(kill_at - 1)])) + ")");
      prepare();
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      // The child has its own copy of the hooks, so the parent's stay as they were. _exit keeps it
      // from running the remaining tests or the exit handlers of the copied program.
      if (child == 0) {
        SaveSteps steps([&](SaveStep step, int number) {
          // SIGKILL cannot be caught, so no destructor or cleanup of the save runs, as in a real
          // crash. The step with this number has not been carried out.
          if (number == kill_at) ::raise(SIGKILL);
          return RoadAnswer(c.road, step);
        });
        ::_exit(SaveListToFile(list_, In("doc.txt")) ? 0 : 1);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

      std::set<std::string> entries = Entries(folder_);
      // erase gives the number of names removed, so this takes the document out and tells whether
      // it was there. What stays in the set is leftovers.
      if (entries.erase("doc.txt")) {
        const std::string now = ReadFile(In("doc.txt"));
        EXPECT_TRUE(now == expected_ || (c.existed && now == "old contents\r\n")) << now.size() << " bytes";
      } else {
        EXPECT_FALSE(c.existed);
      }
      // At named_at the naming step is only announced, so nothing has a name yet; at renamed_at
      // the rename is still to come, so the temporary may be there. Hence the first bound is
      // strict and the second is not.
      const bool may_leave = kill_at > named_at && kill_at <= renamed_at;
      EXPECT_LE(entries.size(), may_leave ? 1u : 0u);
      for (const auto& name : entries) {
        EXPECT_TRUE(IsTemporaryName(name, "doc.txt")) << name;
        // A named temporary may be cut short; an unnamed file gets its name whole.
        if (c.road == Road::kUnnamed && ReadFile(In(name)) != expected_) ADD_FAILURE() << name << " is not whole";
      }
      // The document saved here is not used again; the save is made for its cleaning up, and it
      // also clears the folder for the next kill.
      if (!entries.empty()) {
        ASSERT_TRUE(SaveListToFile({"next"}, In("doc.txt")));
        EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt")) << "the next save removes what a crash left";
      }
    }
  }
}

// --- locks between processes ----------------------------------------------

// The lock a save holds on the file it replaces, taken on another open file
// description as another saving process would.
class HeldSaveLock {
 public:
  // An open file description lock conflicts with other descriptions in the same process, which the
  // older per-process locks do not. Start and length of zero cover the whole file, and a write
  // lock needs a descriptor open for writing. F_OFD_SETLK fails at once instead of waiting.
  explicit HeldSaveLock(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &range), 0) << std::strerror(errno);
  }
  ~HeldSaveLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The destructor closes the descriptor, so a copy would close the same number twice.
  HeldSaveLock(const HeldSaveLock&) = delete;
  HeldSaveLock& operator=(const HeldSaveLock&) = delete;

 private:
  int fd_;
};

// A write lease, which makes every other open of the file fail without
// blocking until the holder lets go, as a program that is about to change
// the file in place would hold it.
class HeldLease {
 public:
  // The kernel announces that somebody wants the file by SIGIO, whose default action ends the
  // process, so the signal is ignored before the lease is taken. The system may refuse a lease;
  // held() tells, and the test decides what to do.
  explicit HeldLease(const std::string& path)
      : previous_(::signal(SIGIO, SIG_IGN)), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    held_ = fd_ >= 0 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
  }
  ~HeldLease() {
    // The lease goes first: were the old signal handling back while it is still held, a SIGIO
    // could end the test program.
    Release();
    ::signal(SIGIO, previous_);
  }
  bool held() const { return held_; }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  sighandler_t previous_;
  int fd_;
  bool held_ = false;
};

class FilesLock : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    WriteFile(In("doc.txt"), "old\r\n");
  }
};

// Takes a lock on the file and holds it until the answer is let go.
using Hold = std::function<std::shared_ptr<void>(const std::string& path)>;

std::shared_ptr<void> HoldFlock(const std::string& path, int operation) {
  return std::make_shared<HeldLock>(path, operation);
}

TEST_F(FilesLock, NoLockEverHoldsAReaderUp) {
  struct Case {
    const char* name;
    Hold hold;
  };
  // Three kinds of lock another program may hold, the last being the one a save takes. A reader
  // has to get the contents at the first attempt under each of them, as the count of zero pauses
  // shows.
  const Case cases[] = {
      {"exclusive flock", [](const std::string& path) { return HoldFlock(path, LOCK_EX); }},
      {"shared flock", [](const std::string& path) { return HoldFlock(path, LOCK_SH); }},
      {"a save in progress", [](const std::string& path) { return std::make_shared<HeldSaveLock>(path); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto held = c.hold(In("doc.txt"));
    CountedPauses pauses;
    StringList list;
    ReadError error;
    EXPECT_TRUE(LoadListFromFile(list, In("doc.txt"), &error));
    EXPECT_THAT(list, ElementsAre("old"));
    EXPECT_EQ(error.kind, ReadError::Kind::kNone);
    EXPECT_EQ(pauses.count(), 0);
  }
}

TEST_F(FilesLock, AReadersSharedLockDoesNotHoldASaveUp) {
  // Only a shared flock is held here. An exclusive one makes the save wait, as the next test
  // shows, so the saver has to tell the two apart.
  HeldLock lock(In("doc.txt"), LOCK_SH);
  CountedPauses pauses;
  SaveError error;
  EXPECT_TRUE(SaveListToFile({"new"}, In("doc.txt"), &error)) << error.reason;
  EXPECT_EQ(pauses.count(), 0);
  EXPECT_EQ(ReadFile(In("doc.txt")), "new\r\n");
}

TEST_F(FilesLock, AnotherWriterMakesTheSaveWaitAndGiveUpAfterTheRetries) {
  struct Case {
    const char* name;
    Hold hold;
  };
  const Case cases[] = {
      {"another save", [](const std::string& path) { return std::make_shared<HeldSaveLock>(path); }},
      {"an exclusive flock", [](const std::string& path) { return HoldFlock(path, LOCK_EX); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      const auto held = c.hold(In("doc.txt"));
      CountedPauses pauses;
      SaveError error;
      EXPECT_FALSE(SaveListToFile({"new"}, In("doc.txt"), &error));
      EXPECT_THAT(error.reason, HasSubstr("занят другой программой"));
      // The limit is 300 pauses, and with at most 9 milliseconds each a real save would pause for
      // no more than 2.7 seconds in all before it gives up.
      EXPECT_EQ(pauses.count(), 300);
      EXPECT_EQ(pauses.out_of_range(), 0);
      EXPECT_EQ(ReadFile(In("doc.txt")), "old\r\n");
      EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
    }
    {
      auto held = c.hold(In("doc.txt"));
      CountedPauses pauses([&](int count) {
        // Dropping the only pointer frees the lock during the fifth pause. The attempt after it
        // succeeds, so the count stays at 5.
        if (count == 5) held.reset();
      });
      ASSERT_TRUE(SaveListToFile({"new"}, In("doc.txt")));
      EXPECT_EQ(pauses.count(), 5);
      EXPECT_EQ(ReadFile(In("doc.txt")), "new\r\n");
    }
    // The second save left "new" in the document, while the next case expects to find "old" after
    // its failed save.
    WriteFile(In("doc.txt"), "old\r\n");
  }
}

TEST_F(FilesLock, LeaseHeldThroughTheRetriesFailsTheReadWithAReason) {
  {
    HeldLease lease(In("doc.txt"));
    // Some file systems and users cannot take leases; the test is then skipped, since nothing
    // would hold the reader up.
    if (!lease.held()) GTEST_SKIP() << "this file system or user cannot take a lease: " << std::strerror(errno);
    CountedPauses pauses;
    StringList list = {"stale"};
    ReadError error;
    EXPECT_FALSE(LoadListFromFile(list, In("doc.txt"), &error));
    EXPECT_THAT(list, IsEmpty());
    EXPECT_EQ(error.kind, ReadError::Kind::kUnreadable);
    EXPECT_THAT(error.reason, HasSubstr("занят"));
    EXPECT_EQ(pauses.count(), 300);
  }
  {
    HeldLease lease(In("doc.txt"));
    ASSERT_TRUE(lease.held());
    CountedPauses pauses([&](int count) {
      // One pause before the limit of 300: the attempt that follows must still be made and has to
      // succeed.
      if (count == 299) lease.Release();
    });
    StringList list;
    ASSERT_TRUE(LoadListFromFile(list, In("doc.txt")));
    EXPECT_THAT(list, ElementsAre("old"));
    EXPECT_EQ(pauses.count(), 299);
  }
}

// Two processes save one document again and again while this one reads it:
// every read sees one whole version, and so does the file at the end.
TEST_F(FilesLock, TwoWritersAndAReaderNeverMeetATornOrMixedFile) {
  StringList versions[2];
  std::string bytes[2];
  for (int v = 0; v < 2; ++v) {
    // Both words have six letters, so the two versions have the same length, 156890 bytes. A
    // mixture of them could have the right size too, which is why whole contents are compared
    // below.
    for (int i = 0; i < 12000; ++i)
      versions[v].push_back(std::string(v == 0 ? "первый " : "второй ") + std::to_string(i));
    for (const auto& line : versions[v]) {
      std::string encoded;
      ASSERT_TRUE(EncodeCp1251(line, encoded));
      bytes[v] += encoded + "\r\n";
    }
  }
  ASSERT_GT(bytes[0].size(), 2 * 61440u);  // every save takes several writes
  WriteFile(In("doc.txt"), bytes[0]);
  constexpr int kSaves = 150;
  pid_t writers[2];
  for (int v = 0; v < 2; ++v) {
    writers[v] = ::fork();
    ASSERT_GE(writers[v], 0);
    // The writer reports through its exit status, since a failed expectation in a child would not
    // reach the parent's results.
    if (writers[v] == 0) {
      int failed = 0;
      for (int i = 0; i < kSaves; ++i) {
        SaveError error;
        // Waiting out the other writer for 300 pauses is the one allowed failure.
        if (!SaveListToFile(versions[v], In("doc.txt"), &error) && error.reason.find("занят") == std::string::npos)
          ++failed;
      }
      ::_exit(failed > 0 ? 1 : 0);
    }
  }
  int reads = 0, torn = 0, failed_reads = 0;
  // -1 marks a writer that is still running. waitpid stores another value when it ends, and the
  // test against -1 keeps an ended child from being waited for twice.
  int status[2] = {-1, -1};
  // Reading goes on for as long as either writer runs. WNOHANG keeps waitpid from blocking, so the
  // checks for ended writers do not hold the reads up.
  while (status[0] == -1 || status[1] == -1) {
    std::string read;
    if (!LoadFileBytes(read, In("doc.txt")))
      ++failed_reads;
    else if (read != bytes[0] && read != bytes[1])
      ++torn;
    ++reads;
    for (int v = 0; v < 2; ++v) {
      int ended = 0;
      if (status[v] == -1 && ::waitpid(writers[v], &ended, WNOHANG) == writers[v]) status[v] = ended;
    }
  }
  for (const int ended : status) EXPECT_TRUE(WIFEXITED(ended) && WEXITSTATUS(ended) == 0) << ended;
  EXPECT_GT(reads, 1);
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  EXPECT_EQ(failed_reads, 0) << "of " << reads << " reads";
  const std::string last = ReadFile(In("doc.txt"));
  // Either version may win, as the order of the last two saves is left to chance; only a mixture
  // is wrong.
  EXPECT_TRUE(last == bytes[0] || last == bytes[1]);
  EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
}

// --- permissions -----------------------------------------------------------

class FilesPermissions : public TempFolderTest {
 protected:
  // mkdtemp makes a folder that only its owner may use, so it is opened to everybody; otherwise
  // the unprivileged user could not create files in it.
  void SetUp() override {
    TempFolderTest::SetUp();
    ::chmod(folder_.c_str(), 0777);
  }
  // The body tells its problems by the text it returns: an empty one is a pass, and "skip" means
  // that privileges could not be dropped. `groups` are the groups the user is given for the run.
  void Check(const std::function<std::string()>& body, const std::vector<gid_t>& groups = {}) {
    const std::string report = osv::testing::AsUnprivilegedUser(body, groups);
    if (report == "skip") GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(report, "");
  }
};

// A folder that refuses new files still lets a writable file in it be saved,
// written in place; what cannot be written at all is refused at once.
TEST_F(FilesPermissions, ReadOnlyFolderWritesAWritableFileInPlace) {
  Check([this]() -> std::string {
    // Problems are gathered and not stopped at the first one, so a single report shows all that
    // went wrong.
    std::string problems;
    ::mkdir(In("ro").c_str(), 0755);
    WriteFile(In("ro/doc.txt"), "old contents, longer than the new\r\n");
    ::chmod(In("ro/doc.txt").c_str(), 0640);
    WriteFile(In("rofile.txt"), "old\r\n");
    ::chmod(In("rofile.txt").c_str(), 0444);
    // Taken before the folder is closed to new entries with 0555. A replacement file cannot be
    // created there, so the same inode afterwards shows that the document itself was written.
    const ino_t inode = InodeOf(In("ro/doc.txt"));
    ::chmod(In("ro").c_str(), 0555);
    {
      CountedPauses pauses;
      SaveError error;
      if (!SaveListToFile({"new"}, In("ro/doc.txt"), &error))
        problems += "ro/doc.txt not saved: " + error.reason + "; ";
      // The old text is longer than the new one, so this also shows that the file was shortened
      // after writing.
      if (ReadFile(In("ro/doc.txt")) != "new\r\n") problems += "ro/doc.txt holds " + ReadFile(In("ro/doc.txt")) + "; ";
      if (InodeOf(In("ro/doc.txt")) != inode) problems += "ro/doc.txt replaced, not written in place; ";
      if (ModeOf(In("ro/doc.txt")) != 0640) problems += "ro/doc.txt mode changed; ";
      if (pauses.count() != 0) problems += "ro/doc.txt retried; ";
    }
    // Two ways to be refused: a new file in a folder that takes none, and a file without write
    // permission. Both must give the text for EACCES, without a retry.
    for (const std::string& path : {In("ro/new.txt"), In("rofile.txt")}) {
      CountedPauses pauses;
      SaveError error;
      if (SaveListToFile({"new"}, path, &error)) problems += path + " saved; ";
      if (error.reason.find(SystemErrorText(EACCES)) == std::string::npos)
        problems += path + " reason: " + error.reason + "; ";
      if (pauses.count() != 0) problems += path + " retried; ";
    }
    if (ReadFile(In("rofile.txt")) != "old\r\n") problems += "rofile.txt changed; ";
    if (Entries(In("ro")) != std::set<std::string>{"doc.txt"}) problems += "ro has new entries; ";
    ::chmod(In("ro").c_str(), 0755);
    return problems;
  });
}

// In a sticky folder only the owner may replace a file that others may
// write; they get it written in place, its owner and group untouched.
TEST_F(FilesPermissions, StickyFolderWritesAnotherUsersFileInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user to try this on";
  ::chmod(folder_.c_str(), 01777);
  // Made by root and then given away. With mode 0664 the saver may write it as a member of group
  // 2345, but the sticky bit keeps everybody except the owners of the file and the folder, and
  // root, from renaming over it.
  WriteFile(In("doc.txt"), "old contents\r\n");
  ASSERT_EQ(::chown(In("doc.txt").c_str(), 1234, 2345), 0);
  ::chmod(In("doc.txt").c_str(), 0664);
  const ino_t inode = InodeOf(In("doc.txt"));
  Check(
      [this]() -> std::string {
        SaveError error;
        return SaveListToFile({"new"}, In("doc.txt"), &error) ? "" : error.reason;
      },
      {2345});
  EXPECT_EQ(ReadFile(In("doc.txt")), "new\r\n");
  EXPECT_EQ(InodeOf(In("doc.txt")), inode);
  struct stat st {};
  ASSERT_EQ(::stat(In("doc.txt").c_str(), &st), 0);
  // A new file would belong to the saver, so the unchanged owner and group confirm, together with
  // the inode, that no replacement took place.
  EXPECT_EQ(st.st_uid, 1234u);
  EXPECT_EQ(st.st_gid, 2345u);
  EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
}

TEST_F(FilesPermissions, UnreadableFileOrFolderFailsTheLoadAtOnce) {
  Check([this]() -> std::string {
    std::string problems;
    WriteFile(In("secret.txt"), "s\r\n");
    ::chmod(In("secret.txt").c_str(), 0000);
    ::mkdir(In("closed").c_str(), 0755);
    WriteFile(In("closed/doc.txt"), "d\r\n");
    ::chmod(In("closed").c_str(), 0000);
    // Seeing a file takes access to its folder only, so a file with mode 0000 exists for
    // PathExists, while a file in a folder with mode 0000 does not.
    if (!PathExists(In("secret.txt"))) problems += "secret.txt not seen; ";
    if (PathExists(In("closed/doc.txt"))) problems += "closed/doc.txt seen; ";
    // The third name differs in case from the file on disk, so it would have to be looked for
    // among the folder's entries. This too must end in EACCES and not be taken for a missing file.
    for (const std::string& path : {In("secret.txt"), In("closed/doc.txt"), In("closed/DOC.txt")}) {
      CountedPauses pauses;
      StringList list = {"stale"};
      ReadError error;
      if (LoadListFromFile(list, path, &error)) problems += path + " loaded; ";
      if (!list.empty()) problems += path + " list kept; ";
      if (pauses.count() != 0) problems += path + " retried; ";
      if (error.kind != ReadError::Kind::kUnreadable || error.reason != SystemErrorText(EACCES))
        problems += path + " reason: " + error.reason + "; ";
    }
    ::chmod(In("closed").c_str(), 0755);
    return problems;
  });
}

// --- owner and group ---------------------------------------------------------

struct Ownership {
  uid_t owner;
  gid_t group;
  mode_t mode;
  bool operator==(const Ownership&) const = default;
};

// Lets a failed comparison show the mode in octal, as in 1234:2345 640, and then sets the stream
// back to decimal for what is printed next.
std::ostream& operator<<(std::ostream& out, const Ownership& o) {
  return out << o.owner << ":" << o.group << " " << std::oct << o.mode << std::dec;
}

// Gives zeros when the file cannot be examined, which matches none of the values the tests expect.
Ownership OwnershipOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {0, 0, 0};
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

// Users and groups the system does not know, as on a file brought from
// another machine; nobody (65534) saves as the unprivileged user.
constexpr uid_t kOwner = 1234;
// The group the unprivileged saver is made a member of; kFolderGroup is one it does not belong to.
constexpr gid_t kGroup = 2345;
constexpr gid_t kFolderGroup = 3456;

class FilesOwner : public FilesPermissions {
 protected:
  // The check for root comes before the base set-up, so a skipped test does not make a folder.
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "only root can give a file another user's owner and group, which every case here needs";
    FilesPermissions::SetUp();
  }
  void Make(const std::string& path, const Ownership& o) {
    WriteFile(path, "old\r\n");
    // Owner first, mode second: a change of owner can clear the set-group-id bit, and the case
    // with mode 02750 needs it.
    ASSERT_EQ(::chown(path.c_str(), o.owner, o.group), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(path.c_str(), o.mode), 0);
  }
};

TEST_F(FilesOwner, RootKeepsOwnerGroupAndMode) {
  ::mkdir(In("setgid").c_str(), 0777);
  ASSERT_EQ(::chown(In("setgid").c_str(), 0, kFolderGroup), 0);
  ::chmod(In("setgid").c_str(), 02777);  // new files there take the folder's group
  struct Case {
    const char* name;
    std::string path;
    Ownership before;
  };
  // The last case stands in a folder whose new files take group 3456, so the saved file keeps 2345
  // only if the group is set explicitly. The mode 02750 also needs its set-group-id bit to outlast
  // the change of owner.
  const Case cases[] = {
      {"private to its owner", In("doc.txt"), {kOwner, kGroup, 0640}},
      {"owner only", In("own.txt"), {kOwner, kGroup, 0600}},
      {"set-group-id bit", In("sgid.txt"), {kOwner, kGroup, 02750}},
      {"in a set-group-id folder", In("setgid/doc.txt"), {kOwner, kGroup, 0640}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Make(c.path, c.before);
    SaveError error;
    ASSERT_TRUE(SaveListToFile({"new"}, c.path, &error)) << error.reason;
    EXPECT_EQ(ReadFile(c.path), "new\r\n");
    EXPECT_EQ(OwnershipOf(c.path), c.before);
  }
  EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt", "own.txt", "setgid", "sgid.txt"));
}

// A user who may write another user's file but cannot give the new one its
// owner keeps its group when a member of it; when even that cannot be kept
// and the owner would lose access, the save is refused and says why.
TEST_F(FilesOwner, UnprivilegedSaverKeepsTheGroupOrRefusesToLockTheOwnerOut) {
  // The new file will belong to the saver, and the group can be kept because the saver is in it.
  Make(In("shared.txt"), {kOwner, kGroup, 0660});  // the saver belongs to the group
  // Groups the saver is not in: the owner reads and writes the first as
  // anybody may; anybody may write the second, but only the owner read it.
  Make(In("open.txt"), {kOwner, kFolderGroup, 0606});
  // With 0602 the former owner would count as anybody else after the replacement and could write
  // but no longer read, so the save must be refused. With 0606 anybody may do both, so nothing is
  // lost.
  Make(In("drop.txt"), {kOwner, kFolderGroup, 0602});
  Check(
      [this]() -> std::string {
        std::string problems;
        for (const char* name : {"shared.txt", "open.txt"}) {
          SaveError error;
          if (!SaveListToFile({"new"}, In(name), &error)) problems += std::string(name) + ": " + error.reason + "; ";
        }
        SaveError error;
        if (SaveListToFile({"new"}, In("drop.txt"), &error)) problems += "drop.txt saved; ";
        if (error.reason.find("потерял бы к нему доступ") == std::string::npos)
          problems += "drop.txt reason: " + error.reason + "; ";
        return problems;
      },
      {kGroup});
  EXPECT_EQ(ReadFile(In("shared.txt")), "new\r\n");
  // Owner 65534 is the saver; group and mode are the old ones.
  EXPECT_EQ(OwnershipOf(In("shared.txt")), (Ownership{65534, kGroup, 0660}));
  EXPECT_EQ(ReadFile(In("open.txt")), "new\r\n");
  EXPECT_EQ(OwnershipOf(In("open.txt")).mode, 0606u);
  EXPECT_EQ(ReadFile(In("drop.txt")), "old\r\n");
  // Contents, owner, group and mode are all unchanged, so the refusal came before the document was
  // touched.
  EXPECT_EQ(OwnershipOf(In("drop.txt")), (Ownership{kOwner, kFolderGroup, 0602}));
  EXPECT_THAT(Entries(folder_), ElementsAre("drop.txt", "open.txt", "shared.txt"));
}

// Where the system will not change the owner (a file system without owners,
// say), the same rule holds for root.
TEST_F(FilesOwner, OwnerThatCannotBeSetFallsUnderTheSameRule) {
  Make(In("doc.txt"), {kOwner, kGroup, 0640});
  // Refuses just the change of owner, so even root is left with a file of its own. The mode 0640
  // gives others nothing, and the former owner would be shut out.
  SaveSteps steps([](SaveStep step, int) { return step == SaveStep::kOwner ? EPERM : 0; });
  SaveError error;
  EXPECT_FALSE(SaveListToFile({"new"}, In("doc.txt"), &error));
  EXPECT_THAT(error.reason, HasSubstr("потерял бы к нему доступ"));
  EXPECT_THAT(error.reason, HasSubstr(In("doc.txt")));
  EXPECT_EQ(ReadFile(In("doc.txt")), "old\r\n");
  EXPECT_EQ(OwnershipOf(In("doc.txt")), (Ownership{kOwner, kGroup, 0640}));
  EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
}

}  // namespace
}  // namespace osv
