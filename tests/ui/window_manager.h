// SPDX-License-Identifier: GPL-3.0-or-later
// The part of a window manager the tests of the keyboard after a dialog need.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWindow>

namespace osv::ui::test {

// While it lives, a dialog gets the keyboard as it shows, and gives it back
// to the window that was active as it came at once as it goes, as a window
// manager on X does as the dialog is unmapped: before whatever the dialog
// leaves behind (a popup) has gone. The offscreen platform gives it back to
// nobody, so a window only ever came back through the program asking for
// it, and a fault that shows only when the window system did it first
// stayed unseen.
class WindowManager final : public QObject {
 public:
  WindowManager() { qApp->installEventFilter(this); }
  ~WindowManager() override { qApp->removeEventFilter(this); }
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow()) return false;
    if (event->type() == QEvent::Show && QApplication::activeWindow() != dialog) {
      below_.insert(dialog, QApplication::activeWindow());
      QTimer::singleShot(0, dialog, [dialog] { dialog->activateWindow(); });
    } else if (event->type() == QEvent::Hide) {
      const QPointer<QWidget> below = below_.take(dialog);
      if (below && below->isVisible() && below->windowHandle()) {
        below->windowHandle()->requestActivate();
        // What the window system tells arrives before the program goes on.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      }
    }
    return false;
  }

 private:
  QHash<QObject*, QPointer<QWidget>> below_;
};

}  // namespace osv::ui::test
