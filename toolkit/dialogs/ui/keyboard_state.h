// SPDX-License-Identifier: GPL-3.0-or-later
// Which keys are down, as the program's own windows saw them. Qt offers no
// query of the key state, so one filter on the application watches every
// key press and release in every window, dialogs included; keys typed in
// another program are never seen.
#pragma once

#include <QObject>

#include <cstdint>
#include <utility>
#include <vector>

#include "toolkit/startup/key_sequence.h"

class QKeyEvent;

namespace osv::ui {

// The key a key event stands for: letters by their Latin capital, keypad
// digits apart from the main row, both Shift keys alike; kKeyNone for the
// keys the toolkit never asks about.
KeyCode KeyCodeOf(const QKeyEvent& event);

// The letter or main-row digit at an X11 key code of a standard PC
// keyboard, whatever the layout (a Russian layout sends Cyrillic letters, a
// Shift turns 2 into @); kKeyNone elsewhere.
KeyCode KeyCodeOfX11KeyCode(std::uint32_t key_code);

class KeyboardState final : public QObject {
  Q_OBJECT

 public:
  explicit KeyboardState(QObject* parent = nullptr);

  bool IsDown(KeyCode key) const;
  void Clear() { down_.clear(); }

  // The one filter installed on the application; created on first use.
  static KeyboardState& Application();
  // Removes and frees it; the next Application() installs a new one.
  static void Release();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnPress(const QKeyEvent& event);
  void OnRelease(const QKeyEvent& event);

  // The native scan code (0 where the platform gives none) and the key: a
  // release is matched by the scan code, since the key a press stood for may
  // differ from its release's once Shift has changed in between.
  std::vector<std::pair<std::uint32_t, KeyCode>> down_;
};

}  // namespace osv::ui
