// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/startup/key_sequence.h"

#include <algorithm>

namespace osv {

std::optional<KeySequence> ParseKeySequence(std::string_view text) {
  if (!IsValidKeySequence(text)) return std::nullopt;
  KeySequence keys{};
  for (int i = 0; i < kSequenceSteps; ++i) {
    const char c = text[static_cast<std::size_t>(i)];
    keys[static_cast<std::size_t>(i)] =
        i < kLetterSteps ? LetterKey(c >= 'a' ? static_cast<char>(c - 'a' + 'A') : c) : DigitKey(c - '0');
  }
  return keys;
}

KeySequenceWatcher::KeySequenceWatcher(std::string_view sequence, WatchClock clock)
    : sequence_(ParseKeySequence(sequence)), clock_(std::move(clock)), last_step_(Now()) {}

std::chrono::steady_clock::time_point KeySequenceWatcher::Now() const {
  return clock_ ? clock_() : std::chrono::steady_clock::now();
}

bool KeySequenceWatcher::Tick(const KeyIsDown& down) {
  if (!sequence_) return false;
  const KeySequence& keys = *sequence_;
  const auto now = Now();
  // The opening chord renews the time whenever it is held, even mid-way.
  if (down(kKeyShift) && down(keys[0])) {
    flags_[0] = true;
    last_step_ = now;
  }
  if (now >= last_step_ + kTimeout) {
    Reset();
    return false;
  }
  // A step counts only after all before it; steps accepted earlier in this
  // same sample count, so one key held down can pass several steps.
  bool before_set = flags_[0];
  for (int step = 1; step < kSequenceSteps; ++step) {
    const auto i = static_cast<std::size_t>(step);
    const KeyCode key = keys[i];
    bool key_down = down(key);
    if (step >= kLetterSteps && !key_down) key_down = down(KeypadDigitKey(key - DigitKey(0)));
    if (key_down && before_set) {
      flags_[i] = true;
      last_step_ = now;
    }
    before_set = before_set && flags_[i];
  }
  if (!before_set) return false;
  Reset();
  return true;
}

int KeySequenceWatcher::Progress() const {
  return static_cast<int>(std::find(flags_.begin(), flags_.end(), false) - flags_.begin());
}

void KeySequenceWatcher::Reset() { flags_.fill(false); }

}  // namespace osv
