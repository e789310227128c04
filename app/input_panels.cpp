// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/input_panels.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "toolkit/text/ui/qt_text.h"
#include "workbook/tables.h"
#include "workbook/ui/file_text.h"
#include "workbook/ui/radio_group.h"

namespace osv::ui {
namespace {

// The parent owns the field and deletes it; the panels keep plain pointers that must not outlive
// the client. Places are in the parent's coordinates.
QLineEdit* AddEdit(QWidget* parent, QRect place) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(place);
  return edit;
}

QPushButton* AddButton(QWidget* parent, const QString& caption, QRect place) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(place);
  // Qt makes buttons inside a dialog auto-default, and Enter in a field could then press one.
  button->setAutoDefault(false);
  return button;
}

// The triple of a table, 96 pixels apart from `left`.
RowButtons AddRowButtons(QWidget* parent, int left, int top) {
  // The order must match the members of RowButtons. With `left` 40 the buttons start at 40, 136
  // and 232.
  return {AddButton(parent, QStringLiteral("Добавить"), {left, top, 75, 25}),
          AddButton(parent, QStringLiteral("Изменить"), {left + 96, top, 75, 25}),
          AddButton(parent, QStringLiteral("Удалить"), {left + 192, top, 75, 25})};
}

}  // namespace

// Widgets are created in reading order, which Qt takes as the default tab order.
BalancePanel BuildBalancePanel(QWidget* client) {
  BalancePanel p;
  p.name_selector = new QComboBox(client);
  p.name_selector->setEditable(true);
  // Otherwise Enter would add the typed text to the list as a new item.
  p.name_selector->setInsertPolicy(QComboBox::NoInsert);
  // A typed text names an account only when it is a name exactly; completing
  // it on the way would pick accounts the user did not name.
  p.name_selector->setCompleter(nullptr);
  p.name_selector->setMaxVisibleItems(20);
  p.name_selector->setGeometry(8, 240, 329, 21);
  p.account_edit = AddEdit(client, {8, 280, 25, 21});
  p.side_group = new RadioGroup(QStringLiteral("Операция:"), {Q(kDebitText), Q(kCreditText)}, client);
  p.side_group->setGeometry(40, 264, 81, 49);
  // Index 0 is the debit, first of the captions given above.
  p.side_group->SetItemIndex(0);
  p.sum_edit = AddEdit(client, {128, 280, 65, 21});
  p.buttons = AddRowButtons(client, 40, 320);
  return p;
}

// Fields stand 7 pixels apart: 344 + 25 + 7 = 376, so widening one means moving those after it.
RemaindersPanel BuildRemaindersPanel(QWidget* client, LeftOutNotice* notice) {
  RemaindersPanel p;
  p.account_edit = AddEdit(client, {344, 480, 25, 21});
  p.object_edit = AddEdit(client, {376, 480, 153, 21});
  p.debit_edit = AddEdit(client, {536, 480, 65, 21});
  p.credit_edit = AddEdit(client, {608, 480, 65, 21});
  p.buttons = AddRowButtons(client, 376, 512);
  GuardFileText(p.object_edit, notice);
  return p;
}

// The same 7-pixel gaps as in table 2's panel: 376 + 273 + 7 = 656. Only the content field is
// guarded with `notice`.
JournalPanel BuildJournalPanel(QWidget* client, LeftOutNotice* notice) {
  JournalPanel p;
  p.number_edit = AddEdit(client, {344, 288, 25, 21});
  p.content_edit = AddEdit(client, {376, 288, 273, 21});
  p.amount_edit = AddEdit(client, {656, 288, 65, 21});
  p.debit_edit = AddEdit(client, {728, 288, 41, 21});
  p.credit_edit = AddEdit(client, {776, 288, 41, 21});
  p.buttons = AddRowButtons(client, 440, 320);
  GuardFileText(p.content_edit, notice);
  return p;
}

}  // namespace osv::ui
