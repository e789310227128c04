// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/ui/accounts_window.h"

#include "accounts/diagram.h"
#include "toolkit/startup/settings.h"

namespace osv::ui {

AccountsWindow::AccountsWindow(QWidget* parent) : DiagramsWindow(QSize(920, 521), 8, parent) {
  setObjectName(QStringLiteral("Form4"));
  // Both account windows bear one caption: what each shows comes first, so
  // that the task bar and Alt+Tab tell them apart, and a screen reader too.
  setWindowTitle(QStringLiteral("Все счета - ") + QString::fromUtf8(kApplicationTitle) +
                 QStringLiteral(": открытие счетов"));
  ScrollArea()->setAccessibleName(QStringLiteral("Схемы счетов"));
}

void AccountsWindow::ShowAccounts(std::shared_ptr<const AccountSet> accounts) {
  std::vector<Figures> figures;
  if (accounts) {
    figures.reserve(accounts->OpenedAccounts.size());
    // OpenedAccounts and Figures run in parallel, so one index serves both. The addresses point
    // into the set, which ShowDiagrams takes over; without a set the list stays empty and the
    // count is 0.
    for (std::size_t i = 0; i < accounts->OpenedAccounts.size(); ++i)
      figures.push_back({QString::fromStdString(accounts->OpenedAccounts[i]), kAccountHeaderX,
                         &accounts->Figures[i].Debit, &accounts->Figures[i].Credit});
  }
  ShowDiagrams(std::move(accounts), static_cast<int>(figures.size()), figures);
}

}  // namespace osv::ui
