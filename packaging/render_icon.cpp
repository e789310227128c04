// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the icon's drawing as a PNG of one size, at build time, through
// Qt's SVG image plugin:  render_icon DRAWING.svg SIZE OUT.png
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <cstdio>
#include <cstdlib>

#include "toolkit/startup/ui/qt_own_files.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: render_icon DRAWING.svg SIZE OUT.png\n", stderr);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  osv::ui::KeepQtToItsOwnFiles();
  QGuiApplication app(argc, argv);
  const int size = std::atoi(argv[2]);
  QImageReader reader(QString::fromLocal8Bit(argv[1]));
  reader.setScaledSize(QSize(size, size));
  const QImage image = reader.read().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) {
    std::fprintf(stderr, "render_icon: %s: %s\n", argv[1], qPrintable(reader.errorString()));
    return 1;
  }
  QImageWriter writer(QString::fromLocal8Bit(argv[3]), "png");
  if (!writer.write(image)) {
    std::fprintf(stderr, "render_icon: %s: %s\n", argv[3], qPrintable(writer.errorString()));
    return 1;
  }
  return 0;
}
