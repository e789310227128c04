// SPDX-License-Identifier: GPL-3.0-or-later
// The author's photos: the photo window that the hidden key sequence opens,
// the plain "Мое фото!" window of the About dialog, and the watcher that
// samples the keyboard for the sequence.
#pragma once

#include <QLabel>
#include <QObject>
#include <QTimer>

#include <functional>

#include "toolkit/dialogs/ui/dialog_window.h"
#include "toolkit/startup/key_sequence.h"

class QMouseEvent;
class QPlainTextEdit;
class QPushButton;

namespace osv::ui {

// A picture that reports a click of the left button.
class ClickableImage final : public QLabel {
 public:
  explicit ClickableImage(QWidget* parent) : QLabel(parent) {}
  std::function<void()> on_click;

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
};

// The photo window (the original's TFotoAutor, its object name): a portrait
// beside the biography, cycling through the three photos on clicks; closed
// by "Исчезни!", the close box or Shift+Esc (Esc alone leaves it open).
class AuthorPhotoWindow final : public FixedDialog {
  Q_OBJECT

 public:
  // Without a keyboard the application's key state is read.
  explicit AuthorPhotoWindow(KeyIsDown keys = {});

  int PhotoNumber() const { return photo_; }
  ClickableImage* Photo() const { return photo_image_; }
  QPlainTextEdit* Biography() const { return biography_; }
  QPushButton* CloseButton() const { return close_button_; }

 private:
  void ShowNextPhoto();
  void CloseOnShiftEscape();

  ClickableImage* photo_image_;
  QPlainTextEdit* biography_;
  QPushButton* close_button_;
  QTimer* close_key_timer_;
  KeyIsDown keys_;
  int photo_;
};

// Builds the photo window, shows it modally and returns when it has closed.
void ShowAuthorPhotoWindow();

// The "Мое фото!" window: the first photo alone, modal.
void ShowAuthorPhoto();

// Samples the keyboard every 10 ms for the hidden sequence; when it is
// complete, stops, opens the photo window and, once that has closed, starts
// sampling again. Its timer keeps firing while any other dialog waits.
class PhotoWatcher final : public QObject {
  Q_OBJECT

 public:
  using Opener = std::function<void()>;

  // Empty arguments stand for the application's key state, the steady
  // clock and the photo window.
  explicit PhotoWatcher(KeyIsDown keys = {}, WatchClock clock = {}, Opener open = {}, QObject* parent = nullptr);

  // One tick of the timer.
  void Sample();
  bool Watching() const { return timer_.isActive(); }
  int Progress() const { return sequence_.Progress(); }

 private:
  KeyIsDown keys_;
  KeySequenceWatcher sequence_;
  Opener open_;
  QTimer timer_;
};

}  // namespace osv::ui
