// What the program sets up before its first window: the name and the icon the
// desktop shows for it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QImage>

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

  // The desktop finds the entry by this name; a renamed file loses the match.
  const QString desktop_entry =
      QStringLiteral(OSV_SOURCE_DIR "/packaging/") + QGuiApplication::desktopFileName() + QStringLiteral(".desktop");
  EXPECT_TRUE(QFile::exists(desktop_entry)) << desktop_entry.toStdString();
}

}  // namespace
}  // namespace osv::ui::test
