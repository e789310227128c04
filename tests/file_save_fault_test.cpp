// SPDX-License-Identifier: GPL-3.0-or-later
// A save that meets a failing system at each of its steps, or is killed there.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <cerrno>
#include <climits>

#include "toolkit/files/file_save.h"
#include "toolkit/files/system_errors.h"
#include "toolkit/text/text.h"

#include "tests/file_fixture.h"

namespace osv {
namespace {

using namespace file_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Stands in for the system's write while it is alive: it interrupts the first call, caps each
// later one at `most_per_call` bytes, and reports a full disk once `budget` bytes have gone
// through. The hook captures `this`, so the object must outlive the saves it disturbs; the
// destructor puts the former function back.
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
          // The check above keeps budget_ - written_ above zero, so it cannot wrap. With a budget
          // of 150000 and requests of 61440 bytes the calls give EINTR, 61440, 61440, 27120, then
          // ENOSPC.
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
  // Declared last, so the budget and the counters are set before the constructor installs the hook
  // that uses them.
  WriteFunction previous_;
};

class FilesSaveFault : public TempFolderTest {
 protected:
  // Each line takes 7 bytes for the word and its space, then its digits and CR LF, so the 20000
  // lines come to 268890 bytes. That is more than three chunks of 61440 (184320), which lets a
  // save be stopped between writes.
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
  // Every budget is below the 268890 bytes needed: 0 fails before anything is stored, 1 inside the
  // first chunk, 61440 right after a full one, 150000 inside the third. The document is not
  // prepared again between rounds, because each failed save has to leave it as it was.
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
  // 10007 does not divide 61440: a full chunk takes six writes of 10007 bytes and one of 1398, so
  // the saver has to go on from the middle of its buffer.
  FaultyDisk disk(SIZE_MAX, 10007);
  ASSERT_TRUE(SaveListToFile(list_, In("doc.txt")));
  EXPECT_EQ(ReadFile(In("doc.txt")), expected_);
  EXPECT_LE(disk.largest_request(), 61440u);
  // 268890 / 10007 is 26, while the data needs at least 27 writes of that size, and the
  // interrupted first call comes on top.
  EXPECT_GT(disk.calls(), static_cast<int>(expected_.size() / 10007));
  EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
}

// Accepts a dot, the document's name, a dot, eight characters that are not examined, and `.tmp`.
// For `doc.txt` the prefix has 9 characters and the whole name 21. The length is compared first,
// so name.size() - 4 cannot wrap on a short name.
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
    // Taken after WriteFile, since the round before may have put another inode under this name.
    const ino_t inode = InodeOf(In("doc.txt"));
    SaveSteps steps([road](SaveStep step, int) { return RoadAnswer(road, step); });
    SaveError error;
    ASSERT_TRUE(SaveListToFile(list_, In("doc.txt"), &error)) << error.reason;
    EXPECT_TRUE(ReadFile(In("doc.txt")) == expected_);
    EXPECT_EQ(ModeOf(In("doc.txt")), 0640u);
    // Both sides are booleans: a rename brings in a new inode and writing in place keeps the old
    // one, so sameness is demanded on one road and refused on the other two.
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
    bool old_kept;             // after the rename it cannot be; written in place, it is put back
    bool backup_left = false;  // written in place, the old text kept beside it
  };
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
      {"in place: keeping the old text", Road::kInPlace, true, SaveStep::kBackup, EIO, true},
      {"in place: truncate", Road::kInPlace, true, SaveStep::kTruncate, EIO, true},
      {"in place: fsync", Road::kInPlace, true, SaveStep::kSync, EIO, true},
      // Synced, yet the system reports a lost write: the old text stays kept.
      {"in place: close", Road::kInPlace, true, SaveStep::kClose, EIO, false, true},
      {"in place: letting the old text go", Road::kInPlace, true, SaveStep::kRemoveBackup, EIO, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ::unlink(In("doc.txt").c_str());
    if (c.existed) {
      WriteFile(In("doc.txt"), "old contents\r\n");
      ::chmod(In("doc.txt").c_str(), 0640);
    }
    SaveSteps steps([&c](SaveStep step, int) { return step == c.step ? c.error : RoadAnswer(c.road, step); });
    SaveError error;
    EXPECT_FALSE(SaveListToFile(list_, In("doc.txt"), &error));
    EXPECT_TRUE(steps.Saw(c.step));
    EXPECT_THAT(error.reason, HasSubstr(SystemErrorText(c.error)));
    EXPECT_THAT(error.reason, HasSubstr(In("doc.txt")));
    if (!c.existed) {
      EXPECT_THAT(Entries(folder_), IsEmpty());
      continue;
    }
    if (c.backup_left) {
      EXPECT_THAT(error.reason, HasSubstr("; прежний текст файла сохранен в «" + In(".doc.txt.")));
      EXPECT_EQ(Entries(folder_).size(), 2u);
      const std::string backup = InterruptedSaveBackup(In("doc.txt"));
      ASSERT_FALSE(backup.empty());
      EXPECT_TRUE(ReadFile(backup) == "old contents\r\n");
      ASSERT_TRUE(RestoreInterruptedSave(In("doc.txt"), &error)) << error.reason;
    } else if (c.road == Road::kInPlace && c.step != SaveStep::kBackup) {
      EXPECT_THAT(error.reason, HasSubstr("; прежний текст файла восстановлен"));
    }
    EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
    if (c.old_kept || c.backup_left) {
      EXPECT_TRUE(ReadFile(In("doc.txt")) == "old contents\r\n");
      EXPECT_EQ(ModeOf(In("doc.txt")), 0640u);
    }
  }
}

