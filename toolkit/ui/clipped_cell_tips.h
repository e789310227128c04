// SPDX-License-Identifier: GPL-3.0-or-later
// Grids whose columns keep their fixed widths cut a long text at the
// column's edge; the pointer shows such a cell whole.
#pragma once

#include <QStyledItemDelegate>

namespace osv::ui {

class ClippedCellTips final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                 const QModelIndex& index) override;
};

}  // namespace osv::ui
