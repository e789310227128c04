// SPDX-License-Identifier: GPL-3.0-or-later
// The main window with the account and sheet windows beside it, created as
// the program creates them, and ways to read what they show.
#pragma once

#include <memory>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>

#include "accounts/ui/accounts_window.h"
#include "accounts/ui/object_accounts_window.h"
#include "sheet/ui/account_sheet_window.h"
#include "sheet/ui/object_sheet_window.h"
#include "tests/ui/main_window_fixture.h"

namespace osv::ui::test {

inline QString ExamplePath() { return QStringLiteral(OSV_SOURCE_DIR "/examples/romashka-january.осв"); }

class RoadTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    TakeWindows();
  }
  // The windows of the application as it stands (Start makes a new one).
  void TakeWindows() {
    objects_window = &App().ObjectsWindow();
    object_sheet = &App().ObjectSheetWindow();
    accounts_window = &App().AccountsWindow();
    account_sheet = &App().AccountSheetWindow();
  }

  void OpenExample() {
    prompts.file_answers.push_back(ExamplePath());
    Window().OpenDocument();
  }

  static void Click(QPushButton* button) {
    button->click();
    QApplication::processEvents();
  }
  static void Close(QWidget* window) {
    window->close();
    QApplication::processEvents();
  }

  // The headers of the diagrams a window shows, in order.
  static QStringList Headers(const DiagramsWindow& window) {
    QStringList headers;
    for (const TAccountDiagram* d : window.Diagrams()) headers << d->Header();
    return headers;
  }

  // What a screen reader reads for a widget.
  static QString Described(QWidget* widget) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
    return a ? a->text(QAccessible::Description) : QString();
  }

  // The diagram with this header.
  static TAccountDiagram* DiagramOf(const DiagramsWindow& window, const QString& header) {
    for (TAccountDiagram* d : window.Diagrams())
      if (d->Header() == header) return d;
    return nullptr;
  }

  // Every row the grid shows, the header row first.
  static Rows GridRows(const SheetWindow& window) {
    const QAbstractItemModel* model = window.Grid()->model();
    Rows rows(1);
    for (int c = 0; c < model->columnCount(); ++c)
      rows[0].push_back(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString().toStdString());
    for (int r = 0; r < model->rowCount(); ++r) {
      std::vector<std::string> row;
      for (int c = 0; c < model->columnCount(); ++c) row.push_back(model->index(r, c).data().toString().toStdString());
      rows.push_back(std::move(row));
    }
    return rows;
  }

  // The analysis the windows show.
  const Analysis& Shown() { return *App().Analysis().Current(); }

  ObjectAccountsWindow* objects_window = nullptr;
  ObjectSheetWindow* object_sheet = nullptr;
  AccountsWindow* accounts_window = nullptr;
  AccountSheetWindow* account_sheet = nullptr;
};

}  // namespace osv::ui::test
