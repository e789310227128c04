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
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace osv {

using ErrorDisplay = std::function<void(const std::string& message)>;

class NumberContext {
 public:
  static constexpr std::size_t kNoBound = std::numeric_limits<std::size_t>::max();
  // What a context starts from: the separator, one character (UTF-8), and
  // how many messages it tells at most.
  struct Settings {
    std::string separator;
    std::size_t shown = kNoBound;
  };

  // Without a display the messages are kept.
  explicit NumberContext(std::string separator, ErrorDisplay display = {});
  explicit NumberContext(Settings settings, ErrorDisplay display = {});
  NumberContext(const NumberContext&) = delete;
  NumberContext& operator=(const NumberContext&) = delete;

  const std::string& Separator() const { return separator_; }
  void SetSeparator(std::string separator) { separator_ = std::move(separator); }

  // An explained message: shown through the display, or kept; once as many
  // as the bound allows have been told, only counted.
  void Tell(const std::string& message);
  // Installs a display (none: messages are kept); returns the one before.
  ErrorDisplay SetDisplay(ErrorDisplay display);
  const std::vector<std::string>& Messages() const { return messages_; }
  std::vector<std::string> TakeMessages();

  // The bound on the messages told and how far it has come: `shown` at
  // most are told, the `withheld` beyond them only counted.
  struct MessageBound {
    std::size_t shown = kNoBound;
    std::size_t told = 0;
    std::size_t withheld = 0;
  };
  // Puts a bound in place; returns the one before.
  MessageBound SetBound(MessageBound bound) { return std::exchange(bound_, bound); }
  const MessageBound& Bound() const { return bound_; }

  void CountUnwritable() { ++unwritable_; }
  std::size_t UnwritableSums() const { return unwritable_; }

  // For work on another thread done for this context: the same separator,
  // and a bound that keeps no more messages than this context would tell.
  Settings ForOtherThreads() const { return {separator_, bound_.shown}; }
  // What work on another thread met, told here as if it had been met here:
  // its messages in order, the ones it withheld, its sums too large to write.
  void Absorb(NumberContext& other);

 private:
  std::string separator_;
  ErrorDisplay display_;
  std::vector<std::string> messages_;
  MessageBound bound_;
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
