// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/startup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "toolkit/settings.h"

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

// Whether the program may read the link file as its own: anyone who may
// write a shared program folder could have put a link there, or a file of
// theirs, or another name of a file of someone else's.
bool MayReadOwnFile(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return true;  // nothing there, or another letter case
  return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

}  // namespace

StringList PrepareProgramFolder(std::string_view folder) {
  StringList link_list;
  const std::string link_path = InFolder(folder, kLinkFileName);
  if (MayReadOwnFile(link_path)) LoadListFromFile(link_list, link_path);
  if (GetListLine(link_list, 0).empty()) {
    SetListLine(link_list, 0, LinkFileUrl);
    // The save checks again, at the moment it writes, and leaves whatever
    // is not the program's own file alone.
    SaveOptions own;
    own.own_file_only = true;
    SaveListToFile(link_list, link_path, nullptr, own);
  }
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
