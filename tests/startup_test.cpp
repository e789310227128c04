// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "tests/unprivileged.h"
#include "toolkit/files/files.h"
#include "toolkit/startup/settings.h"
#include "toolkit/startup/startup.h"

namespace osv {
namespace {

namespace fs = std::filesystem;

// What the link file holds after a first start: the address as its only line, ended by CR LF.
const std::string kUrlLine = std::string(LinkFileUrl) + "\r\n";

// The planting functions below stand outside the fixture and cannot reach its protected Write. A
// failed assertion leaves only this function, not the test that called it.
void WriteText(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path;
}

class ProgramFolderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char name[] = "/tmp/osv-startup-XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    folder_ = name;
    ::chmod(folder_.c_str(), 0777);
  }
  // A test may leave the folder without write permission, and an ordinary user could then not
  // delete its entries, so the mode is widened first.
  void TearDown() override {
    ::chmod(folder_.c_str(), 0777);
    fs::remove_all(folder_);
  }

  std::string In(const std::string& name) const { return folder_ + "/" + name; }
  std::string Link() const { return In(kLinkFileName); }
  std::string Marker() const { return In(kMarkerFileName); }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
  }
  // A file that cannot be opened also reads as empty text, so a test that cares about the
  // difference must check separately that the file exists.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every entry with its bytes (folders marked), to see that nothing changed.
  std::map<std::string, std::string> Snapshot() const {
    // The map sorts by name, so the order in which the system lists the folder does not affect a
    // comparison.
    std::map<std::string, std::string> entries;
    for (const auto& entry : fs::directory_iterator(folder_))
      entries[entry.path().filename().string()] =
          entry.is_directory() ? std::string("<folder>") : Read(entry.path().string());
    return entries;
  }

  std::string folder_;
};

TEST_F(ProgramFolderTest, FirstStartWritesTheAddressAndAnEmptyMarker) {
  const StringList lines = PrepareProgramFolder(folder_);
  EXPECT_EQ(lines, StringList{LinkFileUrl});
  const std::map<std::string, std::string> expected{{kLinkFileName, kUrlLine}, {kMarkerFileName, ""}};
  EXPECT_EQ(Snapshot(), expected);
}

