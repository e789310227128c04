// SPDX-License-Identifier: GPL-3.0-or-later
// What the main window tests share: scripted answers for the window's
// questions, a fresh window, and the user's ways of touching it.
#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWindow>

#include "app/application.h"
#include "app/main_window.h"
#include "app/program_start.h"
#include "tests/ui/main_window_controls.h"
#include "tests/ui/qt_printing.h"
#include "toolkit/dialogs/ui/prompts.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/numbers/locale.h"
#include "workbook/tables.h"
#include "workbook/ui/document_grid.h"
#include "workbook/ui/radio_group.h"

namespace osv::ui::test {

// Each answer is queued before the command that asks, and every notice and
// question is recorded with its exact text. A question nobody scripted fails
// the test and is refused, so a test never waits for a user.
struct Prompt {
  enum Kind { Info, Dialog, List, Open, Save, Error };
  Kind kind;
  QString caption;
  QString text;
  QStringList choices;  // the dialog's buttons, the list's entries
  DialogKind dialog_kind = kPlain;
  QString filter;
  int initial = -1;   // the entry a list starts on
  QString suggested;  // where a save dialog starts
};

class ScriptedPrompts final : public Prompts {
 public:
  ScriptedPrompts() : previous_(SetPrompts(this)) {}
  ~ScriptedPrompts() override { SetPrompts(previous_); }
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  // Answers, used first in, first out.
  std::deque<int> dialog_answers;
  std::deque<QString> list_answers;  // an empty text cancels
  std::deque<QString> file_answers;  // for open and save alike; empty cancels

  std::vector<Prompt> log;

  void ShowInfo(const QString& caption, const QString& text) override {
    log.push_back({Prompt::Info, caption, text, {}, kPlain, {}, -1, {}});
  }

  int ShowDialog(const QString& caption, const QString& text, const QString& button1, const QString& button2,
                 const QString& button3, DialogKind kind) override {
    log.push_back({Prompt::Dialog, caption, text, {button1, button2, button3}, kind, {}, -1, {}});
    if (dialog_answers.empty()) {
      ADD_FAILURE() << "unscripted question: " << text.toStdString();
      return 3;
    }
    const int answer = dialog_answers.front();
    dialog_answers.pop_front();
    return answer;
  }

  QString ChooseFromList(const QString& caption, const QString& prompt, const QStringList& list, int initial) override {
    log.push_back({Prompt::List, caption, prompt, list, kPlain, {}, initial, {}});
    return Next(list_answers, prompt);
  }

  QString GetOpenFileName(QWidget*, const QString& filter) override {
    log.push_back({Prompt::Open, {}, {}, {}, kPlain, filter, -1, {}});
    return Next(file_answers, QStringLiteral("open file"));
  }

  QString GetSaveFileName(QWidget*, const QString& filter, const QString& suggested) override {
    log.push_back({Prompt::Save, {}, {}, {}, kPlain, filter, -1, suggested});
    return Next(file_answers, QStringLiteral("save file"));
  }

  void ShowError(const QString& text) override { log.push_back({Prompt::Error, {}, text, {}, kPlain, {}, -1, {}}); }

  // The texts of the recorded prompts of one kind, in order.
  QStringList Texts(Prompt::Kind kind) const {
    QStringList texts;
    for (const Prompt& p : log)
      if (p.kind == kind) texts << p.text;
    return texts;
  }
  int Count(Prompt::Kind kind) const { return static_cast<int>(Texts(kind).size()); }

 private:
  static QString Next(std::deque<QString>& answers, const QString& what) {
    if (answers.empty()) {
      ADD_FAILURE() << "unscripted choice: " << what.toStdString();
      return {};
    }
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }

  Prompts* previous_;
};

// Runs models under QAbstractItemModelTester while it lives and fails the
// test for every rule of Qt's a change broke.
class ModelRulesWatch {
 public:
  explicit ModelRulesWatch(std::initializer_list<QAbstractItemModel*> models)
      : previous_(qInstallMessageHandler(Record)) {
    Complaints().clear();
    for (QAbstractItemModel* model : models)
      testers_.push_back(
          std::make_unique<QAbstractItemModelTester>(model, QAbstractItemModelTester::FailureReportingMode::Warning));
  }
  ~ModelRulesWatch() {
    testers_.clear();
    qInstallMessageHandler(previous_);
    for (const QString& complaint : Complaints()) ADD_FAILURE() << complaint.toStdString();
  }
  ModelRulesWatch(const ModelRulesWatch&) = delete;
  ModelRulesWatch& operator=(const ModelRulesWatch&) = delete;

