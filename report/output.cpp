// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "sheet/file_names.h"
#include "toolkit/files/system_errors.h"

namespace osv::report {
namespace {

// Gathers results in a 64 KiB buffer and writes them to a file or standard output, keeping the
// errno of the first failure. Write puts the preamble first, escapes and recodes text meant for
// reading, then buffers it; Flush hands the buffer to Send, which opens the file when needed.
// Finish must be the last call: it alone reports failure, and the destructor drops what is still
// buffered.
constexpr std::size_t kBufferSize = 1 << 16;

}  // namespace

Output::Output(std::optional<std::string> path) : path_(std::move(path)) {
  if (path_ && *path_ == "-") path_.reset();
  if (!path_) fd_ = STDOUT_FILENO;
  buffer_.reserve(kBufferSize);
}

Output::~Output() {
  if (path_ && fd_ >= 0) ::close(fd_);
}

bool Output::Open() {
  if (fd_ >= 0) return true;
  fd_ = ::open(path_->c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0 && error_ == 0) error_ = errno;
  return fd_ >= 0;
}

// After the first failure nothing more is tried: the output is lost anyway,
// and the run only has to finish and say so.
void Output::Send(const char* data, std::size_t size) {
  if (error_ != 0 || !Open()) return;
  while (size > 0) {
    const ssize_t n = ::write(fd_, data, size);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as an error too, or the loop could go round forever.
    if (n <= 0) {
      error_ = n < 0 ? errno : EIO;
      return;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
}

void Output::ForReading() {
  reading_ = true;
  if (!LocaleCharset().empty()) recoder_ = std::make_unique<TextRecoder>(LocaleCharset());
}

void Output::Write(std::string_view text) {
  if (text.empty()) return;
  if (!preamble_.empty()) {
    // Emptied before the call below, which would otherwise recurse without end.
    const std::string preamble = std::move(preamble_);
    preamble_.clear();
    Write(preamble);
  }
  std::string shown;
  if (reading_) {
    shown = ShownText(text);
    text = shown;
  }
  if (recoder_) {
    converted_.clear();
    recoder_->Append(text, converted_);
    text = converted_;
  }
  if (buffer_.size() + text.size() > kBufferSize) Flush();
  // The buffer is empty by now: text this long added to anything buffered exceeds the limit and
  // has forced a flush, so the order holds.
  if (text.size() >= kBufferSize)
    Send(text.data(), text.size());
  else
    buffer_.append(text);
}

void Output::Flush() {
  if (buffer_.empty()) return;
  Send(buffer_.data(), buffer_.size());
  buffer_.clear();
}

bool Output::Finish(std::string& problem, bool make_unwritten) {
  Flush();
  if (make_unwritten && error_ == 0) Open();
  // Some file systems tell a failed write only at the close.
  if (fd_ >= 0) {
    if (::close(fd_) != 0 && error_ == 0 && errno != EINTR) error_ = errno;
    // Keeps the destructor from closing the descriptor again.
    fd_ = -1;
  }
  if (error_ == 0) return true;
  problem =
      "не удалось записать " + (path_ ? *path_ : std::string("стандартный вывод")) + ": " + SystemErrorText(error_);
  return false;
}

bool TerminalKnowsEscapes() {
  const char* term = std::getenv("TERM");
  return term && *term && std::strcmp(term, "dumb") != 0;
}

}  // namespace osv::report
