// SPDX-License-Identifier: GPL-3.0-or-later
// What the two sheet windows share: a fixed-size window with the sheet in a
// read-only grid and the group headings above its column pairs. The window
// shows a sheet it is given and composes none of its own.
#pragma once

#include <memory>
#include <vector>

#include <QLabel>
#include <QTableView>
#include <QWidget>

#include "sheet/sheet.h"
#include "sheet/ui/sheet_model.h"
#include "toolkit/print/print_layout.h"

namespace osv::ui {

// The group headings of the sheets spaced with blanks as one line: `gaps[i]`
// blanks after heading i.
QString GroupHeadingsText(const std::vector<int>& gaps);

// One line of headings spaced with blanks; each blank-separated part is
// drawn centred over its pair of the grid's columns, so the headings stand
// where they belong in any font.
class GroupHeadings final : public QLabel {
  Q_OBJECT

 public:
  GroupHeadings(const QString& text, QTableView* grid, QWidget* parent);

  // The left edge of each heading, in the label's pixels.
  std::vector<int> HeadingLefts() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTableView* grid_;
};

class SheetWindow : public QWidget {
  Q_OBJECT

 public:
  // Shows the window without blocking; one already visible comes to the front.
  void Open();

  GroupHeadings* Headings() const { return headings_; }
  QTableView* Grid() const { return grid_; }
  SheetModel* Model() const { return model_; }

  // The sheet as printed: the composed sheet, the check panel where the
  // window has one, the document's name and the window's title on each page.
  PrintTable PrintedSheet() const;
  // Where the window learns the document's path, for a print's heading and
  // where its dialogs start.
  void SetDocumentPath(std::function<QString()> path) { document_path_ = std::move(path); }

 protected:
  SheetWindow(const QSize& client, const QString& headings, const QRect& grid, const std::vector<int>& widths,
              const std::vector<std::string>& headers, QWidget* parent);

  // Replaces the sheet shown; the view stays where it was while the sheet
  // has as many rows as before.
  void ShowSheet(std::shared_ptr<const Sheet> sheet);
  // The check figures shown beside the sheet, if any.
  virtual const SheetCheck* ShownCheck() const { return nullptr; }

 private:
  GroupHeadings* headings_;
  QTableView* grid_;
  SheetModel* model_;
  std::function<QString()> document_path_;
  bool placed_ = false;
};

}  // namespace osv::ui
