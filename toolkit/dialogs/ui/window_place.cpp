// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/window_place.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

namespace osv::ui {

// A window already visible is raised where it stands, leaving `placed` untouched.
void ShowInFront(QWidget* window, bool& placed) {
  if (!window->isVisible()) {
    if (!placed) {
      placed = true;
      if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        // move() takes the frame's corner: 400 wide on an area from 0 to 999 lands at x 300.
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
      }
    }
    window->show();
  }
  window->raise();
  window->activateWindow();
}

}  // namespace osv::ui
