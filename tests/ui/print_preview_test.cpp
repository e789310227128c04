// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview of a long table: its first page at once, only the pages
// in view kept, and printing from it page by page with "Отмена".
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <string>

#include "tests/ui/when_modal.h"
#include "toolkit/print/ui/print_preview.h"

namespace osv::ui {
namespace {

constexpr std::size_t kRows = 20000;

// A journal-like table of `kRows` rows, read where it stands; counts the
// cells read.
struct LongTable {
  std::size_t reads = 0;
  std::string text;

  PrintTable Table() {
    PrintTable table;
    table.heading = {"урок.осв", "Журнал хозяйственных операций, табл. 3", "25.12.2026"};
    table.headers = {"№", "Содержание операции", "Сумма"};
    table.right_aligned = {false, false, true};
    table.row_count = kRows;
    table.cell = [this](std::size_t row, std::size_t column) -> std::string_view {
      ++reads;
      text = column == 0 ? "Строка " + std::to_string(row + 1) : column == 1 ? "Оплачено поставщику" : "1000,00";
      return text;
    };
    return table;
  }
  PagesMaker Maker() {
    return [this](QPagedPaintDevice& device) { return PageTable(Table(), PageSetupOf(device), MeasureOn(device)); };
  }
};

class PreviewTest : public testing::Test {
 protected:
  void Show(PrintPreview& preview) {
    preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    QApplication::processEvents();
  }
  LongTable table;
};

TEST_F(PreviewTest, ShowsTheFirstPageAndKeepsOnlyThoseInView) {
  PrintPreview preview(nullptr, QStringLiteral("Журнал"), table.Maker());
  const std::size_t pages = preview.PageCount();
  ASSERT_GT(pages, 200u);
  EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("PageCount"))->text(), QStringLiteral(" / %1 ").arg(pages));
  table.reads = 0;
  Show(preview);
  EXPECT_EQ(preview.CurrentPage(), 0u);
  EXPECT_EQ(preview.findChild<QLineEdit*>(QStringLiteral("PageNumber"))->text(), QStringLiteral("1"));
  EXPECT_GE(preview.HeldPages(), 1u);
  // Painting the view read the rows of the pages on screen, not the table.
  EXPECT_LT(table.reads, 3 * kRows / 50);

  // Walked from the first page to the last, the view never holds more than a
  // screenful and a few pages behind it.
  for (std::size_t p = 0; p < pages; p += 37) {
    preview.GoToPage(p);
    QApplication::processEvents();
    EXPECT_EQ(preview.CurrentPage(), p);
    EXPECT_LE(preview.HeldPages(), 16u);
  }
  preview.GoToPage(pages + 10);
  QApplication::processEvents();
  EXPECT_EQ(preview.CurrentPage(), pages - 1);
}

// Painted again, the pages kept from the last time look as they did.
TEST_F(PreviewTest, PagesKeptForTheViewPaintAsTheyDid) {
  PrintPreview preview(nullptr, QStringLiteral("Журнал"), table.Maker());
  Show(preview);
  auto* zoom = preview.findChild<QComboBox*>(QStringLiteral("Zoom"));
  ASSERT_NE(zoom, nullptr);
  zoom->setCurrentText(QStringLiteral("25%"));
  emit zoom->textActivated(zoom->currentText());
  auto* view = preview.findChild<QAbstractScrollArea*>(QStringLiteral("PageView"));
  ASSERT_NE(view, nullptr);
  const QImage first = view->viewport()->grab().toImage();
  ASSERT_GE(preview.HeldPages(), 3u) << "several pages in view";
  const std::size_t held = preview.HeldPages();
  table.reads = 0;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(view->viewport()->grab().toImage(), first) << i;
  EXPECT_EQ(preview.HeldPages(), held);
  EXPECT_EQ(table.reads, 0u) << "the pages in view are not made again";
}

TEST_F(PreviewTest, PrintsEveryPageIntoAPdfFile) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("журнал.pdf"));
  PrintPreview preview(nullptr, QStringLiteral("Журнал"), table.Maker());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  UseDefaultPage(printer);
  ASSERT_TRUE(preview.PrintOn(printer));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Every page object of the file, the list of pages left out.
  const QString bytes = QString::fromLatin1(file.readAll());
  const qsizetype page_objects = bytes.count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)")));
  EXPECT_EQ(static_cast<std::size_t>(page_objects), preview.PageCount());
}

// "Отмена" in the progress window stops the printing; the file begun is removed.
TEST_F(PreviewTest, CancelStopsPrintingAndLeavesNoFile) {
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("журнал.pdf"));
  PrintPreview preview(nullptr, QStringLiteral("Журнал"), table.Maker());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  UseDefaultPage(printer);
  int cancelled_at = -1;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    auto* progress = preview.findChild<QProgressDialog*>(QStringLiteral("PrintProgress"));
    if (!progress || cancelled_at >= 0) return;
    EXPECT_EQ(progress->labelText(), QStringLiteral("Печать..."));
    cancelled_at = progress->value();
    progress->cancel();
  });
  press.start(0);
  EXPECT_FALSE(preview.PrintOn(printer));
  ASSERT_GE(cancelled_at, 0) << "no progress window";
  EXPECT_LT(static_cast<std::size_t>(cancelled_at), preview.PageCount());
  EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PreviewTest, ShowPrintPreviewIsModalAndReturnsWhenClosed) {
  bool seen = false;
  test::WhenModal inside([](QWidget* w) { return w->objectName() == QLatin1String("PrintPreview"); },
                         [&seen](QWidget* preview) {
                           seen = preview->windowTitle() == QStringLiteral("Просмотр печати: Журнал");
                           preview->close();
                         });
  ShowPrintPreview(nullptr, QStringLiteral("Журнал"), table.Maker());
  EXPECT_TRUE(inside.Acted());
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace osv::ui
