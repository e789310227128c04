// SPDX-License-Identifier: GPL-3.0-or-later
// Readers and writers of one file in several processes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <memory>

#include "toolkit/files/file_read.h"
#include "toolkit/files/file_save.h"
#include "toolkit/files/internal/file_io.h"
#include "toolkit/text/text.h"

#include "tests/file_fixture.h"

namespace osv {
namespace {

using namespace file_test;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The lock a save holds on the file it replaces, taken on another open file
// description as another saving process would; `in_place` adds the one a
// save that writes the file in place holds while it is not whole.
class HeldSaveLock {
 public:
  explicit HeldSaveLock(const std::string& path, bool in_place = false)
      : fd_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    EXPECT_GE(fd_, 0) << path;
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_len = file_io::kInPlaceByte;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &range), 0) << std::strerror(errno);
    if (!in_place) return;
    range.l_start = file_io::kInPlaceByte;
    range.l_len = 1;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &range), 0) << std::strerror(errno);
  }
  ~HeldSaveLock() {
    if (fd_ >= 0) ::close(fd_);
  }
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
  explicit HeldLease(const std::string& path)
      : previous_(::signal(SIGIO, SIG_IGN)), fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
    held_ = fd_ >= 0 && ::fcntl(fd_, F_SETLEASE, F_WRLCK) == 0;
  }
  ~HeldLease() {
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
    EXPECT_EQ(pauses.Count(), 0);
  }
}

TEST_F(FilesLock, AReadersSharedLockDoesNotHoldASaveUp) {
  HeldLock lock(In("doc.txt"), LOCK_SH);
  CountedPauses pauses;
  SaveError error;
  EXPECT_TRUE(SaveListToFile({"new"}, In("doc.txt"), &error)) << error.reason;
  EXPECT_EQ(pauses.Count(), 0);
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
      EXPECT_EQ(pauses.Count(), 300);
      EXPECT_EQ(pauses.OutOfRange(), 0);
      EXPECT_EQ(ReadFile(In("doc.txt")), "old\r\n");
      EXPECT_THAT(Entries(folder_), ElementsAre("doc.txt"));
    }
    {
      auto held = c.hold(In("doc.txt"));
      CountedPauses pauses([&](int count) {
        if (count == 5) held.reset();
      });
      ASSERT_TRUE(SaveListToFile({"new"}, In("doc.txt")));
      EXPECT_EQ(pauses.Count(), 5);
      EXPECT_EQ(ReadFile(In("doc.txt")), "new\r\n");
    }
    WriteFile(In("doc.txt"), "old\r\n");
  }
}

TEST_F(FilesLock, LeaseHeldThroughTheRetriesFailsTheReadWithAReason) {
  {
    HeldLease lease(In("doc.txt"));
    if (!lease.held()) GTEST_SKIP() << "this file system or user cannot take a lease: " << std::strerror(errno);
    CountedPauses pauses;
    StringList list = {"stale"};
    ReadError error;
    EXPECT_FALSE(LoadListFromFile(list, In("doc.txt"), &error));
    EXPECT_THAT(list, IsEmpty());
    EXPECT_EQ(error.kind, ReadError::Kind::kUnreadable);
    EXPECT_THAT(error.reason, HasSubstr("занят"));
    EXPECT_EQ(pauses.Count(), 300);
  }
  {
    HeldLease lease(In("doc.txt"));
    ASSERT_TRUE(lease.held());
    CountedPauses pauses([&](int count) {
      if (count == 299) lease.Release();
    });
    StringList list;
    ASSERT_TRUE(LoadListFromFile(list, In("doc.txt")));
    EXPECT_THAT(list, ElementsAre("old"));
    EXPECT_EQ(pauses.Count(), 299);
  }
}

