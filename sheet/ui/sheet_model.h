// SPDX-License-Identifier: GPL-3.0-or-later
// A composed sheet seen by a grid: row 0 of the sheet is the header, the rest
// are the grid's rows. The sheet is texts already; the model only shows them.
#pragma once

#include <memory>

#include <QAbstractTableModel>

#include "sheet/sheet.h"

namespace osv::ui {

class SheetModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit SheetModel(QObject* parent = nullptr);

  // A sheet of as many rows as the one shown is taken as a change of its
  // cells, so the view keeps its place and selection.
  void SetSheet(std::shared_ptr<const Sheet> sheet);
  const Sheet& Shown() const { return *sheet_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::shared_ptr<const Sheet> sheet_ = std::make_shared<const Sheet>();
};

}  // namespace osv::ui
