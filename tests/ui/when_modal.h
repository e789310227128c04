// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting in tests for the program's modal windows and letting its timers run.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

namespace osv::ui::test {

// Lets the event loop run, timers included, for a while.
inline void Pump(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs `action` inside the next modal window that `wanted` accepts; a
// window left open fails the test instead of waiting for a user.
class WhenModal {
 public:
  WhenModal(std::function<bool(QWidget*)> wanted, std::function<void(QWidget*)> action)
      : wanted_(std::move(wanted)), action_(std::move(action)) {
    QObject::connect(&poll_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (acted_ || !modal || !wanted_(modal)) return;
      acted_ = true;
      poll_.stop();
      action_(modal);
    });
    QObject::connect(&watchdog_, &QTimer::timeout, [] {
      while (QWidget* modal = QApplication::activeModalWidget()) {
        ADD_FAILURE() << "a window stayed open: " << modal->windowTitle().toStdString();
        // A dialog that refuses to be closed ends all the same.
        if (auto* dialog = qobject_cast<QDialog*>(modal))
          dialog->done(QDialog::Rejected);
        else
          modal->close();
        QApplication::processEvents();
      }
    });
    poll_.start(5);
    watchdog_.setSingleShot(true);
    watchdog_.start(10000);
  }
  bool Acted() const { return acted_; }

 private:
  std::function<bool(QWidget*)> wanted_;
  std::function<void(QWidget*)> action_;
  QTimer poll_, watchdog_;
  bool acted_ = false;
};

}  // namespace osv::ui::test
