// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's part in the checks: the marks of the diagnosis and of
// the answer key on the tables' rows, the score above the journal, the key
// read, and the rows a finding points at brought forward.
#include <iterator>
#include <optional>

#include <QAction>
#include <QLabel>
#include <QTimer>

#include "app/main_window.h"
#include "sheet/class_keys.h"
#include "sheet/ui/row_mark_sources.h"
#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/dialogs/ui/prompts.h"
#include "toolkit/dialogs/ui/readable_colour.h"
#include "toolkit/files/paths.h"
#include "toolkit/grids/ui/clipped_cell_tips.h"
#include "toolkit/text/ui/qt_text.h"
#include "workbook/document.h"
#include "workbook/ui/document_grid.h"

namespace osv::ui {
namespace {

// "Верно 14 из 17 операций".
QString OperationsScoreText(const Score& score) {
  return QStringLiteral("Верно %1 из %2 %3")
      .arg(score.right)
      .arg(score.of)
      .arg(QString::fromUtf8(RussianPlural(static_cast<std::size_t>(score.of), "операции", "операций", "операций")));
}

// The whole of the check, for the pointer and a screen reader: the score of
// each table, and the key's rows the student lacks.
QString ScoreDetails(const KeyCheck& check, const QString& key_name) {
  QString text = QStringLiteral("Сверка с ответом «%1»: %2").arg(key_name, Q(ScoreLineText(check.comparison)));
  for (const Table table : kCompareTables)
    for (const std::string& missing : MissingRowTexts(check, table)) text += QLatin1Char('\n') + Q(missing);
  return text;
}

}  // namespace

void MainWindow::CheckAgainstKey() {
  const QString path = CurrentPrompts().GetOpenFileName(this, DocumentFileFilter());
  if (path.isEmpty()) return;
  // Read as a document is, by the same road: only a regular file, a foreign
  // or unreadable one refused with its reason. Its figures stay apart from
  // the tables.
  osv::Document key;
  ReadError error;
  DocumentOpening opening;
  opening.error = &error;
  opening.journal_totals = false;
  opening.operation_texts = false;
  if (!OpenDocumentFile(S(path), key, opening)) {
    CurrentPrompts().ShowInfo(QString(), Q(OpenFailureMessage(S(path), error)));
    return;
  }
  emit keyOpened(std::make_shared<const DocumentRows>(RowsOfDocument(key, nullptr, false)), path);
}

void MainWindow::DropKey() {
  if (!drop_key_action_->isEnabled()) return;
  emit keyDropped();
  Announce(this, QStringLiteral("Сверка с ответом снята"));
}

void MainWindow::ExplainFindings() {
  if (findings_action_->isEnabled()) emit findingsRequested();
}

void MainWindow::ShowFindings(std::shared_ptr<const Diagnosis> diagnosis) {
  for (const Table t : kTables) Grid(t)->Model()->SetMarks(MarkSlot::kFindings, FindingMarks(diagnosis, t));
  findings_action_->setEnabled(diagnosis && diagnosis->Count() > 0);
}

void MainWindow::ShowKeyCheck(std::shared_ptr<const KeyCheck> check, const QString& key_path) {
  for (const Table t : kTables) Grid(t)->Model()->SetMarks(MarkSlot::kKey, KeyMarks(check, t));
  drop_key_action_->setEnabled(check != nullptr);
  if (!check) {
    key_score_label_->hide();
    told_score_.clear();
    return;
  }
  const QString score = OperationsScoreText(check->comparison.ScoreOf(Table::kJournal));
  const bool all_right = check->comparison.AllRight();
  key_score_label_->setText(score);
  ColourText(key_score_label_, all_right ? QColor(0, 128, 0) : QColor(192, 0, 0));
  const QString key_name = Q(FileNameOf(S(key_path)));
  const QString details = ScoreDetails(*check, key_name);
  key_score_label_->setToolTip(WrappedTip(details));
  key_score_label_->setAccessibleDescription(details);
  key_score_label_->show();
  if (score == told_score_) return;
  // Said after what the edit that changed it says of itself.
  const QString said = told_score_.isEmpty() ? QStringLiteral("Сверка с ответом «%1»: %2").arg(key_name, score) : score;
  told_score_ = score;
  QTimer::singleShot(0, this, [this, said] { Announce(this, said); });
}

void MainWindow::ShowFindingRows(const std::vector<FindingRow>& rows) {
  std::optional<Table> first;
  bool shown[std::size(kTables)] = {};
  for (const FindingRow& at : rows) {
    if (shown[TableIndex(at.table)]) continue;
    if (at.row < 1 || at.row > workbook_.TableOf(at.table).DataRowCount()) continue;
    shown[TableIndex(at.table)] = true;
    ShowRow(at.table, at.row);
    if (!first) first = at.table;
  }
  if (isMinimized()) showNormal();
  raise();
  activateWindow();
  if (first) TellFocus(this, Grid(*first));
}

}  // namespace osv::ui
