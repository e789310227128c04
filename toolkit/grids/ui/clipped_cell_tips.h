// SPDX-License-Identifier: GPL-3.0-or-later
// Grids whose columns keep their fixed widths cut a long text at the
// column's edge; the pointer shows such a cell whole, and with it what the
// model tells of the cell (its tooltip role).
#pragma once

#include <QStyledItemDelegate>

namespace osv::ui {

// A text for a tooltip, its lines broken between words at `columns`
// characters: Qt shows a plain tip's lines as they come, however long, and
// wraps a rich one into a narrow column.
QString WrappedTip(const QString& text, int columns = 80);

class ClippedCellTips : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace osv::ui
