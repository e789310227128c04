// SPDX-License-Identifier: GPL-3.0-or-later
// Paths and whether a file is there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "toolkit/files/paths.h"

#include "tests/file_fixture.h"

namespace osv {
namespace {

using namespace file_test;
using ::testing::ElementsAre;

// Each row is split once by SplitPath, and DirOf and FileNameOf must agree with it for the same
// path. Both kinds of slash separate, and a dot inside a directory name starts no extension:
// "C:\\a.d\\b" has the extension "".
TEST(PathSplit, DirectoryNameExtensionAndFileName) {
  struct Case {
    std::string path, directory, name, extension, file_name;
  };
  // The name ends at the last dot, while the file name loses all its trailing dots, so "a.." gives
  // the name "a." but the file name "a". A file directly under the root gets an empty directory:
  // "/x" splits exactly like "x".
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

// The expected name is that of the test binary, so renaming the build target breaks this test.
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
    // gtest calls only the override, so the base fixture's own setup has to be called by hand.
    TempFolderTest::SetUp();
    WriteFile(In("plain.txt"), "p");
    WriteFile(In("Урок.ОСВ"), "u");
    WriteFile(In("Ёлка.txt"), "e");
    WriteFile(In(".hidden"), "h");
    WriteFile(In("ro.txt"), "r");
    ::chmod(In("ro.txt").c_str(), 0444);
    fs::create_directory(In("sub"));
    fs::create_directory(In("Папка"));
    // Link targets are relative and resolve from the folder the link stands in, so they hold
    // whatever the current directory is.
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
  // A folder, a link to a folder and a link to nothing all count as no file, whatever the case of
  // their letters. The characters * and ? are taken literally; as patterns they would match
  // plain.txt.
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
    // The path comes back with the spelling on disk, so asking for PLAIN.TXT gives the path of
    // plain.txt.
    EXPECT_EQ(ExistingFilePath(path), c.found.empty() ? "" : In(c.found)) << c.name;
  }
  EXPECT_EQ(CurrentDirectory(), cwd);
}

TEST_F(PathExistsTest, ExactNameWinsOverOtherCaseAndIsLoaded) {
  // Needs a file system that tells letter case apart, or this would overwrite plain.txt. The
  // different contents show which of the two files was loaded.
  WriteFile(In("PLAIN.TXT"), "upper\r\n");
  EXPECT_EQ(ExistingFilePath(In("PLAIN.TXT")), In("PLAIN.TXT"));
  StringList list;
  ASSERT_TRUE(LoadListFromFile(list, In("PLAIN.TXT")));
  EXPECT_THAT(list, ElementsAre("upper"));
}

TEST_F(PathExistsTest, BareNameMeansTheCurrentDirectory) {
  const std::string cwd = CurrentDirectory();
  // The current directory belongs to the whole process, so the results are gathered first and the
  // old directory is restored before they are checked.
  ASSERT_EQ(::chdir(folder_.c_str()), 0);
  const std::string latin = ExistingFilePath("PLAIN.TXT");
  const std::string russian = ExistingFilePath("урок.осв");
  const bool folder_counts = PathExists("sub");
  const std::string after = CurrentDirectory();
  ASSERT_EQ(::chdir(cwd.c_str()), 0);
  EXPECT_EQ(latin, "plain.txt");
  EXPECT_EQ(russian, "Урок.ОСВ");
  EXPECT_FALSE(folder_counts);
  // The system reports the current directory with links resolved, so the folder's path is resolved
  // too before comparing.
  EXPECT_EQ(after, fs::canonical(folder_).string());
}

// --- loading ---------------------------------------------------------------

}  // namespace
}  // namespace osv
