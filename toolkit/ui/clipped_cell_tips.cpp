// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ui/clipped_cell_tips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include "toolkit/ui/toolkit_start.h"

namespace osv::ui {

bool ClippedCellTips::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
  if (!event || !view || event->type() != QEvent::ToolTip)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString text = index.data(Qt::DisplayRole).toString();
  const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) + margins > option.rect.width())
    ShowHint(event->globalPos(), text, view->viewport(), option.rect);
  else
    QToolTip::hideText();
  return true;
}

}  // namespace osv::ui
