// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the file routines share: a fresh folder per test, a
// look at the files in it, and the seams of reading and saving held for the
// length of a test.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
#include <set>
#include <string>
#include <vector>

#include "toolkit/files/files.h"

namespace osv::file_test {

namespace fs = std::filesystem;

inline std::string Bytes(const char* data, std::size_t size) { return std::string(data, size); }

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << path;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

inline mode_t ModeOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

inline ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

inline std::string CurrentDirectory() {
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
  int Count() const { return count_; }
  int OutOfRange() const { return out_of_range_; }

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

// Answers every announced step of a save; `on_step` gets the step and its
// number, counting from 1, and answers 0 to let it run or an errno value.
class SaveSteps {
 public:
  explicit SaveSteps(std::function<int(SaveStep step, int number)> on_step)
      : previous_(SetSaveStepFunctionForTesting([this, on_step](SaveStep step) {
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

inline int RoadAnswer(Road road, SaveStep step) {
  if (step == SaveStep::kCreateUnnamed && road != Road::kUnnamed) return road == Road::kNamed ? EOPNOTSUPP : EACCES;
  if (step == SaveStep::kCreateNamed && road == Road::kInPlace) return EACCES;
  return 0;
}

}  // namespace osv::file_test
