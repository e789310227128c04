// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/photo_window.h"

#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

#include "toolkit/dialogs/ui/accessible_window.h"
#include "toolkit/dialogs/ui/image_store.h"
#include "toolkit/dialogs/ui/keyboard_state.h"
#include "toolkit/startup/settings.h"

namespace osv::ui {
namespace {

// Builds the author's photo windows and the watcher that opens one of them on a key sequence. Keys
// are read through a KeyIsDown function, by default the shared KeyboardState, and polled by timers
// every 10 ms: by the watcher for its sequence, by the open photo window for Shift+Esc. The
// watcher's tick stays inside the opener until it returns, with its own timer stopped meanwhile.
constexpr int kMemoWidth = 250;
constexpr int kCloseButtonWidth = 100;
constexpr int kKeyTimerInterval = 10;

KeyIsDown ApplicationKeys() {
  // Looks the shared state up on each call instead of keeping a reference, which
  // KeyboardState::Release() would leave dangling.
  return [](KeyCode key) { return KeyboardState::Application().IsDown(key); };
}

int NextPhoto(int number) {
  // The cycle runs 7, 1, 6 and back to 7; any unknown number also leads to the first photo.
  switch (number) {
    case kFirstPhoto:
      return kSecondPhoto;
    case kSecondPhoto:
      return kThirdPhoto;
    default:
      return kFirstPhoto;
  }
}

}  // namespace

void ClickableImage::mouseReleaseEvent(QMouseEvent* event) {
  // The release has to fall inside the picture, so dragging off it before letting go cancels the
  // click. An empty on_click is skipped, since calling it would throw.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && on_click) on_click();
  QLabel::mouseReleaseEvent(event);
}

AuthorPhotoWindow::AuthorPhotoWindow(KeyIsDown keys)
    : FixedDialog(QString::fromUtf8(AuthorName)),
      keys_(keys ? std::move(keys) : ApplicationKeys()),
      photo_(kFirstPhoto) {
  setObjectName(QStringLiteral("TFotoAutor"));

  const QPixmap first = StorePhoto(photo_);
  photo_image_ = new ClickableImage(this);
  photo_image_->setObjectName(QStringLiteral("Image"));
  photo_image_->setAccessibleName(QStringLiteral("Фото автора"));
  photo_image_->setPixmap(first);
  photo_image_->setGeometry(0, 0, first.width(), first.height());
  photo_image_->setToolTip(QStringLiteral("Щелкните по картинке для смены фото"));
  photo_image_->on_click = [this] { ShowNextPhoto(); };
  // A picture is no label: a screen reader reading the window as it opens
  // passes over it unless the window says what it shows.
  setAccessibleDescription(photo_image_->accessibleName());

  biography_ = new QPlainTextEdit(this);
  biography_->setObjectName(QStringLiteral("Memo"));
  biography_->setAccessibleName(QStringLiteral("Об авторе"));
  biography_->setGeometry(first.width() + 2, 0, kMemoWidth, first.height());
  biography_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  biography_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  biography_->setFrameShape(QFrame::NoFrame);
  biography_->setReadOnly(true);
  biography_->setPlainText(WithPlainLineBreaks(QString::fromUtf8(AuthorBiography)));

  // The first photo's size sets the whole layout. For one of 205×256 the memo starts at x = 207,
  // the client area is 457×300 and the button's left edge is 228 - 50 = 178.
  const int client_height = first.height() + 44;
  const int client_width = biography_->x() + biography_->width();
  close_button_ = new QPushButton(QStringLiteral("Исчезни!"), this);
  close_button_->setObjectName(QStringLiteral("Button"));
  // Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed outside the
  // button could then close the window.
  close_button_->setAutoDefault(false);
  close_button_->setGeometry(client_width / 2 - kCloseButtonWidth / 2, client_height - kStandardButton.height - 10,
                             kCloseButtonWidth, kStandardButton.height);
  connect(close_button_, &QPushButton::clicked, this, &QDialog::accept);
  PressFocusedButtonOnEnter(this);

  close_key_timer_ = new QTimer(this);
  close_key_timer_->setInterval(kKeyTimerInterval);
  connect(close_key_timer_, &QTimer::timeout, this, [this] { CloseOnShiftEscape(); });
  close_key_timer_->start();

  FixClientSize(client_width, client_height);
}

void AuthorPhotoWindow::ShowNextPhoto() {
  photo_ = NextPhoto(photo_);
  // The label keeps the geometry taken from the first photo and does not scale, so a portrait of
  // another size would be cut off or leave a margin.
  photo_image_->setPixmap(StorePhoto(photo_));
}

void AuthorPhotoWindow::CloseOnShiftEscape() {
  // Both keys have to be down at the same tick; pressing one after the other does not count.
  if (keys_(kKeyShift) && keys_(kKeyEscape)) accept();
}

void ShowAuthorPhotoWindow() {
  AuthorPhotoWindow window;
  window.exec();
}

void ShowAuthorPhoto() {
  FixedDialog window(QStringLiteral("Мое фото!"));
  window.setObjectName(QStringLiteral("MyPhoto"));
  const QPixmap photo = StorePhoto(kFirstPhoto);
  auto* image = new QLabel(&window);
  image->setObjectName(QStringLiteral("Image"));
  image->setAccessibleName(QStringLiteral("Фото автора"));
  image->setPixmap(photo);
  image->setGeometry(0, 0, photo.width(), photo.height());
  window.setAccessibleDescription(image->accessibleName());
  window.FixClientSize(photo.width(), photo.height());
  // The photo asks nothing, so Esc may close it; the toolkit's dialogs ignore Esc
  // only where it would pass for an answer.
  CloseOnEscape(&window);
  window.exec();
}

// Empty keys and open are replaced here, so Sample() can call both without a test. Sampling begins
// as soon as the watcher is built.
PhotoWatcher::PhotoWatcher(KeyIsDown keys, WatchClock clock, Opener open, QObject* parent)
    : QObject(parent),
      keys_(keys ? std::move(keys) : ApplicationKeys()),
      sequence_(PhotoKeySequence, std::move(clock)),
      open_(open ? std::move(open) : Opener(ShowAuthorPhotoWindow)) {
  timer_.setInterval(kKeyTimerInterval);
  connect(&timer_, &QTimer::timeout, this, [this] { Sample(); });
  timer_.start();
}

void PhotoWatcher::Sample() {
  if (!sequence_.Tick(keys_)) return;
  // Not watched while the window is open: typing the sequence there opens
  // nothing more.
  timer_.stop();
  // The modal window runs its own event loop inside this call, so the watcher has to outlive the
  // window: timer_ is used again right after.
  open_();
  timer_.start();
}

}  // namespace osv::ui
