// A document table seen by a grid. The table's cells stay the only copy of
// the data: the model answers from them and relays the table's own change
// notices, so a change costs the view no more than the rows it touches.
#pragma once

#include <QAbstractTableModel>

#include "workbook/tables.h"

namespace osv::ui {

class DocumentTableModel final : public QAbstractTableModel, private TableListener {
  Q_OBJECT

 public:
  // Model row i is table row i + 1; the table's row 0 is the header.
  explicit DocumentTableModel(DocumentTable& table, QObject* parent = nullptr);
  ~DocumentTableModel() override;

  DocumentTable& table() { return table_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // While one lives, the table changes unheard and the view is reset once at
  // the end: reading a file of many rows must not insert them one by one.
  class BulkChange {
   public:
    explicit BulkChange(DocumentTableModel& model);
    ~BulkChange();
    BulkChange(const BulkChange&) = delete;
    BulkChange& operator=(const BulkChange&) = delete;

   private:
    DocumentTableModel& model_;
  };

 signals:
  // Any change of the table's contents heard while no bulk change is open.
  void tableChanged();

 private:
  void RowsAboutToBeAppended(int first, int last) override;
  void RowsAppended() override;
  void RowAboutToBeDeleted(int row) override;
  void RowDeleted() override;
  void AboutToClear() override;
  void Cleared() override;
  void CellChanged(int column, int row) override;
  void CellsChanged(int column, int first_row, int last_row) override;

  DocumentTable& table_;
};

}  // namespace osv::ui
