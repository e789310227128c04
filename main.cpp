// SPDX-License-Identifier: GPL-3.0-or-later
// The window program: the main window over the document, with the file named
// on the command line open.
#include <QApplication>
#include <QDir>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/program_start.h"
#include "toolkit/files/system_errors.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/startup/command_line.h"
#include "toolkit/startup/ui/qt_own_files.h"
#include "toolkit/startup/ui/toolkit_start.h"
#include "toolkit/startup/ui/translation.h"
#include "toolkit/text/terminal_text.h"

namespace {

constexpr int kExitWriteFailed = 1;
constexpr int kExitUsage = 2;

// What the program says on the terminal, in the character set of the
// user's locale; false when it could not be written, `error` the reason.
bool WriteAll(int fd, const std::string& utf8, int& error) {
  const std::string text = osv::ForTerminal(utf8);
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : EIO;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The answers on the terminal, given with no display needed.
int Answer(const osv::ui::ProgramCommandLine& line) {
  int error = 0;
  if (line.action == osv::ui::ProgramCommandLine::Action::kUsageError) {
    WriteAll(STDERR_FILENO, "osv: " + line.error + "\n" + osv::HelpHint("osv") + "\n", error);
    return kExitUsage;
  }
  const bool help = line.action == osv::ui::ProgramCommandLine::Action::kHelp;
  if (WriteAll(STDOUT_FILENO, help ? osv::ui::ProgramHelp() : osv::ui::ProgramVersion(), error)) return 0;
  WriteAll(STDERR_FILENO, "osv: не удалось записать стандартный вывод: " + osv::SystemErrorText(error) + "\n", error);
  return kExitWriteFailed;
}

}  // namespace

int main(int argc, char** argv) {
  const osv::ui::ProgramCommandLine line = osv::ui::ReadProgramCommandLine(argc, argv);
  if (line.action != osv::ui::ProgramCommandLine::Action::kRun) return Answer(line);
  // Taken before anything can change it: a relative file name on the command
  // line is relative to where the program was started.
  const QString start_directory = QDir::currentPath();

  // Qt sees its own options alone; they live as long as the application.
  std::vector<char*> qt_arguments = {argv[0]};
  for (const std::string& option : line.qt_options) qt_arguments.push_back(const_cast<char*>(option.c_str()));
  int qt_count = static_cast<int>(qt_arguments.size());
  qt_arguments.push_back(nullptr);

  // The toolkit starts as soon as the application object exists (its timers
  // and filters need one) and before the title is set or any window exists.
  osv::ui::KeepQtToItsOwnFiles();
  QApplication qt(qt_count, qt_arguments.data());
  osv::ui::StartToolkit();
  osv::ui::StartApplication(qt);
  osv::ui::InstallQtTranslation(qt);
  osv::SetErrorDisplay(osv::ui::ErrorsThroughPrompts());

  int result;
  {
    osv::ui::Application application(osv::ui::DocumentArguments(line.documents, start_directory));
    application.Show();
    result = qt.exec();
  }
  osv::ui::StopToolkit();
  return result;
}
