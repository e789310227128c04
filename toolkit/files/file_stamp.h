// SPDX-License-Identifier: GPL-3.0-or-later
// What tells one state of a file from another: another program's save makes
// a new file or changes its size or modification time.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string_view>

namespace osv {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  struct timespec modified {};
  // The path named a symbolic link that led to the file: a save goes on
  // through it, but never through a link that took the file's place since.
  bool through_link = false;

  friend bool operator==(const FileStamp& a, const FileStamp& b) {
    return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified.tv_sec == b.modified.tv_sec &&
           a.modified.tv_nsec == b.modified.tv_nsec && a.through_link == b.through_link;
  }
};

inline FileStamp StampOf(const struct stat& st, bool through_link = false) {
  return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, through_link};
}

// Whether the path names a symbolic link.
bool IsLink(std::string_view path);

// The stamp of the file at `path`, links followed; none when nothing is there.
std::optional<FileStamp> FileStampOf(std::string_view path);

}  // namespace osv
