// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "toolkit/files/internal/save_parts.h"
#include "toolkit/files/system_errors.h"

namespace osv::save_parts {
namespace {

using file_io::FileDescriptor;

// Names longer than this are cut, leaving room for the rest of a backup's
// name within the system's limit.
constexpr std::size_t kNameRoom = 180;
constexpr std::string_view kBackupEnd = ".backup";

// The file's identity, which stays while it is written in place: any name of
// a file with several names finds its backup.
std::string Identity(const struct stat& st) {
  char text[64];
  std::snprintf(text, sizeof text, "%llx-%llx", static_cast<unsigned long long>(st.st_dev),
                static_cast<unsigned long long>(st.st_ino));
  return text;
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Beside the file, hidden, named after it.
std::string BesideName(const std::string& target, const struct stat& st) {
  std::string base = NameOf(target);
  if (base.size() > kNameRoom) base.resize(kNameRoom);
  return FolderOf(target) + "/." + base + "." + Identity(st) + std::string(kBackupEnd);
}

// The user's cache: XDG_CACHE_HOME, or .cache in the home folder of the user
// the program runs as (not $HOME, which a program run through sudo may have
// from another user).
std::string CacheFolder() {
  if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && xdg[0] == '/') return std::string(xdg) + "/osv";
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_dir ||
      found->pw_dir[0] != '/')
    return {};
  return std::string(found->pw_dir) + "/.cache/osv";
}

std::string CacheName(const std::string& folder, const struct stat& st) {
  return folder.empty() ? std::string() : folder + "/" + Identity(st) + std::string(kBackupEnd);
}

// The cache folder, made for the user alone when missing; empty when it is
// not a folder of the user's own.
std::string MadeCacheFolder() {
  const std::string folder = CacheFolder();
  if (folder.empty()) return {};
  const std::string parent = FolderOf(folder);
  if (::mkdir(parent.c_str(), 0700) != 0 && errno != EEXIST) return {};
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st {};
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return {};
  return folder;
}

// Whether a backup found for a file is one a save of it left: a regular
// file with one name, the user's own or the file's owner's.
bool IsBackupOf(const std::string& path, const struct stat& file) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
         (st.st_uid == ::geteuid() || st.st_uid == file.st_uid) && ::access(path.c_str(), R_OK) == 0;
}

int WriteAllAt(int fd, const char* data, std::size_t size, off_t offset, const WriteFunction* write) {
  while (size > 0) {
    const ssize_t n = write ? ((::lseek(fd, offset, SEEK_SET) < 0) ? -1 : (*write)(fd, data, size))
                            : ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return 0;
}

// Writes the old text into a new file at `path`, whole or not at all: an
// unnamed file of the folder (a hidden temporary where there are none),
// synced, then named and renamed into place, and the folder synced. A backup
// found under its name is always whole.
int WriteBackupAt(const std::string& path, int old_text, off_t size) {
  const std::string folder_path = FolderOf(path);
  RemoveLeftoverTemporaries(path);
  FileDescriptor out(::open(folder_path.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
  std::string temp;
  if (out.Descriptor() < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
    temp = TemporaryName(path);
    out.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600));
    if (out.Descriptor() < 0) return errno;
  }
  int err = CopyText(old_text, out.Descriptor(), size, nullptr);
  if (err == 0 && ::fsync(out.Descriptor()) != 0) err = errno;
  bool named = false;
  if (err == 0 && temp.empty()) {
    // Its name at once; where something has that name already, a name of
    // its own first and then the rename over it.
    const std::string self = "/proc/self/fd/" + std::to_string(out.Descriptor());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      named = true;
    } else if (errno != EEXIST) {
      err = errno;
    } else if (temp = TemporaryName(path);
               ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      err = errno;
      temp.clear();
    }
  }
  if (err == 0 && out.Close() != 0) err = errno;
  if (err == 0 && !named && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err != 0) {
    if (!temp.empty()) ::unlink(temp.c_str());
    return err;
  }
  const int folder = ::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    const int synced = ::fsync(folder) == 0 ? 0 : errno;
    ::close(folder);
    if (synced != 0 && synced != EINVAL && synced != EROFS && synced != EOPNOTSUPP) {
      ::unlink(path.c_str());
      return synced;
    }
  }
  return 0;
}

}  // namespace

