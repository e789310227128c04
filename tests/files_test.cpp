#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "toolkit/files.h"
#include "toolkit/system_errors.h"
#include "toolkit/text.h"

namespace osv {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

std::string Bytes(const char* data, std::size_t size) { return std::string(data, size); }

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

std::string CurrentDirectory() {
  char buffer[PATH_MAX];
  return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

// A fresh folder per test, removed afterwards.
class TempFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = ::testing::TempDir() + "osv_files_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
    folder_ = pattern;
  }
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
  PauseFunction previous_;
};

// Another open file description holding a flock, as another process would.
class HeldLock {
 public:
  HeldLock(const std::string& path, int operation) : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
    EXPECT_EQ(::flock(fd_, operation | LOCK_NB), 0) << std::strerror(errno);
  }
  ~HeldLock() { Release(); }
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
  for (const auto& c : cases) EXPECT_EQ(SplitListText(c.text), c.lines) << testing::PrintToString(c.text);
}

TEST(StringListText, TextFormEndsEveryLineWithCrLf) {
  EXPECT_EQ(ListText({"a", "b"}), "a\r\nb\r\n");
  EXPECT_EQ(ListText({}), "");
  EXPECT_EQ(ListText({""}), "\r\n");
  const StringList lines = {"", "Урок", "", "a|b|c", ""};
  EXPECT_EQ(SplitListText(ListText(lines)), lines);
}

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
  EXPECT_EQ(FileNameOf(exe), "osv_tests");
  EXPECT_EQ(ExeDir() + "/osv_tests", exe);
  EXPECT_TRUE(PathExists(exe));
}

class PathExistsTest : public TempFolderTest {
 protected:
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
  EXPECT_EQ(CurrentDirectory(), cwd);
}

TEST_F(PathExistsTest, ExactNameWinsOverOtherCaseAndIsLoaded) {
  WriteFile(In("PLAIN.TXT"), "upper\r\n");
  EXPECT_EQ(ExistingFilePath(In("PLAIN.TXT")), In("PLAIN.TXT"));
  StringList list;
  ASSERT_TRUE(LoadListFromFile(list, In("PLAIN.TXT")));
  EXPECT_THAT(list, ElementsAre("upper"));
}

TEST_F(PathExistsTest, BareNameMeansTheCurrentDirectory) {
  const std::string cwd = CurrentDirectory();
  ASSERT_EQ(::chdir(folder_.c_str()), 0);
  const std::string latin = ExistingFilePath("PLAIN.TXT");
  const std::string russian = ExistingFilePath("урок.осв");
  const bool folder_counts = PathExists("sub");
  const std::string after = CurrentDirectory();
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  EXPECT_EQ(latin, "plain.txt");
  EXPECT_EQ(russian, "Урок.ОСВ");
  EXPECT_FALSE(folder_counts);
  EXPECT_EQ(after, fs::canonical(folder_).string());
}

// --- loading ---------------------------------------------------------------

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
    EXPECT_TRUE(LoadListFromFile(list, In("f.txt"))) << testing::PrintToString(c.bytes);
    EXPECT_EQ(list, c.lines) << testing::PrintToString(c.bytes);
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
    EXPECT_FALSE(LoadListFromFile(list, path)) << path;
    EXPECT_THAT(list, IsEmpty()) << path;
    EXPECT_EQ(pauses.count(), 0) << path;
  }
}

// --- saving ----------------------------------------------------------------

class FilesSave : public TempFolderTest {};

TEST_F(FilesSave, WritesTheTextFormInTheFileCodePage) {
  struct Case {
    StringList list;
    std::string bytes;
  };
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
    WriteFile(In("out.txt"), "previous contents\r\n");
    SaveError error;
    EXPECT_TRUE(SaveListToFile(c.list, In("out.txt"), &error)) << error.reason;
    EXPECT_EQ(ReadFile(In("out.txt")), c.bytes) << testing::PrintToString(c.list);
  }
  EXPECT_THAT(Entries(folder_), ElementsAre("out.txt"));
}

