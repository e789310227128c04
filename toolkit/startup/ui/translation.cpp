// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/startup/ui/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace osv::ui {

QTranslator* InstallQtTranslation(QCoreApplication& app) {
  auto* translator = new QTranslator(&app);
  // The interface is Russian on any system, so the language is not taken
  // from the environment.
  if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return nullptr;
  }
  QCoreApplication::installTranslator(translator);
  return translator;
}

}  // namespace osv::ui
