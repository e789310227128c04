// The main window: the three document tables, their input fields and
// buttons, and the "Файл" menu.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include "toolkit/files.h"
#include "workbook/journal_totals.h"
#include "workbook/tables.h"

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

namespace osv::ui {

class DocumentTableModel;
class FileTextValidator;
class TRadioGroup;
class TStringGrid;

// The filters of the open and save dialogs.
QString DocumentFileFilter();

class TForm1 final : public QMainWindow {
  Q_OBJECT

 public:
  // `arguments`: the program's arguments without its name; the first, when
  // there is one, names a document to open at once.
  explicit TForm1(const QStringList& arguments = {}, QWidget* parent = nullptr);
  ~TForm1() override;

  Document& document() { return document_; }
  const QString& DocumentFileName() const { return document_file_name_; }
  // Whether the tables changed since the document was created, opened or saved.
  bool Modified() const { return modified_; }
  // The row "Изменить" and "Удалить" act on, per table (1 to 3); 0 for none.
  int CurrentRow(int table) const;

  // "Файл" menu.
  void N2Click();
  void N3Click();
  void N4Click();
  void N5Click();
  void N7Click();
  void N9Click();

  // Balance input.
  void ComboBox1Change();
  void Edit1Change();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void StringGrid1Click();

  // Remainders input.
  void Button4Click();
  void Button5Click();
  void Button6Click();
  void StringGrid2Click();

  // Journal input.
  void Button7Click();
  void Button8Click();
  void Button9Click();
  void StringGrid3Click();

  void Button10Click();

  bool CheckAccountText(const QString& text, const QString& what);
  bool CheckAccountNumber(std::int64_t n, const QString& what);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // The controls, as the reactions name them; others find them by these
  // names as their objectName.
  QMenu* N1;
  QAction *N2, *N3, *N4, *N5, *N6, *N7;
  QMenu* N8;
  QAction* N9;
  QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6, *Label7;
  QLabel *Image1, *Image2, *Image3;
  TStringGrid *StringGrid1, *StringGrid2, *StringGrid3;
  QComboBox* ComboBox1;
  TRadioGroup* RadioGroup1;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit9, *Edit10, *Edit11;
  QPushButton *Button1, *Button2, *Button3, *Button4, *Button5, *Button6, *Button7, *Button8, *Button9, *Button10;

  void FormCreate(const QStringList& arguments);
  void BuildControls();
  void BuildMenu();
  // The controls' names as the reactions know them, and what a screen
  // reader reads for each field.
  void NameControls();

  void WriteBalanceRow();
  void WriteRemainderRow();
  void WriteJournalRow();
  std::string ChooseAccountObject(const QString& t);
  void TakeDerivedBalanceRow();
  // One notice when sums too large to show were met since the count stood
  // at `count_before`.
  void NoticeUnwritableSums(std::size_t count_before);

  // "Создать" without asking: empty tables and fields, no file name.
  void NewDocument();
  // Saving under the document's name, or asking for one; false when nothing
  // was saved.
  bool SaveDocument();
  bool SaveDocumentAs();
  bool SaveTo(const QString& path);
  // Asks whether to save changed tables; false when the command is to stop.
  bool SaveChangesFirst();
  void ShowCaption();

  Document document_;
  JournalTotals journal_totals_;
  // The whole texts of the cells Edit4 and Edit8 show (see FieldOrShownCell).
  std::string shown_object_, shown_content_;
  StringList lines_;
  QString document_file_name_;
  // The file as it was read or saved last, to see another program's change.
  std::optional<FileStamp> file_stamp_;
  QString command_line_file_;
  bool open_from_command_line_ = false;
  bool modified_ = false;
  bool balance_input_busy_ = false;
  int current_balance_row_ = 0;
  int current_remainders_row_ = 0;
  int current_journal_row_ = 0;
};

}  // namespace osv::ui
