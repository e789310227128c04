// Reading a file: whole, as a string list, or piece by piece. Nothing here
// shows a message or throws; a failure answers false with its reason.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/string_list.h"

namespace osv {

// Why a file could not be read. A missing file (or a folder in its place)
// is told apart from one that is there but refuses to be read.
struct ReadError {
  enum class Kind { kNone, kMissing, kUnreadable };
  Kind kind = Kind::kNone;
  std::string reason;  // for the user, when unreadable: the system's reason
};

// Reads the file as LoadListFromFile does: found and retried the same way,
// read in pieces of which each keeps only the bytes before its first NUL.
// Each piece goes to `piece` as it is read, so a reader can parse while the
// file is read instead of holding it whole; `piece` answers false to stop
// reading. False when the file cannot be read: then no piece was handed
// over, unless reading failed part way, after which the pieces already
// handed over are no document (the caller drops them).
bool ReadFilePieces(std::string_view path, const std::function<bool(std::string_view)>& piece,
                    ReadError* error = nullptr);

// The file's bytes, read by ReadFilePieces. False (and empty bytes) when the
// file cannot be read.
bool LoadFileBytes(std::string& bytes, std::string_view path, ReadError* error = nullptr);

// Reads the file's lines into the list. False (and an empty list) when the
// file does not exist, cannot be opened or read, or stays held by another
// program (a lease) through every retry. A writer's lock never stops a
// reader: a save renames a whole new file into place, so a reader sees the
// old file or the new one.
bool LoadListFromFile(StringList& list, std::string_view path, ReadError* error = nullptr);

}  // namespace osv
