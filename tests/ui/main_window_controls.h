// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls as tests and benchmarks reach them: by what
// they are. The designer's names they carry (CONTRIBUTING.md's table) are
// the window's outward face, which assistive tools and scripts see; they are
// spelt here, in kObjectNames, and nowhere else in a test.
#pragma once

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QString>

#include "workbook/tables.h"
#include "workbook/ui/document_grid.h"
#include "workbook/ui/radio_group.h"

namespace osv::ui::test {

// Finds the main window's widgets and actions for tests by a Control value instead of by a literal
// name. A lookup goes from Control through kObjectNames to an object name, and from there through
// a findChild search of the window to a typed pointer. Where the same control exists for several
// tables, ControlsOf first turns the Table into its Control. MainWindowControls wraps this in
// accessors that share one window pointer and keep no results, so a change of window takes effect
// at the next call. A new control needs both an enumerator and an entry in kObjectNames.
enum class Control {
  kFileMenu,
  kCreateAction,
  kOpenAction,
  kSaveAction,
  kSaveAsAction,
  kExitSeparator,
  kExitAction,
  kHelpMenu,
  kAboutAction,
  kEditMenu,
  kUndoAction,
  kRedoAction,
  kFindingsAction,
  kCheckKeyAction,
  kDropKeyAction,
  kTitlesLabel,
  kCorrespondenceLabel,
  kNameLabel,
  kBalanceFieldsLabel,
  kJournalFieldsLabel,
  kRemaindersTitle,
  kRemaindersFieldsLabel,
  kHorizontalRule,
  kTablesRule,
  kAccountsRule,
  kBalanceGrid,
  kRemaindersGrid,
  kJournalGrid,
  kBalanceNameChoice,
  kBalanceSideChoice,
  kBalanceAccountEdit,
  kBalanceSumEdit,
  kRemaindersAccountEdit,
  kRemaindersObjectEdit,
  kRemaindersDebitEdit,
  kRemaindersCreditEdit,
  kJournalNumberEdit,
  kJournalContentEdit,
  kJournalAmountEdit,
  kJournalDebitEdit,
  kJournalCreditEdit,
  kBalanceAddButton,
  kBalanceChangeButton,
  kBalanceRemoveButton,
  kRemaindersAddButton,
  kRemaindersChangeButton,
  kRemaindersRemoveButton,
  kJournalAddButton,
  kJournalChangeButton,
  kJournalRemoveButton,
  kOpenAccountsButton,
};

// One pair of the lookup table. The name has to equal the objectName the window gives the control,
// letter case included, since findChild compares names exactly.
struct ObjectName {
  Control control;
  const char* name;
};

// The order of the entries carries no meaning, since ObjectNameOf compares the control of each one
// until it matches. Should a control stand here twice, the first entry would win.
inline constexpr ObjectName kObjectNames[] = {
    {Control::kFileMenu, "N1"},
    {Control::kCreateAction, "N2"},
    {Control::kOpenAction, "N3"},
    {Control::kSaveAction, "N4"},
    {Control::kSaveAsAction, "N5"},
    {Control::kExitSeparator, "N6"},
    {Control::kExitAction, "N7"},
    {Control::kHelpMenu, "N8"},
    {Control::kAboutAction, "N9"},
    {Control::kEditMenu, "EditMenu"},
    {Control::kUndoAction, "UndoAction"},
    {Control::kRedoAction, "RedoAction"},
    {Control::kFindingsAction, "FindingsAction"},
    {Control::kCheckKeyAction, "CheckKeyAction"},
    {Control::kDropKeyAction, "DropKeyAction"},
    {Control::kTitlesLabel, "Label1"},
    {Control::kCorrespondenceLabel, "Label2"},
    {Control::kNameLabel, "Label3"},
    {Control::kBalanceFieldsLabel, "Label4"},
    {Control::kJournalFieldsLabel, "Label5"},
    {Control::kRemaindersTitle, "Label6"},
    {Control::kRemaindersFieldsLabel, "Label7"},
    {Control::kHorizontalRule, "Image1"},
    {Control::kTablesRule, "Image2"},
    {Control::kAccountsRule, "Image3"},
    {Control::kBalanceGrid, "StringGrid1"},
    {Control::kRemaindersGrid, "StringGrid2"},
    {Control::kJournalGrid, "StringGrid3"},
    {Control::kBalanceNameChoice, "ComboBox1"},
    {Control::kBalanceSideChoice, "RadioGroup1"},
    {Control::kBalanceAccountEdit, "Edit1"},
    {Control::kBalanceSumEdit, "Edit2"},
    {Control::kRemaindersAccountEdit, "Edit3"},
    {Control::kRemaindersObjectEdit, "Edit4"},
    {Control::kRemaindersDebitEdit, "Edit5"},
    {Control::kRemaindersCreditEdit, "Edit6"},
    {Control::kJournalNumberEdit, "Edit7"},
    {Control::kJournalContentEdit, "Edit8"},
    {Control::kJournalAmountEdit, "Edit9"},
    {Control::kJournalDebitEdit, "Edit10"},
    {Control::kJournalCreditEdit, "Edit11"},
    {Control::kBalanceAddButton, "Button1"},
    {Control::kBalanceChangeButton, "Button2"},
    {Control::kBalanceRemoveButton, "Button3"},
    {Control::kRemaindersAddButton, "Button4"},
    {Control::kRemaindersChangeButton, "Button5"},
    {Control::kRemaindersRemoveButton, "Button6"},
    {Control::kJournalAddButton, "Button7"},
    {Control::kJournalChangeButton, "Button8"},
    {Control::kJournalRemoveButton, "Button9"},
    {Control::kOpenAccountsButton, "Button10"},
};

// Scans the table from the start, which is cheap for so few entries. For example,
// kJournalAmountEdit gives "Edit9".
inline QString ObjectNameOf(Control control) {
  for (const ObjectName& n : kObjectNames)
    if (n.control == control) return QString::fromLatin1(n.name);
  // Reached when a Control has no entry in kObjectNames. The compiler does not notice such a gap,
  // so extend the enum and the table together.
  return {};
}

// The controls of one table: its grid and its input panel.
struct TableControls {
  // Holds Control values and not widgets, so one description serves whichever window it is looked
  // up in.
  Control grid;
  Control account_edit;  // the debit account's, in the journal
  Control add;
  Control change;
  Control remove;
};

// Lets a test run the same steps on each table. For Table::kJournal the account edit is the debit
// one; the journal's credit edit has to be reached by its own accessor.
inline TableControls ControlsOf(Table table) {
  switch (table) {
    case Table::kBalance:
      return {Control::kBalanceGrid, Control::kBalanceAccountEdit, Control::kBalanceAddButton,
              Control::kBalanceChangeButton, Control::kBalanceRemoveButton};
    case Table::kRemainders:
      return {Control::kRemaindersGrid, Control::kRemaindersAccountEdit, Control::kRemaindersAddButton,
              Control::kRemaindersChangeButton, Control::kRemaindersRemoveButton};
    case Table::kJournal:
      return {Control::kJournalGrid, Control::kJournalDebitEdit, Control::kJournalAddButton,
              Control::kJournalChangeButton, Control::kJournalRemoveButton};
  }
  // Follows the switch for a value outside the three cases. The switch has no default, so that a
  // compiler can warn when a new Table value lacks its case.
  return {};
}

// The controls of one main window, found by their object names. A control
// not found is told to Missing and comes back null.
class MainWindowControls {
 public:
  // The window may be null, so a derived class can be built before its window exists and hand it
  // over later through SetWindow.
  explicit MainWindowControls(const QObject* window = nullptr) : window_(window) {}
  // Virtual because the class is meant to be derived from for Missing. Declaring it is also why
  // the copy operations are spelt out below; a copy refers to the same window.
  virtual ~MainWindowControls() = default;
  MainWindowControls(const MainWindowControls&) = default;
  MainWindowControls& operator=(const MainWindowControls&) = default;

