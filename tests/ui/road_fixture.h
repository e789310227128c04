// The main window with the account and sheet windows beside it, created as
// the program creates them, and ways to read what they show.
#pragma once

#include <memory>

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>

#include "accounts/ui/Unit3.h"
#include "accounts/ui/Unit4.h"
#include "sheet/ui/Unit3_1.h"
#include "sheet/ui/Unit4_1.h"
#include "tests/ui/main_window_fixture.h"

namespace osv::ui::test {

inline QString ExamplePath() { return QStringLiteral(OSV_SOURCE_DIR "/examples/romashka-january.осв"); }

class RoadTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    form3 = std::make_unique<TForm3>(doc());
    form3_1 = std::make_unique<TForm3_1>(*form3);
    form4 = std::make_unique<TForm4>(doc(), *form3);
    form4_1 = std::make_unique<TForm4_1>(doc(), *form4);
  }

  void OpenExample() {
    prompts.file_answers.push_back(ExamplePath());
    w().N3Click();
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
  static QStringList Headers(const AccountWindow& window) {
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
  static TAccountDiagram* DiagramOf(const AccountWindow& window, const QString& header) {
    for (TAccountDiagram* d : window.Diagrams())
      if (d->Header() == header) return d;
    return nullptr;
  }

  // Every row the grid shows, the header row first.
  static Rows GridRows(const SheetWindow& window) {
    const QAbstractItemModel* model = window.StringGrid1->model();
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

  std::unique_ptr<TForm3> form3;
  std::unique_ptr<TForm3_1> form3_1;
  std::unique_ptr<TForm4> form4;
  std::unique_ptr<TForm4_1> form4_1;
};

}  // namespace osv::ui::test
