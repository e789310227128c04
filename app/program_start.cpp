#include "app/program_start.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include "toolkit/settings.h"
#include "toolkit/ui/prompts.h"

namespace osv::ui {

void StartApplication(QApplication& app) {
  // Only the name: a display name would be appended to every window's caption.
  app.setApplicationName(QString::fromUtf8(kApplicationTitle));
  // Lets the desktop match the windows with the installed entry and its icon.
  app.setDesktopFileName(QStringLiteral("org.osv_practice.osv"));
  app.setWindowIcon(QIcon(QStringLiteral(":/icons/org.osv_practice.osv.svg")));
}

ErrorDisplay ErrorsThroughPrompts() {
  return [](const std::string& message) { CurrentPrompts().ShowError(QString::fromStdString(message)); };
}

QStringList DocumentArguments(const QStringList& arguments, const QString& start_directory) {
  QStringList rest = arguments.mid(1);
  if (!rest.isEmpty() && !rest.front().isEmpty())
    rest.front() = QDir::cleanPath(QDir(start_directory).absoluteFilePath(rest.front()));
  return rest;
}

}  // namespace osv::ui
