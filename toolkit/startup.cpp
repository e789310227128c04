#include "toolkit/startup.h"

#include <fcntl.h>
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

}  // namespace

StringList PrepareProgramFolder(std::string_view folder) {
  StringList link_list;
  const std::string link_path = InFolder(folder, kLinkFileName);
  LoadListFromFile(link_list, link_path);
  if (GetListLine(link_list, 0).empty()) {
    SetListLine(link_list, 0, LinkFileUrl);
    SaveListToFile(link_list, link_path);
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
