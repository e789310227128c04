// SPDX-License-Identifier: GPL-3.0-or-later
// "Почему не сходится?": the findings of the diagnosis in a list grouped by
// kind, each one sentence that names its rows, under the verdict. Enter or a
// double click on a finding asks for its rows in the main window. The
// window shows the findings it is given and finds none of its own.
#pragma once

#include <memory>
#include <vector>

#include <QWidget>

#include "sheet/diagnosis.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace osv::ui {

class FindingsWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit FindingsWindow(QWidget* parent = nullptr);

  // Shows the window without blocking; one already visible comes to the front.
  void Open();
  // Shows the findings, held while shown. The finding the keyboard was on
  // stays current while the list still has it, or its place does.
  void ShowFindings(std::shared_ptr<const Diagnosis> diagnosis);

  QLabel* VerdictLabel() const { return verdict_; }
  // A group per kind, its findings under it.
  QTreeWidget* List() const { return list_; }
  // "Перейти к строке", or "Открыть ведомость" for a finding of the check.
  QPushButton* GoButton() const { return go_button_; }
  // The finding the list is on, or none.
  const Finding* CurrentFinding() const;
  // Asks for what the current finding points at.
  void GoToCurrent();

 signals:
  // The rows a finding points at, for the main window.
  void rowsRequested(const std::vector<osv::FindingRow>& rows);
  // A finding of the check itself points at no row but at the sheet.
  void sheetRequested();
  // The user closed the window; it only hides.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Fill();
  void CurrentChanged();

  QLabel* verdict_;
  QTreeWidget* list_;
  QPushButton* go_button_;
  std::shared_ptr<const Diagnosis> diagnosis_ = std::make_shared<const Diagnosis>();
  bool placed_ = false;
};

}  // namespace osv::ui
