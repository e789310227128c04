/*
 * Loads and saves text files as lists of lines, finds files without regard to letter case, and
 * takes paths and line lists apart. A load finds the real name first, opens that file under a
 * shared lock, gathers its bytes piece by piece and then splits and decodes them line by line. A
 * save encodes the whole list in memory, follows symbolic links, locks the old file, fills a
 * temporary beside it and renames that over the target. Loads and saves share one locking open
 * with its retry pause. The replaceable write and pause functions are process-wide state behind a
 * single mutex.
 */
#include "toolkit/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <random>
#include <stdexcept>
#include <thread>

#include "toolkit/memory.h"
#include "toolkit/system_errors.h"
#include "toolkit/text.h"

namespace osv {
namespace {

// The most one read or write call is asked to move; LoadFileBytes also keeps at least this much
// room free before each read.
constexpr std::size_t kChunkSize = 61440;
// A pause is 0 to 9 ms, 4.5 on average, so 300 busy attempts wait about 1.35 seconds in all and
// 2.7 at the most.
constexpr int kAttempts = 300;
// Linux gives up on a chain of this many links (ELOOP); so do we.
constexpr int kMaxLinks = 40;

// Guards both installed functions below. As a local static it is built on first use, so code that
// runs before main can use it too.
std::mutex& SeamMutex() {
  static std::mutex mutex;
  return mutex;
}

// Empty means that no test has installed anything; readers of this slot then fall back to
// SystemWrite. Hold SeamMutex while touching the returned reference.
WriteFunction& InstalledWrite() {
  static WriteFunction write;
  return write;
}

PauseFunction& InstalledPause() {
  static PauseFunction pause;
  return pause;
}

ssize_t SystemWrite(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }

void SleepMilliseconds(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Hands out a copy made under the lock, so the writes themselves run without the mutex and one
// WriteAll keeps the same function from start to end.
WriteFunction CurrentWrite() {
  std::lock_guard lock(SeamMutex());
  return InstalledWrite() ? InstalledWrite() : WriteFunction(SystemWrite);
}

// One engine per thread, seeded on that thread's first use, so drawing numbers needs no lock.
std::mt19937& Random() {
  thread_local std::mt19937 engine{std::random_device{}()};
  return engine;
}

// The random length spreads the retries of two processes that keep colliding.
void PauseBeforeRetry() {
  const int milliseconds = std::uniform_int_distribution<int>(0, 9)(Random());
  PauseFunction pause;
  {
    // The function is copied here and called after the lock is released: a test's pause may
    // install another function, which would deadlock on this non-recursive mutex if it were still
    // held.
    std::lock_guard lock(SeamMutex());
    pause = InstalledPause();
  }
  if (pause)
    pause(milliseconds);
  else
    SleepMilliseconds(milliseconds);
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Index just past the last separator; 0 when there is none.
std::size_t NameStart(std::string_view path) {
  // Scans from the end, so "dir/a.txt" gives 4, the index of "a", and "dir/" gives 4 as well, its
  // full length, which means an empty name.
  for (std::size_t i = path.size(); i > 0; --i)
    if (IsSeparator(path[i - 1])) return i;
  return 0;
}

std::string SystemReason(int error) { return SystemErrorText(error); }

std::string Quoted(std::string_view path) { return "«" + std::string(path) + "»"; }

void SetReason(SaveError* error, std::string reason) {
  if (error) error->reason = std::move(reason);
}

// Where the case-insensitive search looks: the folder part of the path as the
// system reads it.
std::string SearchFolder(std::string_view path) {
  // For "dir/a.txt" the start is 4 and the folder "dir"; "a.txt" gives "." and "/a.txt" gives "/",
  // cases where cutting off the separator would leave an empty string that opendir cannot open.
  const std::size_t start = NameStart(path);
  if (start == 0) return ".";
  if (start == 1) return "/";
  return std::string(path.substr(0, start - 1));
}

bool IsRegularFile(const std::string& path) {
  // stat follows links, so a link to a regular file counts, while a folder or a dangling link does
  // not.
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Sole owner of a descriptor, with -1 for none. Copying is deleted because two owners would close
// the same number twice, and by then it may belong to another file.
class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { Reset(); }
  int get() const { return fd_; }
  // Closes what is held before taking the new descriptor, so never pass the one already held.
  // Closing also gives up the flock taken through it.
  void Reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes and reports the result: a delayed write error may surface only here.
  int Close() {
    // The member is cleared before the close, so the destructor cannot close the number again even
    // when close reports an error.
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 ? ::close(fd) : 0;
  }

 private:
  int fd_ = -1;
};

// kMissing stands for ENOENT alone, and kBusy means that every attempt was used up. Except for
// kOpened, the error code is left for the caller's message.
enum class OpenResult { kOpened, kMissing, kBusy, kFailed };

// Opens a regular file and takes a non-blocking flock. Only a lock held
// elsewhere is worth waiting for; every other failure is final at once.
OpenResult OpenLocked(const std::string& path, int flags, int lock, FileDescriptor& file, struct stat& st,
                      int& error) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // O_NONBLOCK keeps the open from hanging on a pipe that has no other end; the type check below
    // then turns it away. O_CLOEXEC matters for the lock as well, since a descriptor inherited by
    // a started program would keep it held.
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      error = errno;
      if (error == EINTR) continue;
      return error == ENOENT ? OpenResult::kMissing : OpenResult::kFailed;
    }
    file.Reset(fd);
    // Asks the descriptor and not the path, so the type, mode and inode belong to the very file
    // that gets locked, even if the path is renamed meanwhile.
    if (::fstat(fd, &st) != 0) {
      error = errno;
      return OpenResult::kFailed;
    }
    if (!S_ISREG(st.st_mode)) {
      error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return OpenResult::kFailed;
    }
    if (::flock(fd, lock | LOCK_NB) != 0) {
      error = errno;
      if (error == EWOULDBLOCK || error == EINTR) {
        // The file is let go before the pause, because the next attempt must open the path afresh:
        // the holder may have renamed a new file into place by then.
        file.Reset();
        PauseBeforeRetry();
        continue;
      }
      // A file system without flock: the lock is only advisory, so go on.
      if (error != ENOLCK && error != EOPNOTSUPP && error != EINVAL) return OpenResult::kFailed;
    }
    // Another writer may have renamed a new file into place between our open
    // and our lock; the old inode is no longer the file at the path.
    struct stat now {};
    // Device and inode together identify the file. If the path has vanished, stat fails and the
    // next round's open reports it as missing.
    if (::stat(path.c_str(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
      return OpenResult::kOpened;
    file.Reset();
  }
  error = EWOULDBLOCK;
  return OpenResult::kBusy;
}

// The list's text form in the file's code page, cut at the first NUL.
bool EncodeListText(const StringList& list, std::string& out, std::string& reason) {
  out.clear();
  std::string piece;
  // Lines "a", "b\0c" and "d" become "a\r\nb": the text stops inside the second line, with no line
  // break after it, and the third is not looked at.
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
  // Follows up to 40 links; if the path reached after the fortieth is a link too, the loop runs
  // out and answers ELOOP, which also ends a circle of links.
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    // A path that does not exist ends the chain successfully, so saving through a dangling link
    // creates the file the link names.
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target = std::move(path);
      return true;
    }
    // The reported size is only a first guess, and some file systems report 0. readlink cuts
    // silently, so a full buffer proves nothing: a 10-byte target fills the first 10 bytes, the
    // buffer doubles to 20, and the second read, again 10, is accepted.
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
      // A relative target counts from the link's own folder, not from the working directory:
      // "/a/link" pointing to "b.txt" becomes "/a/b.txt".
      const std::size_t slash = path.rfind('/');
      if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
    }
    path = std::move(link);
  }
  error = ELOOP;
  return false;
}

bool WriteAll(int fd, std::string_view bytes, const WriteFunction& write, int& error) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t piece = std::min(kChunkSize, bytes.size() - done);
    // A short write is normal and the loop goes on from where it stopped; EINTR repeats the same
    // piece.
    const ssize_t n = write(fd, bytes.data() + done, piece);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    // Zero progress would loop forever, and a count above what was offered, possible from an
    // installed function, would push the position past the end of the text.
    if (n == 0 || static_cast<std::size_t>(n) > piece) {
      error = EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::string RandomSuffix() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string suffix;
  std::uniform_int_distribution<int> digit(0, 15);
  // Eight hex digits give 16^8, about 4.3 billion, suffixes, so a clash is rare, and
  // CreateTemporary tries again on one.
  for (int i = 0; i < 8; ++i) suffix += kDigits[digit(Random())];
  return suffix;
}

// A hidden name beside the target, so the rename stays within one file
// system and a leftover from a crash does not show in file dialogs.
int CreateTemporary(const std::string& target, mode_t mode, std::string& temp_path, int& error) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // Room for the prefix and suffix within the system's name limit.
  if (base.size() > 200) base.resize(200);
  // "/d/a.txt" gets a name such as "/d/.a.txt.0f3a91bc.tmp". O_EXCL refuses a name that exists,
  // even as a link, so no other file is overwritten. On success the caller must rename or unlink
  // the file.
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp_path = folder + "." + base + "." + RandomSuffix() + ".tmp";
    const int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode);
    if (fd >= 0) return fd;
    error = errno;
    if (error != EEXIST && error != EINTR) return -1;
  }
  return -1;
}

