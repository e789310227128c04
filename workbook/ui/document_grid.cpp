// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/ui/document_grid.h"

#include <algorithm>

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScopedValueRollback>

#include "toolkit/dialogs/ui/readable_colour.h"
#include "toolkit/grids/ui/clipped_cell_tips.h"

namespace osv::ui {

namespace {

QColor ToneHue(MarkTone tone) {
  switch (tone) {
    case MarkTone::kError:
      return {200, 0, 0};
    case MarkTone::kWarning:
      return {190, 110, 0};
    case MarkTone::kNote:
      return {0, 90, 200};
  }
  return {200, 0, 0};
}

constexpr int kBarWidth = 3;

// A marked row: tinted, with a bar at its start, so that it stands out by
// more than its hue alone; what the mark says is the model's tooltip.
class MarkedRowCells final : public ClippedCellTips {
 public:
  using ClippedCellTips::ClippedCellTips;

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    ClippedCellTips::paint(painter, option, index);
    if (index.column() != 0) return;
    if (const std::optional<MarkTone> tone = ToneOf(index))
      painter->fillRect(QRect(option.rect.left(), option.rect.top(), kBarWidth, option.rect.height()),
                        MarkBar(*tone, option.palette));
  }

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    ClippedCellTips::initStyleOption(option, index);
    if (const std::optional<MarkTone> tone = ToneOf(index)) option->backgroundBrush = MarkTint(*tone, option->palette);
  }

 private:
  static std::optional<MarkTone> ToneOf(const QModelIndex& index) {
    const QVariant tone = index.data(kMarkToneRole);
    if (!tone.isValid()) return std::nullopt;
    return static_cast<MarkTone>(tone.toInt());
  }
};

}  // namespace

QColor MarkTint(MarkTone tone, const QPalette& palette) {
  return TintOn(ToneHue(tone), palette.color(QPalette::Base), palette.color(QPalette::Text), 0.22);
}

QColor MarkBar(MarkTone tone, const QPalette& palette) {
  return ReadableOn(ToneHue(tone), palette.color(QPalette::Base), kVisibleLine);
}

const std::vector<int>& BalanceColumnWidths() {
  static const std::vector<int> w = {55, 30, 150, 65};
  return w;
}
const std::vector<int>& RemaindersColumnWidths() {
  static const std::vector<int> w = {30, 194, 40, 40};
  return w;
}
const std::vector<int>& JournalColumnWidths() {
  static const std::vector<int> w = {24, 200, 70, 70, 40, 40};
  return w;
}

