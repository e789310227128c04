// SPDX-License-Identifier: GPL-3.0-or-later
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <vector>

#include "toolkit/files/internal/save_parts.h"
#include "toolkit/files/system_errors.h"

namespace osv::save_parts {
namespace {

using file_io::FileDescriptor;
using file_io::LockResult;
using file_io::OpenResult;

// Linux gives up on a chain of this many links (ELOOP); so do we.
constexpr int kMaxLinks = 40;
constexpr std::size_t kSuffixLength = 8;
constexpr std::string_view kTemporaryEnd = ".tmp";

// Follows a chain of symbolic links so that the link itself survives the
// rename and its final target is what gets replaced.
bool ResolveLinks(std::string path, std::string& target, int& error) {
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = std::move(path);
      return true;
    }
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 256), '\0');
    for (;;) {
      const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
      if (n < 0) {
        error = errno;
        return false;
      }
      if (static_cast<std::size_t>(n) < link.size()) {
        link.resize(static_cast<std::size_t>(n));
        break;
      }
      link.resize(link.size() * 2);
    }
    if (!link.empty() && link[0] != '/') {
      const std::size_t slash = path.rfind('/');
      if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
    }
    path = std::move(link);
  }
  error = ELOOP;
  return false;
}

// Saves exclude each other with an open-file-description lock, which a
// reader never meets on the rename road, so a reader cannot hold such a save
// up. The shared flock beside it waits for a program that holds the file's
// flock exclusively while it writes, and still lets readers in.
LockResult LockForSaving(int fd, int& error) {
  const LockResult saves = file_io::LockRange(fd, F_WRLCK, 0, file_io::kInPlaceByte, error);
  if (saves != LockResult::kLocked) return saves;
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    error = errno;
    if (error == EWOULDBLOCK || error == EINTR) return LockResult::kBusy;
    if (error != ENOLCK && error != EOPNOTSUPP && error != EINVAL && error != ENOSYS) return LockResult::kFailed;
  }
  return LockResult::kLocked;
}

// Opens the file a save replaces for writing, which keeps a read-only file
// read-only although the rename alone would replace it, and locks it. An own
// file is never opened through a link.
OpenResult OpenForSaving(const std::string& path, bool own_file_only, FileDescriptor& file, struct stat& st,
                         int& error) {
  const int flags = O_WRONLY | (own_file_only ? O_NOFOLLOW : 0);
  for (int attempt = 0; attempt < file_io::kAttempts;) {
    const OpenResult opened = file_io::OpenRegular(path, flags, file, st, error);
    if (opened != OpenResult::kOpened) return opened;
    switch (LockForSaving(file.Descriptor(), error)) {
      case LockResult::kLocked:
        break;
      case LockResult::kFailed:
        return OpenResult::kFailed;
      case LockResult::kBusy:
        file.Reset();  // closing lets go of the lock taken so far
        ++attempt;
        file_io::PauseBeforeRetry();
        continue;
    }
    // Another save may have renamed a new file into place between our open
    // and our lock; the old inode is no longer the file at the path.
    struct stat now {};
    if (::lstat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
      return OpenResult::kOpened;
    file.Reset();
    ++attempt;
  }
  error = EWOULDBLOCK;
  return OpenResult::kBusy;
}

std::string RandomSuffix() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix;
  std::uniform_int_distribution<int> digit(0, 15);
  for (std::size_t i = 0; i < kSuffixLength; ++i) suffix += kDigits[digit(file_io::Random())];
  return suffix;
}

// The start of a hidden temporary's name: beside the target, so the rename
// stays within one file system, and hidden, so it does not show in file
// dialogs.
std::string TemporaryPrefix(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // Room for the prefix and suffix within the system's name limit.
  if (base.size() > 200) base.resize(200);
  return folder + "." + base + ".";
}

bool IsTemporaryOf(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kSuffixLength + kTemporaryEnd.size()) return false;
  if (name.substr(0, prefix.size()) != prefix || name.substr(name.size() - kTemporaryEnd.size()) != kTemporaryEnd)
    return false;
  const std::string_view suffix = name.substr(prefix.size(), kSuffixLength);
  return std::all_of(suffix.begin(), suffix.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Whether the user belongs to the group. A user the system does not know
// (a file brought from another machine) is taken to belong to the group its
// file had.
bool InGroup(uid_t user, gid_t group, gid_t usual_group) {
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) return group == usual_group;
  if (found->pw_gid == group) return true;
  int count = 64;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) {
    groups.resize(static_cast<std::size_t>(count));
    if (::getgrouplist(found->pw_name, found->pw_gid, groups.data(), &count) < 0) return false;
  }
  groups.resize(static_cast<std::size_t>(count));
  return std::find(groups.begin(), groups.end(), group) != groups.end();
}

}  // namespace

