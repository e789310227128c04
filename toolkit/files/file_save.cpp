// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/files/file_save.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>

#include "toolkit/files/internal/file_io.h"
#include "toolkit/files/internal/save_parts.h"
#include "toolkit/files/system_errors.h"
#include "toolkit/text/text.h"

namespace osv {
namespace {

using file_io::FileDescriptor;
using file_io::kChunkSize;
using file_io::LockResult;
using file_io::SeamMutex;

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

// Takes one step of a save: the injected failure, or the system's.
template <typename Call>
int RunStep(SaveStep step, Call call) {
  if (const int injected = save_parts::InjectedFailure(step)) return injected;
  return call() == 0 ? 0 : errno;
}

bool WriteAll(int fd, std::string_view bytes, const WriteFunction& write, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if ((error = save_parts::InjectedFailure(SaveStep::kWrite)) != 0) return false;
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

// A sink whose pieces go to the file behind `fd`.
std::function<int(std::string_view)> DrainTo(int fd) {
  return [fd, write = CurrentWrite()](std::string_view piece) {
    int error = 0;
    return WriteAll(fd, piece, write, error) ? 0 : error;
  };
}

// An unnamed file of the folder: until it is linked, a crash leaves nothing.
int CreateUnnamed(const std::string& target, mode_t mode, int& error) {
  if ((error = save_parts::InjectedFailure(SaveStep::kCreateUnnamed)) != 0) return -1;
  const std::string folder = save_parts::FolderOf(target);
  for (;;) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    error = errno;
    if (error != EINTR) return -1;
  }
}

int CreateNamed(const std::string& target, mode_t mode, std::string& temp_path, int& error) {
  if ((error = save_parts::InjectedFailure(SaveStep::kCreateNamed)) != 0) return -1;
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = save_parts::TemporaryName(target);
    const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) return fd;
    error = errno;
    if (error != EEXIST && error != EINTR) break;
  }
  temp_path.clear();
  return -1;
}