  // T must be the control's class or a base of it: findChild matches on type as well as name, so a
  // right name asked for with a wrong type counts as not found.
  template <typename T>
  T* Find(Control control) const {
    // The search goes through the children at every depth, so a control is found wherever the
    // layout nests it. Without a window the result is null and Missing is told, as for an absent
    // control.
    T* found = window_ ? window_->findChild<T*>(ObjectNameOf(control)) : nullptr;
    // Missing does not end the call: null is still returned, and a caller that goes on has to
    // check for it.
    if (!found) Missing(control);
    return found;
  }

  // This accessor and those below search afresh at each call. A pointer kept from one of them
  // belongs to the window of that moment and does not follow a later SetWindow.
  QMenu* FileMenu() const { return Find<QMenu>(Control::kFileMenu); }
  QAction* CreateAction() const { return Find<QAction>(Control::kCreateAction); }
  QAction* OpenAction() const { return Find<QAction>(Control::kOpenAction); }
  QAction* SaveAction() const { return Find<QAction>(Control::kSaveAction); }
  QAction* SaveAsAction() const { return Find<QAction>(Control::kSaveAsAction); }
  QAction* ExitAction() const { return Find<QAction>(Control::kExitAction); }
  QMenu* HelpMenu() const { return Find<QMenu>(Control::kHelpMenu); }
  QAction* AboutAction() const { return Find<QAction>(Control::kAboutAction); }
  QMenu* EditMenu() const { return Find<QMenu>(Control::kEditMenu); }
  QAction* UndoAction() const { return Find<QAction>(Control::kUndoAction); }
  QAction* RedoAction() const { return Find<QAction>(Control::kRedoAction); }
  QAction* FindingsAction() const { return Find<QAction>(Control::kFindingsAction); }
  QAction* CheckKeyAction() const { return Find<QAction>(Control::kCheckKeyAction); }
  QAction* DropKeyAction() const { return Find<QAction>(Control::kDropKeyAction); }

