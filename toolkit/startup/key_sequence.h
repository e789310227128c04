// SPDX-License-Identifier: GPL-3.0-or-later
// The hidden key sequence that opens the author photo window: which keys are
// asked for, and the watcher that samples the keyboard state and counts the
// steps. No window system here: the keyboard state and the clock come in
// from outside, so tests type and let time pass without waiting.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace osv {

// Keys by their place on the keyboard. Letter keys carry their Latin
// capital whatever the layout; digits of the main row and of the keypad
// differ.
using KeyCode = std::int32_t;
inline constexpr KeyCode kKeyNone = 0;
inline constexpr KeyCode kKeyShift = 0x10;
inline constexpr KeyCode kKeyEscape = 0x1B;
constexpr KeyCode LetterKey(char capital) { return static_cast<KeyCode>(capital); }  // 'A' to 'Z'
constexpr KeyCode DigitKey(int digit) { return '0' + digit; }                        // main row
constexpr KeyCode KeypadDigitKey(int digit) { return 0x60 + digit; }

inline constexpr int kSequenceSteps = 15;
inline constexpr int kLetterSteps = 7;  // the Shift letter and six more

// Seven letters (the first typed with Shift) and eight digits, letters in
// either case. Anything else is no sequence.
constexpr bool IsValidKeySequence(std::string_view text) {
  if (text.size() != kSequenceSteps) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if (i < static_cast<std::size_t>(kLetterSteps) ? !letter : !digit) return false;
  }
  return true;
}

// The key each step asks for: a letter key for steps 0 to 6, the main-row
// digit for steps 7 to 14 (its keypad twin counts as well).
using KeySequence = std::array<KeyCode, kSequenceSteps>;
std::optional<KeySequence> ParseKeySequence(std::string_view text);

using WatchClock = std::function<std::chrono::steady_clock::time_point()>;
using KeyIsDown = std::function<bool(KeyCode)>;

class KeySequenceWatcher {
 public:
  static constexpr std::chrono::seconds kTimeout{5};

  // An invalid sequence is never completed. Without a clock the steady
  // clock is used.
  explicit KeySequenceWatcher(std::string_view sequence, WatchClock clock = {});

  // One sample of the keyboard. True when the last step has just been
  // accepted; progress then starts again from nothing.
  bool Tick(const KeyIsDown& down);

  // How many steps have been accepted, counted from the first.
  int Progress() const;
  void Reset();

 private:
  std::chrono::steady_clock::time_point Now() const;

  std::optional<KeySequence> sequence_;
  WatchClock clock_;
  std::array<bool, kSequenceSteps> flags_{};
  std::chrono::steady_clock::time_point last_step_;
};

}  // namespace osv
