// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QApplication>

#include "toolkit/ui/qt_own_files.h"

int main(int argc, char** argv) {
  // The tests drive real windows; without a choice made by the caller they
  // stay off the developer's screen, and test discovery needs no display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  osv::ui::KeepQtToItsOwnFiles();
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
