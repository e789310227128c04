// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ui/announcement.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace osv::ui {
namespace {

// Qt 6.4 has no announcement event, and a changed name or description of
// the focused control reaches Orca as an object instead of a text (it logs
// "bad content sent to speak()"). A notification that appears is spoken as
// it is: one that stays hidden, told as shown, so that it never appears to
// the eye or again when its window opens.
class Announcer final : public QWidget {
  Q_OBJECT

 public:
  // Made whole before it joins the window: a screen reader that asks of it
  // on the way would be told of a plain widget, and keep that.
  static Announcer* Join(QWidget* window) {
    auto* announcer = new Announcer;
    announcer->setObjectName(QStringLiteral("Announcement"));
    announcer->setFocusPolicy(Qt::NoFocus);
    announcer->setParent(window);
    announcer->hide();
    return announcer;
  }
  QString text;
};

class AccessibleAnnouncer final : public QAccessibleWidget {
 public:
  explicit AccessibleAnnouncer(Announcer* announcer) : QAccessibleWidget(announcer, QAccessible::Notification) {}
  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return static_cast<const Announcer*>(widget())->text;
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* AnnouncerAccessibility(const QString& key, QObject* object) {
  if (key == QLatin1String(Announcer::staticMetaObject.className()))
    if (auto* announcer = qobject_cast<Announcer*>(object)) return new AccessibleAnnouncer(announcer);
  return nullptr;
}

}  // namespace

void Announce(QWidget* near, const QString& text) {
  if (!near || text.isEmpty()) return;
  static const bool installed = [] {
    QAccessible::installFactory(AnnouncerAccessibility);
    return true;
  }();
  (void)installed;
  auto* announcer = near->window()->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly);
  if (!announcer) announcer = Announcer::Join(near->window());
  announcer->text = text;
  QAccessibleEvent shown(announcer, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace osv::ui

#include "announcement.moc"
