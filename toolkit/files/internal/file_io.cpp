// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/files/internal/file_io.h"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "toolkit/files/file_retry.h"

namespace osv {
namespace file_io {
namespace {

// Opens and locks files for reading and saving, trying again only where another program may soon
// let go. OpenRegular pauses through PauseBeforeRetry between attempts, while LockRange tries once
// and leaves any waiting to its caller. The installed pause function is shared by the whole
// process under SeamMutex; the generator behind the pause lengths belongs to one thread, so it
// needs no lock.
PauseFunction& InstalledPause() {
  static PauseFunction pause;
  return pause;
}

void SleepMilliseconds(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

}  // namespace

std::mutex& SeamMutex() {
  static std::mutex mutex;
  return mutex;
}

std::mt19937& Random() {
  thread_local std::mt19937 engine{std::random_device{}()};
  return engine;
}

void PauseBeforeRetry() {
  const int milliseconds = std::uniform_int_distribution<int>(0, 9)(Random());
  PauseFunction pause;
  {
    std::lock_guard lock(SeamMutex());
    // Copied under the lock but called after its release, so a pause holds up no other thread and
    // the function may itself install another.
    pause = InstalledPause();
  }
  if (pause)
    pause(milliseconds);
  else
    SleepMilliseconds(milliseconds);
}

LockResult LockRange(int fd, short type, off_t start, off_t length, int& error) {
  // Zeroed because the system refuses these locks with EINVAL unless l_pid is 0, and EINVAL counts
  // as locked below.
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return LockResult::kLocked;
  error = errno;
  if (error == EAGAIN || error == EACCES || error == EINTR) return LockResult::kBusy;
  if (error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS) return LockResult::kLocked;
  return LockResult::kFailed;
}

const char* NotOwnReason(const struct stat& st) {
  if (st.st_uid != ::geteuid()) return "файл принадлежит другому пользователю";
  if (st.st_nlink != 1) return "у файла есть и другие имена";
  return nullptr;
}

std::string NotFileReason(mode_t mode) {
  if (S_ISFIFO(mode)) return "это не файл, а именованный канал";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "это не файл, а устройство";
  if (S_ISSOCK(mode)) return "это не файл, а сокет";
  if (S_ISLNK(mode)) return "на месте файла стоит ссылка";
  return "на месте файла стоит не обычный файл";
}

OpenResult OpenRegular(const std::string& path, int flags, FileDescriptor& file, struct stat& st, int& error) {
  // Only a lease uses up an attempt: 300 pauses of at most 9 ms ask for 2.7 s at the longest. An
  // interrupted open is repeated at once, uncounted.
  for (int attempt = 0; attempt < kAttempts;) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      error = errno;
      if (error == EINTR) continue;
      if (error != EWOULDBLOCK) return error == ENOENT ? OpenResult::kMissing : OpenResult::kFailed;
      ++attempt;
      PauseBeforeRetry();
      continue;
    }
    // Owned before the checks, so after a kFailed from them `file` still holds the descriptor.
    file.Reset(fd);
    if (::fstat(fd, &st) != 0) {
      error = errno;
      return OpenResult::kFailed;
    }
    if (!S_ISREG(st.st_mode)) {
      error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return OpenResult::kFailed;
    }
    return OpenResult::kOpened;
  }
  error = EWOULDBLOCK;
  return OpenResult::kBusy;
}

}  // namespace file_io

PauseFunction SetPauseFunctionForTesting(PauseFunction pause) {
  std::lock_guard lock(file_io::SeamMutex());
  // An empty slot stands for the real sleep, so the caller gets back a function that can be
  // called.
  PauseFunction previous =
      file_io::InstalledPause() ? std::move(file_io::InstalledPause()) : PauseFunction(file_io::SleepMilliseconds);
  file_io::InstalledPause() = std::move(pause);
  return previous;
}

}  // namespace osv
