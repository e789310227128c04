// The window program: the main window over the document, with the file named
// on the command line open.
#include <QApplication>
#include <QDir>

#include <cstdio>

#include "accounts/ui/Unit3.h"
#include "accounts/ui/Unit4.h"
#include "sheet/ui/Unit3_1.h"
#include "sheet/ui/Unit4_1.h"
#include "toolkit/hooks.h"
#include "toolkit/ui/toolkit_start.h"
#include "toolkit/ui/translation.h"
#include "workbook/ui/Unit1.h"
#include "workbook/ui/program_start.h"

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
  QApplication app(argc, argv);
  osv::ui::StartToolkit();
  osv::ui::StartApplication(app);
  osv::ui::InstallQtTranslation(app);
  osv::SetErrorDisplay(osv::ui::ErrorsThroughPrompts());

  // Every window lives for the whole run and is created hidden, the main one
  // first.
  osv::ui::TForm1 form1(osv::ui::DocumentArguments(app.arguments(), start_directory));
  osv::ui::TForm3 form3(form1.document());
  osv::ui::TForm3_1 form3_1(form3);
  osv::ui::TForm4 form4(form1.document(), form3);
  osv::ui::TForm4_1 form4_1(form1.document(), form4);

  form1.show();
  const int result = app.exec();
  osv::ui::StopToolkit();
  return result;
}
