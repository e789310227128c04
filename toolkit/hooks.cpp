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

ScopedThreadErrorDisplay::ScopedThreadErrorDisplay(ErrorDisplay display)
    : display_(std::move(display)), previous_(thread_display) {
  thread_display = display_ ? &display_ : nullptr;
}

ScopedThreadErrorDisplay::~ScopedThreadErrorDisplay() { thread_display = previous_; }

}  // namespace osv
