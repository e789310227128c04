// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is told beside the focus: what a command did, and
// where the keyboard is once a dialog has closed or a command has moved a
// grid's row. Orca (43, on Qt 6.4) speaks a notification as it shows; a
// change of a focused control's name or description reaches it without its
// text ("bad content sent to speak()") and is never heard.
#pragma once

#include <QPointer>
#include <QString>

class QWidget;

namespace osv::ui {

// Says `text` once to a screen reader, for the window of `near`, after the
// events already queued and after the keyboard's place is told (TellFocus),
// so that nothing the window does meanwhile talks over it. Texts asked for
// before they are said are said together, in order. Nothing shows on the
// screen; what the eye is to read too the caller shows itself.
void Announce(QWidget* near, const QString& text);

// The same once `window` is active: a window just opened is heard with its
// caption and its focus first (Announce would be said before them and talked
// over), and one the user left meanwhile is waited for no longer than a
// moment.
void AnnounceWhenActive(QWidget* window, const QString& text);

// The same once typing into the window has paused: what a field filled in
// as the user typed is said for the last key, not for every one.
void AnnounceWhenTypingPauses(QWidget* near, const QString& text);

// What the window said last, empty before it said anything.
QString LastAnnouncement(const QWidget* window);

// Tells a screen reader where the keyboard is in `window` once the window is
// active again and the events already queued are done (a closing dialog's, a
// grid moving its current row): the window is activated, the focus goes to
// `control` when one is given and stays where the window has it otherwise,
// and the focused control is announced as focused, last.
void TellFocus(QWidget* window, QWidget* control = nullptr);

// From now on `window` remembers the control that last had the keyboard in
// it, for TellFocus to come back to when the focus has been left on the menu
// bar (F10) or nowhere.
void RememberFocus(QWidget* window);

// Held over a dialog: when it ends, the window that was active as it began
// gets the keyboard back, told as TellFocus tells it. Without this a screen
// reader may miss the window's activation after the dialog and stay silent.
class KeyboardBackAfterDialog {
 public:
  KeyboardBackAfterDialog();
  ~KeyboardBackAfterDialog();
  KeyboardBackAfterDialog(const KeyboardBackAfterDialog&) = delete;
  KeyboardBackAfterDialog& operator=(const KeyboardBackAfterDialog&) = delete;

 private:
  QPointer<QWidget> window_;
};

}  // namespace osv::ui
