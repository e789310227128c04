// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/announcement.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QTimer>
#include <QTreeView>
#include <QWidget>

namespace osv::ui {
namespace {

constexpr const char* kSpeakerName = "osvSpeaker";
constexpr const char* kNoticeMark = "osvNotice";
constexpr const char* kNoticeText = "osvNoticeText";
// How long typing must pause before what it filled in is said.
constexpr int kTypingPauseMs = 700;
// How long the keyboard's place waits for its window to be active again; a
// window the user has left meanwhile is not waited for longer.
constexpr int kActivationPatienceMs = 1500;

// The notification: a widget that stays hidden, named by its text, and told
// as shown each time the text is to be said; Orca speaks a notification as
// it appears, and one never seen neither covers the window nor shows again
// when it opens.
class AccessibleNotice final : public QAccessibleWidget {
 public:
  explicit AccessibleNotice(QWidget* notice) : QAccessibleWidget(notice, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? widget()->property(kNoticeText).toString() : QString();
  }
};

QAccessibleInterface* NoticeAccessibility(const QString&, QObject* object) {
  if (!object || !object->isWidgetType() || !object->property(kNoticeMark).toBool()) return nullptr;
  return new AccessibleNotice(static_cast<QWidget*>(object));
}

// The focus event Qt sends as a control gains the focus; for a grid, on its
// current cell, as the grid itself tells it.
void SendFocus(QWidget* control) {
  QAccessibleEvent focus(control, QAccessible::Focus);
  const auto* view = qobject_cast<const QAbstractItemView*>(control);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
  if (view && iface && iface->tableInterface() && view->currentIndex().isValid()) {
    const QModelIndex current = view->currentIndex();
    // A tree's cells are counted by the rows it shows, the rows of the groups above too.
    int row = current.row();
    if (const auto* tree = qobject_cast<const QTreeView*>(view)) {
      row = 0;
      for (QModelIndex above = tree->indexAbove(current); above.isValid(); above = tree->indexAbove(above)) ++row;
    }
    if (QAccessibleInterface* cell = iface->tableInterface()->cellAt(row, current.column()))
      focus.setChild(iface->indexOfChild(cell));
  }
  QAccessible::updateAccessibility(&focus);
}

bool CanTakeFocus(const QWidget* w) {
  return w && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

class Speaker final : public QObject {
 public:
  explicit Speaker(QWidget* window) : QObject(window), window_(window) {
    setObjectName(QString::fromLatin1(kSpeakerName));
    window->installEventFilter(this);
    typing_.setSingleShot(true);
    typing_.setInterval(kTypingPauseMs);
    connect(&typing_, &QTimer::timeout, this, [this] { Say(typed_); });
    patience_.setSingleShot(true);
    patience_.setInterval(kActivationPatienceMs);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
      if (now && now->window() == window_ && CanTakeFocus(now)) last_control_ = now;
    });
    connect(&patience_, &QTimer::timeout, this, [this] {
      waited_ = true;
      Flush();
    });
  }

  static Speaker* Of(QWidget* near) {
    if (!near) return nullptr;
    QWidget* window = near->window();
    auto* found = window->findChild<QObject*>(QString::fromLatin1(kSpeakerName), Qt::FindDirectChildrenOnly);
    return found ? static_cast<Speaker*>(found) : new Speaker(window);
  }

  void Say(const QString& text) {
    if (text.isEmpty()) return;
    pending_ << text;
    // Whoever asks of the notification meanwhile finds what it is to say.
    Notice()->setProperty(kNoticeText, pending_.join(QLatin1Char(' ')));
    Schedule();
  }
  void SayWhenActive(const QString& text) {
    wait_active_ = true;
    Say(text);
  }
  void SayWhenTypingPauses(const QString& text) {
    typed_ = text;
    typing_.start();
  }
  void TellFocus(QWidget* control) {
    focus_pending_ = true;
    if (control) focus_target_ = control;
    if (!window_->isActiveWindow()) window_->activateWindow();
    Schedule();
  }
  QString Last() const { return last_; }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    // The window's own focus goes back first; the place is told after it.
    if (event->type() == QEvent::WindowActivate && (focus_pending_ || wait_active_)) Schedule();
    return false;
  }