TEST_F(FilesSave, EveryByteSurvivesLoadAndSave) {
  std::string line;
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') line += static_cast<char>(b);
  const std::string bytes = line + "\r\n" + line + "\r\n";
  WriteFile(In("all.txt"), bytes);
  StringList list;
  ASSERT_TRUE(LoadListFromFile(list, In("all.txt")));
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(CharCount(list[0]), line.size());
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
  for (const auto& c : cases) {
    SaveError error;
    EXPECT_FALSE(SaveListToFile(c.list, In("doc.txt"), &error));
    for (const auto& part : c.reason_parts) EXPECT_THAT(error.reason, HasSubstr(part));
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
  EXPECT_THAT(Entries(In("sub")), IsEmpty());
}

TEST_F(FilesSave, ReplacedFileKeepsItsPermissionsAndNewFileFollowsUmask) {
  // Bits the umask would strip show that the old mode is set, not masked.
  const mode_t previous = ::umask(027);
  WriteFile(In("kept.txt"), "old\r\n");
  ::chmod(In("kept.txt").c_str(), 0666);
  const bool replaced = SaveListToFile({"new"}, In("kept.txt"));
  const bool created = SaveListToFile({"fresh"}, In("fresh.txt"));
  ::umask(previous);
  ASSERT_TRUE(replaced);
  ASSERT_TRUE(created);
  EXPECT_EQ(ReadFile(In("kept.txt")), "new\r\n");
  EXPECT_EQ(ModeOf(In("kept.txt")), 0666u);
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

  ASSERT_TRUE(SaveListToFile({"new"}, In("sub/link2")));
  EXPECT_TRUE(fs::is_symlink(In("sub/link2")));
  EXPECT_EQ(fs::read_symlink(In("sub/link2")), "../link1");
  EXPECT_TRUE(fs::is_symlink(In("link1")));
  EXPECT_EQ(ReadFile(In("real/data.txt")), "new\r\n");
  EXPECT_EQ(ModeOf(In("real/data.txt")), 0600u);

  ASSERT_TRUE(SaveListToFile({"made"}, In("dangling")));
  EXPECT_TRUE(fs::is_symlink(In("dangling")));
  EXPECT_EQ(ReadFile(In("real/created.txt")), "made\r\n");
  EXPECT_THAT(Entries(In("real")), ElementsAre("created.txt", "data.txt"));
  EXPECT_THAT(Entries(In("sub")), ElementsAre("link2"));

  fs::create_symlink("loop_b", In("loop_a"));
  fs::create_symlink("loop_a", In("loop_b"));
  SaveError error;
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
          largest_request_ = std::max(largest_request_, size);
          ++calls_;
          if (calls_ == 1) {  // an interrupted call must simply be repeated
            errno = EINTR;
            return ssize_t{-1};
          }
          if (written_ >= budget_) {
            errno = ENOSPC;
            return ssize_t{-1};
          }
          const std::size_t n = std::min({size, most_per_call, budget_ - written_});
          const ssize_t done = ::write(fd, data, n);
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
    WriteFile(In("doc.txt"), "old contents\r\n");
    ::chmod(In("doc.txt").c_str(), 0640);
  }
  StringList list_;
  std::string expected_;
};

TEST_F(FilesSaveFault, FailedWriteLeavesTheOldFileAndNoTemporary) {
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
  FaultyDisk disk(SIZE_MAX, 10007);
  ASSERT_TRUE(SaveListToFile(list_, In("doc.txt")));
  EXPECT_EQ(ReadFile(In("doc.txt")), expected_);
  EXPECT_LE(disk.largest_request(), 61440u);
  EXPECT_GT(disk.calls(), static_cast<int>(expected_.size() / 10007));
  EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
}

// --- locks between processes ----------------------------------------------

class FilesLock : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    WriteFile(In("doc.txt"), "old\r\n");
  }
};

TEST_F(FilesLock, WriterLockMakesLoadAndSaveGiveUpAfterTheRetries) {
  HeldLock lock(In("doc.txt"), LOCK_EX);
  {
    CountedPauses pauses;
    StringList list = {"stale"};
    EXPECT_FALSE(LoadListFromFile(list, In("doc.txt")));
    EXPECT_THAT(list, IsEmpty());
    EXPECT_EQ(pauses.count(), 300);
    EXPECT_EQ(pauses.out_of_range(), 0);
  }
  {
    CountedPauses pauses;
    SaveError error;
    EXPECT_FALSE(SaveListToFile({"new"}, In("doc.txt"), &error));
    EXPECT_FALSE(error.reason.empty());
    EXPECT_EQ(pauses.count(), 300);
  }
  EXPECT_EQ(ReadFile(In("doc.txt")), "old\r\n");
  EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
}

TEST_F(FilesLock, ReadersShareButKeepWritersOut) {
  HeldLock lock(In("doc.txt"), LOCK_SH);
  CountedPauses pauses;
  StringList list;
  EXPECT_TRUE(LoadListFromFile(list, In("doc.txt")));
  EXPECT_THAT(list, ElementsAre("old"));
  EXPECT_EQ(pauses.count(), 0);
  EXPECT_FALSE(SaveListToFile({"new"}, In("doc.txt")));
  EXPECT_EQ(pauses.count(), 300);
  EXPECT_EQ(ReadFile(In("doc.txt")), "old\r\n");
}

