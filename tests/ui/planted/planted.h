// SPDX-License-Identifier: GPL-3.0-or-later
// A plugin that someone else put into the program's folder. Loading it runs
// its code at once: it leaves a mark in the file OSV_PLANTED_MARK names.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace osv::planted {

inline void LeaveMark() {
  const char* path = std::getenv("OSV_PLANTED_MARK");
  if (!path) return;
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (::write(fd, "loaded\n", 7) < 0) {
  }
  ::close(fd);
}

// Runs as the library is loaded, before Qt asks it for anything.
struct MarkOnLoad {
  MarkOnLoad() { LeaveMark(); }
};

}  // namespace osv::planted