// Two processes save one document again and again while this one reads it,
// along each road: every read sees one whole version, and so does the file
// at the end. Writing in place (which a second name of the file asks for) is
// the road where a reader could see half of a save.
TEST_F(FilesLock, TwoWritersAndAReaderNeverMeetATornOrMixedFile) {
  StringList versions[2];
  std::string bytes[2];
  for (int v = 0; v < 2; ++v) {
    for (int i = 0; i < 12000; ++i)
      versions[v].push_back(std::string(v == 0 ? "первый " : "второй ") + std::to_string(i));
    for (const auto& line : versions[v]) {
      std::string encoded;
      ASSERT_TRUE(EncodeCp1251(line, encoded));
      bytes[v] += encoded + "\r\n";
    }
  }
  ASSERT_GT(bytes[0].size(), 2 * 61440u);  // every save takes several writes
  for (const bool in_place : {false, true}) {
    SCOPED_TRACE(in_place ? "written in place" : "renamed over");
    fs::remove_all(In("doc.txt"));
    fs::remove_all(In("second name"));
    WriteFile(In("doc.txt"), bytes[0]);
    if (in_place) {
      ASSERT_EQ(::link(In("doc.txt").c_str(), In("second name").c_str()), 0);
    }
    constexpr int kSaves = 150;
    pid_t writers[2];
    for (int v = 0; v < 2; ++v) {
      writers[v] = ::fork();
      ASSERT_GE(writers[v], 0);
      if (writers[v] == 0) {
        int failed = 0;
        for (int i = 0; i < kSaves; ++i) {
          SaveError error;
          // Waiting out the other writer (or the reader) for 300 pauses is the
          // one allowed failure.
          if (!SaveListToFile(versions[v], In("doc.txt"), &error) && error.reason.find("занят") == std::string::npos)
            ++failed;
        }
        ::_exit(failed > 0 ? 1 : 0);
      }
    }
    int reads = 0, torn = 0, failed_reads = 0;
    int status[2] = {-1, -1};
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
    EXPECT_TRUE(last == bytes[0] || last == bytes[1]);
    if (in_place) {
      EXPECT_EQ(ReadFile(In("second name")), last);
    }
    const std::set<std::string> names =
        in_place ? std::set<std::string>{"doc.txt", "second name"} : std::set<std::string>{"doc.txt"};
    EXPECT_EQ(Entries(folder_), names);
  }
}

// A save writing the file in place holds readers off until the file is
// whole again; one that never lets go makes the read fail with the reason.
TEST_F(FilesLock, SaveInPlaceHoldsReadersOffUntilTheFileIsWhole) {
  {
    HeldSaveLock save(In("doc.txt"), true);
    CountedPauses pauses;
    StringList list = {"stale"};
    ReadError error;
    EXPECT_FALSE(LoadListFromFile(list, In("doc.txt"), &error));
    EXPECT_THAT(list, IsEmpty());
    EXPECT_EQ(error.reason, "файл занят другой программой");
    EXPECT_EQ(pauses.Count(), 300);
  }
  {
    auto save = std::make_unique<HeldSaveLock>(In("doc.txt"), true);
    CountedPauses pauses([&](int count) {
      if (count == 3) {
        WriteFile(In("doc.txt"), "new\r\n");
        save.reset();
      }
    });
    StringList list;
    ASSERT_TRUE(LoadListFromFile(list, In("doc.txt")));
    EXPECT_THAT(list, ElementsAre("new"));
    EXPECT_EQ(pauses.Count(), 3);
  }
}

// A reader in the middle of the file holds off a save that would write it
// in place, as another save would, and reads the old text whole.
TEST_F(FilesLock, ReaderInTheMiddleHoldsASaveInPlaceOff) {
  const std::string old_text(3 * 61440, 'o');
  WriteFile(In("doc.txt"), old_text);
  ASSERT_EQ(::link(In("doc.txt").c_str(), In("second name").c_str()), 0);
  bool saved = true;
  SaveError error;
  int pauses_seen = 0;
  const ReadFunction previous =
      SetReadFunctionForTesting([&](int fd, void* buffer, std::size_t size, off_t offset) -> ssize_t {
        const ssize_t n = ::pread(fd, buffer, size, offset);
        if (offset == 0) {
          CountedPauses pauses;
          saved = SaveListToFile({"new"}, In("second name"), &error);
          pauses_seen = pauses.Count();
        }
        return n;
      });
  std::string read;
  const bool loaded = LoadFileBytes(read, In("doc.txt"));
  SetReadFunctionForTesting(previous);
  ASSERT_TRUE(loaded);
  EXPECT_TRUE(read == old_text);
  EXPECT_FALSE(saved);
  EXPECT_THAT(error.reason, HasSubstr("занят другой программой"));
  EXPECT_EQ(pauses_seen, 300);
  EXPECT_TRUE(ReadFile(In("doc.txt")) == old_text);
}

// --- permissions -----------------------------------------------------------

}  // namespace
}  // namespace osv
