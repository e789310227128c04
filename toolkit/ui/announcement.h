// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader is to say at once, wherever the keyboard is: a
// notice, a confirmation of what a command did.
#pragma once

#include <QString>

class QWidget;

namespace osv::ui {

// Says `text` to a screen reader, once, for the window of `near`. Nothing
// shows on the screen; what the eye is to read too the caller shows itself.
void Announce(QWidget* near, const QString& text);

}  // namespace osv::ui
