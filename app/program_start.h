// SPDX-License-Identifier: GPL-3.0-or-later
// What the program does before its windows exist.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

#include "toolkit/numbers/hooks.h"

class QApplication;

namespace osv::ui {

// The program's command line, read as osv-report reads its own (GNU
// conventions), before any window or display exists.
struct ProgramCommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::vector<std::string> documents;   // the operands: the first is opened, the others are not
  std::vector<std::string> qt_options;  // Qt's own (-style fusion, -session ID), handed to it
  std::string error;                    // kUsageError: what is wrong, for "osv: ..."
};
ProgramCommandLine ReadProgramCommandLine(int argc, char** argv);

// What --help and --version answer.
std::string ProgramHelp();
std::string ProgramVersion();

// The application's name, set before any window exists.
void StartApplication(QApplication& app);

// Shows the engine's explained conversion errors through the prompts in use.
ErrorDisplay ErrorsThroughPrompts();

// The documents of the command line, the first (the one opened) made
// absolute against the directory the program started in: later work may
// change the current directory before the file is read.
QStringList DocumentArguments(const std::vector<std::string>& documents, const QString& start_directory);

}  // namespace osv::ui