DocumentGrid::DocumentGrid(QWidget* parent) : QTableView(parent) {
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  // Ctrl+A takes every row, for a copy; a click or a key always selects one.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setShowGrid(true);
  setWordWrap(false);
  // A cell too narrow for its text cuts it off, as a grid of cells does.
  setTextElideMode(Qt::ElideNone);
  setItemDelegate(new MarkedRowCells(this));
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  verticalHeader()->hide();
  horizontalHeader()->setHighlightSections(false);
  horizontalHeader()->setSectionsClickable(false);
  horizontalHeader()->setSectionsMovable(false);
  horizontalHeader()->setStretchLastSection(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void DocumentGrid::SetTable(Workbook& workbook, Table table, const std::vector<int>& column_widths, int row_height) {
  model_ = new DocumentTableModel(workbook, table, this);
  model_->SetColumnWidths(column_widths);
  setModel(model_);

  QHeaderView* rows = verticalHeader();
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(row_height);
  // With one fixed height the view never measures a row: large tables stay cheap.
  rows->setSectionResizeMode(QHeaderView::Fixed);

  QHeaderView* columns = horizontalHeader();
  columns->setMinimumSectionSize(1);
  columns->setFixedHeight(row_height);
  for (int c = 0; c < static_cast<int>(column_widths.size()); ++c) columns->resizeSection(c, column_widths[c]);
  // A column too narrow for its sums is widened by dragging its edge.
  columns->setSectionResizeMode(QHeaderView::Interactive);
  last_column_width_ = column_widths.empty() ? 0 : column_widths.back();
  connect(columns, &QHeaderView::sectionResized, this, [this](int column, int, int width) {
    // What a cell shows is bounded by its column's width.
    model_->SetColumnWidth(column, width);
    if (fitting_) return;
    if (column == model_->columnCount() - 1) last_column_width_ = width;
    FitLastColumn();
  });
  FitLastColumn();

  // Connected after setModel, so this runs once the view and the selection
  // model have followed the removal their own way.
  connect(model_, &QAbstractItemModel::rowsRemoved, this, &DocumentGrid::RowsRemoved);
  connect(model_, &QAbstractItemModel::rowsInserted, this,
          [this](const QModelIndex&, int first, int last) { RowsInserted(first, last); });
}

int DocumentGrid::Row() const {
  if (!selectionModel()) return 0;
  int top = -1;
  for (const QModelIndex& index : selectionModel()->selectedIndexes())
    if (top < 0 || index.row() < top) top = index.row();
  return top + 1;
}

void DocumentGrid::SetRow(int row) {
  if (!model_) return;
  if (row < 1 || row > model_->rowCount()) {
    selectionModel()->clearSelection();
    return;
  }
  const int column = std::max(currentIndex().column(), 0);
  selectionModel()->setCurrentIndex(model_->index(row - 1, column),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// A grid of Qt's tells a screen reader of its new current cell as a focus
// also while the keyboard is elsewhere: the row "Добавить" showed was read
// out with the keyboard on the button, and the next Tab went unheard. Only
// a grid that has the focus tells it.
void DocumentGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  if (hasFocus())
    QTableView::currentChanged(current, previous);
  else
    QAbstractItemView::currentChanged(current, previous);  // NOLINT(bugprone-parent-virtual-call)
}

// A press outside the rows changes nothing: the base view would clear the
// highlight there, leaving the buttons a current row nobody sees. The right
// button selects as the left one does, so the menu it opens and the buttons
// act on the highlighted row.
void DocumentGrid::mousePressEvent(QMouseEvent* event) {
  const bool on_row = indexAt(event->position().toPoint()).isValid();
  if (!on_row) {
    setFocus(Qt::MouseFocusReason);
    event->accept();
    return;
  }
  QTableView::mousePressEvent(event);
  if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) emit Click();
}

void DocumentGrid::mouseMoveEvent(QMouseEvent* event) {
  const int before = Row();
  QTableView::mouseMoveEvent(event);
  if (Row() != before) emit Click();
}

void DocumentGrid::keyPressEvent(QKeyEvent* event) {
  const int before = Row();
  QTableView::keyPressEvent(event);
  if (Row() != before) emit Click();
}

// A click never toggles or extends: there is always one highlighted row.
// Every key that moves the current cell takes the highlight along, Ctrl
// with it too (Ctrl+Home, Ctrl+End), which would move the current cell
// alone and leave the fields and the buttons on a row nobody sees.
QItemSelectionModel::SelectionFlags DocumentGrid::selectionCommand(const QModelIndex& index,
                                                                   const QEvent* event) const {
  const QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
  const bool key = event && event->type() == QEvent::KeyPress;
  if (!index.isValid() || (flags == QItemSelectionModel::NoUpdate && !key)) return flags;
  return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void DocumentGrid::FitLastColumn() {
  if (!model_ || model_->columnCount() == 0) return;
  QHeaderView* columns = horizontalHeader();
  const int last = model_->columnCount() - 1;
  int others = 0;
  for (int c = 0; c < last; ++c) others += columns->sectionSize(c);
  const int width = std::max(last_column_width_, viewport()->width() - others);
  if (columns->sectionSize(last) == width) return;
  const QScopedValueRollback fitting(fitting_, true);
  columns->resizeSection(last, width);
}

// The free width changes with the grid and with its scroll bar.
bool DocumentGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::Resize) FitLastColumn();
  return QTableView::viewportEvent(event);
}

// Runs before the selection model drops the rows, so the highlight is still there.
void DocumentGrid::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) {
  row_before_removal_ = Row();
  QTableView::rowsAboutToBeRemoved(parent, start, end);
}

void DocumentGrid::RowsRemoved() {
  const int count = model_->rowCount();
  if (count == 0 || row_before_removal_ == 0) {
    selectionModel()->clear();
    return;
  }
  SetRow(std::min(row_before_removal_, count));
}

void DocumentGrid::RowsInserted(int first, int last) {
  if (model_->rowCount() == last - first + 1) SetRow(1);
}

}  // namespace osv::ui
