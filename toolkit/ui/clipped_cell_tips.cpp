// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/ui/clipped_cell_tips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStyle>
#include <QToolTip>

#include "toolkit/ui/toolkit_start.h"

namespace osv::ui {

QString WrappedTip(const QString& text) {
  // Escaped before the breaks go in; the other way round each <br> would show as text.
  return QStringLiteral("<qt>") + text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>")) +
         QStringLiteral("</qt>");
}

bool ClippedCellTips::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
  if (!event || !view || event->type() != QEvent::ToolTip)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString text = index.data(Qt::DisplayRole).toString();
  // The blank a style keeps on both sides of a cell's text: with a frame margin of 2 it is 2 * (2
  // + 1) = 6, so a text 95 wide counts as cut in a column of 100 (101 > 100).
  const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  QString tip;
  if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) + margins > option.rect.width()) tip = text;
  if (const QString told = index.data(Qt::ToolTipRole).toString(); !told.isEmpty()) {
    tip = tip.isEmpty() ? told : tip + QLatin1Char('\n') + told;
    // What the model tells is sentences: wrapped, as only a rich text tip is.
    tip = WrappedTip(tip);
  }
  if (!tip.isEmpty())
    ShowHint(event->globalPos(), tip, view->viewport(), option.rect);
  else
    QToolTip::hideText();
  // Handled even without a tip, so the base delegate does not show the tooltip role a second time
  // in its own way.
  return true;
}

}  // namespace osv::ui
