// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/ui/table_model.h"

#include <algorithm>

#include <QStringList>

#include "toolkit/text/text.h"

namespace osv::ui {

namespace {
// For a column whose width nobody gave: as wide as the widest of the window.
constexpr int kDefaultWidth = 200;
constexpr int kShortestLimit = 16;
}  // namespace

// Width 150 gives 150 characters, width 5 gives 16.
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

void DocumentTableModel::SetMarks(MarkSlot slot, std::shared_ptr<const RowMarkSource> marks) {
  std::shared_ptr<const RowMarkSource>& held = marks_[static_cast<std::size_t>(slot)];
  // The same marks again, from a newer composition that took them over:
  // held anew, nothing to repaint.
  if (held == marks || (held && marks && held->Subject() == marks->Subject())) {
    held = std::move(marks);
    return;
  }
  // The rows marked before and after: one span, which a view repaints
  // whole at the cost of one.
  int first = rowCount(), last = 0;
  for (const RowMarkSource* source : {held.get(), marks.get()}) {
    if (!source || source->Rows().empty()) continue;
    first = std::min(first, source->Rows().front());
    last = std::max(last, source->Rows().back());
  }
  held = std::move(marks);
  // Rows beyond the table are marks of tables a composition on its way has
  // not caught up with yet.
  first = std::max(first, 1);
  last = std::min(last, rowCount());
  if (first <= last && columnCount() > 0)
    emit dataChanged(index(first - 1, 0), index(last - 1, columnCount() - 1),
                     {kMarkToneRole, Qt::ToolTipRole, Qt::AccessibleTextRole});
}

QVariant DocumentTableModel::ToneAt(int row) const {
  std::optional<MarkTone> strongest;
  for (const auto& source : marks_) {
    if (!source) continue;
    const std::optional<MarkTone> tone = source->ToneAt(row);
    if (tone && (!strongest || *tone < *strongest)) strongest = tone;
  }
  return strongest ? QVariant(static_cast<int>(*strongest)) : QVariant();
}

QStringList DocumentTableModel::MarkTexts(int row) const {
  QStringList texts;
  for (const auto& source : marks_)
    if (source && source->ToneAt(row))
      for (const RowMark& mark : source->At(row)) texts << mark.text;
  return texts;
}

QVariant DocumentTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = index.row() + 1;
  const std::string_view cell = table_.Cell(index.column(), row);
  const auto column = static_cast<std::size_t>(index.column());
  const auto shown = [&] { return DisplayText(cell, column < widths_.size() ? widths_[column] : kDefaultWidth); };
  switch (role) {
    case Qt::DisplayRole:
      return shown();
    case Qt::EditRole:
      // The whole text, for a copy: the grid shows only what its column holds.
      return QString::fromUtf8(cell.data(), static_cast<qsizetype>(cell.size()));
    case Qt::AccessibleTextRole: {
      // An empty cell is heard as empty, so moving along a row keeps the columns apart.
      QString text = cell.empty() ? QStringLiteral("пусто") : shown();
      // A screen reader reads a row cell by cell: its marks come after its last cell.
      if (index.column() == columnCount() - 1)
        for (const QString& mark : MarkTexts(row)) text += QStringLiteral(". ") + mark;
      return text;
    }
    case kMarkToneRole:
      return ToneAt(row);
    case Qt::ToolTipRole: {
      const QStringList marks = MarkTexts(row);
      return marks.isEmpty() ? QVariant() : QVariant(marks.join(QLatin1Char('\n')));
    }
    default:
      return {};
  }
}

QVariant DocumentTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) {
    if (section < 0 || section >= table_.ColumnCount()) return {};
    const std::string_view header = table_.Cell(section, 0);
    return QString::fromUtf8(header.data(), static_cast<qsizetype>(header.size()));
  }
  // Rows are numbered as in the table: section 4 reads 5.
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

// Table rows 5 to 7 are model rows 4 to 6. The view must be told before the table grows.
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

// One signal covers the whole range. Rows 0 to 4 refresh the header and model rows 0 to 3; rows 0
// to 0 only the header.
void DocumentTableModel::CellsChanged(int column, int first_row, int last_row) {
  if (first_row == 0) emit headerDataChanged(Qt::Horizontal, column, column);
  const int first = std::max(first_row, 1);
  if (first <= last_row) emit dataChanged(index(first - 1, column), index(last_row - 1, column), {Qt::DisplayRole});
  emit tableChanged();
}

}  // namespace osv::ui
