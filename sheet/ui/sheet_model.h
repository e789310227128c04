// A composed sheet seen by a grid: row 0 of the sheet is the header, the rest
// are the grid's rows. The sheet is texts already; the model only shows them.
#pragma once

#include <QAbstractTableModel>

#include "sheet/sheet.h"

namespace osv::ui {

class SheetModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit SheetModel(QObject* parent = nullptr);

  void SetSheet(Sheet sheet);
  const Sheet& sheet() const { return sheet_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  Sheet sheet_;
};

}  // namespace osv::ui
