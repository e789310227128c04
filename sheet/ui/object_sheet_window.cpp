// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/object_sheet_window.h"

#include <QCloseEvent>

#include "toolkit/dialogs/ui/accessible_window.h"
#include "toolkit/startup/settings.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {

// Sets up a fixed-size sheet window with seven columns, group headings and a button under the grid
// that does no more than emit accountsRequested. The base class holds and shows the sheet, while
// ShowAccount only renames the window and the grid, so a caller changing accounts has to pass both
// the account and its sheet.
ObjectSheetWindow::ObjectSheetWindow(QWidget* parent)
    : SheetWindow(QSize(599, 409), GroupHeadingsText({24, 26}), QRect(8, 24, 585, 345), {132, 70, 70, 70, 70, 70, 70},
                  ObjectSheetHeaders(), parent) {
  setObjectName(QStringLiteral("Form3_1"));
  ShowAccount(QString());

  accounts_button_ = new QPushButton(QStringLiteral("Открыть счета"), this);
  accounts_button_->setObjectName(QStringLiteral("Button10"));
  accounts_button_->setAccessibleName(accounts_button_->text());
  accounts_button_->setFont(TitleFont());
  accounts_button_->setAutoDefault(false);
  // Starts 8 pixels below the grid, whose bottom is 24 + 345 = 369, and ends at its right edge:
  // 464 + 129 = 593 = 8 + 585.
  accounts_button_->setGeometry(464, 377, 129, 25);
  connect(accounts_button_, &QPushButton::clicked, this, &ObjectSheetWindow::accountsRequested);
  PressFocusedButtonOnEnter(this);
}

// Account 10 gives "объектам счета 10", an empty one just "объектам". The base builds the print
// heading from the window title, so this text reaches it too.
void ObjectSheetWindow::ShowAccount(const QString& account) {
  const QString objects = account.isEmpty() ? QStringLiteral("объектам") : QStringLiteral("объектам счета ") + account;
  setWindowTitle(QStringLiteral("Таблица ОСВ по ") + objects + QStringLiteral(" - ") +
                 QString::fromUtf8(kApplicationTitle) + QStringLiteral(" к некоторым счетам"));
  Grid()->setAccessibleName(QStringLiteral("Оборотно-сальдовая ведомость по ") + objects);
}

// The signal goes out before Qt hides the window, so a slot connected directly still finds it
// visible.
void ObjectSheetWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

}  // namespace osv::ui
