// SPDX-License-Identifier: GPL-3.0-or-later
// One T-account on screen. It paints on demand from the figures it is given,
// and only the strip that is exposed: an account of a large journal is far
// taller than any screen, and a window may hold hundreds of them.
#pragma once

#include <string>
#include <vector>

#include <QFont>
#include <QWidget>

#include "accounts/diagram.h"
#include "accounts/postings.h"

class QPainter;

namespace osv::ui {

// Follows the element list of a diagram on a painter: a white ground, black
// one-pixel lines, each text on its white box.
void PaintDiagramItems(QPainter& painter, const std::vector<DiagramItem>& items);

class TAccountDiagram final : public QWidget {
  Q_OBJECT

 public:
  explicit TAccountDiagram(QWidget* parent = nullptr);

  // The figures are read, not copied: they must outlive the diagram or be
  // replaced first.
  void SetFigures(const QString& header, int header_x, const AccountSide* debit, const AccountSide* credit);

  const QString& Header() const { return header_; }
  int HeaderX() const { return header_x_; }
  const AccountSide* Debit() const { return debit_; }
  const AccountSide* Credit() const { return credit_; }
  int DiagramHeight() const { return height_; }
  // The figures in words, side by side, as a screen reader gets them; the
  // diagram's accessible name is its title ("Счет 51", or the object's name).
  QString Description() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  QString header_;
  std::string header_text_;
  int header_x_ = kAccountHeaderX;
  const AccountSide* debit_ = nullptr;
  const AccountSide* credit_ = nullptr;
  int height_ = 85;
};

}  // namespace osv::ui
