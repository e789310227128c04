// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a list: the bytes it writes, what it refuses, and the file it replaces.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/files/file_read.h"
#include "toolkit/files/file_save.h"
#include "toolkit/files/system_errors.h"
#include "toolkit/text/text.h"

#include "tests/file_fixture.h"

namespace osv {
namespace {

using namespace file_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::StartsWith;

// Adds nothing to TempFolderTest; it gives these tests a suite name of their own, while In() and
// folder_ come from the base.
class FilesSave : public TempFolderTest {};

TEST_F(FilesSave, WritesTheTextFormInTheFileCodePage) {
  struct Case {
    StringList list;
    std::string bytes;
  };
  // Each element is written with a closing CRLF until a NUL is met, which ends the whole text and
  // not just its line. {"ab", "c\0d", "e"} thus gives "ab\r\nc": the d, the last CRLF and the e
  // are all lost. In the last row the character after the NUL has no code in the file's code page,
  // yet the save succeeds because the text is cut before it is encoded.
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
    // The old text, 19 bytes, is longer than any expected result (the longest is 11), so a save
    // that failed to drop the old tail would show up in the comparison.
    WriteFile(In("out.txt"), "previous contents\r\n");
    SaveError error;
    EXPECT_TRUE(SaveListToFile(c.list, In("out.txt"), &error)) << error.reason;
    EXPECT_EQ(ReadFile(In("out.txt")), c.bytes) << ::testing::PrintToString(c.list);
  }
  // Seven saves over the same name must leave no temporary beside it.
  EXPECT_THAT(Entries(folder_), ElementsAre("out.txt"));
}

TEST_F(FilesSave, EveryByteSurvivesLoadAndSave) {
  std::string line;
  // NUL is left out because it would end the text on saving, CR and LF because they would split
  // the line. That leaves 253 bytes in one line.
  for (int b = 1; b < 256; ++b)
    if (b != '\r' && b != '\n') line += static_cast<char>(b);
  const std::string bytes = line + "\r\n" + line + "\r\n";
  WriteFile(In("all.txt"), bytes);
  StringList list;
  ASSERT_TRUE(LoadListFromFile(list, In("all.txt")));
  ASSERT_EQ(list.size(), 2u);
  // One character per byte is expected: 253 of them, although in memory the UTF-8 text takes more
  // bytes than that. The next check shows that the bytes were really decoded to Cyrillic and not
  // carried through raw.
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
    // Like every other failure of a save, the reason names the file.
    EXPECT_THAT(error.reason, StartsWith("Не удалось сохранить файл «" + In("doc.txt") + "»: "));
    // The same list goes to a name that does not exist yet, to show that a refused save does not
    // create the file either; the check of the folder after the loop relies on this.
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
    // Counts the waits made during the save. None may happen here, since waiting and trying again
    // cannot cure a missing folder or a target that is itself a folder.
    CountedPauses pauses;
    SaveError error;
    EXPECT_FALSE(SaveListToFile({"x"}, c.path, &error)) << c.path;
    EXPECT_FALSE(error.reason.empty()) << c.path;
    EXPECT_THAT(error.reason, HasSubstr(c.reason)) << c.path;
    EXPECT_EQ(pauses.Count(), 0) << c.path;
  }
  EXPECT_TRUE(fs::is_directory(In("sub")));
  EXPECT_THAT(Entries(In("sub")), IsEmpty());
}

TEST_F(FilesSave, ReplacedFileKeepsItsPermissionsAndNewFileFollowsUmask) {
  // Bits the umask would strip show that the old mode is set, not masked.
  const mode_t previous = ::umask(027);
  // The mode is set by chmod afterwards because a file created under this umask could not get 0666
  // directly.
  WriteFile(In("kept.txt"), "old\r\n");
  ::chmod(In("kept.txt").c_str(), 0666);
  // Both results are kept and checked only after the umask is put back. A failed ASSERT returns
  // from the test at once, and the umask belongs to the whole process, so later tests would
  // inherit 027.
  const bool replaced = SaveListToFile({"new"}, In("kept.txt"));
  const bool created = SaveListToFile({"fresh"}, In("fresh.txt"));
  ::umask(previous);
  ASSERT_TRUE(replaced);
  ASSERT_TRUE(created);
  EXPECT_EQ(ReadFile(In("kept.txt")), "new\r\n");
  EXPECT_EQ(ModeOf(In("kept.txt")), 0666u);
  // A new file gets 0666 with the bits of 027 taken away, which is 0640.
  EXPECT_EQ(ModeOf(In("fresh.txt")), 0640u);
}

