#include "sheet/ui/print/sheet_pdf.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfWriter>

#include <cstdio>

#include "sheet/sheet_print.h"
#include "toolkit/ui/print/page_painter.h"

namespace osv::ui {
namespace {

// Fonts need a Qt application; a command-line run has no display for one.
void EnsureGuiApplication() {
  if (QCoreApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Standard error carries the command's own messages; Qt's notes about a
  // desktop session that a batch run lacks are noise there.
  qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
  });
  static int argc = 1;
  static char name[] = "osv-report";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace

bool WriteSheetPdf(const std::string& path, const Sheet& sheet, const SheetCheck* check, const PrintHeading& heading) {
  EnsureGuiApplication();
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  QPdfWriter writer(&file);
  writer.setTitle(QString::fromStdString(heading.centre));
  writer.setCreator(QStringLiteral("osv-report"));
  UseDefaultPage(writer);
  const PrintLayout layout = LayoutPrintTable(SheetPrintTable(sheet, check, heading), PageSetupOf(writer), MeasureOn(writer));
  const bool painted = PaintLayout(writer, layout);
  file.close();
  return painted && file.error() == QFileDevice::NoError;
}

}  // namespace osv::ui
