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

// Help and version come on the terminal, from a shell without any display,
// before Qt is asked for one.
TEST(ProgramStart, HelpAndVersionNeedNoDisplay) {
  struct Case {
    const char* argument;
    const char* starts;
  } cases[] = {{"-h", "Использование: osv "}, {"--help", "Использование: osv "}, {"--version", "osv "}};
  const std::string out = ::testing::TempDir() + "/osv-help-" + std::to_string(QCoreApplication::applicationPid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " OSV_PROGRAM_PATH " " +
                                std::string(c.argument) + " >" + out + " 2>&1 </dev/null";
    const int status = std::system(command.c_str());
    QFile file(QString::fromStdString(out));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string said = file.readAll().toStdString();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << said;
    EXPECT_TRUE(said.starts_with(c.starts)) << said;
  }
  QFile::remove(QString::fromStdString(out));
}

}  // namespace
}  // namespace osv::ui::test
