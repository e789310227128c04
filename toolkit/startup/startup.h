// SPDX-License-Identifier: GPL-3.0-or-later
// What the toolkit does once at start and once at the end, apart from any
// window: the two small files in the program folder and the started state.
#pragma once

#include <string_view>

#include "toolkit/files/files.h"

namespace osv {

inline constexpr const char* kLinkFileName = "internet.ini";
inline constexpr const char* kMarkerFileName = "Конфигурация.tmp";

// Makes sure `folder` holds the link file with an address in its first line
// and the empty marker file. A first line that holds any text is left as it
// is, and an existing marker is never touched. Every failure (a folder that
// cannot be written, a folder in a file's place) is quiet; the answer is the
// link file's lines as they now stand.
StringList PrepareProgramFolder(std::string_view folder);

// Whether the start-up files go into `folder` at all: not into the system's
// own folders. A program installed in /usr/bin must not write there even when
// root runs it, and its package could not remove the files again.
bool ProgramFolderTakesFiles(std::string_view folder);

// Not started, started, stopped: each move happens once.
class ToolkitLifecycle {
 public:
  // True only for the first call.
  bool Start();
  // True only for the first call after Start.
  bool Stop();
  bool Started() const { return state_ == State::kStarted; }

 private:
  enum class State { kNotStarted, kStarted, kStopped };
  State state_ = State::kNotStarted;
};

}  // namespace osv
