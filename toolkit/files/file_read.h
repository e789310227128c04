// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a file: whole, as a string list, or piece by piece. Nothing here
// shows a message or throws; a failure answers false with its reason.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/files/file_stamp.h"
#include "toolkit/text/string_list.h"

namespace osv {

// Why a file could not be read. A missing file (or a folder in its place)
// is told apart from one that is there but refuses to be read.
struct ReadError {
  enum class Kind { kNone, kMissing, kUnreadable };
  Kind kind = Kind::kNone;
  std::string reason;  // for the user, when unreadable: the system's reason
};

// What a reading takes beyond the regular files of anyone.
struct ReadOptions {
  // A pipe, a terminal or another stream is read as it comes, to its end (at
  // most 1 GiB), once and without a stamp: osv-report's standard input and
  // `<(…)`. Otherwise anything that is not a regular file is refused at once
  // with its reason, never opened so that it could block.
  bool streams = false;
  // The files the program keeps for itself in a folder others may write:
  // found under any letter case like any file, but read only when the entry
  // found is the user's own regular file with one name, not a link.
  bool own_file_only = false;
  // A file larger than this many bytes is refused unread; 0 for any size.
  off_t size_limit = 0;
};

// What reads a file piece by piece is told.
struct PieceReader {
  // Each piece as it is read; false stops reading.
  std::function<bool(std::string_view piece)> piece;
  // The file changed while it was read and is read again from its start:
  // every piece handed over so far is to be forgotten.
  std::function<void()> restart;
};

// Reads the file as LoadListFromFile does: found and retried the same way,
// read in pieces of which each keeps only the bytes before its first NUL,
// up to the size the file had when it was opened. Each piece goes to the
// reader as it is read, so a reader can parse while the file is read instead
// of holding it whole. A file that another program changes while it is read
// is read again; one that keeps changing, or keeps growing, fails. False when
// the file cannot be read: then no piece was handed over, unless reading
// failed part way, after which the pieces already handed over are no
// document (the caller drops them). `stamp` receives the state of the file
// that was read.
bool ReadFilePieces(std::string_view path, const PieceReader& reader, ReadError* error = nullptr,
                    FileStamp* stamp = nullptr, const ReadOptions& options = {});

// The file's bytes, read by ReadFilePieces. False (and empty bytes) when the
// file cannot be read.
bool LoadFileBytes(std::string& bytes, std::string_view path, ReadError* error = nullptr,
                   const ReadOptions& options = {});

// Reads the file's lines into the list. False (and an empty list) when the
// file does not exist, cannot be opened or read, or stays held by another
// program (a lease, or a save of this program writing it in place) through
// every retry. Another save never stops a reader: it renames a whole new
// file into place, so a reader sees the old file or the new one.
bool LoadListFromFile(StringList& list, std::string_view path, ReadError* error = nullptr,
                      const ReadOptions& options = {});

// Test seam: every read of a file's contents goes through this function.
using ReadFunction = std::function<ssize_t(int fd, void* buffer, std::size_t size, off_t offset)>;
// Installs a read function (empty restores ::pread); returns the previous one.
ReadFunction SetReadFunctionForTesting(ReadFunction read);

}  // namespace osv
