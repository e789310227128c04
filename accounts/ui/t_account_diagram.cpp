// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/ui/t_account_diagram.h"

#include <algorithm>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include "workbook/ui/window_layout.h"

namespace osv::ui {
namespace {

// The description is made when a screen reader asks: held as a text, the
// descriptions of a large journal's diagrams would take more memory than the
// journal's cells.
class AccessibleDiagram final : public QAccessibleWidget {
 public:
  explicit AccessibleDiagram(TAccountDiagram* diagram) : QAccessibleWidget(diagram, QAccessible::Graphic) {}
  QString text(QAccessible::Text t) const override {
    const auto* diagram = static_cast<const TAccountDiagram*>(widget());
    if (t == QAccessible::Description) return diagram->Description();
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* DiagramAccessibility(const QString& key, QObject* object) {
  if (key == QLatin1String(TAccountDiagram::staticMetaObject.className()))
    if (auto* diagram = qobject_cast<TAccountDiagram*>(object)) return new AccessibleDiagram(diagram);
  return nullptr;
}

}  // namespace

void PaintDiagramItems(QPainter& painter, const std::vector<DiagramItem>& items) {
  const QFontMetrics metrics(painter.font());
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(Qt::black, 1));
  for (const DiagramItem& item : items) {
    if (item.kind == DiagramItem::kLine) {
      // The rules are level or upright: filled as the pixels they cover, they
      // stay on those pixels at any device pixel ratio, where a one-pixel pen
      // at ratio 2 would straddle them and leave a gap beside the texts.
      painter.fillRect(QRect(QPoint(std::min(item.x, item.x2), std::min(item.y, item.y2)),
                             QPoint(std::max(item.x, item.x2), std::max(item.y, item.y2))),
                       Qt::black);
      continue;
    }
    const QString text = QString::fromStdString(item.text);
    const QRect box(item.x, item.y, metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(box, Qt::white);
    painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
}

TAccountDiagram::TAccountDiagram(QWidget* parent) : QWidget(parent) {
  static const bool installed = [] {
    QAccessible::installFactory(DiagramAccessibility);
    return true;
  }();
  (void)installed;
  setFont(WindowFont());
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Reached by Tab, so a screen reader reads each T-account in turn.
  setFocusPolicy(Qt::TabFocus);
  setFixedSize(kDiagramWidth, height_);
}

void TAccountDiagram::SetFigures(const QString& header, int header_x, const AccountSide* debit,
                                 const AccountSide* credit) {
  header_ = header;
  header_text_ = header.toStdString();
  header_x_ = header_x;
  debit_ = debit;
  credit_ = credit;
  height_ = (debit_ && credit_) ? osv::DiagramHeight(*debit_, *credit_) : 85;
  // A widget cannot be taller than this; the postings beyond it stay unseen.
  const QSize size(kDiagramWidth, std::min(height_, QWIDGETSIZE_MAX));
  if (this->size() != size || minimumSize() != size) setFixedSize(size);
  setAccessibleName(QString::fromStdString(DiagramTitle(header_text_, header_x_)));
  // A long header is covered by "Кредит"; the pointer shows it whole.
  setToolTip(header_);
  // Only a diagram in view is painted again: marked dirty, each of hundreds
  // out of view would still cost a pass over its siblings.
  const QWidget* view = parentWidget() ? parentWidget()->parentWidget() : nullptr;
  if (!view || !isVisible() || QRect(mapTo(view, QPoint(0, 0)), this->size()).intersects(view->rect())) update();
}

QString TAccountDiagram::Description() const {
  if (!debit_ || !credit_) return {};
  return QString::fromStdString(DiagramInWords(*debit_, *credit_));
}

QSize TAccountDiagram::sizeHint() const { return {kDiagramWidth, height_}; }
QSize TAccountDiagram::minimumSizeHint() const { return sizeHint(); }

void TAccountDiagram::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect exposed = event->rect();
  painter.fillRect(exposed, Qt::white);
  if (!debit_ || !credit_) return;
  painter.setClipRect(exposed);
  const int text_height = QFontMetrics(font()).height();
  PaintDiagramItems(painter, DrawTAccount(header_text_, header_x_, *debit_, *credit_, exposed.top(),
                                          exposed.bottom() + 1, text_height));
  if (hasFocus()) {
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect();
    option.backgroundColor = Qt::white;
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
  }
}

// The focus frame runs round the whole diagram.
void TAccountDiagram::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  update();
}

void TAccountDiagram::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update();
}

}  // namespace osv::ui
