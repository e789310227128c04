#include "toolkit/file_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <stdexcept>
#include <vector>

#include "toolkit/internal/file_io.h"
#include "toolkit/system_errors.h"
#include "toolkit/text.h"

namespace osv {
namespace {

using file_io::FileDescriptor;
using file_io::kAttempts;
using file_io::kChunkSize;
using file_io::OpenResult;
using file_io::PauseBeforeRetry;
using file_io::Random;
using file_io::SeamMutex;

// Linux gives up on a chain of this many links (ELOOP); so do we.
constexpr int kMaxLinks = 40;
constexpr std::size_t kSuffixLength = 8;
constexpr std::string_view kTemporaryEnd = ".tmp";

WriteFunction& InstalledWrite() {
  static WriteFunction write;
  return write;
}

SaveStepFunction& InstalledStep() {
  static SaveStepFunction step;
  return step;
}

ssize_t SystemWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

WriteFunction CurrentWrite() {
  std::lock_guard lock(SeamMutex());
  return InstalledWrite() ? InstalledWrite() : WriteFunction(SystemWrite);
}

std::string SystemReason(int error) { return SystemErrorText(error); }

std::string Quoted(std::string_view path) { return "«" + std::string(path) + "»"; }

void SetReason(SaveError* error, std::string reason) {
  if (error) error->reason = std::move(reason);
}

// A file system without the lock: it is only advisory, so a save goes on.
bool LockUnsupported(int error) { return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS; }

enum class LockResult { kLocked, kBusy, kFailed };

// Saves exclude each other with an open-file-description lock, which a
// reader's flock never meets, so a reader cannot hold a save up. The shared
// flock beside it waits for a program that holds the file's flock
// exclusively while it writes, and still lets readers in.
LockResult LockForSaving(int fd, int& error) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &range) != 0) {
    error = errno;
    if (error == EAGAIN || error == EACCES || error == EINTR) return LockResult::kBusy;
    if (!LockUnsupported(error)) return LockResult::kFailed;
  }
  if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
    error = errno;
    if (error == EWOULDBLOCK || error == EINTR) return LockResult::kBusy;
    if (!LockUnsupported(error)) return LockResult::kFailed;
  }
  return LockResult::kLocked;
}

// Opens the file a save replaces for writing, which keeps a read-only file
// read-only although the rename alone would replace it, and locks it.
OpenResult OpenForSaving(const std::string& path, FileDescriptor& file, struct stat& st, int& error) {
  for (int attempt = 0; attempt < kAttempts;) {
    const OpenResult opened = file_io::OpenRegular(path, O_WRONLY, file, st, error);
    if (opened != OpenResult::kOpened) return opened;
    switch (LockForSaving(file.get(), error)) {
      case LockResult::kLocked:
        break;
      case LockResult::kFailed:
        return OpenResult::kFailed;
      case LockResult::kBusy:
        file.Reset();  // closing lets go of the lock taken so far
        ++attempt;
        PauseBeforeRetry();
        continue;
    }
    // Another save may have renamed a new file into place between our open
    // and our lock; the old inode is no longer the file at the path.
    struct stat now {};
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
      return OpenResult::kOpened;
    file.Reset();
    ++attempt;
  }
  error = EWOULDBLOCK;
  return OpenResult::kBusy;
}

// The list's text form in the file's code page, cut at the first NUL.
bool EncodeListText(const StringList& list, std::string& out, std::string& reason) {
  out.clear();
  std::string piece;
  for (std::size_t i = 0; i < list.size(); ++i) {
    std::string_view line = list[i];
    const std::size_t nul = line.find('\0');
    if (nul != std::string_view::npos) line = line.substr(0, nul);
    EncodeError failure;
    if (!EncodeCp1251(line, piece, &failure)) {
      reason = "Строка " + std::to_string(i + 1) + ": " + DescribeCharacter(failure) +
               " нельзя записать в кодировке Windows-1251";
      return false;
    }
    out += piece;
    if (nul != std::string_view::npos) break;
    out += "\r\n";
  }
  return true;
}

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

std::string RandomSuffix() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix;
  std::uniform_int_distribution<int> digit(0, 15);
  for (std::size_t i = 0; i < kSuffixLength; ++i) suffix += kDigits[digit(Random())];
  return suffix;
}

std::string FolderOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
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

std::string TemporaryName(const std::string& target) {
  return TemporaryPrefix(target) + RandomSuffix() + std::string(kTemporaryEnd);
}

int InjectedFailure(SaveStep step) {
  SaveStepFunction function;
  {
    std::lock_guard lock(SeamMutex());
    function = InstalledStep();
  }
  return function ? function(step) : 0;
}

// Takes one step of a save: the injected failure, or the system's.
template <typename Call>
int Take(SaveStep step, Call call) {
  if (const int injected = InjectedFailure(step)) return injected;
  return call() == 0 ? 0 : errno;
}

