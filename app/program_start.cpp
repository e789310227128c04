// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/program_start.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>

#include <string_view>

#include "sheet/file_names.h"
#include "toolkit/dialogs/ui/prompts.h"
#include "toolkit/startup/command_line.h"
#include "toolkit/startup/settings.h"

namespace osv::ui {

namespace {

enum Option { kHelp = 1, kVersion };

const option kLongOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// Qt's own options, which QApplication takes out of the command line: a
// session manager restarts a program with -session, a user chooses a style
// with -style. Qt reads each with one dash or two.
struct QtOption {
  const char* name;
  bool takes_value;
};
constexpr QtOption kQtOptions[] = {
    {"platform", true},        {"platformpluginpath", true}, {"platformtheme", true}, {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},        {"qwindowtitle", true},  {"session", true},
    {"display", true},         {"geometry", true},           {"style", true},         {"stylesheet", true},
    {"reverse", false},        {"widgetcount", false},
};

const QtOption* QtOptionOf(std::string_view word) {
  if (!word.starts_with('-')) return nullptr;
  word.remove_prefix(word.starts_with("--") ? 2 : 1);
  for (const QtOption& qt : kQtOptions)
    if (word == qt.name) return &qt;
  return nullptr;
}

}  // namespace

ProgramCommandLine ReadProgramCommandLine(int argc, char** argv) {
  ProgramCommandLine line;
  auto usage = [&line](std::string message) {
    line.action = ProgramCommandLine::Action::kUsageError;
    line.error = std::move(message);
    return line;
  };
  std::vector<char*> ours = {argv[0]};
  for (int i = 1; i < argc; ++i) {
    const std::string_view word = argv[i];
    if (word == "--") {
      ours.insert(ours.end(), argv + i, argv + argc);
      break;
    }
    const QtOption* qt = QtOptionOf(word);
    if (!qt) {
      ours.push_back(argv[i]);
      continue;
    }
    if (qt->takes_value && i + 1 >= argc) return usage("у параметра " + ShownFileName(word) + " нет значения");
    line.qt_options.emplace_back(word);
    if (qt->takes_value) line.qt_options.emplace_back(argv[++i]);
  }
  OptionReader reader("osv", static_cast<int>(ours.size()), ours.data(), "h", kLongOptions, ShownFileName);
  // Either option answers at once, whatever follows it.
  const int opt = reader.Next();
  if (opt == 0) return usage(reader.Error());
  if (opt > 0) {
    line.action = opt == kVersion ? ProgramCommandLine::Action::kVersion : ProgramCommandLine::Action::kHelp;
    return line;
  }
  line.documents = reader.Operands();
  return line;
}

std::string ProgramHelp() {
  return std::string(
             "Использование: osv [ПАРАМЕТР]... [ФАЙЛ.осв]\n"
             "Открывает окно программы «") +
         kApplicationTitle +
         "»\n"
         "с документом ФАЙЛ, если он указан.\n"
         "\n"
         "  -h, --help     показать эту справку и выйти\n"
         "      --version  показать версию и выйти\n"
         "\n"
         "Имя файла, начинающееся с «-», пишут после «--»: osv -- -урок.осв\n"
         "Параметры Qt (-style СТИЛЬ, -platform ИМЯ, -session ИД и другие)\n"
         "передаются Qt. Ведомость документа без окна печатает osv-report(1).\n"
         "\n"
         "Код выхода: 0 — готово; 1 — справка не записана; 2 — ошибка в параметрах.\n"
         "\n"
         "Полное описание: man osv\n";
}

std::string ProgramVersion() { return "osv " OSV_VERSION "\n"; }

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

QStringList DocumentArguments(const std::vector<std::string>& documents, const QString& start_directory) {
  QStringList names;
  for (const std::string& document : documents) names.push_back(QFile::decodeName(document.c_str()));
  if (!names.isEmpty() && !names.front().isEmpty())
    names.front() = QDir::cleanPath(QDir(start_directory).absoluteFilePath(names.front()));
  return names;
}

}  // namespace osv::ui
