// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a save apart from writing: the file it replaces, found and
// locked; the names of its temporaries; the owner and group it keeps.
// Internal to the engine: included by its sources only.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "toolkit/files/file_save.h"
#include "toolkit/files/internal/file_io.h"

namespace osv::save_parts {

// The injected failure of a step (the test seam), or 0.
int InjectedFailure(SaveStep step);

// The file a save replaces.
struct Target {
  std::string path;                  // where the new file goes: links followed, unless an own file is saved
  file_io::FileDescriptor old_file;  // the old file, open for writing and locked against other saves
  struct stat old {};
  bool existed = false;
};

// Finds the file, opens and locks it when it is there. False with the reason
// (for the user, after the file's name) when it cannot be saved there at all.
// With `follow_links` false a link at the path counts as no file: the new
// one is renamed over the link.
bool FindTarget(std::string_view given, bool own_file_only, bool follow_links, Target& target, std::string& reason);

// What stands at the path of a file the caller read or saved as `expected`,
// when it is not that file any more in a way the caller must hear of: the
// question to ask, or empty. `link` tells a link in the file's place.
std::string ExpectedFileGone(const std::string& given, const FileStamp& expected, bool& link);

std::string FolderOf(const std::string& target);
// A fresh hidden name beside the target, for the new file before the rename.
std::string TemporaryName(const std::string& target);
// Removes what a save that died between naming its new file and the rename
// left beside the target.
void RemoveLeftoverTemporaries(const std::string& target);

// The old text of a file written in place, kept until the new one is
// synced: beside the file, or in the user's cache where its folder takes no
// new file. Its name tells the file (device and inode), so a backup left by
// a save that was ended part way is found at the next open.
struct Backup {
  std::string path;              // empty when none is kept
  file_io::FileDescriptor file;  // the backup, open for reading
  off_t size = 0;
};
// Keeps the old text of `target`, the file `old` tells, whole and synced
// before it returns. False with the reason when there is nowhere to keep it.
bool KeepBackup(const std::string& target, const struct stat& old, Backup& backup, std::string& reason);
// Removes the backup once the new text is synced.
void RemoveBackup(Backup& backup);
// The backup a save of `target` (its state `st`) left, or empty.
std::string FindBackup(const std::string& target, const struct stat& st);
// Removes what a save of the file left, once a new file has replaced it whole.
void RemoveBackupsOf(const std::string& target, const struct stat& st);
// Copies the first `size` bytes of `from` over the start of `to`, through
// `write` when given (the test seam); 0 or the errno.
int CopyText(int from, int to, off_t size, const WriteFunction* write);

// Gives the new file the old one's owner and group, as far as the user may.
void KeepOwnerAndGroup(int fd, const struct stat& old);
// Whether the old file's owner would read or write the new one less than the
// old one, the new file having another owner or group.
bool OwnerLosesAccess(const struct stat& old, const struct stat& now);
inline constexpr const char* kLockOutReason =
    "владельца и группу файла сохранить нельзя, а с новыми его владелец потерял бы к нему доступ";

}  // namespace osv::save_parts
