// SPDX-License-Identifier: GPL-3.0-or-later
// The account window for all accounts: one T-account per opened account.
#pragma once

#include <memory>

#include "accounts/postings.h"
#include "accounts/ui/diagrams_window.h"

namespace osv::ui {

class AccountsWindow final : public DiagramsWindow {
  Q_OBJECT

 public:
  explicit AccountsWindow(QWidget* parent = nullptr);

  // Shows the accounts, held while they are shown.
  void ShowAccounts(std::shared_ptr<const AccountSet> accounts);
};

}  // namespace osv::ui