TEST_F(FilesSave, SymbolicLinkStaysALinkAndItsFinalTargetIsReplaced) {
  fs::create_directory(In("real"));
  fs::create_directory(In("sub"));
  WriteFile(In("real/data.txt"), "old\r\n");
  ::chmod(In("real/data.txt").c_str(), 0600);
  // The chain is sub/link2, then link1, then real/data.txt. Each relative target is resolved from
  // the folder holding that link, so "../link1" read from sub leads to link1 in the test folder.
  fs::create_symlink("real/data.txt", In("link1"));
  fs::create_symlink("../link1", In("sub/link2"));  // relative to its own folder
  fs::create_symlink("real/created.txt", In("dangling"));

  ASSERT_TRUE(SaveListToFile({"new"}, In("sub/link2")));
  EXPECT_TRUE(fs::is_symlink(In("sub/link2")));
  EXPECT_EQ(fs::read_symlink(In("sub/link2")), "../link1");
  EXPECT_TRUE(fs::is_symlink(In("link1")));
  EXPECT_EQ(ReadFile(In("real/data.txt")), "new\r\n");
  EXPECT_EQ(ModeOf(In("real/data.txt")), 0600u);

  // The target does not exist yet, so the save has to create it in real, where the link points,
  // and keep the link itself.
  ASSERT_TRUE(SaveListToFile({"made"}, In("dangling")));
  EXPECT_TRUE(fs::is_symlink(In("dangling")));
  EXPECT_EQ(ReadFile(In("real/created.txt")), "made\r\n");
  EXPECT_THAT(Entries(In("real")), ElementsAre("created.txt", "data.txt"));
  EXPECT_THAT(Entries(In("sub")), ElementsAre("link2"));

  // Two links that lead to each other never reach a file, so following them must end with ELOOP
  // and not run on.
  fs::create_symlink("loop_b", In("loop_a"));
  fs::create_symlink("loop_a", In("loop_b"));
  SaveError error;
  EXPECT_FALSE(SaveListToFile({"x"}, In("loop_a"), &error));
  EXPECT_THAT(error.reason, HasSubstr(SystemErrorText(ELOOP)));
}

// A write function that lets a number of bytes through, then fails like a

