// SPDX-License-Identifier: GPL-3.0-or-later
// A secondary window asked for again and again: centred the first time only,
// then where the user left it, and always in front.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include "toolkit/dialogs/ui/window_place.h"

namespace osv::ui {
namespace {

TEST(ShowInFront, CentredTheFirstTimeThenWhereTheUserLeftIt) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  QWidget window;
  window.resize(300, 200);
  bool placed = false;

  ShowInFront(&window, placed);
  QApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(placed);
  const QPoint centre = window.frameGeometry().center(), screen_centre = screen->availableGeometry().center();
  // Before the first show the frame is not known yet; its margins may shift it a little.
  EXPECT_LE((centre - screen_centre).manhattanLength(), 16) << centre.x() << "," << centre.y();

  // Moved by the user and closed: it comes back there, not to the centre.
  window.move(10, 20);
  window.hide();
  ShowInFront(&window, placed);
  QApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.pos(), QPoint(10, 20));

  // Asked for while open: it stays open where it is.
  ShowInFront(&window, placed);
  QApplication::processEvents();
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(window.pos(), QPoint(10, 20));
}

}  // namespace
}  // namespace osv::ui
