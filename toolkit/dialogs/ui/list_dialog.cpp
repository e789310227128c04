// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/dialogs/ui/list_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>

#include "toolkit/dialogs/dialog_layout.h"
#include "toolkit/dialogs/ui/dialog_window.h"
#include "toolkit/dialogs/ui/dialogs.h"

namespace osv::ui {
namespace {

bool list_dialog_open = false;

// The entry whose text the field shows: after typing, the text rather than
// the entry picked before decides. A typed first word of one entry alone (a
// row number, "2" for "2 - АО …") names that entry; any other text chooses
// nothing.
int ShownEntry(const QComboBox& combo) {
  const QString text = combo.currentText();
  const int index = combo.currentIndex();
  if (index >= 0 && combo.itemText(index) == text) return index;
  if (text.isEmpty()) return -1;
  const int exact = combo.findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (exact >= 0) return exact;
  const QString word = text.trimmed();
  if (word.isEmpty() || word.contains(QLatin1Char(' '))) return -1;
  int named = -1;
  for (int i = 0; i < combo.count(); ++i) {
    if (combo.itemText(i).section(QLatin1Char(' '), 0, 0) != word) continue;
    if (named >= 0) return -1;
    named = i;
  }
  return named;
}

// Enter in the list of completions takes the one highlighted there, or the
// text as typed, and presses "OK": the list would only close, and "2" typed
// for row 2 would need a second Enter.
class EnterPressesOk final : public QObject {
 public:
  EnterPressesOk(QComboBox* combo, QPushButton* ok) : QObject(combo), combo_(combo), ok_(ok) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return QObject::eventFilter(watched, event);
    QCompleter* completer = combo_->completer();
    const QModelIndex highlighted = completer->popup()->currentIndex();
    if (highlighted.isValid()) combo_->setEditText(highlighted.data().toString());
    completer->popup()->hide();
    ok_->click();
    return true;
  }

 private:
  QComboBox* combo_;
  QPushButton* ok_;
};

}  // namespace

int ChooseIndexFromList(const QString& caption, const QString& prompt, const QStringList& list, int initial) {
  if (list_dialog_open) return -1;
  const QScopedValueRollback open(list_dialog_open, true);

  FixedDialog dialog(caption.isEmpty() ? ApplicationTitle() + QStringLiteral(": Выбор элемента из списка") : caption);

  QLabel* label = AddWrappedText(
      &dialog, WithPlainLineBreaks(prompt.isEmpty() ? QStringLiteral("Выберите элемент из списка:") : prompt),
      kDialogMargin, kDialogMargin);
  label->setObjectName(QStringLiteral("prompt"));

  auto* combo = new QComboBox(&dialog);
  combo->setObjectName(QStringLiteral("combo"));
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  // The width is fixed below; measuring every entry would only cost time.
  combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  combo->addItems(list);
  combo->setCurrentIndex(initial >= 0 && initial < list.size() ? initial : -1);
  // Completion offers entries in its list instead of selected text in the
  // field, which would take Enter for itself and leave "OK" unpressed when
  // the list starts on an entry.
  if (QCompleter* completer = combo->completer()) completer->setCompletionMode(QCompleter::PopupCompletion);
  combo->setMaxVisibleItems(DropDownLines(static_cast<std::size_t>(list.size())));
  // Qt names an editable combo box by its text, empty here: what the choice
  // is for comes from the prompt.
  label->setBuddy(combo);

  const ListLayout layout =
      LayoutListDialog({label->width(), label->height()}, combo->sizeHint().height(), kStandardButton);
  label->move(layout.prompt_left, layout.prompt_top);
  combo->setGeometry(layout.combo_left, layout.combo_top, layout.combo_width, combo->sizeHint().height());

  int result = -1;
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setGeometry(layout.ok_left, layout.button_top, kStandardButton.width, kStandardButton.height);
  // Enter in the list presses "OK"; on a focused button it presses that one.
  ok->setAutoDefault(true);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, [&] {
    result = ShownEntry(*combo);
    dialog.accept();
  });

  if (QCompleter* completer = combo->completer()) completer->popup()->installEventFilter(new EnterPressesOk(combo, ok));

  auto* cancel = new QPushButton(QStringLiteral("Отмена"), &dialog);
  cancel->setObjectName(QStringLiteral("cancel"));
  cancel->setGeometry(layout.cancel_left, layout.button_top, kStandardButton.width, kStandardButton.height);
  cancel->setAutoDefault(true);
  QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
  dialog.SetEscapeButton(cancel);

  dialog.FixClientSize(layout.client_width, layout.client_height);
  combo->setFocus();
  dialog.exec();
  return result;
}

QString ChooseFromList(const QString& caption, const QString& prompt, const QStringList& list, int initial) {
  const int index = ChooseIndexFromList(caption, prompt, list, initial);
  return index >= 0 && index < list.size() ? list[index] : QString();
}

}  // namespace osv::ui
