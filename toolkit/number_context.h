// SPDX-License-Identifier: GPL-3.0-or-later
// What reading and writing numbers needs from its caller and tells it back:
// the decimal separator money is written with, where the explained messages
// of texts that cannot be read go, and how many sums were too large to
// write. A caller makes one and puts it in use on its thread for as long as
// its work lasts; the engine's number routines take it from there, and the
// caller reads what it met afterwards. Nothing of it is shared between
// threads: work handed to other threads takes a context of its own.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace osv {

using ErrorDisplay = std::function<void(const std::string& message)>;

class NumberContext {
 public:
  // `separator`: one character (UTF-8). Without a display the messages are kept.
  explicit NumberContext(std::string separator, ErrorDisplay display = {});
  NumberContext(const NumberContext&) = delete;
  NumberContext& operator=(const NumberContext&) = delete;

  const std::string& Separator() const { return separator_; }
  void SetSeparator(std::string separator) { separator_ = std::move(separator); }

  // An explained message: shown through the display, or kept.
  void Tell(const std::string& message);
  // Installs a display (none: messages are kept); returns the one before.
  ErrorDisplay SetDisplay(ErrorDisplay display);
  const std::vector<std::string>& Messages() const { return messages_; }
  std::vector<std::string> TakeMessages();

  void CountUnwritable() { ++unwritable_; }
  std::size_t UnwritableSums() const { return unwritable_; }

  // What work on another thread met, told here as if it had been met here:
  // its messages in order, its sums too large to write.
  void Absorb(NumberContext& other);

 private:
  std::string separator_;
  ErrorDisplay display_;
  std::vector<std::string> messages_;
  std::size_t unwritable_ = 0;
};

// Puts `context` in use on the calling thread while it lives; the one in use
// before comes back after.
class UseNumbers {
 public:
  explicit UseNumbers(NumberContext& context);
  ~UseNumbers();
  UseNumbers(const UseNumbers&) = delete;
  UseNumbers& operator=(const UseNumbers&) = delete;

 private:
  NumberContext* previous_;
};

// Puts in use, while it lives, a context with the separator of the one in
// use before that tells nothing: for reading again cells that were told of
// when they were first read.
class QuietNumbers {
 public:
  QuietNumbers();

 private:
  NumberContext context_;
  UseNumbers use_;
};

// The context in use on the calling thread. A thread that has put none in
// use has one of its own: the separator of the user's regional settings,
// the messages written to standard error.
NumberContext& Numbers();

// The display of a context that has no window: a message on standard error.
void WriteMessageToStandardError(const std::string& message);

}  // namespace osv
