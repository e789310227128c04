// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>

#include "toolkit/startup/ui/qt_own_files.h"

#ifdef __SANITIZE_ADDRESS__
// Qt is not built with the sanitizer, so a read of freed memory inside it
// goes unseen while the memory still holds what it held. Freed memory is
// overwritten instead, so that such a read comes out as a crash.
extern "C" const char* __asan_default_options() { return "max_free_fill_size=4096:free_fill_byte=255"; }
#endif

int main(int argc, char** argv) {
  // The tests drive real windows; without a choice made by the caller they
  // stay off the developer's screen, and test discovery needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  osv::ui::KeepQtToItsOwnFiles();
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