// Folders of some file systems cannot be synced; nothing is lost then.
int SyncFolderOf(const std::string& target) {
  const int fd = ::open(save_parts::FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int error = save_parts::InjectedFailure(SaveStep::kSyncFolder);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  ::close(fd);
  return error == EINVAL || error == EROFS || error == EOPNOTSUPP ? 0 : error;
}

// One save of one file, along one of its roads. Whatever it leaves unfinished
// (a temporary, a new file linked under the target's name) goes with it.
class Saving {
 public:
  Saving(std::string_view given, const TextProducer& produce, const SaveOptions& options, SaveError* error)
      : given_(given), produce_(produce), options_(options), error_(error) {}
  Saving(const Saving&) = delete;
  Saving& operator=(const Saving&) = delete;
  ~Saving() { Discard(); }

  bool Run();
  bool Restore();
  bool Fail(std::string_view reason);

 private:
  // Nothing saved: the file is not the one expected, and the user is asked.
  bool Conflict(std::string question, bool link);
  bool ReplaceWithNewFile();
  bool WriteNewFile();
  bool NameUnnamedFile();
  bool RenameOverTarget();
  bool WriteInPlace();
  std::string RewriteInPlace(int fd);
  bool PutBack(save_parts::Backup& backup, const std::string& failure);
  static std::string KeptAt(const save_parts::Backup& backup);
  bool HoldOffReaders(int fd);
  bool Produce(SaveSink& sink);
  bool Succeed();
  void Discard();

  const std::string given_;
  const TextProducer& produce_;
  const SaveOptions& options_;
  SaveError* const error_;
  save_parts::Target target_;
  FileDescriptor temp_;
  std::string temp_path_;   // the new file's name while it is not yet the target's
  bool at_target_ = false;  // a new file linked straight under its name
  FileStamp stamp_;
  const char* failing_ = "Не удалось сохранить файл «";
};

bool Saving::Fail(std::string_view reason) {
  Discard();
  if (error_) error_->reason = failing_ + given_ + "»: " + std::string(reason);
  return false;
}

void Saving::Discard() {
  temp_.Reset();
  if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
  if (at_target_) ::unlink(target_.path.c_str());
  temp_path_.clear();
  at_target_ = false;
}

bool Saving::Conflict(std::string question, bool link) {
  if (error_) {
    error_->changed_on_disk = true;
    error_->replaced_by_link = link;
    error_->reason = std::move(question);
  }
  return false;
}

bool Saving::Run() {
  // Told before anything is opened: a link in the file's place is not even
  // followed to see what it leads to.
  if (options_.expected) {
    bool link = false;
    if (std::string question = save_parts::ExpectedFileGone(given_, *options_.expected, link); !question.empty())
      return Conflict(std::move(question), link);
  }
  std::string reason;
  if (!save_parts::FindTarget(given_, options_.own_file_only, !options_.replace_link, target_, reason))
    return Fail(reason);
  if (options_.expected && target_.existed && StampOf(target_.old, IsLink(given_)) != *options_.expected)
    return Conflict("Файл «" + given_ + "» изменен другой программой. Перезаписать его?", false);
  if (target_.existed) save_parts::RemoveLeftoverTemporaries(target_.path);
  // A new file would take only this name: the others would keep the old text.
  if (target_.existed && target_.old.st_nlink > 1) return WriteInPlace();
  return ReplaceWithNewFile();
}

bool Saving::ReplaceWithNewFile() {
  // Never more open than the old file was while the exact bits are set.
  const mode_t mode = target_.existed ? (target_.old.st_mode & 0777) : 0666;
  int err = 0;
  temp_.Reset(CreateUnnamed(target_.path, mode, err));
  const bool unnamed = temp_.Descriptor() >= 0;
  if (!unnamed) temp_.Reset(CreateNamed(target_.path, mode, temp_path_, err));
  if (temp_.Descriptor() < 0) {
    // The last resort when the folder refuses new files.
    if (target_.existed && (err == EACCES || err == EPERM)) return WriteInPlace();
    return Fail(SystemErrorText(err));
  }
  if (!WriteNewFile()) return false;
  if (unnamed && !NameUnnamedFile()) return false;
  err = save_parts::InjectedFailure(SaveStep::kClose);
  if (temp_.Close() != 0 && err == 0) err = errno;
  if (err != 0) return Fail(SystemErrorText(err));
  if (!at_target_ && !RenameOverTarget()) return false;
  // The new file is in place; a folder that did not reach the disk may still
  // show the old one after a power loss, and the user should know.
  if ((err = SyncFolderOf(target_.path)) != 0)
    return Fail("папку файла не удалось записать на диск: " + SystemErrorText(err));
  // The old text a save in place once kept is of a file that is gone.
  if (target_.existed) save_parts::RemoveBackupsOf(target_.path, target_.old);
  return Succeed();
}

bool Saving::Produce(SaveSink& sink) {
  std::string problem;
  const bool made = produce_(sink, problem);
  const int err = sink.Finish();
  if (err != 0) return Fail(SystemErrorText(err));
  if (!made) return Fail(problem);
  return true;
}

bool Saving::WriteNewFile() {
  SaveSink sink(DrainTo(temp_.Descriptor()));
  if (!Produce(sink)) return false;
  if (target_.existed) {
    // Owner first: changing it clears the set-id bits the mode then restores.
    save_parts::KeepOwnerAndGroup(temp_.Descriptor(), target_.old);
    struct stat now {};
    if (::fstat(temp_.Descriptor(), &now) == 0 && save_parts::OwnerLosesAccess(target_.old, now))
      return Fail(save_parts::kLockOutReason);
    // Not every file system keeps modes; the creation mode is the safe fallback.
    ::fchmod(temp_.Descriptor(), target_.old.st_mode & 07777);
  }
  if (const int err = RunStep(SaveStep::kSync, [&] { return ::fsync(temp_.Descriptor()); }); err != 0)
    return Fail(SystemErrorText(err));
  struct stat written {};
  if (::fstat(temp_.Descriptor(), &written) == 0) stamp_ = StampOf(written);
  return true;
}

bool Saving::NameUnnamedFile() {
  const std::string self = "/proc/self/fd/" + std::to_string(temp_.Descriptor());
  auto link_as = [&](const std::string& name) {
    return RunStep(SaveStep::kLink,
                   [&] { return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW); });
  };
  // A new file takes its name at once; an old one is replaced by a rename,
  // which needs a name of its own for the new file first.
  int err = target_.existed ? EEXIST : link_as(target_.path);
  if (err == 0) {
    at_target_ = true;
    return true;
  }
  // An own file that appeared meanwhile is someone else's doing: left alone.
  if (err == EEXIST && !(options_.own_file_only && !target_.existed)) {
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = save_parts::TemporaryName(target_.path);
      if ((err = link_as(name)) == 0) {
        temp_path_ = name;
        return true;
      }
      if (err != EEXIST) break;
    }
  }
  return Fail(SystemErrorText(err));
}

