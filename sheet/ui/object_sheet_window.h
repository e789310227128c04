// SPDX-License-Identifier: GPL-3.0-or-later
// The turnover-balance sheet of the objects of the account chosen in the
// objects window.
#pragma once

#include <memory>

#include <QPushButton>

#include "sheet/ui/sheet_window.h"

namespace osv::ui {

class ObjectSheetWindow final : public SheetWindow {
  Q_OBJECT

 public:
  explicit ObjectSheetWindow(QWidget* parent = nullptr);

  using SheetWindow::ShowSheet;
  // The account whose objects the sheet shows, said in the title and by the
  // grid; empty for none.
  void ShowAccount(const QString& account);
  // "Открыть счета".
  QPushButton* AccountsButton() const { return accounts_button_; }

 signals:
  void accountsRequested();
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QPushButton* accounts_button_;
};

}  // namespace osv::ui
