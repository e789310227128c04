// SPDX-License-Identifier: GPL-3.0-or-later
// The turnover-balance sheet of all opened accounts, with the check panel.
#pragma once

#include <memory>

#include "sheet/ui/sheet_window.h"

class QLabel;

namespace osv::ui {

class AccountSheetWindow final : public SheetWindow {
  Q_OBJECT

 public:
  explicit AccountSheetWindow(QWidget* parent = nullptr);

  // Shows the sheet and the check figures, each held while shown.
  void ShowSheet(std::shared_ptr<const Sheet> sheet, std::shared_ptr<const SheetCheck> check);

  // "Проверка:".
  QLabel* CheckTitle() const { return check_title_; }
  // The panel's three captions and figures, in order.
  QLabel* CheckCaption(int i) const { return captions_[i]; }
  QLabel* CheckFigure(int i) const { return figures_[i]; }

 signals:
  void closed();

 protected:
  const SheetCheck* ShownCheck() const override { return check_.get(); }
  void closeEvent(QCloseEvent* event) override;

 private:
  QLabel* check_title_;
  QLabel* captions_[3];
  QLabel* figures_[3];
  std::shared_ptr<const SheetCheck> check_ = std::make_shared<const SheetCheck>();
};

}  // namespace osv::ui
