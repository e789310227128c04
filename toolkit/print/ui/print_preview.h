// SPDX-License-Identifier: GPL-3.0-or-later
// The print preview. It makes a page only when the page comes into view and
// keeps only a few: a table of hundreds of thousands of rows shows its first
// page at once and holds no more than a screenful. Its "Печать" leads on to
// the print dialog, where a PDF file is one of the printers, and prints page
// by page with progress and "Отмена".
#pragma once

#include <cstddef>
#include <memory>

#include <QDialog>
#include <QPrinter>
#include <QString>

#include "toolkit/print/ui/page_painter.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolBar;
class QWidget;

namespace osv::ui {

class PageView;

class PrintPreview final : public QDialog {
  Q_OBJECT

 public:
  PrintPreview(QWidget* parent, const QString& document_name, PagesMaker make);
  ~PrintPreview() override;

  std::size_t PageCount() const;
  // The page at the top of the view, from 0.
  std::size_t CurrentPage() const;
  void GoToPage(std::size_t index);
  // How many pages are made and kept for the view just now.
  std::size_t HeldPages() const;
  QPrinter& Printer() { return printer_; }

  // Every page on `printer`, laid out anew for it, with a progress window
  // whose "Отмена" stops the printing. False when stopped or when the printer
  // fails. A PDF file stopped half-way is removed; a printer's job keeps the
  // pages painted so far, since Qt's printing on Linux cannot call off a job
  // it has begun (the system's print queue can).
  bool PrintOn(QPrinter& printer);

 private:
  void AddZoomTools(QToolBar* bar);
  void AddOrientationTools(QToolBar* bar);
  void AddPageTools(QToolBar* bar);
  void Relayout();
  void Print();
  void PageSetup();
  void SetOrientation(QPageLayout::Orientation orientation);
  void ShowPageNumber();
  void ShowZoom();

  QPrinter printer_;
  PagesMaker make_;
  std::unique_ptr<PrintPages> pages_;
  PageView* view_ = nullptr;
  QComboBox* zoom_box_ = nullptr;
  QLineEdit* page_field_ = nullptr;
  QLabel* page_count_ = nullptr;
  QAction* portrait_ = nullptr;
  QAction* landscape_ = nullptr;
};

// A modal preview on the default page; returns when it is closed.
void ShowPrintPreview(QWidget* parent, const QString& document_name, const PagesMaker& make);
void ShowPrintPreview(QWidget* parent, const QString& document_name, const LayoutMaker& make);

}  // namespace osv::ui
