// SPDX-License-Identifier: GPL-3.0-or-later
// A captioned frame around a column of radio buttons, one of them selected.
// The caption sits on the frame's top line, so the items get the whole
// height below it.
#pragma once

#include <vector>

#include <QStringList>
#include <QWidget>

class QRadioButton;

namespace osv::ui {

class RadioGroup final : public QWidget {
  Q_OBJECT

 public:
  RadioGroup(const QString& caption, const QStringList& items, QWidget* parent = nullptr);

  const QString& Caption() const { return caption_; }
  // The selected item, from 0; -1 when none is.
  int ItemIndex() const;
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const { return items_.at(static_cast<std::size_t>(index)); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  int CaptionHeight() const;

  QString caption_;
  std::vector<QRadioButton*> items_;
};

}  // namespace osv::ui
