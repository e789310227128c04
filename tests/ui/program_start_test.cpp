// SPDX-License-Identifier: GPL-3.0-or-later
// What the program sets up before its first window: the name and the icon the
// desktop shows for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>

#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/program_start.h"

namespace osv::ui::test {
namespace {

TEST(ProgramStart, WindowIconIsTheDrawnIconAndMatchesTheDesktopEntry) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  ASSERT_NE(app, nullptr);
  StartApplication(*app);

  // An SVG without the image plugin gives an empty icon, silently.
  const QImage image = QApplication::windowIcon().pixmap(64, 64).toImage();
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(qAlpha(image.pixel(32, 32)), 200);
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
  // At 16 pixels, the drawing made for that size: the T's stem on whole
  // pixels, in its full colour.
  const QImage small = QApplication::windowIcon().pixmap(16, 16).toImage();
  ASSERT_EQ(small.width(), 16);
  EXPECT_EQ(small.pixel(7, 10), qRgb(0x1f, 0x3f, 0x8f));
  EXPECT_EQ(small.pixel(8, 10), qRgb(0x1f, 0x3f, 0x8f));

  // The desktop finds the entry by this name; a renamed file loses the match.
  const QString desktop_entry =
      QStringLiteral(OSV_SOURCE_DIR "/packaging/") + QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
  QFile entry(desktop_entry);
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << desktop_entry.toStdString();
  // Qt names the windows' X11 class after the application; the desktop
  // matches the class against the entry's StartupWMClass.
  const QString text = QString::fromUtf8(entry.readAll());
  EXPECT_TRUE(
      text.contains(QStringLiteral("\nStartupWMClass=") + QCoreApplication::applicationName() + QLatin1Char('\n')))
      << text.toStdString();
}

struct Shell {
  int status = -1;
  std::string out, err;
};

// The real program from a shell without any display; `redirect` may send
// its standard output elsewhere.
Shell RunWithoutDisplay(const std::string& arguments, const std::string& redirect = "") {
  const std::string base = ::testing::TempDir() + "/osv-start-" + std::to_string(QCoreApplication::applicationPid());
  const std::string command =
      "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM LC_ALL=C.UTF-8 " OSV_PROGRAM_PATH " " + arguments +
      (redirect.empty() ? " >" + base + ".out" : " " + redirect) + " 2>" + base + ".err </dev/null";
  const int status = std::system(command.c_str());
  Shell shell;
  shell.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (auto [part, into] : {std::pair{".out", &shell.out}, std::pair{".err", &shell.err}}) {
    QFile file(QString::fromStdString(base + part));
    if (file.open(QIODevice::ReadOnly)) *into = file.readAll().toStdString();
    file.remove();
  }
  return shell;
}

// Help and version come on the terminal, from a shell without any display,
// before Qt is asked for one.
TEST(ProgramStart, HelpAndVersionNeedNoDisplay) {
  struct Case {
    const char* arguments;
    const char* starts;
  } cases[] = {{"-h", "Использование: osv "},
               {"--help", "Использование: osv "},
               {"урок.осв --help", "Использование: osv "},
               {"--version", "osv "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Shell r = RunWithoutDisplay(c.arguments);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.starts_with(c.starts)) << r.out;
    EXPECT_EQ(r.err, "");
  }
  const std::string help = RunWithoutDisplay("--help").out;
  for (const QString& line : QString::fromStdString(help).split(QLatin1Char('\n')))
    EXPECT_LE(line.size(), 80) << line.toStdString();
  EXPECT_TRUE(help.ends_with("man osv\n")) << help;
}

// Options are read as osv-report reads its own: a wrong one is told in one
// line and a pointer to --help, with no window and no display needed; a
// help that cannot be written is told too.
TEST(ProgramStart, UsageErrorsAndFailedWritesAreTold) {
  const std::string hint = "По команде «osv --help» можно получить дополнительную информацию.\n";
  struct Case {
    const char* arguments;
    const char* said;
  } cases[] = {
      {"--bogus", "osv: неизвестный параметр --bogus\n"},
      {"урок.осв -x", "osv: неизвестный параметр -x\n"},
      {"--help=yes", "osv: у параметра --help не бывает значения\n"},
      {"-style", "osv: у параметра -style нет значения\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Shell r = RunWithoutDisplay(c.arguments);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.said + hint);
    EXPECT_EQ(r.out, "");
  }
  const Shell full = RunWithoutDisplay("-h", ">/dev/full");
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "osv: не удалось записать стандартный вывод: на диске нет места\n");
}

// Qt's own options go to Qt, whichever side of the document they stand on;
// after "--" every word is a document.
TEST(ProgramStart, QtsOptionsGoToQtAndTheRestAreDocuments) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::vector<std::string> qt, documents;
  } cases[] = {
      {"none", {}, {}, {}},
      {"a document", {"урок.осв"}, {}, {"урок.осв"}},
      {"style and session",
       {"-style", "fusion", "урок.осв", "--session", "1a2b", "-reverse"},
       {"-style", "fusion", "--session", "1a2b", "-reverse"},
       {"урок.осв"}},
      {"after two dashes", {"--", "-style", "-h"}, {}, {"-style", "-h"}},
      {"several documents", {"a.осв", "b.осв"}, {}, {"a.осв", "b.осв"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> words = {"osv"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    const ProgramCommandLine line = ReadProgramCommandLine(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.action, ProgramCommandLine::Action::kRun) << line.error;
    EXPECT_EQ(line.qt_options, c.qt);
    EXPECT_EQ(line.documents, c.documents);
  }
}

}  // namespace
}  // namespace osv::ui::test