bool Saving::RenameOverTarget() {
  const bool keep_what_appeared = options_.own_file_only && !target_.existed;
  const int err = RunStep(SaveStep::kRename, [&] {
    return keep_what_appeared
               ? ::renameat2(AT_FDCWD, temp_path_.c_str(), AT_FDCWD, target_.path.c_str(), RENAME_NOREPLACE)
               : ::rename(temp_path_.c_str(), target_.path.c_str());
  });
  if (err == 0) {
    temp_path_.clear();
    return true;
  }
  // A sticky folder (like /tmp) lets only the file's owner replace it, yet
  // others may be allowed to write it.
  if (target_.existed && (err == EPERM || err == EACCES)) {
    Discard();
    return WriteInPlace();
  }
  return Fail(SystemErrorText(err));
}

// Rewrites the old file through the descriptor the save opened and locked.
// The text is measured first, so that a text that cannot be saved, or a full
// disk, fails before the old contents are touched; then the old text is kept
// in a backup, whole and synced, before the first byte is written over it. A
// write that fails puts the old text back; a save ended part way leaves the
// backup, which the next open offers to restore.
bool Saving::WriteInPlace() {
  const int fd = target_.old_file.Descriptor();
  {
    SaveSink measure([](std::string_view) { return 0; });
    if (!Produce(measure)) return false;
    const auto size = static_cast<off_t>(measure.Size());
    if (!HoldOffReaders(fd)) return false;
    if (size > 0 && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size) != 0 && errno != EOPNOTSUPP && errno != ENOSYS)
      return Fail(SystemErrorText(errno));
  }
  save_parts::Backup backup;
  std::string reason;
  if (!save_parts::KeepBackup(target_.path, target_.old, backup, reason)) return Fail(reason);
  if (const int err = save_parts::InjectedFailure(SaveStep::kBackup)) {
    save_parts::RemoveBackup(backup);
    return Fail(SystemErrorText(err));
  }
  if (const std::string failure = RewriteInPlace(fd); !failure.empty()) return PutBack(backup, failure);
  struct stat written {};
  if (::fstat(fd, &written) == 0) stamp_ = StampOf(written);
  int err = save_parts::InjectedFailure(SaveStep::kClose);
  if (target_.old_file.Close() != 0 && err == 0) err = errno;
  // Synced already, yet the system may still report a write it lost: which
  // text stands is not known, and the old one stays where it can be had.
  if (err != 0) return Fail(SystemErrorText(err) + KeptAt(backup));
  if ((err = save_parts::InjectedFailure(SaveStep::kRemoveBackup)) != 0)
    return Fail(SystemErrorText(err) + KeptAt(backup));
  save_parts::RemoveBackup(backup);
  return Succeed();
}

