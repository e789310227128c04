// SPDX-License-Identifier: GPL-3.0-or-later
// Saving and reading where permissions, owners and groups stand in the way.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <grp.h>

#include <ostream>

#include "tests/unprivileged.h"
#include "toolkit/files/file_read.h"
#include "toolkit/files/file_save.h"
#include "toolkit/files/system_errors.h"

#include "tests/file_fixture.h"

namespace osv {
namespace {

using namespace file_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

class FilesPermissions : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    ::chmod(folder_.c_str(), 0777);
  }
  void Check(const std::function<std::string()>& body, const std::vector<gid_t>& groups = {}) {
    const std::string report = osv::testing::AsUnprivilegedUser(body, groups);
    if (report == "skip") GTEST_SKIP() << "cannot drop privileges";
    EXPECT_EQ(report, "");
  }
};

// A folder that refuses new files still lets a writable file in it be saved,
// written in place, its old text kept in the user's cache meanwhile; what
// cannot be written at all is refused at once.
TEST_F(FilesPermissions, ReadOnlyFolderWritesAWritableFileInPlace) {
  ::mkdir(In("cache").c_str(), 0777);
  ::chmod(In("cache").c_str(), 0777);
  Check([this]() -> std::string {
    std::string problems;
    ::setenv("XDG_CACHE_HOME", In("cache").c_str(), 1);
    ::mkdir(In("ro").c_str(), 0755);
    WriteFile(In("ro/doc.txt"), "old contents, longer than the new\r\n");
    ::chmod(In("ro/doc.txt").c_str(), 0640);
    WriteFile(In("rofile.txt"), "old\r\n");
    ::chmod(In("rofile.txt").c_str(), 0444);
    const ino_t inode = InodeOf(In("ro/doc.txt"));
    ::chmod(In("ro").c_str(), 0555);
    {
      CountedPauses pauses;
      SaveError error;
      if (!SaveListToFile({"new"}, In("ro/doc.txt"), &error))
        problems += "ro/doc.txt not saved: " + error.reason + "; ";
      if (ReadFile(In("ro/doc.txt")) != "new\r\n") problems += "ro/doc.txt holds " + ReadFile(In("ro/doc.txt")) + "; ";
      if (InodeOf(In("ro/doc.txt")) != inode) problems += "ro/doc.txt replaced, not written in place; ";
      if (ModeOf(In("ro/doc.txt")) != 0640) problems += "ro/doc.txt mode changed; ";
      if (pauses.Count() != 0) problems += "ro/doc.txt retried; ";
    }
    for (const std::string& path : {In("ro/new.txt"), In("rofile.txt")}) {
      CountedPauses pauses;
      SaveError error;
      if (SaveListToFile({"new"}, path, &error)) problems += path + " saved; ";
      if (error.reason.find(SystemErrorText(EACCES)) == std::string::npos)
        problems += path + " reason: " + error.reason + "; ";
      if (pauses.Count() != 0) problems += path + " retried; ";
    }
    if (ReadFile(In("rofile.txt")) != "old\r\n") problems += "rofile.txt changed; ";
    if (Entries(In("ro")) != std::set<std::string>{"doc.txt"}) problems += "ro has new entries; ";
    if (!fs::is_directory(In("cache/osv"))) problems += "no cache made for the old text; ";
    if (fs::is_directory(In("cache/osv")) && !Entries(In("cache/osv")).empty())
      problems += "a backup stayed in the cache; ";
    // Without a cache there is nowhere to keep the old text: nothing is written.
    ::setenv("XDG_CACHE_HOME", In("ro/nocache").c_str(), 1);
    SaveError error;
    if (SaveListToFile({"newer"}, In("ro/doc.txt"), &error)) problems += "saved with nowhere to keep the old text; ";
    if (error.reason.find("прежний текст файла негде сохранить") == std::string::npos)
      problems += "reason: " + error.reason + "; ";
    if (ReadFile(In("ro/doc.txt")) != "new\r\n") problems += "ro/doc.txt touched: " + ReadFile(In("ro/doc.txt"));
    ::chmod(In("ro").c_str(), 0755);
    return problems;
  });
}

// In a sticky folder only the owner may replace a file that others may
// write; they get it written in place, its owner and group untouched.
TEST_F(FilesPermissions, StickyFolderWritesAnotherUsersFileInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can make a file of another user to try this on";
  ::chmod(folder_.c_str(), 01777);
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
    if (!PathExists(In("secret.txt"))) problems += "secret.txt not seen; ";
    if (PathExists(In("closed/doc.txt"))) problems += "closed/doc.txt seen; ";
    for (const std::string& path : {In("secret.txt"), In("closed/doc.txt"), In("closed/DOC.txt")}) {
      CountedPauses pauses;
      StringList list = {"stale"};
      ReadError error;
      if (LoadListFromFile(list, path, &error)) problems += path + " loaded; ";
      if (!list.empty()) problems += path + " list kept; ";
      if (pauses.Count() != 0) problems += path + " retried; ";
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

std::ostream& operator<<(std::ostream& out, const Ownership& o) {
  return out << o.owner << ":" << o.group << " " << std::oct << o.mode << std::dec;
}

Ownership OwnershipOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {0, 0, 0};
  return {st.st_uid, st.st_gid, st.st_mode & 07777};
}

// Users and groups the system does not know, as on a file brought from
// another machine; nobody (65534) saves as the unprivileged user.
constexpr uid_t kOwner = 1234;
constexpr gid_t kGroup = 2345;
constexpr gid_t kFolderGroup = 3456;

class FilesOwner : public FilesPermissions {
 protected:
  void SetUp() override {
    if (::geteuid() != 0)
      GTEST_SKIP() << "only root can give a file another user's owner and group, which every case here needs";
    FilesPermissions::SetUp();
  }
  void Make(const std::string& path, const Ownership& o) {
    WriteFile(path, "old\r\n");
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
  Make(In("shared.txt"), {kOwner, kGroup, 0660});  // the saver belongs to the group
  // Groups the saver is not in: the owner reads and writes the first as
  // anybody may; anybody may write the second, but only the owner read it.
  Make(In("open.txt"), {kOwner, kFolderGroup, 0606});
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
  EXPECT_EQ(OwnershipOf(In("shared.txt")), (Ownership{65534, kGroup, 0660}));
  EXPECT_EQ(ReadFile(In("open.txt")), "new\r\n");
  EXPECT_EQ(OwnershipOf(In("open.txt")).mode, 0606u);
  EXPECT_EQ(ReadFile(In("drop.txt")), "old\r\n");
  EXPECT_EQ(OwnershipOf(In("drop.txt")), (Ownership{kOwner, kFolderGroup, 0602}));
  EXPECT_THAT(Entries(folder_), ElementsAre("drop.txt", "open.txt", "shared.txt"));
}

// Where the system will not change the owner (a file system without owners,
// say), the same rule holds for root.
TEST_F(FilesOwner, OwnerThatCannotBeSetFallsUnderTheSameRule) {
  Make(In("doc.txt"), {kOwner, kGroup, 0640});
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
