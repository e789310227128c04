// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of a grid's context menu: "Копировать" (also Ctrl+C), "Сохранить
// как CSV..." and "Печать..." (also Ctrl+P). The grid's model gives the cells and the
// column headers; the owner gives what is saved and printed.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <QObject>
#include <QString>

#include "toolkit/print/print_layout.h"

class QAbstractItemView;
class QAction;
class QMenu;
class QPagedPaintDevice;

namespace osv::ui {

struct GridExport {
  // The whole table as printed, headings included.
  std::function<PrintTable()> print_table;
  // The CSV text of the whole table; without it the menu has no CSV command.
  std::function<std::string()> csv;
  // The document's path, empty for one not yet saved: the CSV dialog starts beside it.
  std::function<QString()> document_path;
};

// The page header of a print: the document's file name (or "Без имени"), the
// title, today's date.
PrintHeading PrintHeadingFor(const QString& document_path, const QString& title);

class GridCommands final : public QObject {
  Q_OBJECT

 public:
  // Lives as long as `view`, its parent.
  GridCommands(QAbstractItemView* view, GridExport exported);

  // The selected cells under their column headers, or the whole table when
  // nothing is selected, as tab-separated text.
  QString CopyText() const;
  void Copy() const;
  // Asks for a file name through the prompts; false when nothing was saved.
  bool SaveCsv();
  bool SaveCsvTo(const QString& path);
  // The print preview, printing from it through the print dialog.
  void Print();
  // The printed pages on `device`, laid out for its page size.
  bool PrintTo(QPagedPaintDevice& device) const;

  // The context menu as it pops up, for the commands and their tests.
  QMenu* BuildMenu(QWidget* parent);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Made as they are asked for: the cells are read where they stand.
  std::unique_ptr<PrintPages> PagesFor(QPagedPaintDevice& device) const;

  QAbstractItemView* view_;
  GridExport exported_;
};

}  // namespace osv::ui
