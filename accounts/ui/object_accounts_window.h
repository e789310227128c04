// SPDX-License-Identifier: GPL-3.0-or-later
// The objects window: the accounts that table 2 names, and one T-account per
// object of the chosen one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <QComboBox>

#include "accounts/postings.h"
#include "accounts/ui/diagrams_window.h"

namespace osv::ui {

class ObjectAccountsWindow final : public DiagramsWindow {
  Q_OBJECT

 public:
  explicit ObjectAccountsWindow(QWidget* parent = nullptr);

  // Shows the account choice and the objects of the chosen account, -1
  // (no account: no diagrams, the count 0) when none is. `objects` is held
  // while they are shown.
  void ShowObjects(const std::vector<std::string>& choices, int chosen,
                   std::shared_ptr<const std::vector<ObjectFigures>> objects);

  QComboBox* AccountChoice() const { return account_choice_; }

 signals:
  // The user chose the account of this index of the choice; -1 for a typed
  // text that names none.
  void accountChosen(int index);

 private:
  void ShowTitle(const QString& account);
  void ChoiceEdited();

  QLabel* title_;
  QComboBox* account_choice_;
  // The entry whose objects are shown; -1 for none.
  int shown_ = -1;
};

}  // namespace osv::ui
