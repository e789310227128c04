// The engine never calls a window. What it has to tell the user goes through
// these replaceable hooks: the window program installs dialogs, osv-report
// writes to standard error, tests record.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace osv {

using ErrorDisplay = std::function<void(const std::string& message)>;

// Shows an explained conversion error and returns when the user has read it.
void ShowConversionError(const std::string& message);

// Installs a display; an empty function restores the default (standard error).
// Returns the display that was installed before.
ErrorDisplay SetErrorDisplay(ErrorDisplay display);

// Installs a display for the lifetime of the object, then puts the old one back.
class ScopedErrorDisplay {
 public:
  explicit ScopedErrorDisplay(ErrorDisplay display) : previous_(SetErrorDisplay(std::move(display))) {}
  ~ScopedErrorDisplay() { SetErrorDisplay(std::move(previous_)); }
  ScopedErrorDisplay(const ScopedErrorDisplay&) = delete;
  ScopedErrorDisplay& operator=(const ScopedErrorDisplay&) = delete;

 private:
  ErrorDisplay previous_;
};

// While one lives, the first `shown` conversion errors reach the display
// installed before it and the rest are only counted: a corrupt file must not
// open through hundreds of message boxes.
class ConversionErrorLimit {
 public:
  explicit ConversionErrorLimit(std::size_t shown);
  ~ConversionErrorLimit();
  ConversionErrorLimit(const ConversionErrorLimit&) = delete;
  ConversionErrorLimit& operator=(const ConversionErrorLimit&) = delete;

  // The errors counted but not shown so far.
  std::size_t Withheld() const { return withheld_; }

 private:
  ErrorDisplay previous_;
  std::size_t left_;
  std::size_t withheld_ = 0;
};

// "ячейку", "ячейки" or "ячеек", as Russian counts `n` of them after
// "не удалось прочитать".
const char* CellsWord(std::size_t n);

// Installs a display for the calling thread alone, ahead of the process-wide
// one, for the lifetime of the object: documents read side by side on worker
// threads keep their messages apart.
class ScopedThreadErrorDisplay {
 public:
  explicit ScopedThreadErrorDisplay(ErrorDisplay display);
  ~ScopedThreadErrorDisplay();
  ScopedThreadErrorDisplay(const ScopedThreadErrorDisplay&) = delete;
  ScopedThreadErrorDisplay& operator=(const ScopedThreadErrorDisplay&) = delete;

 private:
  ErrorDisplay display_;
  ErrorDisplay* previous_;
};

}  // namespace osv
