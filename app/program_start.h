// What the program does before its windows exist.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

#include "toolkit/hooks.h"

class QApplication;

namespace osv::ui {

// What -h, --help or --version as the first argument answers on the
// terminal, before any window or display exists; none when the first
// argument names a document (or there is none).
std::optional<std::string> TerminalAnswer(int argc, char** argv);

// The application's name, set before any window exists.
void StartApplication(QApplication& app);

// Shows the engine's explained conversion errors through the prompts in use.
ErrorDisplay ErrorsThroughPrompts();

// The program's arguments without the program name and a leading "--" (after
// which a document's name may start with "-"), the first (the document file)
// made absolute against the directory the program started in: later work
// may change the current directory before the file is read.
QStringList DocumentArguments(const QStringList& arguments, const QString& start_directory);

}  // namespace osv::ui
