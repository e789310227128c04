// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/ui/radio_group.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QPainter>
#include <QRadioButton>

namespace osv::ui {
namespace {
// Builds a column of radio buttons inside a painted frame with a caption, and has Qt's
// accessibility report the whole as a grouping. The constructor creates the buttons and keeps them
// in item order in items_, which the index methods and resizeEvent go by. Painting draws just the
// frame and caption, since the buttons are child widgets that paint themselves.
constexpr int kItemLeft = 8;
constexpr int kCaptionLeft = 8;

// A group a screen reader names on the way into its items: "Операция".
QAccessibleInterface* GroupAccessibility(const QString& key, QObject* object) {
  // Null for another class lets Qt go on to its other factories.
  if (key == QLatin1String(RadioGroup::staticMetaObject.className()))
    if (auto* group = qobject_cast<RadioGroup*>(object)) return new QAccessibleWidget(group, QAccessible::Grouping);
  return nullptr;
}
}  // namespace

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QWidget(parent), caption_(caption) {
  // A static's initializer runs once, so many groups still install one factory.
  static const bool installed = [] {
    QAccessible::installFactory(GroupAccessibility);
    return true;
  }();
  (void)installed;
  // Named without the colon the eye reads after it.
  setAccessibleName(QString(caption).remove(QLatin1Char(':')));
  // A QButtonGroup is exclusive by default: checking one button unchecks the others.
  auto* group = new QButtonGroup(this);
  for (const QString& text : items) {
    auto* item = new QRadioButton(text, this);
    group->addButton(item);
    items_.push_back(item);
  }
}

int RadioGroup::ItemIndex() const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

void RadioGroup::SetItemIndex(int index) {
  // An index out of range, -1 included, leaves the selection as it is.
  if (index >= 0 && index < static_cast<int>(items_.size())) items_[static_cast<std::size_t>(index)]->setChecked(true);
}

int RadioGroup::CaptionHeight() const { return QFontMetrics(font()).ascent() + 2; }

void RadioGroup::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics(font());
  // The frame's top line runs through the middle of the caption: an ascent of 11 puts it at 6.
  const int line = metrics.ascent() / 2 + 1;
  // drawRect reaches one pixel past the rectangle's size: at width 100 the dark frame spans 0 to
  // 98 and the light one 1 to 99.
  const QRect frame(0, line, width() - 2, height() - line - 2);
  // An etched line: dark, with a light one beside it.
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(frame.translated(1, 1));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(frame);
  const QRect caption(kCaptionLeft, 0, metrics.horizontalAdvance(caption_) + 2, metrics.height());
  // Wipes the frame's line behind the caption, so it must come after the frame and before the
  // text.
  painter.fillRect(caption, palette().color(QPalette::Window));
  painter.setPen(palette().color(QPalette::WindowText));
  painter.drawText(caption.adjusted(1, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, caption_);
}

// The items share the height below the caption evenly.
void RadioGroup::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Without items the division below would be by zero.
  if (items_.empty()) return;
  const int top = CaptionHeight();
  const int count = static_cast<int>(items_.size());
  // Rounded down, the rest staying blank at the bottom: height 100, top 13 and 3 items give 85 / 3
  // = 28, with 1 pixel over.
  const int step = (height() - top - 2) / count;
  for (int i = 0; i < count; ++i)
    items_[static_cast<std::size_t>(i)]->setGeometry(kItemLeft, top + i * step, width() - kItemLeft - 4, step);
}

}  // namespace osv::ui
