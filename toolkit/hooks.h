// The engine never calls a window. What it has to tell the user goes through
// these replaceable hooks: the window program installs dialogs, osv-report
// writes to standard error, tests record.
#pragma once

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