// The new text over the old, cut to its length and synced; the reason it
// failed, or empty.
std::string Saving::RewriteInPlace(int fd) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return SystemErrorText(errno);
  SaveSink sink(DrainTo(fd));
  std::string problem;
  const bool made = produce_(sink, problem);
  int err = sink.Finish();
  if (err != 0) return SystemErrorText(err);
  if (!made) return problem;
  const auto size = static_cast<off_t>(sink.Size());
  err = RunStep(SaveStep::kTruncate, [&] { return ::ftruncate(fd, size); });
  if (err == 0) err = RunStep(SaveStep::kSync, [&] { return ::fsync(fd); });
  return err == 0 ? std::string() : SystemErrorText(err);
}

std::string Saving::KeptAt(const save_parts::Backup& backup) {
  return "; прежний текст файла сохранен в «" + backup.path + "»";
}

// After a failed rewrite: the old text from the backup over whatever the
// rewrite left, and the backup removed once it is synced.
bool Saving::PutBack(save_parts::Backup& backup, const std::string& failure) {
  const int fd = target_.old_file.Descriptor();
  const WriteFunction write = CurrentWrite();
  int err = save_parts::CopyText(backup.file.Descriptor(), fd, backup.size, &write);
  if (err == 0 && ::ftruncate(fd, backup.size) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (err != 0) return Fail(failure + KeptAt(backup));
  save_parts::RemoveBackup(backup);
  return Fail(failure + "; прежний текст файла восстановлен");
}

// The backup that a save ended part way left, written back into the file in
// place, as the save would have written it.
bool Saving::Restore() {
  failing_ = "Не удалось восстановить файл «";
  std::string reason;
  if (!save_parts::FindTarget(given_, false, true, target_, reason)) return Fail(reason);
  if (!target_.existed) return Fail(SystemErrorText(ENOENT));
  save_parts::Backup backup;
  backup.path = save_parts::FindBackup(target_.path, target_.old);
  if (backup.path.empty()) return Succeed();
  backup.file.Reset(::open(backup.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY));
  struct stat st {};
  if (backup.file.Descriptor() < 0 || ::fstat(backup.file.Descriptor(), &st) != 0) return Fail(SystemErrorText(errno));
  backup.size = st.st_size;
  const int fd = target_.old_file.Descriptor();
  if (!HoldOffReaders(fd)) return false;
  const WriteFunction write = CurrentWrite();
  int err = save_parts::CopyText(backup.file.Descriptor(), fd, backup.size, &write);
  if (err == 0 && ::ftruncate(fd, backup.size) != 0) err = errno;
  if (err == 0 && ::fsync(fd) != 0) err = errno;
  if (err != 0) return Fail(SystemErrorText(err));
  struct stat written {};
  if (::fstat(fd, &written) == 0) stamp_ = StampOf(written);
  if (target_.old_file.Close() != 0) return Fail(SystemErrorText(errno));
  save_parts::RemoveBackup(backup);
  return Succeed();
}

// Readers of the file wait while it is not whole; a reader in the middle of
// the file makes this save wait, as another save would.
bool Saving::HoldOffReaders(int fd) {
  for (int attempt = 0; attempt < file_io::kAttempts; ++attempt) {
    int err = 0;
    switch (file_io::LockRange(fd, F_WRLCK, file_io::kInPlaceByte, 1, err)) {
      case LockResult::kLocked:
        return true;
      case LockResult::kFailed:
        return Fail(SystemErrorText(err));
      case LockResult::kBusy:
        file_io::PauseBeforeRetry();
        break;
    }
  }
  return Fail(SystemErrorText(EWOULDBLOCK));
}

bool Saving::Succeed() {
  temp_path_.clear();
  at_target_ = false;
  stamp_.through_link = IsLink(given_);
  if (options_.saved) *options_.saved = stamp_;
  return true;
}

// The list's text form in the file's code page, cut at the first NUL.
bool ProduceListText(const StringList& list, SaveSink& out, std::string& problem) {
  std::string piece;
  for (std::size_t i = 0; i < list.size() && out.Error() == 0; ++i) {
    std::string_view line = list[i];
    const std::size_t nul = line.find('\0');
    if (nul != std::string_view::npos) line = line.substr(0, nul);
    EncodeError failure;
    if (!EncodeCp1251(line, piece, &failure)) {
      problem = "Строка " + std::to_string(i + 1) + ": " + DescribeCharacter(failure) +
                " нельзя записать в кодировке Windows-1251";
      return false;
    }
    out.Append(piece);
    if (nul != std::string_view::npos) break;
    out.Append(std::string_view("\r\n"));
  }
  return true;
}

}  // namespace

