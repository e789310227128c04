// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a save apart from writing: the file it replaces, found and
// locked; the names of its temporaries; the owner and group it keeps.
// Internal to the engine: included by its sources only.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "toolkit/file_save.h"
#include "toolkit/internal/file_io.h"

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
bool FindTarget(std::string_view given, bool own_file_only, Target& target, std::string& reason);

std::string FolderOf(const std::string& target);
// A fresh hidden name beside the target, for the new file before the rename.
std::string TemporaryName(const std::string& target);
// Removes what a save that died between naming its new file and the rename
// left beside the target.
void RemoveLeftoverTemporaries(const std::string& target);

// Gives the new file the old one's owner and group, as far as the user may.
void KeepOwnerAndGroup(int fd, const struct stat& old);
// Whether the old file's owner would read or write the new one less than the
// old one, the new file having another owner or group.
bool OwnerLosesAccess(const struct stat& old, const struct stat& now);
inline constexpr const char* kLockOutReason =
    "владельца и группу файла сохранить нельзя, а с новыми его владелец потерял бы к нему доступ";

}  // namespace osv::save_parts