// Saves the list in a child process that is killed at the save's step
// number `kill_at` (from 1), as a crash there would end it. True when the
// kill ended it.
bool SaveKilledAtStep(int kill_at, Road road, const StringList& list, const std::string& path) {
  const pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    SaveSteps steps([&](SaveStep step, int number) {
      if (number == kill_at) ::raise(SIGKILL);
      return RoadAnswer(road, step);
    });
    ::_exit(SaveListToFile(list, path) ? 0 : 1);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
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
    auto prepare = [&] {
      ::unlink(In("doc.txt").c_str());
      if (c.existed) WriteFile(In("doc.txt"), "old contents\r\n");
    };
    // The steps this save takes, in order, from a save that is let run.
    std::vector<SaveStep> order;
    prepare();
    {
      SaveSteps steps([&](SaveStep step, int) {
        order.push_back(step);
        return RoadAnswer(c.road, step);
      });
      ASSERT_TRUE(SaveListToFile(list_, In("doc.txt")));
    }
    const SaveStep naming = c.road == Road::kUnnamed ? SaveStep::kLink : SaveStep::kCreateNamed;
    const auto named_at = std::find(order.begin(), order.end(), naming) - order.begin() + 1;
    const auto renamed_at = std::find(order.begin(), order.end(), SaveStep::kRename) - order.begin() + 1;
    ASSERT_GT(std::count(order.begin(), order.end(), SaveStep::kWrite), 2);

    for (int kill_at = 1; kill_at <= static_cast<int>(order.size()); ++kill_at) {
      SCOPED_TRACE(std::string(c.name) + ", killed at step " + std::to_string(kill_at) + " (" +
                   std::to_string(static_cast<int>(order[static_cast<std::size_t>(kill_at - 1)])) + ")");
      prepare();
      ASSERT_TRUE(SaveKilledAtStep(kill_at, c.road, list_, In("doc.txt")));

      std::set<std::string> entries = Entries(folder_);
      if (entries.erase("doc.txt")) {
        const std::string now = ReadFile(In("doc.txt"));
        EXPECT_TRUE(now == expected_ || (c.existed && now == "old contents\r\n")) << now.size() << " bytes";
      } else {
        EXPECT_FALSE(c.existed);
      }
      const bool may_leave = kill_at > named_at && kill_at <= renamed_at;
      EXPECT_LE(entries.size(), may_leave ? 1u : 0u);
      for (const auto& name : entries) {
        EXPECT_TRUE(IsTemporaryName(name, "doc.txt")) << name;
        // A named temporary may be cut short; an unnamed file gets its name whole.
        if (c.road == Road::kUnnamed && ReadFile(In(name)) != expected_) ADD_FAILURE() << name << " is not whole";
      }
      if (!entries.empty()) {
        ASSERT_TRUE(SaveListToFile({"next"}, In("doc.txt")));
        EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt")) << "the next save removes what a crash left";
      }
    }
  }
}

