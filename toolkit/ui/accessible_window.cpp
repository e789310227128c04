/*
 * Gives plain widgets the accessible role of a window, and windows their closing and button keys.
 * MarkAsWindow sets a dynamic property which the installed factory looks for, so a widget has to
 * be marked before its accessible interface is first asked for: Qt keeps the one it made.
 */
#include "toolkit/ui/accessible_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace osv::ui {
namespace {

constexpr const char* kWindowMark = "osvAccessibleWindow";

QAccessibleInterface* WindowAccessibility(const QString&, QObject* object) {
  // Null leaves the object to Qt's other factories; an unset property reads as false.
  if (!object || !object->isWidgetType() || !object->property(kWindowMark).toBool()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

void MarkAsWindow(QWidget* window) {
  static const bool installed = [] {
    QAccessible::installFactory(WindowAccessibility);
    return true;
  }();
  (void)installed;
  window->setProperty(kWindowMark, true);
}

void CloseOnEscape(QWidget* window) {
  auto* shortcut = new QShortcut(QKeySequence::Cancel, window);
  shortcut->setContext(Qt::WindowShortcut);
  QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

void PressFocusedButtonOnEnter(QWidget* window) {
  for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
    auto* shortcut = new QShortcut(QKeySequence(key), window);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window, [window] {
      auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
      // The focus widget is the whole application's, so a button of another window is left alone.
      if (button && window->isAncestorOf(button) && button->isEnabled()) button->click();
    });
  }
}

}  // namespace osv::ui
