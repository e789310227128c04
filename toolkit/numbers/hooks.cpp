// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/numbers/hooks.h"

#include <utility>

namespace osv {

// Passes error reporting on to the number context in use, so displays and limits set here belong
// to that context and not to the process.
void ShowConversionError(const std::string& message) { Numbers().Tell(message); }

ErrorDisplay SetErrorDisplay(ErrorDisplay display) {
  ErrorDisplay previous =
      Numbers().SetDisplay(display ? std::move(display) : ErrorDisplay(WriteMessageToStandardError));
  return previous ? previous : ErrorDisplay(WriteMessageToStandardError);
}

// Counting starts again from zero, and the outer bound is kept with its counts to resume later.
// Holding the reference makes the destructor restore this same context even if another is in use
// by then.
ConversionErrorLimit::ConversionErrorLimit(std::size_t shown)
    : context_(Numbers()), previous_(context_.SetBound({shown, 0, 0})) {}

ConversionErrorLimit::~ConversionErrorLimit() { context_.SetBound(previous_); }

std::string WithheldErrorsNotice(std::size_t withheld) {
  return "Не удалось прочитать еще " + std::to_string(withheld) + " " + CellsWord(withheld) +
         " документа; они приняты за 0.";
}

const char* CellsWord(std::size_t n) {
  if (n % 10 == 1 && n % 100 != 11) return "ячейку";
  if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return "ячейки";
  return "ячеек";
}

}  // namespace osv
