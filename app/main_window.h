// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: the three document tables, the input panel under each,
// and the "Файл" and "Справка" menus. The tables are the workbook's; the
// window shows them and turns its fields into the workbook's edits.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "app/input_panels.h"
#include "sheet/diagnosis.h"
#include "sheet/key_rows.h"
#include "workbook/workbook.h"

class QAction;
class QLabel;
class QMenu;

namespace osv::ui {

class DocumentGrid;
class LeftOutNotice;

// The filters of the open and save dialogs.
QString DocumentFileFilter();

class MainWindow final : public QMainWindow {
  Q_OBJECT

 public:
  // `arguments`: the program's arguments without its name; the first, when
  // there is one, names a document to open at once.
  explicit MainWindow(Workbook& workbook, const QStringList& arguments = {}, QWidget* parent = nullptr);
  ~MainWindow() override;

  const osv::Document& Document() const { return workbook_.Document(); }
  const QString& DocumentFileName() const { return document_file_name_; }
  // Whether the tables changed since the document was created, opened or saved.
  bool Modified() const { return workbook_.Modified(); }
  // The row "Изменить" and "Удалить" act on, per table; 0 for none.
  int CurrentRow(Table table) const;

  // "Файл" and "Справка".
  void CreateDocument();
  void OpenDocument();
  void SaveDocument();
  void SaveDocumentAs();
  void Exit();
  void AboutProgram();

  // The balance input's name selector and account field follow each other.
  void BalanceNameChanged();
  void BalanceAccountChanged();

  // The rows' commands, the same three for each table.
  void AddRow(Table table);
  void ChangeRow(Table table);
  void DeleteRow(Table table);
  // The user selected a row of the table: it becomes current and its cells
  // fill the fields.
  void RowSelected(Table table);

  // "Правка".
  void Undo();
  void Redo();

  // "Открыть счета".
  void OpenAccounts();

  // "Сверить с ответом...": a key chosen and read as "Открыть..." reads a
  // document; "Снять сверку".
  void CheckAgainstKey();
  void DropKey();
  // "Почему не сходится?".
  void ExplainFindings();

  // What the checks found of the tables' rows, marked on them: the
  // diagnosis' findings, and while the document is set against a key, the
  // rows it found not right with the score above the journal (none: no
  // key; `key_path` names its file). Each is held while shown.
  void ShowFindings(std::shared_ptr<const Diagnosis> diagnosis);
  void ShowKeyCheck(std::shared_ptr<const KeyCheck> check, const QString& key_path = {});
  // Brings the window forward with the rows a finding points at highlighted
  // and in the fields, as selecting them by hand does (the first it names of
  // each table), the keyboard on the table it names first.
  void ShowFindingRows(const std::vector<FindingRow>& rows);
  // The line above the journal: "Верно 14 из 17 операций", hidden without a key.
  QLabel* KeyScoreLabel() const { return key_score_label_; }

  bool CheckAccountText(const QString& text, const QString& what);
  bool CheckAccountNumber(std::int64_t n, const QString& what);

 signals:
  void openAccountsRequested();
  // The key the document is to be set against, read; its file's path.
  void keyOpened(std::shared_ptr<const DocumentRows> key, const QString& path);
  void keyDropped();
  void findingsRequested();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenu();
  void BuildTables(QWidget* client);
  void ConnectControls();
  // Each control's designer name as its object name, and what a screen
  // reader reads for each field.
  void NameControls();
  DocumentGrid* Grid(Table table) const;
  const RowButtons& Buttons(Table table) const;

  BalanceRowInput BalanceInput() const;
  RemainderRowInput RemainderInput() const;
  // The journal's fields with the objects chosen; `row` is the row being
  // changed, 0 for one being added.
  std::optional<JournalRowInput> JournalInput(int row);
  // The reference of the account typed as `t`, with the object the user
  // chooses when table 2 lists objects of it (the choice starts on the one
  // `current` names); none when the user called the choice off.
  std::optional<std::string> ChooseAccountObject(const QString& t, const std::string& current);
  bool AccountsTyped(Table table);
  std::optional<TableEdit> EditFromFields(Table table, TableEdit::Kind kind, int row);
  // Highlights the row, brings it into view and shows it in the fields.
  void ShowRow(Table table, int row);
  void ShowPlace(const std::optional<Workbook::Place>& place);
  // Table 2's edits derive balance rows; the one written last is shown.
  void ShowDerivedBalanceRow(const Workbook::Result& edit);
  // "Отменить" and "Повторить" name what they would take back or make
  // again, and the caption marks changes to save; called by the history.
  void ShowEditState();
  // Says what a command did, after telling where the keyboard is.
  void Confirm(const QString& what);
  void TellWhatTheBalanceInputFilled(const QString& filled, std::int64_t n);
  // One notice when sums too large to show were met since the count stood
  // at `count_before`.
  void NoticeUnwritableSums(std::size_t count_before);

  // "Создать" without asking: empty tables and fields, no file name.
  void ResetDocument();
  void ReadDocumentFile(const QString& path);
  // A save in place of the file that was ended part way left its old text:
  // the user is asked whether to put it back before the file is read.
  void OfferInterruptedSave(const QString& path);
  // Saving under the document's name, or asking for one; false when nothing
  // was saved.
  bool Save();
  bool SaveAs();
  bool SaveTo(const QString& path);
  // Asks whether to save changed tables; false when the command is to stop.
  bool SaveChangesFirst();
  void ShowCaption();

  Workbook& workbook_;
  QMenu *file_menu_, *edit_menu_, *check_menu_, *help_menu_;
  QAction *create_action_, *open_action_, *save_action_, *save_as_action_, *key_separator_, *check_key_action_,
      *drop_key_action_, *exit_separator_, *exit_action_, *about_action_, *undo_action_, *redo_action_,
      *findings_action_;
  QLabel *titles_label_, *correspondence_label_, *name_label_, *balance_fields_label_, *journal_fields_label_,
      *remainders_title_, *remainders_fields_label_;
  QLabel *horizontal_rule_, *tables_rule_, *accounts_rule_;
  DocumentGrid *balance_grid_, *remainders_grid_, *journal_grid_;
  BalancePanel balance_;
  RemaindersPanel remainders_;
  JournalPanel journal_;
  QPushButton* open_accounts_button_;
  LeftOutNotice* left_out_notice_;
  QLabel* key_score_label_;
  // What the score line said last, so a change is told once.
  QString told_score_;

  // The whole texts of the cells the object and content fields show (see
  // FieldOrShownCell).
  std::string shown_object_, shown_content_;
  QString document_file_name_;
  bool balance_input_busy_ = false;
};

}  // namespace osv::ui