bool FindTarget(std::string_view given, bool own_file_only, bool follow_links, Target& target, std::string& reason) {
  int err = 0;
  if (own_file_only || !follow_links) {
    target.path = std::string(given);
  } else if (!ResolveLinks(std::string(given), target.path, err)) {
    reason = SystemErrorText(err);
    return false;
  }
  struct stat st {};
  if (::lstat(target.path.c_str(), &st) != 0) {
    if (errno == ENOENT) return true;  // a new file
    reason = SystemErrorText(errno);
    return false;
  }
  if (!follow_links && !own_file_only && S_ISLNK(st.st_mode)) return true;  // replaced as a new file
  if (!S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? SystemErrorText(EISDIR) : file_io::NotFileReason(st.st_mode);
    return false;
  }
  switch (OpenForSaving(target.path, own_file_only, target.old_file, target.old, err)) {
    case OpenResult::kOpened:
      break;
    case OpenResult::kMissing:
      return true;
    case OpenResult::kBusy:
    case OpenResult::kFailed:
      reason = SystemErrorText(err);
      return false;
  }
  if (own_file_only) {
    if (const char* why = file_io::NotOwnReason(target.old)) {
      target.old_file.Reset();
      reason = why;
      return false;
    }
  }
  target.existed = true;
  return true;
}

namespace {

// The name the file has now in the folder it was in, or empty.
std::string RenamedTo(const std::string& given, const FileStamp& expected) {
  DIR* dir = ::opendir(FolderOf(given).c_str());
  if (!dir) return {};
  std::string found;
  while (const dirent* entry = ::readdir(dir)) {
    if (entry->d_ino != expected.inode) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == expected.device &&
        st.st_ino == expected.inode) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::string LinkText(const std::string& path) {
  std::string text(PATH_MAX, '\0');
  const ssize_t n = ::readlink(path.c_str(), text.data(), text.size());
  text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  return text;
}

}  // namespace

std::string ExpectedFileGone(const std::string& given, const FileStamp& expected, bool& link) {
  link = false;
  struct stat st {};
  const std::string named = "Файл «" + given + "» ";
  if (::lstat(given.c_str(), &st) != 0) {
    if (errno != ENOENT) return {};
    const std::string now = RenamedTo(given, expected);
    if (!now.empty())
      return named + "переименован другой программой в «" + now + "». Сохранить документ под прежним именем?";
    return named + "удален другой программой. Сохранить документ заново?";
  }
  if (S_ISLNK(st.st_mode) && !expected.through_link) {
    link = true;
    return named + "заменен ссылкой на «" + LinkText(given) + "». Сохранить документ в новый файл вместо ссылки?";
  }
  return {};
}

std::string FolderOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
}

std::string TemporaryName(const std::string& target) {
  return TemporaryPrefix(target) + RandomSuffix() + std::string(kTemporaryEnd);
}

// A crash of a save that needed a named temporary (a file system without
// unnamed files, an older version of the program, or the instant between
// naming the new file and the rename) leaves it behind. The next save of the
// file removes it while it holds the lock no other save gets past.
void RemoveLeftoverTemporaries(const std::string& target) {
  const std::string prefix = TemporaryPrefix(target);
  const std::string name_prefix = prefix.substr(prefix.rfind('/') == std::string::npos ? 0 : prefix.rfind('/') + 1);
  DIR* dir = ::opendir(FolderOf(target).c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (!IsTemporaryOf(entry->d_name, name_prefix)) continue;
    struct stat st {};
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

bool OwnerLosesAccess(const struct stat& old, const struct stat& now) {
  if (now.st_uid == old.st_uid || old.st_uid == 0) return false;
  const mode_t had = (old.st_mode >> 6) & 06;
  const mode_t has = InGroup(old.st_uid, now.st_gid, old.st_gid) ? (old.st_mode >> 3) & 06 : old.st_mode & 06;
  return (had & ~has) != 0;
}

// Root keeps both; a member of the file's group keeps the group at least.
void KeepOwnerAndGroup(int fd, const struct stat& old) {
  if (InjectedFailure(SaveStep::kOwner) != 0) return;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid) return;
  if (::fchown(fd, old.st_uid, old.st_gid) == 0) return;
  if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
    // The group of the creator (or of a setgid folder) stays.
  }
}

}  // namespace osv::save_parts
