// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/grids/ui/grid_commands.h"

#include <algorithm>
#include <set>

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QSaveFile>

#include "toolkit/dialogs/ui/prompts.h"
#include "toolkit/print/ui/page_painter.h"
#include "toolkit/print/ui/print_preview.h"
#include "toolkit/text/table_text.h"

namespace osv::ui {

// Gives a grid view its copy, CSV and print commands, reached from a context menu or from keys
// that an event filter catches on the view. Copying reads the view's model and selection directly,
// while CSV and printing call the functions in GridExport and so ignore the selection. SaveCsv
// picks a path and hands it to SaveCsvTo; the preview and PrintTo both lay out their pages through
// PagesFor. The stored functions run when a command is used, so whatever they capture must still
// be alive then.
PrintHeading PrintHeadingFor(const QString& document_path, const QString& title) {
  const QString name = document_path.isEmpty() ? QStringLiteral("Без имени") : QFileInfo(document_path).fileName();
  return {name.toStdString(), title.toStdString(),
          QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")).toStdString()};
}

GridCommands::GridCommands(QAbstractItemView* view, GridExport exported)
    : QObject(view), view_(view), exported_(std::move(exported)) {
  // Under the default policy the view would handle a right click itself and not emit
  // customContextMenuRequested.
  view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(view_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = BuildMenu(view_);
    // popup() returns at once, so the menu has to delete itself on closing; otherwise each request
    // would leave one more child on the view.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A scroll area reports the point in viewport coordinates, so the viewport maps it to the
    // screen, not the view.
    menu->popup(view_->viewport()->mapToGlobal(at));
  });
  view_->installEventFilter(this);
}

QMenu* GridCommands::BuildMenu(QWidget* parent) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("GridMenu"));
  // In the window's own font, as its main menu is.
  menu->setFont(view_->font());
  QAction* copy = menu->addAction(QStringLiteral("Копировать"), this, &GridCommands::Copy);
  copy->setObjectName(QStringLiteral("GridCopy"));
  // Shown in the menu; the key itself is caught on the grid.
  copy->setShortcut(QKeySequence::Copy);
  // Keeps the key from becoming ambiguous with a window action that uses the same one.
  copy->setShortcutContext(Qt::WidgetShortcut);
  if (exported_.csv) {
    QAction* csv = menu->addAction(QStringLiteral("Сохранить как CSV..."), this, [this] { SaveCsv(); });
    csv->setObjectName(QStringLiteral("GridSaveCsv"));
  }
  QAction* print = menu->addAction(QStringLiteral("Печать..."), this, &GridCommands::Print);
  print->setObjectName(QStringLiteral("GridPrint"));
  print->setShortcut(QKeySequence::Print);
  print->setShortcutContext(Qt::WidgetShortcut);
  return menu;
}

