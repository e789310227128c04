// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/ui/table_model.h"

#include <algorithm>

#include "toolkit/text.h"

namespace osv::ui {

namespace {
// For a column whose width nobody gave: as wide as the widest of the window.
constexpr int kDefaultWidth = 200;
constexpr int kShortestLimit = 16;
}  // namespace

int DisplayCharacterLimit(int width) { return std::max(width, kShortestLimit); }

QString DisplayText(std::string_view cell, int width) {
  const auto limit = static_cast<std::size_t>(DisplayCharacterLimit(width));
  // A cell of no more bytes than the limit has no more characters either.
  if (cell.size() > limit) cell = CharPrefix(cell, limit);
  return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
}

DocumentTableModel::DocumentTableModel(Workbook& workbook, Table table, QObject* parent)
    : QAbstractTableModel(parent), workbook_(workbook), which_(table), table_(workbook.TableOf(table)) {
  workbook_.AddListener(which_, this);
}

DocumentTableModel::~DocumentTableModel() { workbook_.RemoveListener(which_, this); }

int DocumentTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.DataRowCount();
}

int DocumentTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : table_.ColumnCount();
}

QVariant DocumentTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  if (role == Qt::EditRole) {
    // The whole text, for a copy: the grid shows only what its column holds.
    const std::string_view cell = table_.Cell(index.column(), index.row() + 1);
    return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
  }
  if (role == Qt::AccessibleTextRole) {
    // An empty cell is heard as empty, so moving along a row keeps the columns apart.
    const std::string_view cell = table_.Cell(index.column(), index.row() + 1);
    if (cell.empty()) return QStringLiteral("пусто");
  } else if (role != Qt::DisplayRole) {
    return {};
  }
  const auto column = static_cast<std::size_t>(index.column());
  return DisplayText(table_.Cell(index.column(), index.row() + 1),
                     column < widths_.size() ? widths_[column] : kDefaultWidth);
}

QVariant DocumentTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= table_.ColumnCount()) return {};
    const std::string_view header = table_.Cell(section, 0);
    return QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
  }
  return section + 1;
}

Qt::ItemFlags DocumentTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// Not heard at all rather than heard and passed over: a file of a million
// rows writes five million cells.
DocumentTableModel::BulkChange::BulkChange(DocumentTableModel& model) : model_(model) {
  model_.beginResetModel();
  model_.workbook_.RemoveListener(model_.which_, &model_);
}

DocumentTableModel::BulkChange::~BulkChange() {
  model_.workbook_.AddListener(model_.which_, &model_);
  model_.endResetModel();
}

void DocumentTableModel::RowsAboutToBeAppended(int first, int last) { beginInsertRows({}, first - 1, last - 1); }

void DocumentTableModel::RowsAppended() {
  endInsertRows();
  emit tableChanged();
}

void DocumentTableModel::RowAboutToBeDeleted(int row) { beginRemoveRows({}, row - 1, row - 1); }

void DocumentTableModel::RowDeleted() {
  endRemoveRows();
  emit tableChanged();
}

void DocumentTableModel::RowAboutToBeInserted(int row) { beginInsertRows({}, row - 1, row - 1); }

void DocumentTableModel::RowInserted() {
  endInsertRows();
  emit tableChanged();
}

void DocumentTableModel::AboutToClear() { beginResetModel(); }

void DocumentTableModel::Cleared() {
  endResetModel();
  emit tableChanged();
}

void DocumentTableModel::CellChanged(int column, int row) {
  if (row == 0) {
    emit headerDataChanged(Qt::Horizontal, column, column);
  } else {
    const QModelIndex cell = index(row - 1, column);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
  }
  emit tableChanged();
}

void DocumentTableModel::CellsChanged(int column, int first_row, int last_row) {
  if (first_row == 0) emit headerDataChanged(Qt::Horizontal, column, column);
  const int first = std::max(first_row, 1);
  if (first <= last_row) emit dataChanged(index(first - 1, column), index(last_row - 1, column), {Qt::DisplayRole});
  emit tableChanged();
}

}  // namespace osv::ui
