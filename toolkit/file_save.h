// Saving a string list as a Windows-1251 text file, whole or not at all.
// Nothing here shows a message or throws; a failure answers false with its
// reason.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "toolkit/string_list.h"

namespace osv {

struct SaveError {
  std::string reason;  // in Russian, for the user: a sentence naming the file and why it was not saved
};

// Replaces the file atomically with the list's text form, keeping its
// owner, group and mode. The new text is written into an unnamed file of the
// folder, so a crash leaves nothing behind (on a file system without unnamed
// files, a hidden temporary beside the file, removed by the next save). A
// folder that refuses new files makes a writable file be written in place.
// On false the old file is exactly as it was (unless written in place) and
// no temporary file is left behind. Two saves of one file wait for each
// other; readers never hold a save up.
bool SaveListToFile(const StringList& list, std::string_view path, SaveError* error = nullptr);

// Test seam: every write of a file's contents goes through this function.
using WriteFunction = std::function<ssize_t(int fd, const void* data, std::size_t size)>;
// Installs a write function (empty restores ::write); returns the previous one.
WriteFunction SetWriteFunctionForTesting(WriteFunction write);

// Test seam: the steps of a save, each announced before it is taken. The
// function answers 0 to let the step run, or an errno value to make the step
// fail as if the system had answered so (a test may also end the process
// there, as a crash would).
enum class SaveStep {
  kCreateUnnamed,  // the unnamed file in the folder
  kCreateNamed,    // the hidden temporary, where unnamed files are missing
  kWrite,          // each piece of the contents
  kOwner,          // owner and group of the replaced file
  kSync,           // the new contents to the disk
  kLink,           // the unnamed file gets a name
  kClose,
  kRename,  // the new file over the old one
  kSyncFolder,
  kTruncate,  // writing in place: the old file cut to the new length
};
using SaveStepFunction = std::function<int(SaveStep step)>;
// Installs a step function (empty: every step runs); returns the previous one.
SaveStepFunction SetSaveStepFunctionForTesting(SaveStepFunction step);

}  // namespace osv