int CopyText(int from, int to, off_t size, const WriteFunction* write) {
  const std::unique_ptr<char[]> buffer(new char[file_io::kChunkSize]);
  off_t offset = 0;
  while (offset < size) {
    const auto want = static_cast<std::size_t>(std::min<off_t>(static_cast<off_t>(file_io::kChunkSize), size - offset));
    const ssize_t n = ::pread(from, buffer.get(), want, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;  // shorter than it was: not the whole text
    if (const int err = WriteAllAt(to, buffer.get(), static_cast<std::size_t>(n), offset, write)) return err;
    offset += n;
  }
  return 0;
}

bool KeepBackup(const std::string& target, const struct stat& old, Backup& backup, std::string& reason) {
  // The old text, read through a name of its own, which must still be the file.
  FileDescriptor text(::open(target.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  struct stat st {};
  if (text.Descriptor() < 0 || ::fstat(text.Descriptor(), &st) != 0) {
    reason = "прежний текст файла не удалось прочитать, чтобы сохранить его копию: " + SystemErrorText(errno);
    return false;
  }
  if (st.st_dev != old.st_dev || st.st_ino != old.st_ino) {
    reason = SystemErrorText(EWOULDBLOCK);
    return false;
  }
  // What an earlier save ended part way kept is of a text that the user has
  // since opened (and chose to keep) or that another window is saving over.
  RemoveBackupsOf(target, st);
  // Beside the file when its folder takes one, else in the user's cache.
  int err = WriteBackupAt(BesideName(target, st), text.Descriptor(), st.st_size);
  std::string path = BesideName(target, st);
  if (err != 0) {
    const std::string cache = CacheName(MadeCacheFolder(), st);
    if (!cache.empty() && (err = WriteBackupAt(cache, text.Descriptor(), st.st_size)) == 0) path = cache;
  }
  if (err != 0) {
    reason = "прежний текст файла негде сохранить: " + SystemErrorText(err);
    return false;
  }
  backup.path = std::move(path);
  backup.size = st.st_size;
  backup.file.Reset(::open(backup.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  if (backup.file.Descriptor() < 0) {
    reason = SystemErrorText(errno);
    ::unlink(backup.path.c_str());
    backup.path.clear();
    return false;
  }
  return true;
}

void RemoveBackup(Backup& backup) {
  backup.file.Reset();
  if (backup.path.empty()) return;
  ::unlink(backup.path.c_str());
  RemoveLeftoverTemporaries(backup.path);
  backup.path.clear();
}

// A backup beside the file under another of its names: a hidden name that
// ends with the file's identity.
std::string BesideUnderAnotherName(const std::string& target, const struct stat& st) {
  const std::string end = "." + Identity(st) + std::string(kBackupEnd);
  const std::string folder = FolderOf(target);
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() > end.size() && name[0] == '.' && name.ends_with(end) &&
        IsBackupOf(folder + "/" + entry->d_name, st)) {
      found = folder + "/" + entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::string FindBackup(const std::string& target, const struct stat& st) {
  if (const std::string beside = BesideName(target, st); IsBackupOf(beside, st)) return beside;
  if (std::string other = BesideUnderAnotherName(target, st); !other.empty()) return other;
  const std::string cache = CacheName(CacheFolder(), st);
  return !cache.empty() && IsBackupOf(cache, st) ? cache : std::string();
}

void RemoveBackupsOf(const std::string& target, const struct stat& st) {
  for (std::string path; !(path = FindBackup(target, st)).empty();)
    if (::unlink(path.c_str()) != 0) break;
}

}  // namespace osv::save_parts
