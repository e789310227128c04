// The window program: the main window over the document, with the file named
// on the command line open.
#include <QApplication>
#include <QDir>

#include <cstdio>

#include "app/application.h"
#include "app/program_start.h"
#include "toolkit/hooks.h"
#include "toolkit/ui/qt_own_files.h"
#include "toolkit/ui/toolkit_start.h"
#include "toolkit/ui/translation.h"

int main(int argc, char** argv) {
  // Answered on the terminal, with no display needed.
  if (const auto answer = osv::ui::TerminalAnswer(argc, argv)) {
    const bool written = std::fputs(answer->c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
  }
  // Taken before anything can change it: a relative file name on the command
  // line is relative to where the program was started.
  const QString start_directory = QDir::currentPath();

  // The toolkit starts as soon as the application object exists (its timers
  // and filters need one) and before the title is set or any window exists.
  osv::ui::KeepQtToItsOwnFiles();
  QApplication qt(argc, argv);
  osv::ui::StartToolkit();
  osv::ui::StartApplication(qt);
  osv::ui::InstallQtTranslation(qt);
  osv::SetErrorDisplay(osv::ui::ErrorsThroughPrompts());

  int result;
  {
    osv::ui::Application application(osv::ui::DocumentArguments(qt.arguments(), start_directory));
    application.Show();
    result = qt.exec();
  }
  osv::ui::StopToolkit();
  return result;
}
