#include "toolkit/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "toolkit/internal/file_io.h"
#include "toolkit/internal/scan.h"
#include "toolkit/paths.h"
#include "toolkit/system_errors.h"
#include "toolkit/text.h"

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

std::string BusyReason() { return "файл занят другой программой"; }

}  // namespace

bool ReadFilePieces(std::string_view path, const std::function<bool(std::string_view)>& piece, ReadError* error) {
  if (error) *error = ReadError{};
  try {
    const std::string actual = ExistingFilePath(path);
    if (actual.empty()) {
      // Something there that cannot be looked at (a folder on the way
      // without permission, a loop of links) is not simply missing.
      struct stat st {};
      const std::string exact(path);
      if (!exact.empty() && ::stat(exact.c_str(), &st) != 0 && errno != ENOENT && errno != ENOTDIR)
        return Unreadable(error, SystemErrorText(errno));
      return Missing(error);
    }
    FileDescriptor file;
    struct stat st {};
    int err = 0;
    switch (file_io::OpenRegular(actual, O_RDONLY, file, st, err)) {
      case OpenResult::kOpened:
        break;
      case OpenResult::kMissing:
        return Missing(error);
      case OpenResult::kBusy:
        return Unreadable(error, BusyReason());
      case OpenResult::kFailed:
        if (err == EISDIR) return Missing(error);
        return Unreadable(error, SystemErrorText(err));
    }
    // One buffer of a piece's size: the file is never sized or held whole
    // here, so a sparse file's length, which claims gigabytes that are only
    // holes, costs nothing.
    const std::unique_ptr<char[]> buffer(new char[kChunkSize]);
    off_t offset = 0;
    for (;;) {
      // A piece wholly inside a hole is all NULs and adds nothing: go on
      // from the piece that holds the next data, or stop when none follows.
      const off_t data = ::lseek(file.get(), offset, SEEK_DATA);
      if (data < 0 && errno == ENXIO) break;
      if (data > offset) offset = data / static_cast<off_t>(kChunkSize) * static_cast<off_t>(kChunkSize);
      const ssize_t n = ::pread(file.get(), buffer.get(), kChunkSize, offset);
      if (n < 0 && errno == EINTR) continue;
      // Half a document read is no document: the user hears why instead.
      if (n < 0) return Unreadable(error, SystemErrorText(errno));
      if (n == 0) break;
      offset += n;
      const void* nul = std::memchr(buffer.get(), '\0', static_cast<std::size_t>(n));
      const std::size_t kept =
          nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer.get()) : static_cast<std::size_t>(n);
      if (!piece(std::string_view(buffer.get(), kept))) break;
    }
    return true;
  } catch (const std::bad_alloc&) {
    return Unreadable(error, SystemErrorText(ENOMEM));
  } catch (const std::length_error&) {
    return Unreadable(error, SystemErrorText(ENOMEM));
  }
}

bool LoadFileBytes(std::string& bytes, std::string_view path, ReadError* error) {
  bytes.clear();
  const bool read = ReadFilePieces(
      path,
      [&bytes](std::string_view piece) {
        bytes.append(piece);
        return true;
      },
      error);
  if (!read) bytes.clear();
  return read;
}

bool LoadListFromFile(StringList& list, std::string_view path, ReadError* error) {
  list.clear();
  try {
    std::string bytes;
    if (!LoadFileBytes(bytes, path, error)) return false;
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

}  // namespace osv
