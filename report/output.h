// SPDX-License-Identifier: GPL-3.0-or-later
// Where osv-report's results go, every write checked: a report cut short by
// a full disk or a closed reader must not end as if it were whole.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/text/terminal_text.h"

namespace osv::report {

class Output {
 public:
  // A path, or "-" and none for standard output. The file is made at the
  // first write, so a run that fails before it has anything to say leaves
  // a file of that name as it was.
  explicit Output(std::optional<std::string> path);
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output();

  // What follows is text for the user to read, written in the character set
  // of the user's locale (toolkit/text/terminal_text.h), with the documents' texts
  // that could steer a terminal escaped (ShownText); a report in a format of
  // its own (JSON, CSV, PDF) stays as it is made.
  void ForReading();
  // Bytes that go before the first text written, if any is: a CSV's
  // byte-order mark.
  void SetPreamble(std::string_view bytes) { preamble_ = bytes; }

  void Write(std::string_view text);
  // Hands on what is kept back, before the error stream speaks on a terminal
  // both share.
  void Flush();
  // Everything written and the output closed; a file nothing was written
  // to is made empty when `make_unwritten` (the run did its work). False
  // after any failed write or close, with `problem` saying which output and why.
  bool Finish(std::string& problem, bool make_unwritten);

  bool ToStandardOutput() const { return !path_; }

 private:
  bool Open();
  void Send(const char* data, std::size_t size);

  std::optional<std::string> path_;  // none: standard output
  int fd_ = -1;
  int error_ = 0;  // errno of the first failure
  std::string buffer_;
  std::string preamble_;
  bool reading_ = false;
  std::unique_ptr<TextRecoder> recoder_;  // none: the text stays as it is
  std::string converted_;
};

// A terminal that takes escape sequences: one whose TERM names a kind of
// terminal other than "dumb".
bool TerminalKnowsEscapes();

}  // namespace osv::report