bool WriteAll(int fd, std::string_view bytes, const WriteFunction& write, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if ((error = InjectedFailure(SaveStep::kWrite)) != 0) return false;
    const std::size_t piece = std::min(kChunkSize, bytes.size() - done);
    const ssize_t n = write(fd, bytes.data() + done, piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    if (n == 0 || static_cast<std::size_t>(n) > piece) {
      error = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// An unnamed file of the folder: until it is linked, a crash leaves nothing.
int CreateUnnamed(const std::string& target, mode_t mode, int& error) {
  if ((error = InjectedFailure(SaveStep::kCreateUnnamed)) != 0) return -1;
  const std::string folder = FolderOf(target);
  for (;;) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    error = errno;
    if (error != EINTR) return -1;
  }
}

int CreateNamed(const std::string& target, mode_t mode, std::string& temp_path, int& error) {
  if ((error = InjectedFailure(SaveStep::kCreateNamed)) != 0) return -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = TemporaryName(target);
    const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) return fd;
    error = errno;
    if (error != EEXIST && error != EINTR) break;
  }
  temp_path.clear();
  return -1;
}

bool IsTemporaryOf(std::string_view name, std::string_view prefix) {
  if (name.size() != prefix.size() + kSuffixLength + kTemporaryEnd.size()) return false;
  if (name.substr(0, prefix.size()) != prefix || name.substr(name.size() - kTemporaryEnd.size()) != kTemporaryEnd)
    return false;
  const std::string_view suffix = name.substr(prefix.size(), kSuffixLength);
  return std::all_of(suffix.begin(), suffix.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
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

// Whether the owner of the replaced file would read or write the new one
// less than the old one, the new file having another owner or group (its
// mode is the old one).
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

// Folders of some file systems cannot be synced; nothing is lost then.
int SyncFolderOf(const std::string& target) {
  const int fd = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int error = InjectedFailure(SaveStep::kSyncFolder);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  ::close(fd);
  return error == EINVAL || error == EROFS || error == EOPNOTSUPP ? 0 : error;
}

std::string LockOutReason(const std::string& given) {
  return "Не удалось сохранить файл " + Quoted(given) +
         ": владельца и группу файла сохранить нельзя, а с новыми его владелец потерял бы к нему доступ";
}

// The last resort when the folder refuses new files: the old file rewritten
// through the descriptor the save opened and locked. Space is reserved first,
// so a full disk fails before the old contents are touched.
bool WriteInPlace(const std::string& bytes, FileDescriptor& file, const std::string& given, SaveError* error) {
  auto fail = [&](const std::string& what, int code) {
    file.Reset();
    SetReason(error, what + " " + Quoted(given) + ": " + SystemReason(code));
    return false;
  };
  const int fd = file.get();
  const auto size = static_cast<off_t>(bytes.size());
  if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
    return fail("Не удалось записать файл", errno);
  if (::lseek(fd, 0, SEEK_SET) != 0) return fail("Не удалось записать файл", errno);
  int err = 0;
  if (!WriteAll(fd, bytes, CurrentWrite(), err)) return fail("Не удалось записать файл", err);
  if ((err = Take(SaveStep::kTruncate, [&] { return ::ftruncate(fd, size); })) != 0)
    return fail("Не удалось записать файл", err);
  if ((err = Take(SaveStep::kSync, [&] { return ::fsync(fd); })) != 0) return fail("Не удалось записать файл", err);
  err = InjectedFailure(SaveStep::kClose);
  if (file.Close() != 0 && err == 0) err = errno;
  if (err != 0) return fail("Не удалось записать файл", err);
  return true;
}

bool SaveBytes(const std::string& bytes, std::string_view path, SaveError* error) {
  const std::string given(path);
  std::string target;
  int err = 0;
  if (!ResolveLinks(given, target, err)) {
    SetReason(error, "Не удалось открыть файл " + Quoted(given) + ": " + SystemReason(err));
    return false;
  }

  FileDescriptor old_file;
  struct stat old {};
  bool existed = false;
  if (::stat(target.c_str(), &old) == 0) {
    if (S_ISDIR(old.st_mode)) {
      SetReason(error, Quoted(given) + " — это папка, а не файл");
      return false;
    }
    if (!S_ISREG(old.st_mode)) {
      SetReason(error, Quoted(given) + " — это не обычный файл");
      return false;
    }
    switch (OpenForSaving(target, old_file, old, err)) {
      case OpenResult::kOpened:
        existed = true;
        break;
      case OpenResult::kMissing:
        break;
      case OpenResult::kBusy:
        SetReason(error, "Файл " + Quoted(given) + " занят другой программой");
        return false;
      case OpenResult::kFailed:
        SetReason(error, "Не удалось открыть файл " + Quoted(given) + ": " + SystemReason(err));
        return false;
    }
  } else if (errno != ENOENT) {
    SetReason(error, "Не удалось открыть файл " + Quoted(given) + ": " + SystemReason(errno));
    return false;
  }
  if (existed) RemoveLeftoverTemporaries(target);

  // Never more open than the old file was while the exact bits are set.
  const mode_t mode = existed ? (old.st_mode & 0777) : 0666;
  std::string temp_path;   // the new file's name while it is not yet the target's
  bool at_target = false;  // a new file linked straight under its name
  FileDescriptor temp(CreateUnnamed(target, mode, err));
  const bool unnamed = temp.get() >= 0;
  if (!unnamed) temp.Reset(CreateNamed(target, mode, temp_path, err));
  if (temp.get() < 0) {
    if (existed && (err == EACCES || err == EPERM)) return WriteInPlace(bytes, old_file, given, error);
    SetReason(error, "Не удалось сохранить файл " + Quoted(given) + ": " + SystemReason(err));
    return false;
  }
  auto fail = [&](const std::string& what, int code) {
    temp.Reset();
    if (!temp_path.empty()) ::unlink(temp_path.c_str());
    if (at_target) ::unlink(target.c_str());
    SetReason(error, what + " " + Quoted(given) + ": " + SystemReason(code));
    return false;
  };

  if (!WriteAll(temp.get(), bytes, CurrentWrite(), err)) return fail("Не удалось записать файл", err);
  if (existed) {
    // Owner first: changing it clears the set-id bits the mode then restores.
    KeepOwnerAndGroup(temp.get(), old);
    struct stat now {};
    if (::fstat(temp.get(), &now) == 0 && OwnerLosesAccess(old, now)) {
      temp.Reset();
      if (!temp_path.empty()) ::unlink(temp_path.c_str());
      SetReason(error, LockOutReason(given));
      return false;
    }
    // Not every file system keeps modes; the creation mode is the safe fallback.
    ::fchmod(temp.get(), old.st_mode & 07777);
  }
  if ((err = Take(SaveStep::kSync, [&] { return ::fsync(temp.get()); })) != 0)
    return fail("Не удалось записать файл", err);

  if (unnamed) {
    const std::string self = "/proc/self/fd/" + std::to_string(temp.get());
    auto link_as = [&](const std::string& name) {
      return Take(SaveStep::kLink,
                  [&] { return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW); });
    };
    // A new file takes its name at once; an old one is replaced by a rename,
    // which needs a name of its own for the new file first.
    err = existed ? EEXIST : link_as(target);
    if (err == 0) {
      at_target = true;
    } else if (err == EEXIST) {
      for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = TemporaryName(target);
        if ((err = link_as(name)) == 0) {
          temp_path = name;
          break;
        }
        if (err != EEXIST) break;
      }
    }
    if (err != 0) return fail("Не удалось сохранить файл", err);
  }
  err = InjectedFailure(SaveStep::kClose);
  if (temp.Close() != 0 && err == 0) err = errno;
  if (err != 0) return fail("Не удалось записать файл", err);
  if (!at_target) {
    if ((err = Take(SaveStep::kRename, [&] { return ::rename(temp_path.c_str(), target.c_str()); })) != 0) {
      // A sticky folder (like /tmp) lets only the file's owner replace it,
      // yet others may be allowed to write it.
      if (existed && (err == EPERM || err == EACCES)) {
        ::unlink(temp_path.c_str());
        return WriteInPlace(bytes, old_file, given, error);
      }
      return fail("Не удалось заменить файл", err);
    }
  }
  temp_path.clear();
  at_target = false;
  // The new file is in place; a folder that did not reach the disk may still
  // show the old one after a power loss, and the user should know.
  if ((err = SyncFolderOf(target)) != 0) {
    SetReason(error, "Не удалось записать на диск папку файла " + Quoted(given) + ": " + SystemReason(err));
    return false;
  }
  return true;
}

}  // namespace

