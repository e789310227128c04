// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/keyboard_state.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

#include <algorithm>
#include <array>

namespace osv::ui {
namespace {

// Keeps a list of the keys held down, fed by one event filter on the application. A press is
// turned into a KeyCode and stored beside its native scan code, the matching release erases it,
// and IsDown only searches the list. The shared instance is made by Application() and has qApp as
// parent, so Release(), if called, has to come while qApp still lives. No lock guards any of this:
// it belongs to the GUI thread.
KeyboardState* application_state = nullptr;

// A key is known by its scan code where the platform gives one, else by its code.
auto SameKey(std::uint32_t scan, KeyCode key) {
  return [scan, key](const std::pair<std::uint32_t, KeyCode>& entry) {
    // An entry stored with a scan code is never matched by key alone: a query without a scan code
    // looks only at entries that have none either.
    return scan != 0 ? entry.first == scan : entry.first == 0 && entry.second == key;
  };
}

bool NativeKeyCodesAreX11() {
  // Asked once and kept, so the first call has to come after the QGuiApplication has chosen its
  // platform.
  static const bool xcb = QGuiApplication::platformName() == QLatin1String("xcb");
  return xcb;
}

}  // namespace

KeyCode KeyCodeOfX11KeyCode(std::uint32_t key_code) {
  // Evdev key codes plus 8, as the X server numbers them.
  static constexpr std::array<std::pair<std::uint32_t, char>, 36> kKeys{{
      {10, '1'}, {11, '2'}, {12, '3'}, {13, '4'}, {14, '5'}, {15, '6'}, {16, '7'}, {17, '8'}, {18, '9'},
      {19, '0'}, {24, 'Q'}, {25, 'W'}, {26, 'E'}, {27, 'R'}, {28, 'T'}, {29, 'Y'}, {30, 'U'}, {31, 'I'},
      {32, 'O'}, {33, 'P'}, {38, 'A'}, {39, 'S'}, {40, 'D'}, {41, 'F'}, {42, 'G'}, {43, 'H'}, {44, 'J'},
      {45, 'K'}, {46, 'L'}, {52, 'Z'}, {53, 'X'}, {54, 'C'}, {55, 'V'}, {56, 'B'}, {57, 'N'}, {58, 'M'},
  }};
  // Code 24 finds 'Q' and gives LetterKey('Q'); code 11 finds '2', which sorts below 'A', and
  // gives DigitKey(2).
  for (const auto& [code, key] : kKeys)
    if (code == key_code) return key >= 'A' ? LetterKey(key) : DigitKey(key - '0');
  return kKeyNone;
}

KeyCode KeyCodeOf(const QKeyEvent& event) {
  const int key = event.key();
  if (key == Qt::Key_Shift) return kKeyShift;
  if (key == Qt::Key_Escape) return kKeyEscape;
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return (event.modifiers() & Qt::KeypadModifier) ? KeypadDigitKey(key - Qt::Key_0) : DigitKey(key - Qt::Key_0);
  if (event.modifiers() & Qt::KeypadModifier) return kKeyNone;
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return LetterKey(static_cast<char>('A' + (key - Qt::Key_A)));
  // Reached by keys that gave neither a Latin letter nor a digit, such as a Cyrillic letter or the
  // @ of Shift+2. The table fits only X11 numbering, hence the test.
  if (NativeKeyCodesAreX11()) return KeyCodeOfX11KeyCode(event.nativeScanCode());
  return kKeyNone;
}

KeyboardState::KeyboardState(QObject* parent) : QObject(parent) {}

bool KeyboardState::IsDown(KeyCode key) const {
  // Both Shift keys held make two entries with one KeyCode where scan codes exist, so Shift stays
  // down until the second is released.
  return std::any_of(down_.begin(), down_.end(), [key](const auto& entry) { return entry.second == key; });
}

KeyboardState& KeyboardState::Application() {
  if (!application_state) {
    application_state = new KeyboardState(qApp);
    qApp->installEventFilter(application_state);
  }
  return *application_state;
}

void KeyboardState::Release() {
  delete application_state;  // removes the filter with it
  application_state = nullptr;
}

void KeyboardState::OnPress(const QKeyEvent& event) {
  if (event.isAutoRepeat()) return;
  const std::uint32_t scan = event.nativeScanCode();
  const KeyCode key = KeyCodeOf(event);
  if (key == kKeyNone) return;
  // The filter sees an event once more for each parent it propagates to.
  if (std::none_of(down_.begin(), down_.end(), SameKey(scan, key))) down_.emplace_back(scan, key);
}

void KeyboardState::OnRelease(const QKeyEvent& event) {
  // Some platforms repeat a held key as pairs of release and press; taking those releases for real
  // ones would make the key look up.
  if (event.isAutoRepeat()) return;
  const std::uint32_t scan = event.nativeScanCode();
  const KeyCode key = KeyCodeOf(event);
  // Unlike a press, a release that maps to kKeyNone is not dropped: its scan code can still find
  // the entry.
  std::erase_if(down_, SameKey(scan, key));
}

bool KeyboardState::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress:
      OnPress(*static_cast<QKeyEvent*>(event));
      break;
    case QEvent::KeyRelease:
      OnRelease(*static_cast<QKeyEvent*>(event));
      break;
    case QEvent::ApplicationStateChange:
      // Releases made in another program never reach us.
      if (static_cast<QApplicationStateChangeEvent*>(event)->applicationState() != Qt::ApplicationActive) Clear();
      break;
    default:
      break;
  }
  // The base class returns false, so the event goes on to its receiver.
  return QObject::eventFilter(watched, event);
}

}  // namespace osv::ui
