// The window program: the main window over the document, with the file named
// on the command line open.
#include <QApplication>
#include <QDir>

#include "toolkit/hooks.h"
#include "toolkit/ui/toolkit_start.h"
#include "workbook/ui/Unit1.h"
#include "workbook/ui/program_start.h"

int main(int argc, char** argv) {
  // Taken before anything can change it: a relative file name on the command
  // line is relative to where the program was started.
  const QString start_directory = QDir::currentPath();

  // The toolkit starts as soon as the application object exists (its timers
  // and filters need one) and before the title is set or any window exists.
  QApplication app(argc, argv);
  osv::ui::StartToolkit();
  osv::ui::StartApplication(app);
  osv::SetErrorDisplay(osv::ui::ErrorsThroughPrompts());

  // Every window lives for the whole run and is created hidden, the main one
  // first; the account and sheet windows (TForm3, TForm3_1, TForm4, TForm4_1)
  // follow it here in this order.
  osv::ui::TForm1 form1(osv::ui::DocumentArguments(app.arguments(), start_directory));

  form1.show();
  const int result = app.exec();
  osv::ui::StopToolkit();
  return result;
}
