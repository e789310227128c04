// SPDX-License-Identifier: GPL-3.0-or-later
// The program: one document, its analysis and every window. The application
// passes each window what it shows, composed again after every change of
// the tables, so no window shows figures of a document the main window no
// longer holds; no window finds or reads another.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <QObject>
#include <QString>
#include <QStringList>

#include "app/live_analysis.h"
#include "workbook/workbook.h"

namespace osv::ui {

class AccountSheetWindow;
class AccountsWindow;
class FindingsWindow;
class MainWindow;
class ObjectAccountsWindow;
class ObjectSheetWindow;

class Application final : public QObject {
  Q_OBJECT

 public:
  // `arguments`: the program's arguments without its name (DocumentArguments);
  // the first names a document to open at once. Every window is created
  // hidden, the main one first.
  explicit Application(const QStringList& arguments = {});
  ~Application() override;

  void Show();

  // Named as their types are, these make the class say ui::MainWindow for the type.
  osv::Workbook& Workbook() { return workbook_; }
  LiveAnalysis& Analysis() { return *analysis_; }
  ui::MainWindow& MainWindow() { return *main_window_; }
  ObjectAccountsWindow& ObjectsWindow() { return *objects_window_; }
  ui::ObjectSheetWindow& ObjectSheetWindow() { return *object_sheet_window_; }
  ui::AccountsWindow& AccountsWindow() { return *accounts_window_; }
  ui::AccountSheetWindow& AccountSheetWindow() { return *account_sheet_window_; }
  ui::FindingsWindow& FindingsWindow() { return *findings_window_; }

  // The road of the windows, as their buttons walk it.
  void OpenAccounts();
  void OpenObjectsWindow();
  void OpenObjectSheet();
  void OpenAccountsWindow();
  void OpenAccountSheet();
  // "Почему не сходится?".
  void OpenFindings();

  // The answer key the document is set against until it is dropped or
  // another document is made or read; `path` names its file.
  void SetKey(std::shared_ptr<const DocumentRows> key, const QString& path);
  void DropKey();

 private:
  void ChooseObjectAccount(int index);
  void Compose();
  // Passes each open window what it shows of the analysis, and closes those
  // that have nothing left to show.
  void ShowAnalysis();
  void TellWhatCompositionMet();
  AnalysisRequest RequestNow() const;

  osv::Workbook workbook_;
  std::unique_ptr<LiveAnalysis> analysis_;
  std::unique_ptr<ui::MainWindow> main_window_;
  std::unique_ptr<ObjectAccountsWindow> objects_window_;
  std::unique_ptr<ui::ObjectSheetWindow> object_sheet_window_;
  std::unique_ptr<ui::AccountsWindow> accounts_window_;
  std::unique_ptr<ui::AccountSheetWindow> account_sheet_window_;
  std::unique_ptr<ui::FindingsWindow> findings_window_;

  // What is open, and what the user chose.
  bool objects_open_ = false, object_sheet_open_ = false;
  bool accounts_open_ = false, account_sheet_open_ = false, findings_open_ = false;
  std::shared_ptr<const DocumentRows> key_;
  QString key_path_;
  // The account of table 2 chosen in the objects window; none after a typed
  // text that names no account.
  std::optional<std::string> chosen_account_;
  bool no_choice_ = false;
  bool showing_ = false;
  // What the user was told of since the document was made or opened, so an
  // edit does not repeat it.
  std::set<std::string> messages_told_;
  std::uint64_t generation_ = 0;
};

}  // namespace osv::ui
