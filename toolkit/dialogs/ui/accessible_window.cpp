// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/accessible_window.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QWidget>

namespace osv::ui {
namespace {

// Adjusts how plain widgets appear to assistive technology and how windows answer Esc and Enter.
// Marking a widget only sets a dynamic property; a factory, installed with the first mark, reads
// it when Qt asks for the widget's accessible interface. The key handling is independent of the
// marks and lives in objects owned by the window.
constexpr const char* kWindowMark = "osvAccessibleWindow";
constexpr const char* kSpokenMark = "osvSpokenByAnother";

// The widget stays visible on screen; only its accessible interface reports no role, an invisible
// state and empty texts.
class Unspoken final : public QAccessibleWidget {
 public:
  explicit Unspoken(QWidget* widget) : QAccessibleWidget(widget, QAccessible::NoRole) {}
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.invisible = true;
    return s;
  }
  QString text(QAccessible::Text) const override { return {}; }
};

// Returning nullptr leaves the object to Qt's other factories, so unmarked widgets keep their
// usual interface. The spoken mark is tested first and wins if a widget carries both.
QAccessibleInterface* WindowAccessibility(const QString&, QObject* object) {
  if (!object || !object->isWidgetType()) return nullptr;
  if (object->property(kSpokenMark).toBool()) return new Unspoken(static_cast<QWidget*>(object));
  if (!object->property(kWindowMark).toBool()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

void InstallFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(WindowAccessibility);
    return true;
  }();
  (void)installed;
}

class EnterPressesButton final : public QObject {
 public:
  using QObject::QObject;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    // Enter on the keypad carries KeypadModifier, so that bit is ignored; Ctrl+Enter and the like
    // pass through.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    auto* button = qobject_cast<QPushButton*>(watched);
    // Returning false lets a disabled button's event go on its normal way, while true below
    // consumes the key.
    if (!button || !button->isEnabled()) return false;
    button->click();
    return true;
  }
};

}  // namespace

void MarkAsWindow(QWidget* window) {
  InstallFactory();
  window->setProperty(kWindowMark, true);
}

void SpokenByAnother(QWidget* widget) {
  InstallFactory();
  widget->setProperty(kSpokenMark, true);
}

void CloseOnEscape(QWidget* window) {
  auto* shortcut = new QShortcut(QKeySequence::Cancel, window);
  shortcut->setContext(Qt::WindowShortcut);
  // close() still goes through the window's closeEvent, which can refuse it.
  QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
}

void PressFocusedButtonOnEnter(QWidget* window) {
  // A filter on the buttons themselves: Enter typed anywhere else goes where it went.
  auto* filter = new EnterPressesButton(window);
  // The search includes nested children but is made once: buttons added later get no filter.
  for (QPushButton* button : window->findChildren<QPushButton*>()) button->installEventFilter(filter);
}

}  // namespace osv::ui