TEST_F(FilesLock, LockReleasedDuringTheRetriesLetsTheCallSucceed) {
  {
    HeldLock lock(In("doc.txt"), LOCK_EX);
    CountedPauses pauses([&](int count) {
      if (count == 5) lock.Release();
    });
    ASSERT_TRUE(SaveListToFile({"new"}, In("doc.txt")));
    EXPECT_EQ(pauses.count(), 5);
  }
  EXPECT_EQ(ReadFile(In("doc.txt")), "new\r\n");
  {
    HeldLock lock(In("doc.txt"), LOCK_EX);
    CountedPauses pauses([&](int count) {
      if (count == 299) lock.Release();
    });
    StringList list;
    ASSERT_TRUE(LoadListFromFile(list, In("doc.txt")));
    EXPECT_THAT(list, ElementsAre("new"));
    EXPECT_EQ(pauses.count(), 299);
  }
}

TEST_F(FilesLock, RealPausesStillEndInFailure) {
  HeldLock lock(In("doc.txt"), LOCK_EX);
  StringList list = {"stale"};
  EXPECT_FALSE(LoadListFromFile(list, In("doc.txt")));
  EXPECT_THAT(list, IsEmpty());
}

// --- permissions -----------------------------------------------------------

// Runs `body` in a child process as an unprivileged user, so permission bits
// apply even when the tests run as root. The child reports failures as text.
std::string AsUnprivilegedUser(const std::function<std::string()>& body) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    ::close(pipe_fds[0]);
    std::string report;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      report = "skip";
    else
      report = body();
    if (::write(pipe_fds[1], report.data(), report.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, n);
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child ended abnormally)";
  return report;
}

class FilesPermissions : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ::chmod(folder_.c_str(), 0777);
  }
  void Check(const std::function<std::string()>& body) {
    const std::string report = AsUnprivilegedUser(body);
    if (report == "skip") GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(report, "");
  }
};

TEST_F(FilesPermissions, ReadOnlyFolderOrFileRefusesTheSaveAtOnce) {
  Check([this]() -> std::string {
    std::string problems;
    ::mkdir(In("ro").c_str(), 0755);
    WriteFile(In("ro/doc.txt"), "old\r\n");
    WriteFile(In("rofile.txt"), "old\r\n");
    ::chmod(In("ro").c_str(), 0555);
    ::chmod(In("rofile.txt").c_str(), 0444);
    for (const std::string& path : {In("ro/doc.txt"), In("ro/new.txt"), In("rofile.txt")}) {
      CountedPauses pauses;
      SaveError error;
      if (SaveListToFile({"new"}, path, &error)) problems += path + " saved; ";
      if (error.reason.find(SystemErrorText(EACCES)) == std::string::npos)
        problems += path + " reason: " + error.reason + "; ";
      if (pauses.count() != 0) problems += path + " retried; ";
    }
    if (ReadFile(In("ro/doc.txt")) != "old\r\n") problems += "ro/doc.txt changed; ";
    if (ReadFile(In("rofile.txt")) != "old\r\n") problems += "rofile.txt changed; ";
    if (Entries(In("ro")) != std::set<std::string>{"doc.txt"}) problems += "ro has new entries; ";
    StringList list;
    if (!LoadListFromFile(list, In("ro/doc.txt")) || list != StringList{"old"}) problems += "ro/doc.txt unreadable; ";
    ::chmod(In("ro").c_str(), 0755);
    return problems;
  });
}

TEST_F(FilesPermissions, UnreadableFileOrFolderFailsTheLoadAtOnce) {
  Check([this]() -> std::string {
    std::string problems;
    WriteFile(In("secret.txt"), "s\r\n");
    ::chmod(In("secret.txt").c_str(), 0000);
    ::mkdir(In("closed").c_str(), 0755);
    WriteFile(In("closed/doc.txt"), "d\r\n");
    ::chmod(In("closed").c_str(), 0000);
    if (!PathExists(In("secret.txt"))) problems += "secret.txt not seen; ";
    if (PathExists(In("closed/doc.txt"))) problems += "closed/doc.txt seen; ";
    for (const std::string& path : {In("secret.txt"), In("closed/doc.txt"), In("closed/DOC.txt")}) {
      CountedPauses pauses;
      StringList list = {"stale"};
      if (LoadListFromFile(list, path)) problems += path + " loaded; ";
      if (!list.empty()) problems += path + " list kept; ";
      if (pauses.count() != 0) problems += path + " retried; ";
    }
    ::chmod(In("closed").c_str(), 0755);
    return problems;
  });
}

}  // namespace
}  // namespace osv
