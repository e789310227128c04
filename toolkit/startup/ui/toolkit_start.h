// SPDX-License-Identifier: GPL-3.0-or-later
// The toolkit's start-up and shutdown around the program's own start.
#pragma once

class QPoint;
class QRect;
class QString;
class QWidget;

namespace osv::ui {

// First thing once the application object exists, before its title is set
// and any window is created: hints that stay up, the two files in the
// program folder, the watcher of the hidden key sequence. A second call does
// nothing.
void StartToolkit();

// Last thing after the message loop has ended: releases what the start-up
// made. The two files stay in the program folder.
void StopToolkit();

// How long a hint stays up once shown, unless the pointer leaves the
// control first.
inline constexpr int kHintDisplayMilliseconds = 1000000;

// A hint the program shows itself rather than from a control's own hint
// text: it stays as long as the others, until the pointer leaves `area` of
// `widget` (in the widget's coordinates).
void ShowHint(const QPoint& global_position, const QString& text, QWidget* widget, const QRect& area);

}  // namespace osv::ui
