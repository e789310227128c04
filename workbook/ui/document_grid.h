// SPDX-License-Identifier: GPL-3.0-or-later
// A grid over one document table: a header row, fixed row height, no editing,
// whole rows selected. The columns start at the widths given; the user may
// widen each, and the last takes the width left free. Its selection is a position, as a grid of cells has:
// deleting rows keeps the highlight where it was, not on the row it held.
#pragma once

#include <vector>

#include <QTableView>

#include "workbook/tables.h"
#include "workbook/ui/table_model.h"

namespace osv::ui {

// The widths of the columns of the main window's grids, in pixels.
const std::vector<int>& BalanceColumnWidths();
const std::vector<int>& RemaindersColumnWidths();
const std::vector<int>& JournalColumnWidths();

class DocumentGrid final : public QTableView {
  Q_OBJECT

 public:
  explicit DocumentGrid(QWidget* parent = nullptr);

  void SetTable(Workbook& workbook, Table table, const std::vector<int>& column_widths, int row_height);
  DocumentTableModel* Model() const { return model_; }

  // The highlighted table row: 1..N, or 0 when only the header row is there.
  int Row() const;
  // Moves the highlight without running the click reaction.
  void SetRow(int row);

 signals:
  // The user selected a row, by mouse or keyboard; also a click on the row
  // already highlighted.
  void Click();

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                       const QEvent* event = nullptr) const override;
  void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  bool viewportEvent(QEvent* event) override;

 private:
  void RowsRemoved();
  void RowsInserted(int first, int last);
  // The last column as wide as the user made it, or as the free width when that is more.
  void FitLastColumn();

  DocumentTableModel* model_ = nullptr;
  int row_before_removal_ = 0;
  int last_column_width_ = 0;  // the width given or the user's
  bool fitting_ = false;
};

}  // namespace osv::ui
