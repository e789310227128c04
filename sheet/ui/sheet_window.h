// What the two sheet windows share: a fixed-size window with the sheet in a
// read-only grid and the group headings above its column pairs.
#pragma once

#include <vector>

#include <QLabel>
#include <QTableView>
#include <QWidget>

#include "sheet/sheet.h"
#include "sheet/ui/sheet_model.h"
#include "toolkit/print_layout.h"

namespace osv::ui {

// One line of headings spaced with blanks; each blank-separated part is
// drawn centred over its pair of the grid's columns, so the headings stand
// where they belong in any font.
class TGroupHeadings final : public QLabel {
  Q_OBJECT

 public:
  TGroupHeadings(const QString& text, QTableView* grid, QWidget* parent);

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
  // Shows the window without blocking; one already visible only comes to
  // the front and keeps its sheet as it was.
  void Open();

  TGroupHeadings* Label1;
  QTableView* StringGrid1;

  SheetModel* Model() const { return model_; }

  // The sheet as printed: the composed sheet, the check panel where the
  // window has one, the document's name and the window's title on each page.
  PrintTable PrintedSheet() const;

 protected:
  SheetWindow(const QSize& client, const QString& headings, const QRect& grid, const std::vector<int>& widths,
              const std::vector<std::string>& headers, QWidget* parent);

  // Composes the sheet; run each time the window becomes visible.
  virtual void FormShow() = 0;
  // The check figures shown beside the sheet, if any.
  virtual const SheetCheck* ShownCheck() const { return nullptr; }

  void showEvent(QShowEvent* event) override;

 private:
  SheetModel* model_;
  bool placed_ = false;
};

}  // namespace osv::ui
