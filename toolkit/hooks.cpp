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

}  // namespace

void ShowConversionError(const std::string& message) { Display()(message); }

ErrorDisplay SetErrorDisplay(ErrorDisplay display) {
  ErrorDisplay previous = std::move(Display());
  Display() = display ? std::move(display) : ErrorDisplay(WriteToStandardError);
  return previous;
}

}  // namespace osv
