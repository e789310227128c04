// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/files/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "toolkit/files/internal/file_io.h"
#include "toolkit/files/paths.h"
#include "toolkit/files/system_errors.h"
#include "toolkit/text/internal/scan.h"
#include "toolkit/text/text.h"

namespace osv {
namespace {

using file_io::FileDescriptor;
using file_io::kChunkSize;
using file_io::OpenResult;

// CR and LF are the same bytes in the code page and in UTF-8, so a file's
// lines can be split first and decoded one by one: its text is never held
// twice.
StringList DecodeListText(std::string_view bytes) {
  StringList lines;
  lines.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  ForEachListLine(bytes, [&lines](std::string_view line) { lines.push_back(DecodeCp1251(line)); });
  return lines;
}

bool Unreadable(ReadError* error, std::string reason) {
  if (error) {
    error->kind = ReadError::Kind::kUnreadable;
    error->reason = std::move(reason);
  }
  return false;
}

bool Missing(ReadError* error) {
  if (error) error->kind = ReadError::Kind::kMissing;
  return false;
}

// Another program's save that keeps changing the file while it is read is
// waited out this many times.
constexpr int kRereads = 10;

ReadFunction& InstalledRead() {
  static ReadFunction read;
  return read;
}

ssize_t SystemRead(int fd, void* buffer, std::size_t size, off_t offset) { return ::pread(fd, buffer, size, offset); }

ReadFunction CurrentRead() {
  std::lock_guard lock(file_io::SeamMutex());
  return InstalledRead() ? InstalledRead() : ReadFunction(SystemRead);
}

std::string ChangingReason() { return "другая программа все время меняет этот файл"; }

// The file to read: `path`, or the entry whose name differs only in letter
// case. False, with the error, when there is none.
bool Locate(std::string_view path, const ReadOptions& options, std::string& actual, ReadError* error) {
  // An own file is looked at as the entry itself, whatever it is: a link
  // found in another letter case is refused like one of the exact name.
  actual = options.own_file_only ? EntryPathInAnyCase(path) : ExistingFilePath(path);
  if (!actual.empty()) return true;
  struct stat st {};
  const std::string exact(path);
  if (exact.empty()) return Missing(error);
  // Something there that cannot be looked at (a folder on the way without
  // permission, a loop of links) is not simply missing.
  if (::stat(exact.c_str(), &st) != 0)
    return errno != ENOENT && errno != ENOTDIR ? Unreadable(error, SystemErrorText(errno)) : Missing(error);
  // A pipe, a device or a socket is told for what it is; a folder is no file.
  if (!S_ISDIR(st.st_mode)) return Unreadable(error, file_io::NotFileReason(st.st_mode));
  return Missing(error);
}

// The same contents: a write in place or a program that appends changes
// the size or the modification time. Not the change time, which a save that
// renames a new file over this one moves too (the old file loses its name),
// though its contents stay as they were.
bool Unchanged(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Every this many pieces a reading looks whether the file is still as it
// was: a file that another program is writing is left at once, not read on
// to its end first.
constexpr int kPiecesBetweenLooks = 16;

// How one reading ended.
struct Reading {
  int error = 0;         // the errno of a failed read
  bool stopped = false;  // the reader wanted no more
  bool changed = false;  // the file changed under it
};

// Reads from the file's start up to `size`, the size it had when opened, so
// that a file another program keeps appending to is not followed. One buffer
// of a piece's size: the file is never held whole here, so a sparse file's
// length, which claims gigabytes that are only holes, costs nothing.
Reading ReadToSize(int fd, const struct stat& opened, off_t size, const ReadFunction& read, char* buffer,
                   const PieceReader& reader) {
  constexpr auto kChunk = static_cast<off_t>(kChunkSize);
  Reading reading;
  off_t offset = 0;
  for (int pieces = 1; offset < size; ++pieces) {
    // A piece wholly inside a hole is all NULs and adds nothing: go on from
    // the piece that holds the next data, or stop when none follows.
    const off_t data = ::lseek(fd, offset, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;
    if (data > offset) offset = data / kChunk * kChunk;
    if (offset >= size) break;
    const ssize_t n = read(fd, buffer, static_cast<std::size_t>(std::min(kChunk, size - offset)), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      reading.error = errno;
      break;
    }
    if (n == 0) break;
    offset += n;
    const void* nul = std::memchr(buffer, '\0', static_cast<std::size_t>(n));
    const std::size_t kept =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer) : static_cast<std::size_t>(n);
    if (!reader.piece(std::string_view(buffer, kept))) {
      reading.stopped = true;
      break;
    }
    struct stat now {};
    if (pieces % kPiecesBetweenLooks == 0 && ::fstat(fd, &now) == 0 && !Unchanged(opened, now)) {
      reading.changed = true;
      break;
    }
  }
  return reading;
}

enum class Opened { kYes, kAgain, kNo };

Opened Refused(ReadError* error, std::string reason) {
  Unreadable(error, std::move(reason));
  return Opened::kNo;
}

// Why an own file is not read, or nothing.
const char* NotOwnFileReason(const struct stat& st, const ReadOptions& options) {
  return options.own_file_only ? file_io::NotOwnReason(st) : nullptr;
}

std::string TooLargeReason(off_t limit) {
  return "файл больше " + std::to_string(limit >> 10) + " КиБ, такого файла у программы не бывает";
}

// Opens the file for one reading and holds off the saves that write it in
// place while it is read. kAgain when such a save is at work.
Opened OpenForReading(const std::string& path, const ReadOptions& options, file_io::FileDescriptor& file,
                      struct stat& st, ReadError* error) {
  int err = 0;
  const int flags = O_RDONLY | (options.own_file_only ? O_NOFOLLOW : 0);
  switch (file_io::OpenRegular(path, flags, file, st, err)) {
    case OpenResult::kOpened:
      break;
    case OpenResult::kBusy:
      return Refused(error, SystemErrorText(EWOULDBLOCK));
    case OpenResult::kFailed:
      // What stands there now, when it is no longer the regular file found.
      if (err == EINVAL) return Refused(error, file_io::NotFileReason(st.st_mode));
      if (err == ELOOP && options.own_file_only) return Refused(error, file_io::NotFileReason(S_IFLNK));
      if (err != EISDIR) return Refused(error, SystemErrorText(err));
      [[fallthrough]];
    case OpenResult::kMissing:
      Missing(error);
      return Opened::kNo;
  }
  if (const char* why = NotOwnFileReason(st, options)) return Refused(error, why);
  if (options.size_limit > 0 && st.st_size > options.size_limit)
    return Refused(error, TooLargeReason(options.size_limit));
  switch (file_io::LockRange(file.Descriptor(), F_RDLCK, file_io::kInPlaceByte, 1, err)) {
    case file_io::LockResult::kLocked:
      break;
    case file_io::LockResult::kBusy:
      return Opened::kAgain;
    case file_io::LockResult::kFailed:
      return Refused(error, SystemErrorText(err));
  }
  // The state as the save that was let finish left it.
  if (::fstat(file.Descriptor(), &st) != 0) return Refused(error, SystemErrorText(errno));
  if (options.size_limit > 0 && st.st_size > options.size_limit)
    return Refused(error, TooLargeReason(options.size_limit));
  return Opened::kYes;
}

// A stream is read to this length at most: a document a thousand times the
// largest exercise, which a teacher never pipes in.
constexpr std::uint64_t kStreamLimit = std::uint64_t{1} << 30;

// A pipe, a terminal or another file that is not regular: read as it comes,
// to its end, as a file is read but without a size to go by; a stream longer
// than any document is cut off with a reason.
bool ReadStreamPieces(const std::string& path, const PieceReader& reader, ReadError* error) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
  if (file.Descriptor() < 0) return errno == ENOENT ? Missing(error) : Unreadable(error, SystemErrorText(errno));
  const std::unique_ptr<char[]> buffer(new char[kChunkSize]);
  std::uint64_t total = 0;
  for (;;) {
    const ssize_t n = ::read(file.Descriptor(), buffer.get(), kChunkSize);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Unreadable(error, SystemErrorText(errno));
    if (n == 0) return true;
    if ((total += static_cast<std::uint64_t>(n)) > kStreamLimit)
      return Unreadable(error,
                        "поток длиннее " + std::to_string(kStreamLimit >> 30) + " ГиБ, документ не бывает таким");
    const void* nul = std::memchr(buffer.get(), '\0', static_cast<std::size_t>(n));
    const std::size_t kept =
        nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer.get()) : static_cast<std::size_t>(n);
    if (!reader.piece(std::string_view(buffer.get(), kept))) return true;
  }
}

bool IsStream(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISSOCK(st.st_mode));
}

}  // namespace