// A rename is a change to the folder, so the folder needs its own sync to survive a power loss.
// Failures are ignored here, as the new file already stands under its name.
void SyncFolderOf(const std::string& target) {
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool SaveBytes(const std::string& bytes, std::string_view path, SaveError* error) {
  const std::string given(path);
  std::string target;
  int err = 0;
  if (!ResolveLinks(given, target, err)) {
    SetReason(error, "Не удалось открыть файл " + Quoted(given) + ": " + SystemReason(err));
    return false;
  }

  // Lives until the function returns, so the exclusive lock covers the rename. A save waiting for
  // it then locks the old inode, sees that the path holds another one, and opens again.
  FileDescriptor old_file;
  struct stat old {};
  bool existed = false;
  if (::stat(target.c_str(), &old) == 0) {
    // Folders and special files are told apart before the open, so the user gets a plain message
    // instead of a system error code.
    if (S_ISDIR(old.st_mode)) {
      SetReason(error, Quoted(given) + " — это папка, а не файл");
      return false;
    }
    if (!S_ISREG(old.st_mode)) {
      SetReason(error, Quoted(given) + " — это не обычный файл");
      return false;
    }
    // Opening for writing keeps a read-only file read-only, although the
    // rename alone would replace it.
    switch (OpenLocked(target, O_WRONLY, LOCK_EX, old_file, old, err)) {
      case OpenResult::kOpened:
        existed = true;
        break;
      // The file vanished between stat and open; existed stays false and the save goes on as for a
      // new file.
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

  std::string temp_path;
  // Never more open than the old file was while the exact bits are set.
  const mode_t mode = existed ? (old.st_mode & 0777) : 0666;
  // The system also applies the umask to this mode, so a new file gets 0644 under a umask of 022.
  FileDescriptor temp(CreateTemporary(target, mode, temp_path, err));
  if (temp.get() < 0) {
    SetReason(error, "Не удалось сохранить файл " + Quoted(given) + ": " + SystemReason(err));
    return false;
  }
  // The error code arrives as an argument, read from errno before the close and unlink here can
  // overwrite it. Use this for every failure between creating the temporary and renaming it.
  auto fail = [&](const std::string& what, int code) {
    temp.Reset();
    ::unlink(temp_path.c_str());
    SetReason(error, what + " " + Quoted(given) + ": " + SystemReason(code));
    return false;
  };
  if (!WriteAll(temp.get(), bytes, CurrentWrite(), err)) return fail("Не удалось записать файл", err);
  // Not every file system keeps modes; the creation mode is the safe fallback.
  if (existed) ::fchmod(temp.get(), old.st_mode & 07777);
  // The contents must reach the disk before the rename; otherwise a power loss could leave the
  // target's name on a file whose data was never written.
  if (::fsync(temp.get()) != 0) return fail("Не удалось записать файл", errno);
  // Closed before the rename, while an error reported by close can still be answered by dropping
  // the temporary and keeping the old file.
  if (temp.Close() != 0) return fail("Не удалось записать файл", errno);
  if (::rename(temp_path.c_str(), target.c_str()) != 0) return fail("Не удалось заменить файл", errno);
  SyncFolderOf(target);
  return true;
}

}  // namespace

std::string ListText(const StringList& list) {
  std::size_t size = 0;
  // Two extra bytes per line for CR and LF: lines "a" and "bc" need 3 + 4 = 7. Unlike the text
  // made for saving, this one is neither re-encoded nor cut at a NUL.
  for (const auto& line : list) size += line.size() + 2;
  std::string text;
  text.reserve(size);
  for (const auto& line : list) {
    text += line;
    text += "\r\n";
  }
  return text;
}

namespace {

std::size_t LineBreaks(std::string_view text) {
  // Only a guess for reserve: "a\nb" gives 2, while a text ending in a line feed may count one too
  // many, which costs nothing but a little room.
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
}

// CR and LF are the same bytes in the code page and in UTF-8, so a file's
// lines can be split first and decoded one by one: its text is never held
// twice.
StringList DecodeListText(std::string_view bytes) {
  StringList lines;
  lines.reserve(LineBreaks(bytes));
  ForEachListLine(bytes, [&lines](std::string_view line) { lines.push_back(DecodeCp1251(line)); });
  return lines;
}

}  // namespace

StringList SplitListText(std::string_view text) {
  StringList lines;
  lines.reserve(LineBreaks(text));
  ForEachListLine(text, [&lines](std::string_view line) { lines.emplace_back(line); });
  return lines;
}

std::string ExePath() {
  // readlink adds no terminator and does not say when it cuts, so a result that fills the buffer
  // is read again into twice the room: 256, 512 and so on. A failure gives an empty path.
  std::string path(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < path.size()) {
      path.resize(static_cast<std::size_t>(n));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string ExeDir() { return DirOf(ExePath()); }

PathParts SplitPath(std::string_view path) {
  const std::size_t start = NameStart(path);
  const std::size_t dot = path.rfind('.');
  // A dot counts only inside the name: "dir.d/file" has no extension, while "a/b.tar.gz" splits
  // into "a", "b.tar" and "gz". For "/a.txt" the directory is empty, the same as for a bare
  // "a.txt".
  const std::size_t end = (dot != std::string_view::npos && dot >= start) ? dot : path.size();
  PathParts parts;
  parts.directory = std::string(path.substr(0, start > 0 ? start - 1 : 0));
  parts.name = std::string(path.substr(start, end - start));
  if (end < path.size()) parts.extension = std::string(path.substr(end + 1));
  return parts;
}

std::string DirOf(std::string_view path) { return SplitPath(path).directory; }

std::string FileNameOf(std::string_view path) {
  const PathParts parts = SplitPath(path);
  // SplitPath drops the dot, so it is put back here. Without an extension all trailing dots go:
  // "a" becomes "a." and then "a" again, and "a.." ends as "a" too.
  std::string name = parts.name + "." + parts.extension;
  if (parts.extension.empty())
    while (!name.empty() && name.back() == '.') name.pop_back();
  return name;
}

std::string ExistingFilePath(std::string_view path) {
  try {
    std::string exact(path);
    if (exact.empty()) return {};
    // The exact name wins, so the folder is scanned only when the path as given leads to no
    // regular file.
    if (IsRegularFile(exact)) return exact;
    const std::string wanted = LowerCaseRu(FileNameOf(path));
    if (wanted.empty()) return {};
    const std::string folder = SearchFolder(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {};
    std::string found;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (LowerCaseRu(name) != wanted) continue;
      // Keeps the folder part as the caller wrote it and takes the name from the disk: "dir/A.TXT"
      // can give "dir/a.txt", and a bare name stays bare although the search looks in ".".
      std::string candidate = std::string(path.substr(0, NameStart(path))) + std::string(name);
      // A folder whose name matches is passed over and the scan goes on. Among several matching
      // files the first one readdir returns is taken.
      if (IsRegularFile(folder + "/" + std::string(name))) {
        found = std::move(candidate);
        break;
      }
    }
    ::closedir(dir);
    return found;
  } catch (const std::bad_alloc&) {
    return {};
  }
}

bool PathExists(std::string_view path) { return !ExistingFilePath(path).empty(); }

bool LoadFileBytes(std::string& bytes, std::string_view path) {
  bytes.clear();
  try {
    const std::string actual = ExistingFilePath(path);
    if (actual.empty()) return false;
    FileDescriptor file;
    struct stat st {};
    int err = 0;
    // Readers share this lock with one another but wait for a holder of the exclusive one, through
    // the retries in OpenLocked.
    if (OpenLocked(actual, O_RDONLY, LOCK_SH, file, st, err) != OpenResult::kOpened) return false;
    // Read straight into the text, sized from the file's length; it grows
    // only if the file did. Each read keeps the bytes before its first NUL.
    std::size_t size = 0;
    // The extra chunk leaves room for the read that finds the end: a file of 100,000 bytes
    // reserves at least 161,440, so after its last byte 61,440 are still free and nothing is
    // reallocated.
    bytes.reserve(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + kChunkSize);
    AdviseHugePages(bytes.data(), bytes.capacity());  // before the first touch
    // Reads go straight into the string, so its length must cover the room first. This fill
    // touches the memory; the surplus is cut off after the loop.
    bytes.resize(bytes.capacity());
    for (;;) {
      if (bytes.size() - size < kChunkSize) bytes.resize(size + kChunkSize);
      char* const piece = bytes.data() + size;
      const ssize_t n = ::read(file.get(), piece, kChunkSize);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      const void* nul = std::memchr(piece, '\0', static_cast<std::size_t>(n));
      // A NUL drops only the rest of its own piece: "ab\0cd" adds 2 bytes, and the next read
      // continues in the file after all 5 and overwrites the leftovers.
      size += nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - piece) : static_cast<std::size_t>(n);
    }
    file.Reset();
    bytes.resize(size);
    return true;
  } catch (const std::bad_alloc&) {
    // Partly read bytes are dropped, so that false goes together with an empty result.
    bytes.clear();
    return false;
  } catch (const std::length_error&) {
    bytes.clear();
    return false;
  }
}

bool LoadListFromFile(StringList& list, std::string_view path) {
  list.clear();
  try {
    std::string bytes;
    if (!LoadFileBytes(bytes, path)) return false;
    list = DecodeListText(bytes);
    return true;
  } catch (const std::bad_alloc&) {
    list.clear();
    return false;
  } catch (const std::length_error&) {
    list.clear();
    return false;
  }
}

bool SaveListToFile(const StringList& list, std::string_view path, SaveError* error) {
  if (error) error->reason.clear();
  try {
    std::string bytes;
    std::string reason;
    // Encoding comes before any file is touched, so a character that the code page lacks fails the
    // save with the old file unchanged.
    if (!EncodeListText(list, bytes, reason)) {
      SetReason(error, std::move(reason));
      return false;
    }
    return SaveBytes(bytes, path, error);
  } catch (const std::bad_alloc&) {
    SetReason(error, SystemReason(ENOMEM));
    return false;
  } catch (const std::length_error&) {
    SetReason(error, SystemReason(ENOMEM));
    return false;
  }
}

std::string GetListLine(const StringList& list, long long index) {
  if (index < 0 || static_cast<unsigned long long>(index) >= list.size()) return {};
  return list[static_cast<std::size_t>(index)];
}

void SetListLine(StringList& list, long long index, std::string text) {
  if (index < 0) return;
  try {
    const auto position = static_cast<std::size_t>(index);
    if (position >= list.size()) list.resize(position + 1);
    list[position] = std::move(text);
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

WriteFunction SetWriteFunctionForTesting(WriteFunction write) {
  std::lock_guard lock(SeamMutex());
  // The caller gets a callable function even if none was installed, so a test can pass calls on to
  // the real write and put it back afterwards.
  WriteFunction previous = InstalledWrite() ? std::move(InstalledWrite()) : WriteFunction(SystemWrite);
  InstalledWrite() = std::move(write);
  return previous;
}

PauseFunction SetPauseFunctionForTesting(PauseFunction pause) {
  std::lock_guard lock(SeamMutex());
  // As with the write function, the result is never empty: without an installed pause it is the
  // one that really sleeps.
  PauseFunction previous = InstalledPause() ? std::move(InstalledPause()) : PauseFunction(SleepMilliseconds);
  InstalledPause() = std::move(pause);
  return previous;
}

}  // namespace osv