// A write that fails part way through a save in place (the EIO on
// the third piece) puts the old text back and says so; when putting it back
// fails too, the message names the backup, which the next open restores.
TEST_F(FilesSaveFault, FailedWriteInPlacePutsTheOldTextBack) {
  struct Case {
    const char* name;
    int first_failing, last_failing;  // the writes that fail, counting from 1
    const char* told;
  } cases[] = {
      {"the third write", 3, 3, "; прежний текст файла восстановлен"},
      {"every write from the third", 3, INT_MAX, "; прежний текст файла сохранен в «"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& name : Entries(folder_)) ::unlink(In(name).c_str());
    WriteFile(In("doc.txt"), "old contents\r\n");
    ASSERT_EQ(::link(In("doc.txt").c_str(), In("other name.txt").c_str()), 0);
    int writes = 0;
    const WriteFunction previous =
        SetWriteFunctionForTesting([&](int fd, const void* data, std::size_t size) -> ssize_t {
          ++writes;
          if (writes >= c.first_failing && writes <= c.last_failing) {
            errno = EIO;
            return -1;
          }
          return ::write(fd, data, size);
        });
    SaveError error;
    EXPECT_FALSE(SaveListToFile(list_, In("doc.txt"), &error));
    SetWriteFunctionForTesting(previous);
    EXPECT_THAT(error.reason, HasSubstr(SystemErrorText(EIO) + c.told));
    if (c.last_failing == INT_MAX) {
      ASSERT_FALSE(InterruptedSaveBackup(In("other name.txt")).empty()) << "found under either name";
      ASSERT_TRUE(RestoreInterruptedSave(In("other name.txt"), &error)) << error.reason;
    }
    EXPECT_TRUE(ReadFile(In("doc.txt")) == "old contents\r\n");
    EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt", "other name.txt"));
  }
}

// A save in place (a document with a second name; one in a folder that
// refuses new files) killed at each of its steps in turn: a document that is
// neither old nor new has its backup, and after the restore that the next
// open offers it is the old one; nothing else is left beside it.
TEST_F(FilesSaveFault, CrashInPlaceAtEachStepIsRecoveredWhole) {
  const std::string old_text = "old contents\r\n";
  for (const bool second_name : {true, false}) {
    SCOPED_TRACE(second_name ? "a second name" : "a folder that refuses new files");
    const Road road = second_name ? Road::kUnnamed : Road::kInPlace;
    auto prepare = [&] {
      for (const auto& name : Entries(folder_)) ::unlink(In(name).c_str());
      WriteFile(In("doc.txt"), old_text);
      if (second_name) {
        ASSERT_EQ(::link(In("doc.txt").c_str(), In("other name.txt").c_str()), 0);
      }
    };
    const std::set<std::string> names =
        second_name ? std::set<std::string>{"doc.txt", "other name.txt"} : std::set<std::string>{"doc.txt"};
    int steps_taken = 0;
    prepare();
    {
      SaveSteps steps([&](SaveStep step, int number) {
        steps_taken = number;
        return RoadAnswer(road, step);
      });
      ASSERT_TRUE(SaveListToFile(list_, In("doc.txt")));
    }
    ASSERT_GT(steps_taken, 5);
    for (int kill_at = 1; kill_at <= steps_taken; ++kill_at) {
      SCOPED_TRACE("killed at step " + std::to_string(kill_at));
      prepare();
      ASSERT_TRUE(SaveKilledAtStep(kill_at, road, list_, In("doc.txt")));
      const std::string left = ReadFile(In("doc.txt"));
      const std::string backup = InterruptedSaveBackup(In("doc.txt"));
      if (left != old_text && left != expected_) {
        EXPECT_FALSE(backup.empty()) << "a torn document without its backup";
      }
      if (!backup.empty()) {
        SaveError error;
        ASSERT_TRUE(RestoreInterruptedSave(In("doc.txt"), &error)) << error.reason;
        EXPECT_TRUE(ReadFile(In("doc.txt")) == old_text);
        EXPECT_TRUE(InterruptedSaveBackup(In("doc.txt")).empty());
      }
      const std::string now = ReadFile(In("doc.txt"));
      EXPECT_TRUE(now == old_text || now == expected_) << now.size() << " bytes";
      EXPECT_EQ(Entries(folder_), names);
      if (second_name) {
        EXPECT_TRUE(ReadFile(In("other name.txt")) == now);
      }
    }
  }
}

// --- locks between processes ----------------------------------------------

}  // namespace
}  // namespace osv
