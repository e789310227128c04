// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/sheet_model.h"

namespace osv::ui {

SheetModel::SheetModel(QObject* parent) : QAbstractTableModel(parent) {}

void SheetModel::SetSheet(std::shared_ptr<const Sheet> sheet) {
  if (!sheet) sheet = std::make_shared<const Sheet>();
  if (sheet->size() == sheet_->size() && !sheet->empty()) {
    sheet_ = std::move(sheet);
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, kSheetColumns - 1));
  } else {
    beginResetModel();
    sheet_ = std::move(sheet);
    endResetModel();
  }
  emit headerDataChanged(Qt::Horizontal, 0, kSheetColumns - 1);
}

int SheetModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid() || sheet_->empty()) return 0;
  return static_cast<int>(sheet_->size()) - 1;
}

int SheetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kSheetColumns; }

QVariant SheetModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) return {};
  const auto& row = (*sheet_)[static_cast<std::size_t>(index.row()) + 1];
  const auto column = static_cast<std::size_t>(index.column());
  const QString text = column < row.size() ? QString::fromStdString(row[column]) : QString();
  // A screen reader reading a row leaves out the cells that say nothing, and
  // the figures left move into the other side's columns.
  if (role == Qt::AccessibleTextRole && text.isEmpty()) return QStringLiteral("пусто");
  return text;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole && role != Qt::AccessibleTextRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  if (sheet_->empty() || section < 0 || static_cast<std::size_t>(section) >= sheet_->front().size()) return {};
  const QString header = QString::fromStdString(sheet_->front()[static_cast<std::size_t>(section)]);
  if (role == Qt::DisplayRole || section == 0) return header;
  // Six columns read "Дебет" or "Кредит"; heard one at a time, they say which
  // balance or turnover they belong to only with their group heading.
  const auto& groups = SheetGroupHeadings();
  const auto group = static_cast<std::size_t>(section - 1) / 2;
  if (group >= groups.size()) return header;
  return QString::fromStdString(groups[group]) + QStringLiteral(", ") + header;
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace osv::ui
