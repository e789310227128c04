// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/startup/ui/toolkit_start.h"

#include <QApplication>
#include <QEvent>
#include <QToolTip>
#include <QWidget>

#include "toolkit/dialogs/ui/keyboard_state.h"
#include "toolkit/dialogs/ui/photo_window.h"
#include "toolkit/files/files.h"
#include "toolkit/startup/startup.h"

namespace osv::ui {
namespace {

// Qt has no application-wide hint time, only one per widget: every widget
// that is about to show its own hint gets the long time first. The hint
// still goes when the pointer leaves the widget.
class HintTime final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::ToolTip && watched->isWidgetType()) {
      auto* widget = static_cast<QWidget*>(watched);
      if (widget->toolTipDuration() < 0) widget->setToolTipDuration(kHintDisplayMilliseconds);
    }
    return QObject::eventFilter(watched, event);
  }
};

struct Started {
  HintTime* hint_time = nullptr;
  PhotoWatcher* watcher = nullptr;
  StringList link_list;
};

ToolkitLifecycle& Lifecycle() {
  static ToolkitLifecycle lifecycle;
  return lifecycle;
}

Started& State() {
  static Started started;
  return started;
}

}  // namespace

void ShowHint(const QPoint& global_position, const QString& text, QWidget* widget, const QRect& area) {
  // Qt's own time for a hint shown this way is ten seconds.
  QToolTip::showText(global_position, text, widget, area, kHintDisplayMilliseconds);
}

void StartToolkit() {
  if (!qApp || !Lifecycle().Start()) return;
  Started& started = State();
  started.hint_time = new HintTime(qApp);
  qApp->installEventFilter(started.hint_time);
  // The retry pauses of the file routines draw from a generator seeded from
  // the system's entropy on first use; there is nothing to seed here.
  // Critical-error boxes have no counterpart on Linux: nothing there prompts
  // for a disk, a missing medium is simply an error.
  if (ProgramFolderTakesFiles(ExeDir())) started.link_list = PrepareProgramFolder(ExeDir());
  KeyboardState::Application();
  started.watcher = new PhotoWatcher({}, {}, {}, qApp);
}

void StopToolkit() {
  if (!Lifecycle().Stop()) return;
  Started& started = State();
  delete started.watcher;
  delete started.hint_time;
  KeyboardState::Release();
  started = Started{};
}

}  // namespace osv::ui