TEST_F(ProgramFolderTest, SecondStartChangesNothing) {
  PrepareProgramFolder(folder_);
  // Equal bytes would not reveal a file replaced by an identical new one, but its inode number
  // would differ.
  struct stat before {};
  ASSERT_EQ(::stat(Link().c_str(), &before), 0);
  const auto snapshot = Snapshot();
  PrepareProgramFolder(folder_);
  EXPECT_EQ(Snapshot(), snapshot);
  struct stat after {};
  ASSERT_EQ(::stat(Link().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the link file was rewritten";
}

struct LinkCase {
  const char* name;
  std::string before;
  std::string after;
  // Failure output then shows the name of the case instead of raw bytes.
  friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

class LinkFileTest : public ProgramFolderTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkFileTest, FirstLineDecidesWhetherTheFileIsRewritten) {
  const LinkCase& c = GetParam();
  Write(Link(), c.before);
  PrepareProgramFolder(folder_);
  EXPECT_EQ(Read(Link()), c.after);
}

// TextAfterNul needs its explicit length, because a string built from the literal alone would end
// at the NUL. The file's text ends there too, so its first line counts as empty and the rest is
// not kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinkFileTest,
    ::testing::Values(
        // Any text in the first line, even without a line break or with
        // lone LFs and bytes of the code page, stays byte for byte.
        LinkCase{"OtherAddress", "http://elsewhere.example.net/x\n\xcf\xf0\xe8\xe2\xe5\xf2\n",
                 "http://elsewhere.example.net/x\n\xcf\xf0\xe8\xe2\xe5\xf2\n"},
        LinkCase{"BlankIsText", " ", " "}, LinkCase{"SameAddressWithoutBreak", LinkFileUrl, LinkFileUrl},
        // An empty first line takes the address; the lines after it keep
        // their order and every line ends in CR LF.
        LinkCase{"EmptyFirstLine", "\r\nsecond\nthird\r\n\r\nfifth", kUrlLine + "second\r\nthird\r\n\r\nfifth\r\n"},
        LinkCase{"EmptyFile", "", kUrlLine},
        // A byte the code page leaves undefined survives the rewrite.
        LinkCase{"UndefinedByteInALaterLine", "\r\nx\x98y", kUrlLine + "x\x98y\r\n"},
        LinkCase{"TextAfterNul", std::string("\0rest", 5), kUrlLine}),
    [](const ::testing::TestParamInfo<LinkCase>& test_case) { return std::string(test_case.param.name); });

TEST_F(ProgramFolderTest, ExistingMarkerIsNeverTouched) {
  for (const std::string& name : {std::string(kMarkerFileName), std::string("КОНФИГУРАЦИЯ.TMP")}) {
    SCOPED_TRACE(name);
    // Removes the marker left by the round before, so each name is tried without it.
    fs::remove_all(Marker());
    Write(In(name), "kept");
    ::chmod(In(name).c_str(), 0640);
    PrepareProgramFolder(folder_);
    EXPECT_EQ(Read(In(name)), "kept");
    struct stat st {};
    ASSERT_EQ(::stat(In(name).c_str(), &st), 0);
    // The mode is checked beside the bytes, since a file made anew with the same content could
    // come back with other permissions.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    fs::remove(In(name));
  }
}

TEST_F(ProgramFolderTest, FoldersInTheFilesPlacesAreTolerated) {
  ASSERT_TRUE(fs::create_directory(Marker()));
  ASSERT_TRUE(fs::create_directory(Link()));
  // The address is still returned although the link file can be neither read nor written.
  EXPECT_EQ(PrepareProgramFolder(folder_), StringList{LinkFileUrl});
  EXPECT_TRUE(fs::is_directory(Marker()));
  EXPECT_TRUE(fs::is_directory(Link()));
  EXPECT_TRUE(fs::is_empty(Marker()));
}

TEST_F(ProgramFolderTest, DanglingLinkInTheMarkersPlaceIsNotFollowed) {
  // Opening the marker for creation through this link would make the file it names. The check
  // below looks at that target, as the link itself is there either way.
  ASSERT_EQ(::symlink(In("elsewhere").c_str(), Marker().c_str()), 0);
  PrepareProgramFolder(folder_);
  EXPECT_FALSE(fs::exists(In("elsewhere")));
}

// Whoever may write a shared program folder may put a link, another name of
// someone's file or a file of their own where a start-up file goes. The start
// writes through none of them, changes nothing they lead to, and goes on.
struct PlantedCase {
  const char* name;
  // Plants the entry at `at`; the file it leads to, if any, is `victim`.
  std::function<void(const std::string& at, const std::string& victim)> plant;
  bool needs_root;  // giving a file another owner
  friend void PrintTo(const PlantedCase& c, std::ostream* os) { *os << c.name; }
};

class PlantedStartupFile : public ProgramFolderTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(PlantedStartupFile, IsNeitherFollowedNorRewritten) {
  const PlantedCase& c = GetParam();
  if (c.needs_root && ::geteuid() != 0) GTEST_SKIP() << "only root can give a file another owner";
  // The victim's own folder, which only its owner may enter.
  ASSERT_EQ(::mkdir(In("private").c_str(), 0700), 0);
  // The link file is found in any letter case, and what is found in another
  // one is looked at as closely.
  const std::string link_in_capitals = In("INTERNET.INI");
  for (const std::string& planted : {Link(), link_in_capitals, Marker()}) {
    SCOPED_TRACE(planted);
    for (const std::string& entry : {Link(), link_in_capitals, Marker()}) fs::remove_all(entry);
    const std::string victim = In("private/victim");
    fs::remove(victim);
    c.plant(planted, victim);
    const bool victim_there = fs::exists(victim);
    const std::string before = victim_there ? Read(victim) : "";
    const fs::file_status status = fs::symlink_status(planted);
    const std::string planted_before = fs::is_regular_file(status) ? Read(planted) : "";
    PrepareProgramFolder(folder_);
    EXPECT_EQ(fs::exists(victim), victim_there);
    if (victim_there) {
      EXPECT_EQ(Read(victim), before);
    }
    EXPECT_EQ(fs::symlink_status(planted).type(), status.type());
    if (fs::is_regular_file(status)) {
      EXPECT_EQ(Read(planted), planted_before);
    }
    // The start goes on: the other file is made as usual.
    const std::string other = planted == Marker() ? Link() : Marker();
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(other))) << other;
    // Nor does a second link file appear beside the one left alone.
    if (planted == link_in_capitals) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(Link())));
    }
  }
}

// An empty first line is what would make the start rewrite the file.
const std::string kEmptyFirstLine = "\r\nsecond line\nthird\n";

// An assertion that fails inside one of these functions ends only that function. Four of the five
// cases lead to a file with an empty first line, because a link file with text there would be left
// alone in any case and the test would prove nothing.
INSTANTIATE_TEST_SUITE_P(Cases, PlantedStartupFile,
                         ::testing::Values(PlantedCase{"DanglingLink",
                                                       [](const std::string& at, const std::string& victim) {
                                                         ASSERT_EQ(::symlink(victim.c_str(), at.c_str()), 0);
                                                       },
                                                       false},
                                           PlantedCase{"LinkToAFileWithAnEmptyFirstLine",
                                                       [](const std::string& at, const std::string& victim) {
                                                         WriteText(victim, kEmptyFirstLine);
                                                         ASSERT_EQ(::symlink(victim.c_str(), at.c_str()), 0);
                                                       },
                                                       false},
                                           PlantedCase{"SecondNameOfAFile",
                                                       [](const std::string& at, const std::string& victim) {
                                                         WriteText(victim, kEmptyFirstLine);
                                                         // Both names share one inode, so the entry looks
                                                         // like a regular file and a check for symbolic links
                                                         // would not notice it.
                                                         ASSERT_EQ(::link(victim.c_str(), at.c_str()), 0);
                                                       },
                                                       false},
                                           PlantedCase{"AnotherUsersFile",
                                                       [](const std::string& at, const std::string&) {
                                                         // Here the planted file itself is what must stay
                                                         // unchanged, so there is no victim.
                                                         WriteText(at, kEmptyFirstLine);
                                                         ASSERT_EQ(::chown(at.c_str(), 1234, 1234), 0);
                                                       },
                                                       true},
                                           PlantedCase{"LinkToAnotherUsersFile",
                                                       [](const std::string& at, const std::string& victim) {
                                                         WriteText(victim, kEmptyFirstLine);
                                                         ASSERT_EQ(::chown(victim.c_str(), 1234, 1234), 0);
                                                         ASSERT_EQ(::symlink(victim.c_str(), at.c_str()), 0);
                                                       },
                                                       true}),
                         [](const ::testing::TestParamInfo<PlantedCase>& test_case) {
                           return std::string(test_case.param.name);
                         });