bool ReadFilePieces(std::string_view path, const PieceReader& reader, ReadError* error, FileStamp* stamp,
                    const ReadOptions& options) {
  if (error) *error = ReadError{};
  try {
    if (const std::string exact(path); options.streams && IsStream(exact))
      return ReadStreamPieces(exact, reader, error);
    std::string actual;
    if (!Locate(path, options, actual, error)) return false;
    const ReadFunction read = CurrentRead();
    const std::unique_ptr<char[]> buffer(new char[kChunkSize]);
    int waits = 0, rereads = 0;
    off_t changed_size = -1;  // the size after the last reading the file changed under
    bool grew = false;        // and whether it grew during that reading
    for (;;) {
      FileDescriptor file;
      struct stat before {};
      const Opened opened = OpenForReading(actual, options, file, before, error);
      if (opened == Opened::kNo) return false;
      if (opened == Opened::kAgain) {
        file.Reset();
        file_io::PauseBeforeRetry();
        if (++waits >= file_io::kAttempts) return Unreadable(error, SystemErrorText(EWOULDBLOCK));
        continue;
      }
      // Still growing since the last reading: another program is writing it.
      if (changed_size >= 0 && before.st_size > changed_size) return Unreadable(error, ChangingReason());
      if (rereads > 0 && reader.restart) reader.restart();
      // The system's own files (/proc) claim no size: their first piece is read.
      const off_t size = before.st_size > 0 ? before.st_size : static_cast<off_t>(kChunkSize);
      const Reading reading = ReadToSize(file.Descriptor(), before, size, read, buffer.get(), reader);
      // Half a document read is no document: the user hears why instead.
      if (reading.error != 0) return Unreadable(error, SystemErrorText(reading.error));
      struct stat after {};
      const bool looked = ::fstat(file.Descriptor(), &after) == 0;
      if (reading.stopped || (!reading.changed && looked && Unchanged(before, after))) {
        if (stamp) *stamp = StampOf(before, IsLink(actual));
        return true;
      }
      // Grown while read, and again while read again: another program is
      // writing it on and on.
      const bool growing = after.st_size > before.st_size;
      if (++rereads > kRereads || (growing && grew)) return Unreadable(error, ChangingReason());
      grew = growing;
      changed_size = after.st_size;
      file.Reset();
      file_io::PauseBeforeRetry();
    }
  } catch (const std::bad_alloc&) {
    return Unreadable(error, SystemErrorText(ENOMEM));
  } catch (const std::length_error&) {
    return Unreadable(error, SystemErrorText(ENOMEM));
  }
}

