// SPDX-License-Identifier: GPL-3.0-or-later
// The program's own path, the parts of a path, and whether a file is there.
#pragma once

#include <string>
#include <string_view>

namespace osv {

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
// The entry the name finds, whatever it is, links not followed: `path`
// itself when anything stands there, or the entry of the same folder whose
// name differs only in letter case. Empty when none.
std::string EntryPathInAnyCase(std::string_view path);

}  // namespace osv
