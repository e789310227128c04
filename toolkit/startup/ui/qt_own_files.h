// SPDX-License-Identifier: GPL-3.0-or-later
// What every program of ours that starts Qt does first.
#pragma once

namespace osv::ui {

// Called before any Qt application object exists. Qt then takes its
// configuration and its plugins from its own installed folders only: never
// a qt.conf, qt6.conf or plugin folder beside the program, which anyone who
// may write a shared program folder could have put there (a plugin found
// there runs as whoever starts the program). Nor from QT_PLUGIN_PATH, which
// is taken out of the environment.
void KeepQtToItsOwnFiles();

}  // namespace osv::ui
