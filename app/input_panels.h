// SPDX-License-Identifier: GPL-3.0-or-later
// The input panels of the main window, one under each table: the fields a
// row is typed into and the three buttons of the table's rows, each panel
// built in its place of the window's client area.
#pragma once

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace osv::ui {

class LeftOutNotice;
class RadioGroup;

// "Добавить", "Изменить", "Удалить": one triple per table, alike but for
// where they stand.
struct RowButtons {
  QPushButton* add = nullptr;
  QPushButton* change = nullptr;
  QPushButton* remove = nullptr;
};

// Table 1: the account with its name and side, the sum.
struct BalancePanel {
  QComboBox* name_selector = nullptr;
  QLineEdit* account_edit = nullptr;
  RadioGroup* side_group = nullptr;
  QLineEdit* sum_edit = nullptr;
  RowButtons buttons;
};
BalancePanel BuildBalancePanel(QWidget* client);

// Table 2: the account, the object's name and its two remainders.
struct RemaindersPanel {
  QLineEdit* account_edit = nullptr;
  QLineEdit* object_edit = nullptr;
  QLineEdit* debit_edit = nullptr;
  QLineEdit* credit_edit = nullptr;
  RowButtons buttons;
};
// `notice` tells what the object field cannot take as it is.
RemaindersPanel BuildRemaindersPanel(QWidget* client, LeftOutNotice* notice);

// Table 3: the entry number, the operation, the amount, the two accounts.
struct JournalPanel {
  QLineEdit* number_edit = nullptr;
  QLineEdit* content_edit = nullptr;
  QLineEdit* amount_edit = nullptr;
  QLineEdit* debit_edit = nullptr;
  QLineEdit* credit_edit = nullptr;
  RowButtons buttons;
};
// `notice` tells what the content field cannot take as it is.
JournalPanel BuildJournalPanel(QWidget* client, LeftOutNotice* notice);

}  // namespace osv::ui
