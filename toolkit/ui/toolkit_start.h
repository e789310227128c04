// The toolkit's start-up and shutdown around the program's own start.
#pragma once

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

}  // namespace osv::ui
