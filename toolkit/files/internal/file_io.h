// SPDX-License-Identifier: GPL-3.0-or-later
// What reading and saving a file share: the descriptor that closes itself,
// the open that waits out another program's lease, and the retry pause.
// Internal to the engine: included by its sources only.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <mutex>
#include <random>
#include <string>

namespace osv::file_io {

// Files are read and written in pieces of this size.
inline constexpr std::size_t kChunkSize = 61440;
// Attempts on a file another program holds, each after a pause of 0 to 9 ms.
inline constexpr int kAttempts = 300;

// Guards the test seams of reading and saving.
std::mutex& SeamMutex();
// This thread's generator, for the retry pauses and temporary names.
std::mt19937& Random();
// The random length spreads the retries of two processes that keep colliding.
void PauseBeforeRetry();

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Reset(); }
  int Descriptor() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes and reports the result: a delayed write error may surface only here.
  int Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 ? ::close(fd) : 0;
  }

 private:
  int fd_ = -1;
};

enum class OpenResult { kOpened, kMissing, kBusy, kFailed };

// Saves keep each other out with a write lock on the bytes before this
// offset (all of any file's contents). A save that writes in place also holds
// this one byte alone while the file is not whole, and a reader holds it
// shared while it reads: neither ever meets the other's half. The locks are
// open-file-description locks, so two descriptors of one process exclude
// each other as two processes do.
inline constexpr off_t kInPlaceByte = off_t{1} << 62;

enum class LockResult { kLocked, kBusy, kFailed };

// Takes a lock (F_RDLCK or F_WRLCK) on `length` bytes from `start` without
// waiting. A file system without such locks counts as locked: they are only
// advisory, and what they guard goes on without them.
LockResult LockRange(int fd, short type, off_t start, off_t length, int& error);

// Why a file the program keeps for itself in a folder others may write is
// left alone (another user's, or one with other names), or nothing.
const char* NotOwnReason(const struct stat& st);
// Why something that is not a regular file (nor a folder) is no document:
// a pipe, a device, a socket.
std::string NotFileReason(mode_t mode);

// Opens a regular file without blocking. Another program's lease makes the
// open fail until that program lets go, and only that is worth waiting for;
// every other failure is final at once. Anything but a regular file fails
// (EISDIR for a folder, EINVAL for the rest, `st` telling what it is);
// opened without blocking, a pipe never waits for a writer.
OpenResult OpenRegular(const std::string& path, int flags, FileDescriptor& file, struct stat& st, int& error);

}  // namespace osv::file_io
