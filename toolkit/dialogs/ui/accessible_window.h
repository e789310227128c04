// SPDX-License-Identifier: GPL-3.0-or-later
// Marks a plain widget window so that a screen reader announces it as a
// window with its caption: left alone, assistive technology sees it as an
// unnamed pane ("filler") and says nothing when it opens.
#pragma once

class QWidget;

namespace osv::ui {

// Call before the window is first shown or asked about.
void MarkAsWindow(QWidget* window);

// Keeps a widget whose text another one already says (a caption spoken with
// its figure) out of what a screen reader reviews, so it is heard once.
void SpokenByAnother(QWidget* widget);

// Esc closes the window, as the keyboard user expects of a secondary window
// that has no answer to give.
void CloseOnEscape(QWidget* window);

// Enter presses the push button that has the focus, as Space does, while no
// button is made the default one. Call when the window's buttons exist.
void PressFocusedButtonOnEnter(QWidget* window);

}  // namespace osv::ui
