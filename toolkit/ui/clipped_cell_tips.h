// SPDX-License-Identifier: GPL-3.0-or-later
// Grids whose columns keep their fixed widths cut a long text at the
// column's edge; the pointer shows such a cell whole, and with it what the
// model tells of the cell (its tooltip role).
#pragma once

#include <QStyledItemDelegate>

namespace osv::ui {

// A plain text as a tooltip that wraps its long lines (Qt wraps only rich text).
QString WrappedTip(const QString& text);

class ClippedCellTips : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace osv::ui
