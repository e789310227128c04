// SPDX-License-Identifier: GPL-3.0-or-later
// The turnover-balance sheet of all opened accounts, with the check panel
// and, under it, the verdict of the diagnosis with the way to its findings.
#pragma once

#include <memory>

#include "sheet/diagnosis.h"
#include "sheet/ui/sheet_window.h"

class QLabel;
class QPushButton;

namespace osv::ui {

class AccountSheetWindow final : public SheetWindow {
  Q_OBJECT

 public:
  explicit AccountSheetWindow(QWidget* parent = nullptr);

  // Shows the sheet, the check figures and the verdict, each held while
  // shown. The verdict is told to a screen reader when the window opens.
  void ShowSheet(std::shared_ptr<const Sheet> sheet, std::shared_ptr<const SheetCheck> check,
                 std::shared_ptr<const Diagnosis> diagnosis = nullptr);

  // "Проверка:".
  QLabel* CheckTitle() const { return check_title_; }
  // The panel's three captions and figures, in order.
  QLabel* CheckCaption(int i) const { return captions_[i]; }
  QLabel* CheckFigure(int i) const { return figures_[i]; }
  // "Ведомость сходится" or "Ведомость не сходится: 3 замечания".
  QLabel* VerdictLabel() const { return verdict_; }
  // "Почему не сходится?".
  QPushButton* FindingsButton() const { return findings_button_; }

 signals:
  void closed();
  void findingsRequested();
  // The verdict changed while the window is open; whoever made the change
  // is to hear it.
  void verdictChanged(const QString& verdict);

 protected:
  const SheetCheck* ShownCheck() const override { return check_.get(); }
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ShowVerdict();

  QLabel* check_title_;
  QLabel* captions_[3];
  QLabel* figures_[3];
  QLabel* verdict_;
  QPushButton* findings_button_;
  std::shared_ptr<const SheetCheck> check_ = std::make_shared<const SheetCheck>();
  std::shared_ptr<const Diagnosis> diagnosis_ = std::make_shared<const Diagnosis>();
};

}  // namespace osv::ui
