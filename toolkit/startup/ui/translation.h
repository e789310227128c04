// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in Russian: the buttons and captions of the standard file
// dialogs and message boxes, as the rest of the program speaks.
#pragma once

class QCoreApplication;
class QTranslator;

namespace osv::ui {

// Installs Qt's Russian translation (Debian's qt6-translations-l10n) into
// the application, whatever the system's language. The translator belongs
// to the application; nullptr when the translation is not installed, and
// then Qt's texts stay English.
QTranslator* InstallQtTranslation(QCoreApplication& app);

}  // namespace osv::ui
