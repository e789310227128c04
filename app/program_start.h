// What the program does before its windows exist.
#pragma once

#include <QString>
#include <QStringList>

#include "toolkit/hooks.h"

class QApplication;

namespace osv::ui {

// The application's name, set before any window exists.
void StartApplication(QApplication& app);

// Shows the engine's explained conversion errors through the prompts in use.
ErrorDisplay ErrorsThroughPrompts();

// The program's arguments without the program name, the first (the document
// file) made absolute against the directory the program started in: later
// work may change the current directory before the file is read.
QStringList DocumentArguments(const QStringList& arguments, const QString& start_directory);

}  // namespace osv::ui
