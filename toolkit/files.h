// Paths, file existence and string lists stored as Windows-1251 text files.
// Nothing here shows a message or throws: failures answer false or an empty
// text, and the caller decides what to tell the user.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/types.h>

#include "toolkit/text.h"

namespace osv {

// An ordered list of text lines (UTF-8 in memory).
using StringList = std::vector<std::string>;

// Every line followed by CR LF; empty for an empty list.
std::string ListText(const StringList& list);
// Splits at CR LF, a lone CR or a lone LF; a final break gives no empty line.
StringList SplitListText(std::string_view text);

std::string ExePath();
std::string ExeDir();

struct PathParts {
  std::string directory, name, extension;
};
PathParts SplitPath(std::string_view path);
std::string DirOf(std::string_view path);
std::string FileNameOf(std::string_view path);

// True for an existing regular file (never a directory). The file name
// matches without regard to the case of Latin and Russian letters. The
// current directory is not changed.
bool PathExists(std::string_view path);
// The path of the file PathExists found: `path` itself, or the entry of the
// same folder whose name differs only in letter case. Empty when none.
std::string ExistingFilePath(std::string_view path);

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

struct SaveError {
  std::string reason;  // in Russian, for the user: a sentence naming the file and why it was not saved
};

// Replaces the file atomically with the list's text form, keeping its
// owner, group and mode. The new text is written into an unnamed file of the
// folder, so a crash leaves nothing behind (on a file system without unnamed
// files, a hidden temporary beside the file, removed by the next save). A
// folder that refuses new files makes a writable file be written in place.
// On false the old file is exactly as it was (unless written in place) and
// no temporary file is left behind. Two saves of one file wait for each
// other; readers never hold a save up.
bool SaveListToFile(const StringList& list, std::string_view path, SaveError* error = nullptr);

std::string GetListLine(const StringList& list, long long index);
void SetListLine(StringList& list, long long index, std::string text);

// Test seam: every write of a file's contents goes through this function.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;
// Installs a write function (empty restores ::write); returns the previous one.
WriteFunction SetWriteFunctionForTesting(WriteFunction write);

// Test seam: the steps of a save, each announced before it is taken. The
// function answers 0 to let the step run, or an errno value to make the step
// fail as if the system had answered so (a test may also end the process
// there, as a crash would).
enum class SaveStep {
  kCreateUnnamed,  // the unnamed file in the folder
  kCreateNamed,    // the hidden temporary, where unnamed files are missing
  kWrite,          // each piece of the contents
  kOwner,          // owner and group of the replaced file
  kSync,           // the new contents to the disk
  kLink,           // the unnamed file gets a name
  kClose,
  kRename,  // the new file over the old one
  kSyncFolder,
  kTruncate,  // writing in place: the old file cut to the new length
};
using SaveStepFunction = std::function<int(SaveStep step)>;
// Installs a step function (empty: every step runs); returns the previous one.
SaveStepFunction SetSaveStepFunctionForTesting(SaveStepFunction step);

// Test seam: the pause between two attempts on a file another process has
// locked, in milliseconds (0 to 9). Lets tests count the retries and act
// between them instead of waiting.
using PauseFunction = std::function<void(int milliseconds)>;
// Installs a pause function (empty restores sleeping); returns the previous one.
PauseFunction SetPauseFunctionForTesting(PauseFunction pause);

}  // namespace osv
