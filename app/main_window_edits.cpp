// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's fields and the edits they make: the rows' commands,
// the account tests and the balance input's coupling.
#include <optional>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

#include "app/main_window.h"
#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/dialogs/ui/prompts.h"
#include "toolkit/numbers/numbers.h"
#include "toolkit/text/text.h"
#include "toolkit/text/ui/qt_text.h"
#include "workbook/chart.h"
#include "workbook/references.h"
#include "workbook/ui/document_grid.h"
#include "workbook/ui/file_text.h"
#include "workbook/ui/radio_group.h"

namespace osv::ui {
namespace {

// A line field holds at most maxLength() characters, so a longer cell shows
// only its start there. The cell it shows is kept whole beside it, and a
// write takes that while the user has left the field as it was: a text of
// megabytes is neither cut by "Изменить" nor laid out in the field.
std::string FieldOrShownCell(const QLineEdit* edit, const std::string& shown) {
  std::string typed = S(edit->text());
  if (!edit->isModified() && shown.size() > typed.size() && shown.starts_with(typed)) return shown;
  return typed;
}

// Of a cell only what the field can hold: converting a text of megabytes
// for a field that keeps 32 767 characters of it held the window up.
QString FieldText(const QLineEdit* edit, std::string_view cell) {
  return Q(CharPrefix(cell, static_cast<std::size_t>(edit->maxLength())));
}

QString DeletionQuestion(Table table, const Document& document, int row) {
  const DocumentTable& t = document.TableOf(table);
  switch (table) {
    case Table::kBalance:
      return QStringLiteral("Вы действительно хотите удалить счет %1 на сумму %2 руб.?")
          .arg(Q(t.Cell(balance_col::kAccount, row)), Q(t.Cell(balance_col::kSum, row)));
    case Table::kRemainders: {
      QString question = QStringLiteral("Вы действительно хотите удалить остаток \"%1\"?")
                             .arg(Q(t.Cell(remainders_col::kObject, row)));
      // Their references then change to another row of the object, or to its account alone.
      if (const int references = JournalRowsNamingObject(document, row))
        question += QStringLiteral(" На него ссылаются операции журнала: %1.").arg(references);
      return question;
    }
    case Table::kJournal:
      return QStringLiteral("Вы действительно хотите удалить операцию \"%1\" на сумму %2 руб.?")
          .arg(Q(t.Cell(journal_col::kContent, row)), Q(t.Cell(journal_col::kAmount, row)));
  }
  NoSuchTable();
}

// Whose row it is, as a confirmation says it: "Строка 5 журнала изменена".
QString RowsOf(Table table) {
  switch (table) {
    case Table::kBalance:
      return QStringLiteral("баланса");
    case Table::kRemainders:
      return QStringLiteral("остатков");
    case Table::kJournal:
      return QStringLiteral("журнала");
  }
  NoSuchTable();
}

std::vector<std::string> RowCells(const DocumentTable& t, int row) {
  std::vector<std::string> cells;
  for (int c = 0; c < t.ColumnCount(); ++c) cells.emplace_back(t.Cell(c, row));
  return cells;
}

void ApplyDefaultSide(RadioGroup* group, std::int64_t n) {
  switch (DefaultSide(n)) {
    case Side::Debit:
      group->SetItemIndex(0);
      break;
    case Side::Credit:
      group->SetItemIndex(1);
      break;
    case Side::None:
      break;
  }
}

}  // namespace

// ---- account numbers ----

bool MainWindow::CheckAccountText(const QString& text, const QString& what) {
  if (text.isEmpty()) {
    const QString w = what.isEmpty() ? QString() : QStringLiteral(" %1а").arg(what);
    CurrentPrompts().ShowInfo(QStringLiteral("Ошибка!"), QStringLiteral("Введите номер счета%1!").arg(w));
    return false;
  }
  return CheckAccountNumber(TextToInt(S(text)), what);
}

bool MainWindow::CheckAccountNumber(std::int64_t n, const QString& what) {
  if (n >= 1 && n <= 99) return true;
  const QString w2 = what.isEmpty() ? QString() : what + QLatin1Char(' ');
  CurrentPrompts().ShowInfo(QStringLiteral("Ошибка!"),
                            QStringLiteral("Неверно введен номер счета %1! Введите %2в пределах от 01 до 99!")
                                .arg(Q(IntToZeroPadded(n, 2)), w2));
  return false;
}

// ---- the balance input's coupling ----

void MainWindow::BalanceNameChanged() {
  if (balance_input_busy_) return;
  // Set while either coupled reaction runs, so the field it writes does not answer back.
  const QScopedValueRollback busy(balance_input_busy_, true);
  const std::optional<int> n = AccountByName(S(balance_.name_selector->currentText()));
  // Leaving the selector tells of its text once more (Qt's editing-finished
  // pick): the account the field already names keeps its text and side.
  if (!n || TextToInt(S(balance_.account_edit->text())) == *n) return;
  balance_.account_edit->setText(QString::number(*n));
  ApplyDefaultSide(balance_.side_group, *n);
  TellWhatTheBalanceInputFilled(QStringLiteral("Счет %1").arg(*n), *n);
}

void MainWindow::BalanceAccountChanged() {
  if (balance_input_busy_) return;
  const QScopedValueRollback busy(balance_input_busy_, true);
  const std::int64_t n = TextToInt(S(balance_.account_edit->text()));
  if (n >= 1 && n <= 99) {
    balance_.name_selector->setEditText(Q(ChartName(n)));
    ApplyDefaultSide(balance_.side_group, n);
    // A row shown in the fields is no typing of the user's.
    if (balance_.account_edit->isModified()) TellWhatTheBalanceInputFilled(balance_.name_selector->currentText(), n);
  }
}

// Typed into one field, the balance input fills the others where the eye
// sees them and the ear would not: said once the typing pauses.
void MainWindow::TellWhatTheBalanceInputFilled(const QString& filled, std::int64_t n) {
  QString text = filled;
  if (DefaultSide(n) != Side::None)
    text += QStringLiteral(", ") + balance_.side_group->Item(balance_.side_group->ItemIndex())->text();
  AnnounceWhenTypingPauses(this, text);
}

// ---- the rows' commands ----

BalanceRowInput MainWindow::BalanceInput() const {
  return {balance_.side_group->ItemIndex() != 0, S(balance_.account_edit->text()), S(balance_.sum_edit->text())};
}

RemainderRowInput MainWindow::RemainderInput() const {
  return {S(remainders_.account_edit->text()), FieldOrShownCell(remainders_.object_edit, shown_object_),
          S(remainders_.debit_edit->text()), S(remainders_.credit_edit->text())};
}

std::optional<JournalRowInput> MainWindow::JournalInput(int row) {
  JournalRowInput input{S(journal_.number_edit->text()),
                        FieldOrShownCell(journal_.content_edit, shown_content_),
                        S(journal_.amount_edit->text()),
                        {},
                        {}};
  // The object of each side is asked for in this order, debit first. A row
  // being changed starts each choice on the object it names, and a choice
  // called off leaves the row as it was.
  const DocumentTable& t = workbook_.TableOf(Table::kJournal);
  const bool changing = row >= 1 && row <= t.DataRowCount();
  std::optional<std::string> debit = ChooseAccountObject(
      journal_.debit_edit->text(), changing ? std::string(t.Cell(journal_col::kDebit, row)) : std::string());
  if (!debit && changing) return std::nullopt;
  std::optional<std::string> credit = ChooseAccountObject(
      journal_.credit_edit->text(), changing ? std::string(t.Cell(journal_col::kCredit, row)) : std::string());
  if (!credit && changing) return std::nullopt;
  input.debit = debit ? *debit : AccountReference(S(journal_.debit_edit->text()), 0);
  input.credit = credit ? *credit : AccountReference(S(journal_.credit_edit->text()), 0);
  return input;
}

std::optional<std::string> MainWindow::ChooseAccountObject(const QString& t, const std::string& current) {
  const auto objects = AccountObjects(Document().remainders, S(t));
  if (objects.empty()) return AccountReference(S(t), 0);
  QStringList list;
  int initial = -1;
  const std::int64_t current_row = TextToInt(FieldOf(current, 2, ' '));
  for (const auto& [row, name] : objects) {
    if (row == current_row && TextToInt(FieldOf(current, 1, ' ')) == TextToInt(S(t))) initial = list.size();
    list << QStringLiteral("%1 - %2").arg(row).arg(Q(name));
  }
  const QString choice = CurrentPrompts().ChooseFromList(
      QStringLiteral("Выбор объекта!"),
      QStringLiteral("Пожалуйста, для счета %1 выберите название объекта по остаткам:").arg(t), list,
      static_cast<int>(initial));
  if (choice.isEmpty()) return std::nullopt;
  return TextToZeroPadded(S(t), 2) + ' ' + FieldOf(S(choice), 1, ' ');
}

void MainWindow::ShowRow(Table table, int row) {
  if (row < 1 || row > workbook_.TableOf(table).DataRowCount()) return;
  DocumentGrid* grid = Grid(table);
  grid->SetRow(row);
  grid->scrollTo(grid->model()->index(row - 1, 0));
  RowSelected(table);
}

void MainWindow::ShowDerivedBalanceRow(const Workbook::Result& edit) {
  if (edit.balance_row) ShowRow(Table::kBalance, *edit.balance_row);
}

bool MainWindow::AccountsTyped(Table table) {
  switch (table) {
    case Table::kBalance:
      return CheckAccountText(balance_.account_edit->text(), QString());
    case Table::kRemainders:
      return CheckAccountText(remainders_.account_edit->text(), QString());
    case Table::kJournal:
      return CheckAccountText(journal_.debit_edit->text(), QStringLiteral("дебет")) &&
             CheckAccountText(journal_.credit_edit->text(), QStringLiteral("кредит"));
  }
  NoSuchTable();
}

// "Добавить" and "Изменить": the fields as a row of the table; none when the
// user called off the choice of an object.
std::optional<TableEdit> MainWindow::EditFromFields(Table table, TableEdit::Kind kind, int row) {
  TableEdit edit{kind, table, row, {}, {}, {}};
  switch (table) {
    case Table::kBalance:
      edit.balance = BalanceInput();
      break;
    case Table::kRemainders:
      edit.remainder = RemainderInput();
      break;
    case Table::kJournal: {
      std::optional<JournalRowInput> input = JournalInput(kind == TableEdit::kChange ? row : 0);
      if (!input) return std::nullopt;
      edit.journal = std::move(*input);
      break;
    }
  }
  return edit;
}

void MainWindow::AddRow(Table table) {
  if (!AccountsTyped(table)) return;
  const std::optional<TableEdit> edit = EditFromFields(table, TableEdit::kAdd, 0);
  if (!edit) return;
  const std::size_t unwritable = UnwritableSumCount();
  const Workbook::Result result = workbook_.Apply(*edit);
  NoticeUnwritableSums(unwritable);
  // The row added is seen where it stands, its cells in the fields.
  ShowRow(table, result.row);
  ShowDerivedBalanceRow(result);
  Confirm(QStringLiteral("Строка %1 %2 добавлена").arg(result.row).arg(RowsOf(table)));
}

void MainWindow::ChangeRow(Table table) {
  if (!AccountsTyped(table)) return;
  const int row = CurrentRow(table);
  if (row < 1 || row > workbook_.TableOf(table).DataRowCount()) return;
  const std::optional<TableEdit> edit = EditFromFields(table, TableEdit::kChange, row);
  if (!edit) return;
  const std::size_t unwritable = UnwritableSumCount();
  const std::vector<std::string> before = RowCells(workbook_.TableOf(table), row);
  const Workbook::Result result = workbook_.Apply(*edit);
  NoticeUnwritableSums(unwritable);
  ShowRow(table, row);
  ShowDerivedBalanceRow(result);
  const bool changed = RowCells(workbook_.TableOf(table), row) != before;
  Confirm((changed ? QStringLiteral("Строка %1 %2 изменена") : QStringLiteral("Строка %1 %2 не изменилась"))
              .arg(row)
              .arg(RowsOf(table)));
}

void MainWindow::DeleteRow(Table table) {
  const DocumentTable& t = workbook_.TableOf(table);
  const int row = CurrentRow(table);
  if (row < 1 || row > t.DataRowCount()) return;
  if (CurrentPrompts().AskYesNo(QString(), DeletionQuestion(table, Document(), row)) != 1) return;
  const std::size_t unwritable = UnwritableSumCount();
  const Workbook::Result result = workbook_.Apply({TableEdit::kDelete, table, row, {}, {}, {}});
  NoticeUnwritableSums(unwritable);
  if (t.DataRowCount() > 0) RowSelected(table);
  ShowDerivedBalanceRow(result);
  Confirm(QStringLiteral("Строка %1 %2 удалена").arg(row).arg(RowsOf(table)));
}

void MainWindow::Undo() {
  if (!workbook_.History().CanUndo()) return;
  const QString name = Q(workbook_.History().UndoText());
  ShowPlace(workbook_.Undo());
  Confirm(QStringLiteral("Отменено: ") + name);
}

void MainWindow::Redo() {
  if (!workbook_.History().CanRedo()) return;
  const QString name = Q(workbook_.History().RedoText());
  ShowPlace(workbook_.Redo());
  Confirm(QStringLiteral("Повторено: ") + name);
}

void MainWindow::Confirm(const QString& what) {
  // The grids moved their rows: the keyboard's place is told again, then
  // what was done, so a screen reader ends where the keyboard is.
  TellFocus(this);
  Announce(this, what);
}

void MainWindow::ShowPlace(const std::optional<Workbook::Place>& place) {
  if (place) {
    if (place->row > 0)
      ShowRow(place->table, place->row);
    else
      Grid(place->table)->SetRow(0);
  }
}

void MainWindow::ShowEditState() {
  const EditHistory& history = workbook_.History();
  setWindowModified(!history.IsClean());
  undo_action_->setEnabled(history.CanUndo());
  redo_action_->setEnabled(history.CanRedo());
  const QString undo = Q(history.UndoText()), redo = Q(history.RedoText());
  undo_action_->setText(undo.isEmpty() ? QStringLiteral("&Отменить") : QStringLiteral("&Отменить ") + undo);
  redo_action_->setText(redo.isEmpty() ? QStringLiteral("&Повторить") : QStringLiteral("&Повторить ") + redo);
}

void MainWindow::RowSelected(Table table) {
  const int row = Grid(table)->Row();
  if (row == 0) return;
  const DocumentTable& t = workbook_.TableOf(table);
  switch (table) {
    case Table::kBalance:
      // The account shown first: its change reaction selects the account's
      // default side, and the row's own side must have the last word, or
      // changing only the sum would flip it.
      balance_.account_edit->setText(Q(t.Cell(balance_col::kAccount, row)));
      balance_.side_group->SetItemIndex(t.Cell(balance_col::kSide, row) == kDebitText ? 0 : 1);
      balance_.sum_edit->setText(Q(t.Cell(balance_col::kSum, row)));
      break;
    case Table::kRemainders:
      left_out_notice_->Forget(remainders_.object_edit);
      remainders_.account_edit->setText(Q(t.Cell(remainders_col::kAccount, row)));
      shown_object_ = std::string(t.Cell(remainders_col::kObject, row));
      remainders_.object_edit->setText(FieldText(remainders_.object_edit, shown_object_));
      remainders_.debit_edit->setText(Q(t.Cell(remainders_col::kDebit, row)));
      remainders_.credit_edit->setText(Q(t.Cell(remainders_col::kCredit, row)));
      break;
    case Table::kJournal:
      left_out_notice_->Forget(journal_.content_edit);
      journal_.number_edit->setText(Q(t.Cell(journal_col::kNumber, row)));
      shown_content_ = std::string(t.Cell(journal_col::kContent, row));
      journal_.content_edit->setText(FieldText(journal_.content_edit, shown_content_));
      journal_.amount_edit->setText(Q(t.Cell(journal_col::kAmount, row)));
      journal_.debit_edit->setText(Q(FieldOf(t.Cell(journal_col::kDebit, row), 1, ' ')));
      journal_.credit_edit->setText(Q(FieldOf(t.Cell(journal_col::kCredit, row), 1, ' ')));
      break;
  }
}

}  // namespace osv::ui