bool LoadFileBytes(std::string& bytes, std::string_view path, ReadError* error, const ReadOptions& options) {
  bytes.clear();
  PieceReader reader;
  reader.piece = [&bytes](std::string_view piece) {
    bytes.append(piece);
    return true;
  };
  reader.restart = [&bytes] { bytes.clear(); };
  const bool read = ReadFilePieces(path, reader, error, nullptr, options);
  if (!read) bytes.clear();
  return read;
}

bool LoadListFromFile(StringList& list, std::string_view path, ReadError* error, const ReadOptions& options) {
  list.clear();
  try {
    std::string bytes;
    if (!LoadFileBytes(bytes, path, error, options)) return false;
    list = DecodeListText(bytes);
    return true;
  } catch (const std::bad_alloc&) {
    list.clear();
    return Unreadable(error, SystemErrorText(ENOMEM));
  } catch (const std::length_error&) {
    list.clear();
    return Unreadable(error, SystemErrorText(ENOMEM));
  }
}

ReadFunction SetReadFunctionForTesting(ReadFunction read) {
  std::lock_guard lock(file_io::SeamMutex());
  ReadFunction previous = InstalledRead() ? std::move(InstalledRead()) : ReadFunction(SystemRead);
  InstalledRead() = std::move(read);
  return previous;
}

}  // namespace osv