  QLabel* TitlesLabel() const { return Find<QLabel>(Control::kTitlesLabel); }
  QLabel* CorrespondenceLabel() const { return Find<QLabel>(Control::kCorrespondenceLabel); }
  QLabel* NameLabel() const { return Find<QLabel>(Control::kNameLabel); }
  QLabel* BalanceFieldsLabel() const { return Find<QLabel>(Control::kBalanceFieldsLabel); }
  QLabel* JournalFieldsLabel() const { return Find<QLabel>(Control::kJournalFieldsLabel); }
  QLabel* RemaindersTitle() const { return Find<QLabel>(Control::kRemaindersTitle); }
  QLabel* RemaindersFieldsLabel() const { return Find<QLabel>(Control::kRemaindersFieldsLabel); }
  QLabel* HorizontalRule() const { return Find<QLabel>(Control::kHorizontalRule); }
  QLabel* TablesRule() const { return Find<QLabel>(Control::kTablesRule); }
  QLabel* AccountsRule() const { return Find<QLabel>(Control::kAccountsRule); }

  QComboBox* BalanceNameChoice() const { return Find<QComboBox>(Control::kBalanceNameChoice); }
  // The only lookup by the project's own RadioGroup; the other input controls of this group are
  // plain Qt classes.
  RadioGroup* BalanceSideChoice() const { return Find<RadioGroup>(Control::kBalanceSideChoice); }
  QLineEdit* BalanceAccountEdit() const { return Edit(Control::kBalanceAccountEdit); }
  QLineEdit* BalanceSumEdit() const { return Edit(Control::kBalanceSumEdit); }
  QLineEdit* RemaindersAccountEdit() const { return Edit(Control::kRemaindersAccountEdit); }
  QLineEdit* RemaindersObjectEdit() const { return Edit(Control::kRemaindersObjectEdit); }
  QLineEdit* RemaindersDebitEdit() const { return Edit(Control::kRemaindersDebitEdit); }
  QLineEdit* RemaindersCreditEdit() const { return Edit(Control::kRemaindersCreditEdit); }
  QLineEdit* JournalNumberEdit() const { return Edit(Control::kJournalNumberEdit); }
  QLineEdit* JournalContentEdit() const { return Edit(Control::kJournalContentEdit); }
  QLineEdit* JournalAmountEdit() const { return Edit(Control::kJournalAmountEdit); }
  QLineEdit* JournalDebitEdit() const { return Edit(Control::kJournalDebitEdit); }
  QLineEdit* JournalCreditEdit() const { return Edit(Control::kJournalCreditEdit); }
  // A field named by a case of a test's table.
  QLineEdit* Edit(Control control) const { return Find<QLineEdit>(control); }

  // Two steps: ControlsOf picks the table's Control, and Find resolves its name. Table::kJournal
  // becomes kJournalGrid, then "StringGrid3", then the grid itself. The three button accessors
  // below work the same way.
  DocumentGrid* Grid(Table table) const { return Find<DocumentGrid>(ControlsOf(table).grid); }
  QPushButton* AddButton(Table table) const { return Find<QPushButton>(ControlsOf(table).add); }
  QPushButton* ChangeButton(Table table) const { return Find<QPushButton>(ControlsOf(table).change); }
  QPushButton* RemoveButton(Table table) const { return Find<QPushButton>(ControlsOf(table).remove); }
  QPushButton* OpenAccountsButton() const { return Find<QPushButton>(Control::kOpenAccountsButton); }

 protected:
  // Replaces the pointer and nothing else. Neither the old nor the new window is deleted or
  // changed here.
  void SetWindow(const QObject* window) { window_ = window; }
  // A test fixture fails the test here.
  virtual void Missing(Control) const {}

 private:
  // Not owned, and not cleared when the window is destroyed. The window has to outlive the calls
  // of the accessors, or be replaced through SetWindow first.
  const QObject* window_;
};

}  // namespace osv::ui::test