 private:
  void Schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, &Speaker::Flush);
  }

  void Flush() {
    scheduled_ = false;
    if (focus_pending_ || wait_active_) {
      // Told before the window is active again, the place would be lost with
      // the activation; what is to be said after it waits as well. The
      // window's activation or the end of the patience flushes again.
      if (!window_->isActiveWindow() && !waited_) {
        if (!patience_.isActive()) patience_.start();
        return;
      }
      patience_.stop();
      waited_ = false;
      wait_active_ = false;
      if (focus_pending_) {
        focus_pending_ = false;
        FocusNow();
      }
    }
    if (pending_.isEmpty()) return;
    Show(pending_.join(QLatin1Char(' ')));
    pending_.clear();
  }

  void FocusNow() {
    QWidget* target = focus_target_ ? focus_target_.data() : window_->focusWidget();
    focus_target_.clear();
    if (!CanTakeFocus(target)) target = window_->focusWidget();
    if (!CanTakeFocus(target)) target = last_control_;
    if (!CanTakeFocus(target)) {
      // The control that had the focus is gone: the first one of the window.
      target = window_->nextInFocusChain();
      while (target && target != window_ && !CanTakeFocus(target)) target = target->nextInFocusChain();
      if (target == window_) target = nullptr;
    }
    if (!target) return;
    if (!target->hasFocus()) target->setFocus(Qt::OtherFocusReason);
    if (window_->isActiveWindow() && target->hasFocus()) SendFocus(target);
  }

  QWidget* Notice() {
    if (!notice_) {
      static const bool installed = [] {
        QAccessible::installFactory(NoticeAccessibility);
        return true;
      }();
      (void)installed;
      // Marked before it has a parent, so that the first look at it already
      // finds a notification.
      notice_ = new QWidget;
      notice_->setProperty(kNoticeMark, true);
      notice_->setObjectName(QStringLiteral("Announcement"));
      notice_->setFocusPolicy(Qt::NoFocus);
      notice_->setParent(window_);
      notice_->hide();
    }
    return notice_;
  }

  void Show(const QString& text) {
    last_ = text;
    Notice()->setProperty(kNoticeText, text);
    QAccessibleEvent shown(notice_, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
  }

  QWidget* window_;
  QPointer<QWidget> notice_;
  QStringList pending_;
  QString typed_, last_;
  QTimer typing_, patience_;
  QPointer<QWidget> focus_target_, last_control_;
  bool focus_pending_ = false, wait_active_ = false, scheduled_ = false, waited_ = false;
};

}  // namespace

void Announce(QWidget* near, const QString& text) {
  if (Speaker* speaker = Speaker::Of(near)) speaker->Say(text);
}

void AnnounceWhenActive(QWidget* window, const QString& text) {
  if (Speaker* speaker = Speaker::Of(window)) speaker->SayWhenActive(text);
}

void AnnounceWhenTypingPauses(QWidget* near, const QString& text) {
  if (Speaker* speaker = Speaker::Of(near)) speaker->SayWhenTypingPauses(text);
}

QString LastAnnouncement(const QWidget* window) {
  if (!window) return {};
  const auto* found =
      window->window()->findChild<QObject*>(QString::fromLatin1(kSpeakerName), Qt::FindDirectChildrenOnly);
  return found ? static_cast<const Speaker*>(found)->Last() : QString();
}

void TellFocus(QWidget* window, QWidget* control) {
  if (Speaker* speaker = Speaker::Of(window)) speaker->TellFocus(control);
}

void RememberFocus(QWidget* window) { Speaker::Of(window); }

KeyboardBackAfterDialog::KeyboardBackAfterDialog() : window_(QApplication::activeWindow()) {}

KeyboardBackAfterDialog::~KeyboardBackAfterDialog() {
  if (window_) TellFocus(window_);
}

}  // namespace osv::ui
