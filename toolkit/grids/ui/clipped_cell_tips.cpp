// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/grids/ui/clipped_cell_tips.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QStringList>
#include <QStyle>
#include <QToolTip>

#include "toolkit/startup/ui/toolkit_start.h"

namespace osv::ui {

// Shows a tooltip with a cell's whole text when the column cuts it, and the model's own words
// below. helpEvent puts the tip together and sends it through WrappedTip when the model adds
// something. Words join a line while they fit: at 5 columns "ab cd ef" gives "ab cd" and "ef", and
// a longer word stays whole.
QString WrappedTip(const QString& text, int columns) {
  QStringList lines;
  for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
      if (!line.isEmpty() && line.size() + 1 + word.size() > columns) {
        lines << line;
        line.clear();
      }
      line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    lines << line;
  }
  return lines.join(QLatin1Char('\n'));
}

bool ClippedCellTips::helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
  if (!event || !view || event->type() != QEvent::ToolTip)
    return QStyledItemDelegate::helpEvent(event, view, option, index);
  const QString text = index.data(Qt::DisplayRole).toString();
  // With a style margin of 2 this is 6 pixels, so a text 95 wide counts as cut in a column of 100.
  const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
  QString tip;
  if (!text.isEmpty() && option.fontMetrics.horizontalAdvance(text) + margins > option.rect.width()) tip = text;
  if (const QString told = index.data(Qt::ToolTipRole).toString(); !told.isEmpty()) {
    tip = tip.isEmpty() ? told : tip + QLatin1Char('\n') + told;
    // What the model tells is sentences, some long.
    tip = WrappedTip(tip);
  }
  // Without the hiding, the previous cell's tip could stay up.
  if (!tip.isEmpty())
    ShowHint(event->globalPos(), tip, view->viewport(), option.rect);
  else
    QToolTip::hideText();
  return true;
}

}  // namespace osv::ui
