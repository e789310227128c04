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

// Reads the file as LoadListFromFile does: found, locked and retried the
// same way, read in pieces of which each keeps only the bytes before its
// first NUL. Each piece goes to `piece` as it is read, so a reader can parse
// while the file is read instead of holding it whole; `piece` answers false
// to stop reading. False (and no piece handed over) when the file cannot be
// read.
bool ReadFilePieces(std::string_view path, const std::function<bool(std::string_view)>& piece);

// The file's bytes, read by ReadFilePieces. False (and empty bytes) when the
// file cannot be read.
bool LoadFileBytes(std::string& bytes, std::string_view path);

// Reads the file's lines into the list. False (and an empty list) when the
// file does not exist, cannot be opened, or stays locked by a writer.
bool LoadListFromFile(StringList& list, std::string_view path);

struct SaveError {
  std::string reason;  // in Russian, for the user: the system's reason or the character
};

// Replaces the file atomically with the list's text form. On false the old
// file is exactly as it was and no temporary file is left behind.
bool SaveListToFile(const StringList& list, std::string_view path, SaveError* error = nullptr);

std::string GetListLine(const StringList& list, long long index);
void SetListLine(StringList& list, long long index, std::string text);

// Test seam: every write of a file's contents goes through this function.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;
// Installs a write function (empty restores ::write); returns the previous one.
WriteFunction SetWriteFunctionForTesting(WriteFunction write);

// Test seam: the pause between two attempts on a file another process has
// locked, in milliseconds (0 to 9). Lets tests count the retries and act
// between them instead of waiting.
using PauseFunction = std::function<void(int milliseconds)>;
// Installs a pause function (empty restores sleeping); returns the previous one.
PauseFunction SetPauseFunctionForTesting(PauseFunction pause);

}  // namespace osv