 private:
  static QStringList& Complaints() {
    static QStringList complaints;
    return complaints;
  }
  static void Record(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (context.category && QByteArray(context.category) == "qt.modeltest") Complaints() << message;
  }

  QtMessageHandler previous_;
  std::vector<std::unique_ptr<QAbstractItemModelTester>> testers_;
};

// Types the text key by key, as a user would: the field's validator and its
// change reaction see every step.
inline void Type(QLineEdit* edit, const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A character beyond the 16-bit range comes as one key of two halves.
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    const QString key = text.mid(i, length);
    i += length - 1;
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
    QApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, key);
    QApplication::sendEvent(edit, &release);
  }
}

inline void PressKey(QWidget* widget, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}

// A mouse click at a point of the grid's viewport.
inline void ClickAt(DocumentGrid* grid, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
  QWidget* viewport = grid->viewport();
  QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), button, button, Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
}

// A mouse click on a cell of table row `row` (from 1).
inline void ClickRow(DocumentGrid* grid, int row, int column = 1, Qt::MouseButton button = Qt::LeftButton) {
  const QModelIndex index = grid->model()->index(row - 1, column);
  grid->scrollTo(index);
  ClickAt(grid, grid->visualRect(index).center(), button);
}

using Rows = std::vector<std::vector<std::string>>;

// The data rows of a table, every column.
inline Rows DataRows(const DocumentTable& table) {
  Rows rows;
  for (int r = 1; r <= table.DataRowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < table.ColumnCount(); ++c) row.emplace_back(table.Cell(c, r));
    rows.push_back(std::move(row));
  }
  return rows;
}

// A shown main window with a comma as decimal separator, the engine's
// conversion errors going to the scripted prompts.
class MainWindowTest : public ::testing::Test, public MainWindowControls {
 protected:
  MainWindowTest() : saved_separator_(SystemDecimalSeparator()) { SetSystemDecimalSeparator(","); }
  ~MainWindowTest() override {
    app_.reset();
    SetSystemDecimalSeparator(saved_separator_);
  }

  void SetUp() override { Start({}); }

  // Replaces the window by one started with these arguments.
  void Start(const QStringList& arguments) {
    app_.reset();
    app_ = std::make_unique<Application>(arguments);
    app_->Show();
    SetWindow(&app_->MainWindow());
    QApplication::processEvents();
  }

  Application& App() { return *app_; }
  MainWindow& Window() { return app_->MainWindow(); }
  // The tables, for a test that writes a cell no field could, as a file may hold it.
  Document& Doc() { return const_cast<Document&>(app_->Workbook().Document()); }

  // A child of the window by an object name no designer gave it.
  template <typename T>
  T* Named(const QString& name) {
    T* child = Window().findChild<T*>(name);
    if (!child) ADD_FAILURE() << "no control " << name.toStdString();
    return child;
  }
  // The caption as the window manager shows it, with Qt's "[*]" made a "*" or nothing.
  QString Caption() { return Window().windowHandle() ? Window().windowHandle()->title() : QString(); }

  void AddBalance(const QString& account, int side, const QString& sum) {
    BalanceAccountEdit()->setText(account);
    BalanceSideChoice()->SetItemIndex(side);
    BalanceSumEdit()->setText(sum);
    AddButton(Table::kBalance)->click();
  }
  void AddRemainder(const QString& account, const QString& object, const QString& debit, const QString& credit) {
    RemaindersAccountEdit()->setText(account);
    RemaindersObjectEdit()->setText(object);
    RemaindersDebitEdit()->setText(debit);
    RemaindersCreditEdit()->setText(credit);
    AddButton(Table::kRemainders)->click();
  }
  // Accounts without objects in table 2, so that no choice is asked.
  void AddJournal(const QString& number, const QString& content, const QString& amount, const QString& debit,
                  const QString& credit) {
    JournalNumberEdit()->setText(number);
    JournalContentEdit()->setText(content);
    JournalAmountEdit()->setText(amount);
    JournalDebitEdit()->setText(debit);
    JournalCreditEdit()->setText(credit);
    AddButton(Table::kJournal)->click();
  }

  ScriptedPrompts prompts;

 private:
  void Missing(Control control) const override {
    ADD_FAILURE() << "no control " << ObjectNameOf(control).toStdString();
  }

  std::string saved_separator_;
  ScopedErrorDisplay errors_{ErrorsThroughPrompts()};
  std::unique_ptr<Application> app_;
};

}  // namespace osv::ui::test
