// SPDX-License-Identifier: GPL-3.0-or-later
// The engine never calls a window. What it has to tell the user goes through
// the number context in use (toolkit/numbers/number_context.h): the window program
// shows it in dialogs, osv-report writes it to standard error, tests record.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "toolkit/numbers/number_context.h"

namespace osv {

// Tells an explained conversion error through the context in use.
void ShowConversionError(const std::string& message);

// Installs a display on the context in use; an empty function restores the
// default (standard error). Returns the display that was installed before.
ErrorDisplay SetErrorDisplay(ErrorDisplay display);

// Installs a display on the context in use for the lifetime of the object,
// then puts the old one back.
class ScopedErrorDisplay {
 public:
  explicit ScopedErrorDisplay(ErrorDisplay display) : previous_(SetErrorDisplay(std::move(display))) {}
  ~ScopedErrorDisplay() { SetErrorDisplay(std::move(previous_)); }
  ScopedErrorDisplay(const ScopedErrorDisplay&) = delete;
  ScopedErrorDisplay& operator=(const ScopedErrorDisplay&) = delete;

 private:
  ErrorDisplay previous_;
};

// While one lives, the first `shown` conversion errors told through the
// context in use reach its display and the rest are only counted, those met
// on other threads for it included: a corrupt file must not open through
// hundreds of message boxes, nor fill a terminal.
class ConversionErrorLimit {
 public:
  explicit ConversionErrorLimit(std::size_t shown);
  ~ConversionErrorLimit();
  ConversionErrorLimit(const ConversionErrorLimit&) = delete;
  ConversionErrorLimit& operator=(const ConversionErrorLimit&) = delete;

  // The errors counted but not shown so far.
  std::size_t Withheld() const { return context_.Bound().withheld; }

 private:
  NumberContext& context_;
  NumberContext::MessageBound previous_;
};

// How many conversion errors of one file are told in full, in the window
// and by osv-report alike; the rest are told by their count.
inline constexpr std::size_t kConversionErrorsShownPerFile = 3;
// What is told of the `withheld` errors beyond those.
std::string WithheldErrorsNotice(std::size_t withheld);

// "ячейку", "ячейки" or "ячеек", as Russian counts `n` of them after
// "не удалось прочитать".
const char* CellsWord(std::size_t n);

}  // namespace osv
