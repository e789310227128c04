/*
 * Sends conversion errors to a replaceable display: the calling thread's own if it has one,
 * otherwise the process-wide one, which starts as standard error. The limit and the scoped types
 * put the previous display back when destroyed, so they must end in the reverse order of their
 * creation.
 */
#include "toolkit/hooks.h"

#include <cstdio>

namespace osv {
namespace {

void WriteToStandardError(const std::string& message) {
  std::string text;
  text.reserve(message.size());
  // The messages carry CR LF line breaks; a terminal wants plain LF.
  for (char c : message)
    if (c != '\r') text += c;
  std::fprintf(stderr, "%s\n", text.c_str());
}

ErrorDisplay& Display() {
  static ErrorDisplay display = WriteToStandardError;
  return display;
}

thread_local ErrorDisplay* thread_display = nullptr;

}  // namespace

void ShowConversionError(const std::string& message) {
  if (thread_display)
    (*thread_display)(message);
  else
    Display()(message);
}

ErrorDisplay SetErrorDisplay(ErrorDisplay display) {
  ErrorDisplay previous = std::move(Display());
  Display() = display ? std::move(display) : ErrorDisplay(WriteToStandardError);
  return previous;
}

ConversionErrorLimit::ConversionErrorLimit(std::size_t shown) : left_(shown) {
  previous_ = SetErrorDisplay([this](const std::string& message) {
    if (left_ == 0) {
      ++withheld_;
      return;
    }
    --left_;
    previous_(message);
  });
}

ConversionErrorLimit::~ConversionErrorLimit() { SetErrorDisplay(std::move(previous_)); }

// 21 gives "ячейку" and 22 "ячейки", but 11 and 112 give "ячеек": the n % 100 tests take out 11 to
// 14.
const char* CellsWord(std::size_t n) {
  if (n % 10 == 1 && n % 100 != 11) return "ячейку";
  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return "ячейки";
  return "ячеек";
}

ScopedThreadErrorDisplay::ScopedThreadErrorDisplay(ErrorDisplay display)
    : display_(std::move(display)), previous_(thread_display) {
  // An empty display hides an outer thread display too, so messages go to the process-wide one.
  thread_display = display_ ? &display_ : nullptr;
}

ScopedThreadErrorDisplay::~ScopedThreadErrorDisplay() { thread_display = previous_; }

}  // namespace osv