// The user's own link file in another letter case is the link file: read,
// and rewritten under its own name when its first line is empty.
TEST_F(ProgramFolderTest, OwnLinkFileInAnotherLetterCaseIsTheLinkFile) {
  const std::string capitals = In("Internet.INI");
  Write(capitals, kEmptyFirstLine);
  EXPECT_EQ(PrepareProgramFolder(folder_), (StringList{LinkFileUrl, "second line", "third"}));
  EXPECT_EQ(Read(capitals), kUrlLine + "second line\r\nthird\r\n");
  EXPECT_FALSE(fs::exists(Link()));
}

// A link file far larger than any the program writes is not read at all,
// however it is named, and left as it is.
TEST_F(ProgramFolderTest, HugeLinkFileIsLeftUnread) {
  for (const std::string& name : {std::string(kLinkFileName), std::string("INTERNET.INI")}) {
    SCOPED_TRACE(name);
    fs::remove_all(Link());
    fs::remove_all(In("INTERNET.INI"));
    const std::string huge = kEmptyFirstLine + std::string(1 << 20, 'x');
    Write(In(name), huge);
    std::size_t bytes_read = 0;
    const ReadFunction previous = SetReadFunctionForTesting([&](int fd, void* buffer, std::size_t size, off_t at) {
      const ssize_t n = ::pread(fd, buffer, size, at);
      if (n > 0) bytes_read += static_cast<std::size_t>(n);
      return n;
    });
    PrepareProgramFolder(folder_);
    SetReadFunctionForTesting(previous);
    EXPECT_EQ(bytes_read, 0u);
    EXPECT_EQ(Read(In(name)), huge);
    EXPECT_TRUE(fs::exists(Marker()));
  }
}

TEST_F(ProgramFolderTest, CurrentDirectoryStaysWhereItWas) {
  char before[PATH_MAX];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  Write(Link(), "text\r\n");
  PrepareProgramFolder(folder_);
  // A folder that does not exist takes another path through the start, which must not move the
  // current directory either.
  PrepareProgramFolder(folder_ + "/missing");
  char after[PATH_MAX];
  ASSERT_NE(::getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(after, before);
}

TEST_F(ProgramFolderTest, FolderThatCannotBeWrittenGetsNothingWithoutDelay) {
  ::chmod(folder_.c_str(), 0555);
  // Root may write despite mode 0555, so the attempt has to run without privileges. The body hands
  // its findings back as text, and the expectations are checked outside it; the text skip means
  // that privileges could not be dropped.
  const std::string report = testing::AsUnprivilegedUser([this]() -> std::string {
    std::string problems;
    int pauses = 0;
    // Counts pauses instead of waiting. A missing write permission does not pass with time, so not
    // one retry is expected. The former function is put back before the body ends.
    const PauseFunction previous = SetPauseFunctionForTesting([&pauses](int) { ++pauses; });
    const StringList lines = PrepareProgramFolder(folder_);
    SetPauseFunctionForTesting(previous);
    if (pauses != 0) problems += std::to_string(pauses) + " retry pauses; ";
    if (!fs::is_empty(folder_)) problems += "files were written; ";
    if (lines != StringList{LinkFileUrl}) problems += "unexpected lines; ";
    return problems;
  });
  if (report == "skip") GTEST_SKIP() << "cannot drop privileges";
  EXPECT_EQ(report, "");
}

// The states run one way, from not started to started to stopped. A Stop that comes too early is
// refused without using up the start, but after a real stop no second start is possible.
TEST(ToolkitLifecycle, EachMoveHappensOnce) {
  ToolkitLifecycle toolkit;
  EXPECT_FALSE(toolkit.Stop()) << "stopped before it started";
  EXPECT_TRUE(toolkit.Start());
  EXPECT_TRUE(toolkit.Started());
  EXPECT_FALSE(toolkit.Start());
  EXPECT_TRUE(toolkit.Stop());
  EXPECT_FALSE(toolkit.Started());
  EXPECT_FALSE(toolkit.Stop());
  EXPECT_FALSE(toolkit.Start()) << "started again after the stop";
}

}  // namespace
}  // namespace osv