// Every name of a file with several holds the saved text, whichever road the
// folder would otherwise give; the names stay one file.
TEST_F(FilesSave, EveryNameOfAFileWithSeveralHoldsTheSavedText) {
  struct Case {
    const char* name;
    Road road;
  };
  const Case cases[] = {{"unnamed files", Road::kUnnamed}, {"named temporaries only", Road::kNamed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(In("doc.txt"));
    fs::remove_all(In("other name.txt"));
    // At 35 bytes this is longer than any text saved below, the longest being 30. The third save,
    // 23 bytes after 30, shrinks the file again, so a missing truncation would leave a visible
    // tail.
    WriteFile(In("doc.txt"), "old contents, longer than the new\r\n");
    ::chmod(In("doc.txt").c_str(), 0640);
    ASSERT_EQ(::link(In("doc.txt").c_str(), In("other name.txt").c_str()), 0);
    fs::create_symlink("doc.txt", In("by link"));
    // A rename would give one name a new inode and leave the other on the old text. The same inode
    // and a link count of 2 after three saves show that the file was rewritten in place.
    const ino_t inode = InodeOf(In("doc.txt"));
    SaveSteps steps([&c](SaveStep step, int) { return RoadAnswer(c.road, step); });
    for (const char* through : {"doc.txt", "other name.txt", "by link"}) {
      SaveError error;
      const std::string text = std::string("saved through ") + through;
      ASSERT_TRUE(SaveListToFile({text}, In(through), &error)) << error.reason;
      for (const char* name : {"doc.txt", "other name.txt"}) EXPECT_EQ(ReadFile(In(name)), text + "\r\n") << name;
    }
    EXPECT_EQ(fs::hard_link_count(In("doc.txt")), 2u);
    EXPECT_EQ(InodeOf(In("doc.txt")), inode);
    EXPECT_EQ(ModeOf(In("doc.txt")), 0640u);
    EXPECT_THAT(Entries(folder_), ElementsAre("by link", "doc.txt", "other name.txt"));
    // The next round creates this link again, and create_symlink throws when the name is taken.
    // The two other names are cleared at the top of the loop.
    fs::remove(In("by link"));
  }
}

// A save that expects the file as it was read leaves it alone when another
// program has changed, removed or renamed it since, or put a link in its
// place, and asks what the user wants; a file that nobody touched is saved.
TEST_F(FilesSave, ExpectedFileChangedSinceIsLeftAlone) {
  const std::string doc = In("doc.txt");
  const std::string changed = "Файл «" + doc + "» изменен другой программой. Перезаписать его?";
  struct Case {
    const char* name;
    // Plays the other program: it runs after the stamp is taken and before the save.
    std::function<void(const std::string& path)> meanwhile;
    std::string question;  // empty when saved
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      {"nobody touched it", [](const std::string&) {}, "", {"doc.txt"}},
      {"rewritten in place, same length",
       [](const std::string& path) { WriteFile(path, "OLD\r\n"); },
       changed,
       {"doc.txt"}},
      {"longer", [](const std::string& path) { WriteFile(path, "old and more\r\n"); }, changed, {"doc.txt"}},
      {"replaced by another file",
       [](const std::string& path) {
         // The new file holds the same 5 bytes as the old one, so comparing text or length would
         // miss the change; it is a different file moved over the name.
         WriteFile(path + ".new", "old\r\n");
         fs::rename(path + ".new", path);
       },
       changed,
       {"doc.txt"}},
      {"only its time changed",
       [](const std::string& path) {
         // The access time is left as it is and only the modification time is set, so text, length
         // and inode all stay the same.
         const struct timespec times[2] = {{0, UTIME_OMIT}, {12345, 678}};
         ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
       },
       changed,
       {"doc.txt"}},
      {"removed",
       [](const std::string& path) { fs::remove(path); },
       "Файл «" + doc + "» удален другой программой. Сохранить документ заново?",
       {}},
      {"renamed",
       [this](const std::string& path) { fs::rename(path, In("другой.txt")); },
       "Файл «" + doc + "» переименован другой программой в «другой.txt». Сохранить документ под прежним именем?",
       {"другой.txt"}},
      {"replaced by a link",
       [this](const std::string& path) {
         WriteFile(In("other.txt"), "theirs\r\n");
         fs::remove(path);
         fs::create_symlink("other.txt", path);
       },
       "Файл «" + doc + "» заменен ссылкой на «other.txt». Сохранить документ в новый файл вместо ссылки?",
       {"doc.txt", "other.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& name : Entries(folder_)) fs::remove(In(name));
    WriteFile(doc, "old\r\n");
    // Read a while ago: a change now gets a later time even where the
    // system keeps times coarsely.
    const struct timespec long_ago[2] = {{1000, 0}, {1000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, doc.c_str(), long_ago, 0), 0);
    const std::optional<FileStamp> read = FileStampOf(doc);
    ASSERT_TRUE(read.has_value());
    c.meanwhile(doc);
    // Taken after the other program's change, so that a refused save can be shown to have left
    // every file there as that program made it.
    std::map<std::string, std::string> there;
    for (const auto& name : Entries(folder_)) there[name] = ReadFile(In(name));
    SaveOptions options;
    // The options hold bare pointers, so the stamps they point to must outlive the save.
    options.expected = &*read;
    FileStamp saved;
    options.saved = &saved;
    SaveError error;
    EXPECT_EQ(SaveListToFile({"mine"}, doc, &error, options), c.question.empty());
    EXPECT_EQ(error.changed_on_disk, !c.question.empty());
    if (c.question.empty()) {
      EXPECT_EQ(ReadFile(doc), "mine\r\n");
      EXPECT_EQ(FileStampOf(doc), saved) << "the stamp of the file as saved";
    } else {
      EXPECT_EQ(error.reason, c.question);
      for (const auto& [name, bytes] : there) EXPECT_EQ(ReadFile(In(name)), bytes) << name;
    }
    EXPECT_THAT(Entries(folder_), ElementsAreArray(c.entries));
  }
}

// A link put in place of the file is replaced by the new file when the user
// agrees; what the link leads to stays as it was.
TEST_F(FilesSave, LinkInTheFilesPlaceIsReplacedNotWrittenThrough) {
  const std::string doc = In("doc.txt");
  WriteFile(doc, "old\r\n");
  const std::optional<FileStamp> read = FileStampOf(doc);
  WriteFile(In("other.txt"), "theirs\r\n");
  fs::remove(doc);
  fs::create_symlink(In("other.txt"), doc);
  SaveOptions options;
  options.expected = &*read;
  SaveError error;
  ASSERT_FALSE(SaveListToFile({"mine"}, doc, &error, options));
  ASSERT_TRUE(error.replaced_by_link);
  // Stands for the user's consent: the stamp is no longer compared, and replace_link lets the save
  // take the link's place instead of following it.
  options.expected = nullptr;
  options.replace_link = true;
  FileStamp saved;
  options.saved = &saved;
  ASSERT_TRUE(SaveListToFile({"mine"}, doc, &error, options)) << error.reason;
  // symlink_status looks at the name itself. A check that follows links would also pass if the
  // link were still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(doc)));
  EXPECT_EQ(ReadFile(doc), "mine\r\n");
  EXPECT_EQ(ReadFile(In("other.txt")), "theirs\r\n");
  // The next save expects a file, not the link it replaced.
  options.expected = &saved;
  options.replace_link = false;
  // Here options.expected and options.saved point to the same stamp, so the save must finish
  // comparing before it stores the new one.
  EXPECT_TRUE(SaveListToFile({"again"}, doc, &error, options)) << error.reason;
}

// A document that was a link when read is saved through it, as before.
TEST_F(FilesSave, DocumentReadThroughALinkIsSavedThroughIt) {
  WriteFile(In("shared.txt"), "old\r\n");
  fs::create_symlink("shared.txt", In("doc.txt"));
  const std::optional<FileStamp> read = FileStampOf(In("doc.txt"));
  // The stamp records that the name was already a link when read. That sets this case apart from a
  // link put there later, which the save refuses to follow.
  ASSERT_TRUE(read && read->through_link);
  SaveOptions options;
  options.expected = &*read;
  SaveError error;
  ASSERT_TRUE(SaveListToFile({"mine"}, In("doc.txt"), &error, options)) << error.reason;
  EXPECT_TRUE(fs::is_symlink(In("doc.txt")));
  EXPECT_EQ(ReadFile(In("shared.txt")), "mine\r\n");
}

}  // namespace
}  // namespace osv
