// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/startup/startup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "toolkit/startup/settings.h"

namespace osv {
namespace {

std::string InFolder(std::string_view folder, const char* name) {
  std::string path(folder);
  if (path.empty() || path.back() != '/') path += '/';
  return path + name;
}

// O_EXCL: a marker that appeared since the check, or a link of that name,
// is left alone rather than emptied or followed.
void CreateEmptyFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd >= 0) ::close(fd);
}

// The link file holds an address in its first line; one larger than this
// is nothing the program wrote, and is not read.
constexpr off_t kLinkFileLimit = 64 << 10;

// The link file's lines, written first when its first line is empty. Whatever
// name the lookup finds, in any letter case: anyone who may write a shared
// program folder could have put a link there, or a file of theirs, another
// name of someone else's file, or a huge one. Such a file is neither read
// nor rewritten.
StringList PrepareLinkFile(std::string_view folder) {
  StringList link_list;
  const std::string given = InFolder(folder, kLinkFileName);
  const std::string found = EntryPathInAnyCase(given);
  if (!found.empty()) {
    ReadOptions own;
    own.own_file_only = true;
    own.size_limit = kLinkFileLimit;
    ReadError error;
    if (!LoadListFromFile(link_list, found, &error, own) && error.kind != ReadError::Kind::kMissing) return {};
  }
  if (GetListLine(link_list, 0).empty()) {
    SetListLine(link_list, 0, LinkFileUrl);
    // The save checks again, at the moment it writes, and leaves whatever
    // is not the program's own file alone.
    SaveOptions own;
    own.own_file_only = true;
    SaveListToFile(link_list, found.empty() ? given : found, nullptr, own);
  }
  return link_list;
}

}  // namespace

StringList PrepareProgramFolder(std::string_view folder) {
  StringList link_list = PrepareLinkFile(folder);
  const std::string marker_path = InFolder(folder, kMarkerFileName);
  if (!PathExists(marker_path)) CreateEmptyFile(marker_path);
  return link_list;
}

bool ProgramFolderTakesFiles(std::string_view folder) {
  if (folder.empty()) return false;
  std::string path(folder);
  if (path.back() != '/') path += '/';
  for (const char* system : {"/usr/", "/bin/", "/sbin/", "/lib/", "/opt/", "/snap/"})
    if (path.rfind(system, 0) == 0) return false;
  return true;
}

bool ToolkitLifecycle::Start() {
  if (state_ != State::kNotStarted) return false;
  state_ = State::kStarted;
  return true;
}

bool ToolkitLifecycle::Stop() {
  if (state_ != State::kStarted) return false;
  state_ = State::kStopped;
  return true;
}

}  // namespace osv
