// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/files/paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <new>

#include "toolkit/text/text.h"

namespace osv {
namespace {

// Splits paths as plain text and looks files up on disk, first under the exact name and then in
// any letter case. The splits rest on NameStart, so a backslash parts folders just as a slash
// does. A lookup tries the given path with one system call and reads the folder through
// EntryInAnyCase only when that does not settle it. An empty result stands for nothing found and
// for memory running out alike.
bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Index just past the last separator; 0 when there is none.
std::size_t NameStart(std::string_view path) {
  // `i` stays one past the character tested, so the unsigned count stops at 0 without wrapping:
  // "a/b" gives 2.
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return i;
  return 0;
}

// Where the case-insensitive search looks: the folder part of the path as the
// system reads it.
std::string SearchFolder(std::string_view path) {
  const std::size_t start = NameStart(path);
  if (start == 0) return ".";
  // For a file right under the root, cutting the separator as below would leave an empty folder
  // name.
  if (start == 1) return "/";
  return std::string(path.substr(0, start - 1));
}

bool IsRegularFile(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a regular file counts and a dangling one does not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string ExePath() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    // readlink cuts a long path without an error, so only a result shorter than the buffer is
    // known to be whole.
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string ExeDir() { return DirOf(ExePath()); }

PathParts SplitPath(std::string_view path) {
  const std::size_t start = NameStart(path);
  const std::size_t dot = path.rfind('.');
  // A dot in a folder's name starts no extension: in "a.b/c" the dot is at 1 and the name at 4.
  const std::size_t end = (dot != std::string_view::npos && dot >= start) ? dot : path.size();
  PathParts parts;
  parts.directory = std::string(path.substr(0, start > 0 ? start - 1 : 0));
  parts.name = std::string(path.substr(start, end - start));
  if (end < path.size()) parts.extension = std::string(path.substr(end + 1));
  return parts;
}

std::string DirOf(std::string_view path) { return SplitPath(path).directory; }

std::string FileNameOf(std::string_view path) {
  const PathParts parts = SplitPath(path);
  std::string name = parts.name + "." + parts.extension;
  // Drops the dot added above when there is no extension, and with it any dots that ended the
  // name: "a." gives "a".
  if (parts.extension.empty())
    while (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

namespace {

// The first entry of the path's folder whose name equals the path's in any
// letter case and that `accept` takes (given the entry's path as the system
// reads it); empty when none.
template <typename Accept>
std::string EntryInAnyCase(std::string_view path, Accept accept) {
  try {
    const std::string wanted = LowerCaseRu(FileNameOf(path));
    if (wanted.empty()) return {};
    const std::string folder = SearchFolder(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {};
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (LowerCaseRu(name) != wanted) continue;
      // The test gets the folder as opened, the result keeps the caller's prefix: for "x" the
      // entry "X" is tested as "./X" and returned as "X".
      if (accept(folder + "/" + std::string(name))) {
        found = std::string(path.substr(0, NameStart(path))) + std::string(name);
        break;
      }
    }
    ::closedir(dir);
    return found;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

}  // namespace

std::string ExistingFilePath(std::string_view path) {
  try {
    std::string exact(path);
    if (exact.empty()) return {};
    if (IsRegularFile(exact)) return exact;
  } catch (const std::bad_alloc&) {
    return {};
  }
  return EntryInAnyCase(path, IsRegularFile);
}

std::string EntryPathInAnyCase(std::string_view path) {
  try {
    std::string exact(path);
    if (exact.empty()) return {};
    struct stat st {};
    // lstat lets a dangling link count as an entry.
    if (::lstat(exact.c_str(), &st) == 0) return exact;
  } catch (const std::bad_alloc&) {
    return {};
  }
  return EntryInAnyCase(path, [](const std::string&) { return true; });
}

bool PathExists(std::string_view path) { return !ExistingFilePath(path).empty(); }

}  // namespace osv
