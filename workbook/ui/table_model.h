// SPDX-License-Identifier: GPL-3.0-or-later
// A document table seen by a grid. The table's cells stay the only copy of
// the data: the model answers from them and relays the table's own change
// notices, so a change costs the view no more than the rows it touches.
#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include <QAbstractTableModel>
#include <QStringList>

#include "workbook/tables.h"
#include "workbook/ui/row_marks.h"
#include "workbook/workbook.h"

namespace osv::ui {

// How many characters of a cell a grid column of `width` pixels shows: one
// per pixel, as no glyph of the window's font is narrower, and never fewer
// than a short text. The cell keeps every byte; only what is shown is cut,
// long before a text of megabytes would reach the text layout.
int DisplayCharacterLimit(int width);
// The cell's text as a column of `width` pixels shows it.
QString DisplayText(std::string_view cell, int width);

class DocumentTableModel final : public QAbstractTableModel, private TableListener {
  Q_OBJECT

 public:
  // Model row i is table row i + 1; the table's row 0 is the header. The
  // model listens to the table while it lives.
  DocumentTableModel(Workbook& workbook, Table table, QObject* parent = nullptr);
  ~DocumentTableModel() override;

  // The widths of the grid's columns, in pixels, which bound what is shown.
  void SetColumnWidths(std::vector<int> widths) { widths_ = std::move(widths); }
  void SetColumnWidth(int column, int width) {
    if (column >= 0 && column < static_cast<int>(widths_.size())) widths_[static_cast<std::size_t>(column)] = width;
  }

  // The marks of one source, none to take them away. The rows whose marks
  // change are told as changed data.
  void SetMarks(MarkSlot slot, std::shared_ptr<const RowMarkSource> marks);
  const RowMarkSource* Marks(MarkSlot slot) const { return marks_[static_cast<std::size_t>(slot)].get(); }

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
  void RowAboutToBeInserted(int row) override;
  void RowInserted() override;

  QVariant ToneAt(int row) const;
  // The texts of a row's marks from every source, in the order of the slots.
  QStringList MarkTexts(int row) const;

  Workbook& workbook_;
  const Table which_;
  const DocumentTable& table_;
  std::vector<int> widths_;
  std::array<std::shared_ptr<const RowMarkSource>, kMarkSlotCount> marks_;
};

}  // namespace osv::ui
