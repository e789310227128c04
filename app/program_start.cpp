#include "app/program_start.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include "toolkit/settings.h"
#include "toolkit/ui/prompts.h"

namespace osv::ui {

std::optional<std::string> TerminalAnswer(int argc, char** argv) {
  if (argc < 2) return std::nullopt;
  const std::string first = argv[1];
  if (first == "-h" || first == "--help")
    return std::string(
               "Использование: osv [ФАЙЛ.осв]\n"
               "Открывает окно программы «") +
           kApplicationTitle +
           "» с документом ФАЙЛ, если он указан.\n"
           "  -h, --help     показать эту справку и выйти\n"
           "      --version  показать версию и выйти\n"
           "Имя файла, начинающееся с «-», пишут после «--»: osv -- -урок.осв\n"
           "Ведомость документа без окна печатает osv-report(1).\n";
  if (first == "--version") return "osv " OSV_VERSION "\n";
  return std::nullopt;
}

void StartApplication(QApplication& app) {
  // The program's own short name, which X11 desktops see as the windows'
  // class (StartupWMClass of the desktop entry, which takes ASCII only). No
  // display name: one would be appended to every window's caption, and each
  // window names the program in its own caption.
  app.setApplicationName(QStringLiteral("osv"));
  // Lets the desktop match the windows with the installed entry and its icon.
  app.setDesktopFileName(QStringLiteral("org.osv_practice.osv"));
  // The small sizes of a title bar or a task list get the drawing made for 16 pixels.
  QIcon icon(QStringLiteral(":/icons/org.osv_practice.osv.svg"));
  icon.addFile(QStringLiteral(":/icons/org.osv_practice.osv-16.svg"), QSize(16, 16));
  app.setWindowIcon(icon);
}

ErrorDisplay ErrorsThroughPrompts() {
  return [](const std::string& message) { CurrentPrompts().ShowError(QString::fromStdString(message)); };
}

QStringList DocumentArguments(const QStringList& arguments, const QString& start_directory) {
  QStringList rest = arguments.mid(1);
  if (!rest.isEmpty() && rest.front() == QStringLiteral("--")) rest.removeFirst();
  if (!rest.isEmpty() && !rest.front().isEmpty())
    rest.front() = QDir::cleanPath(QDir(start_directory).absoluteFilePath(rest.front()));
  return rest;
}

}  // namespace osv::ui
