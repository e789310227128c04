// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/startup/ui/qt_own_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QStringList>

// The embedded qt.conf (qt.conf beside this file), which keeps Qt from
// reading one in the program's folder. Registered at global scope, as Qt's
// macro needs.
static void RegisterQtConf() { Q_INIT_RESOURCE(osv_qt_conf); }

namespace osv::ui {

void KeepQtToItsOwnFiles() {
  RegisterQtConf();
  // Qt adds the program's folder to the plugin folders while it constructs
  // the application object, before it loads the platform's plugin, and keeps
  // of the folders set beforehand only what was taken away from the list it
  // had then. So the list is made once with the program's folder and the
  // environment's in it, as Qt names them, and everything but the installed
  // plugins is taken away; Qt then takes the program's folder away again.
  const QString program_folder =
      QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).canonicalPath();
  QByteArray listed = QFile::encodeName(program_folder);
  if (const QByteArray environment = qgetenv("QT_PLUGIN_PATH"); !environment.isEmpty())
    listed += QDir::listSeparator().toLatin1() + environment;
  qputenv("QT_PLUGIN_PATH", listed);
  (void)QCoreApplication::libraryPaths();
  qunsetenv("QT_PLUGIN_PATH");
  QStringList installed;
  const QString plugins = QDir(QLibraryInfo::path(QLibraryInfo::PluginsPath)).canonicalPath();
  if (!plugins.isEmpty() && plugins != program_folder) installed << plugins;
  QCoreApplication::setLibraryPaths(installed);
}

}  // namespace osv::ui
