// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/ui/object_accounts_window.h"

#include <algorithm>

#include <QLineEdit>
#include <QSignalBlocker>

#include "accounts/diagram.h"
#include "toolkit/startup/settings.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {

namespace {
QFont HeadingFont() {
  QFont font = WindowFont();
  font.setPixelSize(16);
  font.setBold(true);
  return font;
}
}  // namespace

ObjectAccountsWindow::ObjectAccountsWindow(QWidget* parent) : DiagramsWindow(QSize(700, 456), 32, parent) {
  setObjectName(QStringLiteral("Form3"));
  const QString title = QString::fromUtf8(kApplicationTitle);
  ShowTitle(QString());

  title_ = new QLabel(title + QStringLiteral(" к счету"), Contents());
  title_->setObjectName(QStringLiteral("Label2"));
  title_->setFont(HeadingFont());
  title_->move(8, 8);
  title_->adjustSize();

  account_choice_ = new QComboBox(Contents());
  account_choice_->setObjectName(QStringLiteral("ComboBox1"));
  account_choice_->setAccessibleName(QStringLiteral("Счет"));
  account_choice_->setEditable(true);
  // A screen reader on an editable choice is on its text field.
  account_choice_->lineEdit()->setAccessibleName(account_choice_->accessibleName());
  account_choice_->setInsertPolicy(QComboBox::NoInsert);
  // Only a whole account text chooses an account; completion would choose
  // one the user did not type.
  account_choice_->setCompleter(nullptr);
  account_choice_->setMaxVisibleItems(20);
  // The title runs on into the choice, which stands right after it.
  account_choice_->setGeometry(std::max(360, title_->geometry().right() + 6), 8, 65, 21);
  // The title is the choice's label: a screen reader says it with the account.
  title_->setBuddy(account_choice_);
  ScrollArea()->setAccessibleName(QStringLiteral("Схемы объектов"));
  // The account is chosen first; the count, its diagrams and the button follow.
  setTabOrder(account_choice_, CountLabel());
  setTabOrder(CountLabel(), SheetButton());
  SetFirstFocus(account_choice_);

  connect(account_choice_, &QComboBox::activated, this, &ObjectAccountsWindow::ChoiceEdited);
  connect(account_choice_, &QComboBox::editTextChanged, this, &ObjectAccountsWindow::ChoiceEdited);
}

void ObjectAccountsWindow::ShowObjects(const std::vector<std::string>& choices, int chosen,
                                       std::shared_ptr<const std::vector<ObjectFigures>> objects) {
  {
    // Filling the list is no choice of the user's.
    const QSignalBlocker quiet(account_choice_);
    QStringList texts;
    for (const std::string& choice : choices) texts << QString::fromStdString(choice);
    QStringList shown;
    for (int i = 0; i < account_choice_->count(); ++i) shown << account_choice_->itemText(i);
    const QString typed = account_choice_->currentText();
    if (texts != shown) {
      account_choice_->clear();
      account_choice_->addItems(texts);
    }
    if (chosen >= 0 && chosen < account_choice_->count()) {
      if (account_choice_->currentIndex() != chosen || account_choice_->currentText() != texts[chosen])
        account_choice_->setCurrentIndex(chosen);
    } else {
      // A text that names no account stays as the user typed it.
      account_choice_->setEditText(account_choice_->count() == 0 ? QString() : typed);
    }
  }
  shown_ = chosen;
  ShowTitle(chosen >= 0 && chosen < static_cast<int>(choices.size()) ? QString::fromStdString(choices[chosen])
                                                                     : QString());
  std::vector<Figures> figures;
  if (objects) {
    figures.reserve(objects->size());
    for (const ObjectFigures& object : *objects)
      figures.push_back({QString::fromStdString(object.Name), kObjectHeaderX, &object.Debit, &object.Credit});
  }
  ShowDiagrams(std::move(objects), static_cast<int>(figures.size()), figures);
}

// Both account windows bear one caption: what each shows comes first, so
// that the task bar and Alt+Tab tell them apart, and a screen reader too.
void ObjectAccountsWindow::ShowTitle(const QString& account) {
  const QString shown =
      account.isEmpty() ? QStringLiteral("Объекты счетов") : QStringLiteral("Объекты счета ") + account;
  setWindowTitle(shown + QStringLiteral(" - ") + QString::fromUtf8(kApplicationTitle) +
                 QStringLiteral(": открытие счетов"));
}

void ObjectAccountsWindow::ChoiceEdited() {
  // A text typed that names no entry chooses nothing.
  const int index =
      account_choice_->findText(account_choice_->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Choosing the entry already shown, as picking it sets its text again, changes nothing.
  if (index >= 0 && index == shown_) return;
  emit accountChosen(index);
}

}  // namespace osv::ui