bool SaveListToFile(const StringList& list, std::string_view path, SaveError* error) {
  if (error) error->reason.clear();
  // Every reason of a save names the file, so the user is told it once.
  const auto not_saved = [&](const std::string& reason) {
    SetReason(error, "Не удалось сохранить файл " + Quoted(path) + ": " + reason);
    return false;
  };
  try {
    std::string bytes;
    std::string reason;
    if (!EncodeListText(list, bytes, reason)) return not_saved(reason);
    return SaveBytes(bytes, path, error);
  } catch (const std::bad_alloc&) {
    return not_saved(SystemReason(ENOMEM));
  } catch (const std::length_error&) {
    return not_saved(SystemReason(ENOMEM));
  }
}

WriteFunction SetWriteFunctionForTesting(WriteFunction write) {
  std::lock_guard lock(SeamMutex());
  WriteFunction previous = InstalledWrite() ? std::move(InstalledWrite()) : WriteFunction(SystemWrite);
  InstalledWrite() = std::move(write);
  return previous;
}

SaveStepFunction SetSaveStepFunctionForTesting(SaveStepFunction step) {
  std::lock_guard lock(SeamMutex());
  SaveStepFunction previous = std::move(InstalledStep());
  InstalledStep() = std::move(step);
  return previous;
}

}  // namespace osv
