// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a text file, whole or not at all: a string list in Windows-1251, or
// any text made piece by piece as it goes to the file. Nothing here shows a
// message or throws; a failure answers false with its reason.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "toolkit/files/file_stamp.h"
#include "toolkit/text/string_list.h"

namespace osv {

struct SaveError {
  std::string reason;  // in Russian, for the user: a sentence naming the file and why it was not saved
  // Nothing was saved because the file is not the one the save expected
  // (SaveOptions::expected): changed, deleted or renamed, or a link in its
  // place. `reason` then holds the question to ask.
  bool changed_on_disk = false;
  // A link took the file's place: a save the user agrees to replaces the
  // link (SaveOptions::replace_link), leaving what it leads to alone.
  bool replaced_by_link = false;
};

struct SaveOptions {
  // The file as the caller last read or saved it: a file that is there and
  // differs is left alone (SaveError::changed_on_disk).
  const FileStamp* expected = nullptr;
  // Files the program keeps for itself in a folder others may write: never
  // written through a link, nor when another user owns the file or it has
  // other names.
  bool own_file_only = false;
  // Receives the saved file's stamp.
  FileStamp* saved = nullptr;
  // A link at the path is not followed: the new file takes its place.
  bool replace_link = false;
};

// The bytes of a file being saved, gathered into pieces that go to the file
// as each fills, so that a long text is never held whole.
class SaveSink {
 public:
  static constexpr std::size_t kPieceSize = 61440;

  // `drain` takes each full piece and answers 0, or the errno of a write that
  // failed; after a failure the rest is dropped.
  explicit SaveSink(std::function<int(std::string_view piece)> drain);
  SaveSink(const SaveSink&) = delete;
  SaveSink& operator=(const SaveSink&) = delete;

  void Append(std::string_view bytes) {
    if (bytes.size() <= kPieceSize - used_) {
      std::memcpy(buffer_.get() + used_, bytes.data(), bytes.size());
      used_ += bytes.size();
    } else {
      Spill(bytes);
    }
  }
  void Append(char c) {
    if (used_ == kPieceSize) Drain();
    buffer_[used_++] = c;
  }
  // Room for `size` bytes (at most kPieceSize) at the end of the piece, to
  // write into there and then hand back the end with Commit: text encoded
  // straight into the file's piece.
  char* Room(std::size_t size) {
    if (kPieceSize - used_ < size) Drain();
    return buffer_.get() + used_;
  }
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
  // Sends what is left; the errno of the first failed write, or 0.
  int Finish();
  int Error() const { return error_; }
  // Bytes appended so far.
  std::uint64_t Size() const { return drained_ + used_; }

 private:
  void Spill(std::string_view bytes);
  void Drain();

  std::function<int(std::string_view)> drain_;
  std::unique_ptr<char[]> buffer_;
  std::size_t used_ = 0;
  std::uint64_t drained_ = 0;
  int error_ = 0;
};

// Makes the file's bytes into the sink; may run twice for one save (a save
// in place measures the text first). False stops the save, with `problem`
// saying why (without the file's name, which the reason adds).
using TextProducer = std::function<bool(SaveSink& out, std::string& problem)>;

// Replaces the file with the text, keeping its owner, group and mode. The
// text goes into an unnamed file of the folder, made a file of its own only
// when whole and synced, then renamed over the old one, so a crash leaves the
// old file or the new one (on a file system without unnamed files, a hidden
// temporary beside the file, removed by the next save). A file with more than
// one name, or in a folder that refuses new files, is written in place, so
// that every name keeps holding it; readers then never see it half written.
// Before that the old text is kept in a backup, whole and synced, beside the
// file or in the user's cache: a write that fails puts it back, and a save
// ended part way leaves it for InterruptedSaveBackup. On false the old file
// is exactly as it was (written in place: put back, or the reason names the
// backup) and no temporary file is left behind. Two saves of one file wait
// for each other.
bool SaveTextToFile(std::string_view path, const TextProducer& produce, SaveError* error = nullptr,
                    const SaveOptions& options = {});

// The list's text form in Windows-1251, saved by SaveTextToFile; the text
// ends before the first NUL of any line.
bool SaveListToFile(const StringList& list, std::string_view path, SaveError* error = nullptr,
                    const SaveOptions& options = {});

// The backup that a save in place of the file left when it was ended part
// way (the program killed, the machine off): the file may hold the old text,
// the new one or a part of each, and the backup the old one whole. Empty when
// there is none.
std::string InterruptedSaveBackup(std::string_view path);
// Writes the old text from that backup back into the file, in place, and
// removes the backup. False with the reason ("Не удалось восстановить файл
// «…»: …").
bool RestoreInterruptedSave(std::string_view path, SaveError* error = nullptr);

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
  kTruncate,      // writing in place: the old file cut to the new length
  kBackup,        // writing in place: the old text kept, before it is written over
  kRemoveBackup,  // writing in place: the new text synced, the old one let go
};
using SaveStepFunction = std::function<int(SaveStep step)>;
// Installs a step function (empty: every step runs); returns the previous one.
SaveStepFunction SetSaveStepFunctionForTesting(SaveStepFunction step);

}  // namespace osv