// One key press can arrive twice: first as ShortcutOverride, where accepting it makes Qt deliver a
// KeyPress instead of firing a shortcut, then as that KeyPress. Commands run on the second alone,
// or they would run twice.
bool GridCommands::eventFilter(QObject* watched, QEvent* event) {
  if (watched == view_ && (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride)) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Shift+F10 opens the menu at the current cell, as the menu key does.
    if (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier) {
      event->accept();
      if (event->type() == QEvent::KeyPress) {
        // Without a current cell the rectangle is invalid, and the menu opens at the viewport's
        // top left corner.
        const QRect cell = view_->visualRect(view_->currentIndex());
        emit view_->customContextMenuRequested(cell.isValid() ? cell.center() : QPoint(0, 0));
      }
      return true;
    }
    const bool copy = key->matches(QKeySequence::Copy), print = key->matches(QKeySequence::Print);
    if (copy || print) {
      // Claimed before any window shortcut, then handled as the key arrives;
      // the view itself would copy one cell without its header.
      event->accept();
      if (event->type() == QEvent::KeyPress) copy ? Copy() : Print();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// Writes every selected row crossed with every selected column, under one header line. Selecting
// cells (0,1) and (2,3) gives columns 1 and 3 and rows 0 and 2: two lines after the header, each
// with one filled and one empty cell.
QString GridCommands::CopyText() const {
  const QAbstractItemModel* model = view_->model();
  if (!model) return {};
  // Sorted and free of duplicates, so the text follows the model's order, not the order in which
  // cells were selected.
  std::set<int> rows, columns;
  if (view_->selectionModel())
    for (const QModelIndex& index : view_->selectionModel()->selectedIndexes()) {
      rows.insert(index.row());
      columns.insert(index.column());
    }
  if (rows.empty()) {
    for (int r = 0; r < model->rowCount(); ++r) rows.insert(r);
    for (int c = 0; c < model->columnCount(); ++c) columns.insert(c);
  }
  const QItemSelectionModel* selection = view_->selectionModel();
  // With no selection isSelected would be false for each cell and the whole table would come out
  // blank.
  const bool whole = !selection || !selection->hasSelection();
  std::vector<std::vector<std::string>> cells;
  cells.emplace_back();
  for (const int c : columns)
    cells.back().push_back(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
  for (const int r : rows) {
    cells.emplace_back();
    for (const int c : columns) {
      const QModelIndex index = model->index(r, c);
      // A cell outside a ragged selection stays empty, keeping the others in place.
      const bool taken = whole || selection->isSelected(index);
      QString text;
      if (taken) {
        // A model that shows a cell cut gives it whole as the edit text.
        const QVariant full = model->data(index, Qt::EditRole);
        text = (full.isValid() ? full : model->data(index, Qt::DisplayRole)).toString();
      }
      cells.back().push_back(text.toStdString());
    }
  }
  return QString::fromStdString(TabSeparated(cells));
}

void GridCommands::Copy() const { QGuiApplication::clipboard()->setText(CopyText()); }

bool GridCommands::SaveCsv() {
  if (!exported_.csv) return false;
  // The dialog starts beside the document, on its name.
  const QString document = exported_.document_path ? exported_.document_path() : QString();
  const QFileInfo info(document);
  // Only the last extension is replaced: "report.v2.ods" suggests "report.v2.csv" in the same
  // folder. An unsaved document suggests nothing.
  const QString suggested =
      document.isEmpty() ? QString() : info.dir().filePath(info.completeBaseName() + QStringLiteral(".csv"));
  QString path = CurrentPrompts().GetSaveFileName(view_->window(), QStringLiteral("Таблица CSV (*.csv)"), suggested);
  if (path.isEmpty()) return false;
  // An extension the user typed, such as ".txt", is kept.
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".csv");
  return SaveCsvTo(path);
}

bool GridCommands::SaveCsvTo(const QString& path) {
  if (!exported_.csv) return false;
  // A spreadsheet reads the file as UTF-8 by its byte-order mark.
  const std::string text = kCsvByteOrderMark + exported_.csv();
  // Written aside and put in place whole: a failure leaves an older file as it was.
  QSaveFile file(path);
  // The chain stops at the first failure, and a short write counts as one. The target is replaced
  // only by commit(); if that is not reached, QSaveFile discards its temporary file.
  const bool saved = file.open(QIODevice::WriteOnly) &&
                     file.write(text.data(), static_cast<qint64>(text.size())) == static_cast<qint64>(text.size()) &&
                     file.commit();
  if (!saved)
    CurrentPrompts().ShowInfo(QStringLiteral("Ошибка!"),
                              QStringLiteral("Не удалось сохранить файл \"%1\": %2").arg(path, file.errorString()));
  return saved;
}

// Expects print_table to be set, since calling an empty std::function throws; PrintTo and Print
// both check it first.
std::unique_ptr<PrintPages> GridCommands::PagesFor(QPagedPaintDevice& device) const {
  return PageTable(exported_.print_table(), PageSetupOf(device), MeasureOn(device));
}

bool GridCommands::PrintTo(QPagedPaintDevice& device) const {
  if (!exported_.print_table) return false;
  return PaintPages(device, *PagesFor(device));
}

void GridCommands::Print() {
  if (!exported_.print_table) return;
  // This table is made just for its title. The pages come from the lambda, which makes the table
  // again on each call and needs this object alive.
  const QString title = QString::fromStdString(exported_.print_table().heading.centre);
  ShowPrintPreview(view_->window(), title, PagesMaker([this](QPagedPaintDevice& device) { return PagesFor(device); }));
}

}  // namespace osv::ui