namespace save_parts {

int InjectedFailure(SaveStep step) {
  SaveStepFunction function;
  {
    std::lock_guard lock(SeamMutex());
    function = InstalledStep();
  }
  return function ? function(step) : 0;
}

}  // namespace save_parts

SaveSink::SaveSink(std::function<int(std::string_view piece)> drain)
    : drain_(std::move(drain)), buffer_(new char[kPieceSize]) {}

void SaveSink::Drain() {
  if (error_ == 0 && used_ > 0) error_ = drain_(std::string_view(buffer_.get(), used_));
  drained_ += used_;
  used_ = 0;
}

void SaveSink::Spill(std::string_view bytes) {
  const std::size_t room = kPieceSize - used_;
  std::memcpy(buffer_.get() + used_, bytes.data(), room);
  used_ = kPieceSize;
  bytes.remove_prefix(room);
  Drain();
  // Whole pieces go straight from the caller's text.
  while (bytes.size() >= kPieceSize) {
    if (error_ == 0) error_ = drain_(bytes.substr(0, kPieceSize));
    drained_ += kPieceSize;
    bytes.remove_prefix(kPieceSize);
  }
  std::memcpy(buffer_.get(), bytes.data(), bytes.size());
  used_ = bytes.size();
}

int SaveSink::Finish() {
  Drain();
  return error_;
}

bool SaveTextToFile(std::string_view path, const TextProducer& produce, SaveError* error, const SaveOptions& options) {
  if (error) *error = SaveError{};
  Saving saving(path, produce, options, error);
  try {
    return saving.Run();
  } catch (const std::bad_alloc&) {
    return saving.Fail(SystemErrorText(ENOMEM));
  } catch (const std::length_error&) {
    return saving.Fail(SystemErrorText(ENOMEM));
  }
}

bool SaveListToFile(const StringList& list, std::string_view path, SaveError* error, const SaveOptions& options) {
  return SaveTextToFile(
      path, [&list](SaveSink& out, std::string& problem) { return ProduceListText(list, out, problem); }, error,
      options);
}

bool IsLink(std::string_view path) {
  struct stat st {};
  return ::lstat(std::string(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<FileStamp> FileStampOf(std::string_view path) {
  struct stat st {};
  if (::stat(std::string(path).c_str(), &st) != 0) return std::nullopt;
  return StampOf(st, IsLink(path));
}

WriteFunction SetWriteFunctionForTesting(WriteFunction write) {
  std::lock_guard lock(SeamMutex());
  WriteFunction previous = InstalledWrite() ? std::move(InstalledWrite()) : WriteFunction(SystemWrite);
  InstalledWrite() = std::move(write);
  return previous;
}

std::string InterruptedSaveBackup(std::string_view path) {
  try {
    const std::string given(path);
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(given.c_str(), nullptr), &std::free);
    struct stat st {};
    if (!real || ::stat(real.get(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    return save_parts::FindBackup(real.get(), st);
  } catch (const std::bad_alloc&) {
    return {};
  }
}

bool RestoreInterruptedSave(std::string_view path, SaveError* error) {
  if (error) *error = SaveError{};
  const TextProducer none;
  const SaveOptions options;
  Saving saving(path, none, options, error);
  try {
    return saving.Restore();
  } catch (const std::bad_alloc&) {
    return saving.Fail(SystemErrorText(ENOMEM));
  }
}

SaveStepFunction SetSaveStepFunctionForTesting(SaveStepFunction step) {
  std::lock_guard lock(SeamMutex());
  SaveStepFunction previous = std::move(InstalledStep());
  InstalledStep() = std::move(step);
  return previous;
}

}  // namespace osv
