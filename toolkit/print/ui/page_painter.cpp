// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/print/ui/page_painter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>

#include <cstdio>

#include <algorithm>

#include <memory>
#include <vector>

#include "toolkit/startup/ui/qt_own_files.h"

namespace osv::ui {
namespace {

constexpr double kMeasureSize = 100;  // points: fine enough for widths per point
constexpr double kRuleWidth = 0.5;    // points

double DevicePerPoint(const QPaintDevice& device) { return device.logicalDpiX() / 72.0; }

int Flags(PrintAlign align) {
  switch (align) {
    case PrintAlign::kCenter:
      return Qt::AlignHCenter | Qt::AlignVCenter;
    case PrintAlign::kRight:
      return Qt::AlignRight | Qt::AlignVCenter;
    case PrintAlign::kLeft:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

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
  static char name[] = "osv";
  static char* argv[] = {name, nullptr};
  KeepQtToItsOwnFiles();
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  (void)app;
}

}  // namespace

QFont PrintFont() {
  QFont font;
  font.setFamilies({QStringLiteral("Nimbus Sans"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setStyleHint(QFont::SansSerif);
  // Widths measured at one size must hold at every other.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(false);
  return font;
}

namespace {

// Text widths as the sum of their characters' advances, each asked of the
// font once: a long table has hundreds of thousands of cells in few distinct
// characters, and shaping every cell took most of a long print's time.
// Kerning is off in the printing font, so the sum is the text's advance;
// ligatures would only make a text narrower than measured.
class CharacterWidths {
 public:
  CharacterWidths(const QFont& font, QPaintDevice& device, double per_point)
      : metrics_(font, &device), per_point_(per_point), cache_(0x10000, -1.0) {}

  double Of(std::string_view text) {
    const QString q = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    double width = 0;
    for (const QChar ch : q) {
      // Characters beyond the 16-bit range are rare; the text is measured whole.
      if (ch.isSurrogate()) return metrics_.horizontalAdvance(q) / per_point_;
      double& advance = cache_[ch.unicode()];
      if (advance < 0) advance = metrics_.horizontalAdvance(ch) / per_point_;
      width += advance;
    }
    return width;
  }
  double LineHeight() const { return metrics_.height() / per_point_; }

 private:
  QFontMetricsF metrics_;
  double per_point_;
  std::vector<double> cache_;
};

}  // namespace

TextMeasure MeasureOn(QPaintDevice& device) {
  QFont regular = PrintFont();
  regular.setPointSizeF(kMeasureSize);
  QFont bold = regular;
  bold.setBold(true);
  const double per_point = DevicePerPoint(device) * kMeasureSize;
  auto plain = std::make_shared<CharacterWidths>(regular, device, per_point);
  auto heavy = std::make_shared<CharacterWidths>(bold, device, per_point);
  TextMeasure measure;
  measure.line_height = plain->LineHeight();
  measure.width = [plain, heavy](std::string_view text, bool is_bold) { return (is_bold ? heavy : plain)->Of(text); };
  return measure;
}

PageSetup PageSetupOf(QPagedPaintDevice& device) {
  const QRectF area = device.pageLayout().paintRect(QPageLayout::Point);
  PageSetup page;
  page.width = area.width();
  page.height = area.height();
  return page;
}

void UseDefaultPage(QPagedPaintDevice& device) {
  device.setPageLayout(
      QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
}

void PaintPage(QPainter& painter, const PrintPage& page, double font_size, double per_point, bool squeeze) {
  QFont regular = PrintFont();
  regular.setPointSizeF(font_size);
  QFont bold = regular;
  bold.setBold(true);
  // Measured as drawn: at the size the painter's scale makes of the font.
  const double scale = squeeze ? std::max(1e-3, painter.worldTransform().m22()) : 1;
  QFont regular_drawn = regular, bold_drawn = bold;
  regular_drawn.setPointSizeF(font_size * scale);
  bold_drawn.setPointSizeF(font_size * scale);
  const QFontMetricsF regular_metrics(regular_drawn, painter.device()), bold_metrics(bold_drawn, painter.device());
  painter.setPen(QPen(Qt::black, kRuleWidth * per_point));
  const double k = per_point;
  for (const PrintLine& line : page.lines)
    painter.drawLine(QPointF(line.x1 * k, line.y1 * k), QPointF(line.x2 * k, line.y2 * k));
  for (const PrintText& text : page.texts) {
    if (text.text.empty()) continue;
    painter.setFont(text.bold ? bold : regular);
    const QString shown = QString::fromStdString(text.text);
    QRectF box(text.x * k, text.y * k, text.width * k, text.height * k);
    const double wide = squeeze ? (text.bold ? bold_metrics : regular_metrics).horizontalAdvance(shown) / scale : 0;
    // Only what the screen's rounding adds: a text cut on paper stays cut.
    if (wide > box.width() && wide < box.width() * 1.1) {
      painter.save();
      painter.translate(box.left(), 0);
      painter.scale(box.width() / wide, 1);
      painter.drawText(QRectF(0, box.top(), wide, box.height()), Flags(text.align), shown);
      painter.restore();
      continue;
    }
    painter.drawText(box, Flags(text.align), shown);
  }
}

bool PaintLayout(QPagedPaintDevice& device, const PrintLayout& layout) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const double k = DevicePerPoint(device);
  for (std::size_t p = 0; p < layout.pages.size(); ++p) {
    if (p > 0 && !device.newPage()) return false;
    PaintPage(painter, layout.pages[p], layout.font_size, k);
  }
  return painter.end();
}

bool PaintPages(QPagedPaintDevice& device, const PrintPages& pages, const PaintProgress& go_on) {
  QPainter painter;
  if (!painter.begin(&device)) return false;
  const double k = DevicePerPoint(device);
  const std::size_t count = pages.Count();
  for (std::size_t p = 0; p < count; ++p) {
    if (p > 0 && !device.newPage()) return false;
    PaintPage(painter, pages.Page(p), pages.FontSize(), k);
    if (go_on && !go_on(p + 1, count)) {
      painter.end();
      return false;
    }
  }
  return painter.end();
}

bool WritePdf(std::string& pdf, const QString& title, const LayoutMaker& make) {
  EnsureGuiApplication();
  QByteArray bytes;
  bool painted;
  {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("osv"));
    UseDefaultPage(writer);
    painted = PaintLayout(writer, make(writer));
  }
  pdf.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  return painted;
}

}  // namespace osv::ui
