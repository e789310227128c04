// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application.h"

#include <QScopedValueRollback>
#include <QTimer>

#include "accounts/ui/accounts_window.h"
#include "accounts/ui/object_accounts_window.h"
#include "app/main_window.h"
#include "sheet/ui/account_sheet_window.h"
#include "sheet/ui/findings_window.h"
#include "sheet/ui/object_sheet_window.h"
#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/numbers/hooks.h"

namespace osv::ui {

namespace {

// A part of the analysis, held by the whole of it.
template <class Part>
std::shared_ptr<const Part> PartOf(const std::shared_ptr<const Analysis>& analysis, const Part& part) {
  return std::shared_ptr<const Part>(analysis, &part);
}

// Compares whole texts and gives the first match; no account and an account not in the list both
// give -1.
int IndexOf(const std::vector<std::string>& choices, const std::optional<std::string>& account) {
  if (!account) return -1;
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i] == *account) return static_cast<int>(i);
  return -1;
}

}  // namespace

Application::Application(const QStringList& arguments) {
  analysis_ = std::make_unique<LiveAnalysis>(workbook_.Document());
  workbook_.SetHooks({[this] { analysis_->BeforeChange(); },
                      [this] {
                        if (workbook_.Generation() != generation_) {
                          generation_ = workbook_.Generation();
                          messages_told_.clear();
                          // Another document: the key was not its key.
                          if (key_) {
                            key_.reset();
                            key_path_.clear();
                            analysis_->SetRequest(RequestNow());
                          }
                        }
                        analysis_->Changed();
                      }});
  // The main window's marks are always shown: the diagnosis is composed
  // from the first document on.
  analysis_->SetRequest(RequestNow());
  connect(analysis_.get(), &LiveAnalysis::composed, this, [this] {
    TellWhatCompositionMet();
    ShowAnalysis();
  });

  main_window_ = std::make_unique<ui::MainWindow>(workbook_, arguments);
  objects_window_ = std::make_unique<ObjectAccountsWindow>();
  object_sheet_window_ = std::make_unique<ui::ObjectSheetWindow>();
  accounts_window_ = std::make_unique<ui::AccountsWindow>();
  account_sheet_window_ = std::make_unique<ui::AccountSheetWindow>();
  findings_window_ = std::make_unique<ui::FindingsWindow>();

  // The windows that print name the document the workbook read or saved last.
  const auto document_path = [this] { return QString::fromStdString(workbook_.FilePath()); };
  for (DiagramsWindow* window :
       {static_cast<DiagramsWindow*>(objects_window_.get()), static_cast<DiagramsWindow*>(accounts_window_.get())})
    window->SetDocumentPath(document_path);
  object_sheet_window_->SetDocumentPath(document_path);
  account_sheet_window_->SetDocumentPath(document_path);

  connect(main_window_.get(), &ui::MainWindow::openAccountsRequested, this, &Application::OpenAccounts);
  connect(objects_window_.get(), &ObjectAccountsWindow::accountChosen, this, &Application::ChooseObjectAccount);
  connect(objects_window_.get(), &DiagramsWindow::sheetRequested, this, &Application::OpenObjectSheet);
  connect(object_sheet_window_.get(), &ui::ObjectSheetWindow::accountsRequested, this,
          &Application::OpenAccountsWindow);
  connect(accounts_window_.get(), &DiagramsWindow::sheetRequested, this, &Application::OpenAccountSheet);
  connect(account_sheet_window_.get(), &ui::AccountSheetWindow::findingsRequested, this, &Application::OpenFindings);
  // The tables change in the main window: the verdict is heard there, after
  // what the edit says of itself.
  connect(account_sheet_window_.get(), &ui::AccountSheetWindow::verdictChanged, this, [this](const QString& verdict) {
    QTimer::singleShot(0, main_window_.get(), [this, verdict] { Announce(main_window_.get(), verdict); });
  });
  connect(main_window_.get(), &ui::MainWindow::findingsRequested, this, &Application::OpenFindings);
  connect(main_window_.get(), &ui::MainWindow::keyOpened, this, &Application::SetKey);
  connect(main_window_.get(), &ui::MainWindow::keyDropped, this, &Application::DropKey);
  connect(findings_window_.get(), &ui::FindingsWindow::rowsRequested, main_window_.get(),
          &ui::MainWindow::ShowFindingRows);
  connect(findings_window_.get(), &ui::FindingsWindow::sheetRequested, this, &Application::OpenAccountSheet);
  connect(findings_window_.get(), &ui::FindingsWindow::closed, this, [this] { findings_open_ = false; });
  // What a document named on the command line met was composed before the
  // main window stood.
  ShowAnalysis();
  // A window closed needs nothing composed for it any more.
  auto closed = [this](bool& open) {
    return [this, &open] {
      open = false;
      if (!showing_) Compose();
    };
  };
  connect(objects_window_.get(), &DiagramsWindow::closed, this, closed(objects_open_));
  connect(object_sheet_window_.get(), &ui::ObjectSheetWindow::closed, this, closed(object_sheet_open_));
  connect(accounts_window_.get(), &DiagramsWindow::closed, this, closed(accounts_open_));
  connect(account_sheet_window_.get(), &ui::AccountSheetWindow::closed, this, closed(account_sheet_open_));
}

// The windows go before the workbook whose tables they show.
Application::~Application() {
  findings_window_.reset();
  account_sheet_window_.reset();
  accounts_window_.reset();
  object_sheet_window_.reset();
  objects_window_.reset();
  main_window_.reset();
  analysis_.reset();
}

void Application::Show() { main_window_->show(); }

AnalysisRequest Application::RequestNow() const {
  AnalysisRequest request;
  request.accounts = accounts_open_ || account_sheet_open_;
  // The accounts are corrected by the objects while the objects window is
  // open on this document, whatever was open before: one document, one set
  // of figures.
  request.corrected = request.accounts && objects_open_;
  request.objects = objects_open_ || object_sheet_open_;
  if (request.objects) request.object_choice = IndexOf(analysis_->Current()->ObjectChoices(), chosen_account_);
  // Only the T-accounts show postings; the marks of the diagnosis alone
  // need the sides' turnovers.
  request.postings = request.accounts || request.objects;
  request.diagnosis = true;
  request.key = key_;
  return request;
}

void Application::Compose() { analysis_->Compose(RequestNow()); }

void Application::OpenAccounts() {
  if (workbook_.Document().remainders.DataRowCount() > 0)
    OpenObjectsWindow();
  else
    OpenAccountsWindow();
}

void Application::OpenObjectsWindow() {
  if (!objects_window_->isVisible()) {
    // Opened anew, it starts on the first account of table 2.
    objects_open_ = true;
    // With both cleared, the request carries -1 and ShowAnalysis then picks the first entry.
    chosen_account_.reset();
    no_choice_ = false;
    Compose();
  }
  objects_window_->Open();
}

void Application::OpenObjectSheet() {
  if (!object_sheet_window_->isVisible()) {
    object_sheet_open_ = true;
    Compose();
  }
  object_sheet_window_->Open();
}

void Application::OpenAccountsWindow() {
  if (!accounts_window_->isVisible()) {
    accounts_open_ = true;
    Compose();
  }
  accounts_window_->Open();
}

void Application::OpenAccountSheet() {
  if (!account_sheet_window_->isVisible()) {
    account_sheet_open_ = true;
    Compose();
  }
  account_sheet_window_->Open();
}

void Application::OpenFindings() {
  findings_open_ = true;
  findings_window_->ShowFindings(PartOf(analysis_->Current(), analysis_->Current()->Findings()));
  findings_window_->Open();
}

void Application::SetKey(std::shared_ptr<const DocumentRows> key, const QString& path) {
  key_ = std::move(key);
  key_path_ = path;
  analysis_->ComposeSoon(RequestNow());
}

void Application::DropKey() {
  key_.reset();
  key_path_.clear();
  analysis_->ComposeSoon(RequestNow());
}

void Application::ChooseObjectAccount(int index) {
  const std::vector<std::string>& choices = analysis_->Current()->ObjectChoices();
  // The text is kept rather than the index, so the choice survives rows being added or moved in
  // table 2.
  if (index >= 0 && static_cast<std::size_t>(index) < choices.size())
    chosen_account_ = choices[static_cast<std::size_t>(index)];
  else
    chosen_account_.reset();
  // Nothing chosen is a choice too; it must not fall back to the first account.
  no_choice_ = !chosen_account_;
  Compose();
}

void Application::TellWhatCompositionMet() {
  for (const std::string& message : analysis_->Current()->Messages())
    if (messages_told_.insert(message).second) ShowConversionError(message);
}

void Application::ShowAnalysis() {
  if (showing_) return;
  const QScopedValueRollback guard(showing_, true);
  std::shared_ptr<const osv::Analysis> a = analysis_->Current();
  const bool objects_shown = objects_open_ || object_sheet_open_;
  if (objects_shown) {
    const std::vector<std::string>& choices = a->ObjectChoices();
    if (workbook_.Document().remainders.DataRowCount() == 0) {
      // Table 2 has no rows left: the objects have nothing to show.
      if (objects_window_->isVisible()) objects_window_->close();
      if (object_sheet_window_->isVisible()) object_sheet_window_->close();
      objects_open_ = object_sheet_open_ = false;
      // The next edit composes what is open now: no objects, plain accounts.
      analysis_->Compose(RequestNow());
      a = analysis_->Current();
    } else {
      // The account chosen stays chosen while table 2 names it, else the first.
      if (IndexOf(choices, chosen_account_) < 0 && !no_choice_ && !choices.empty()) chosen_account_ = choices.front();
      if (IndexOf(choices, chosen_account_) != a->ObjectChoice()) {
        analysis_->Compose(RequestNow());
        a = analysis_->Current();
      }
    }
  }
  if (objects_open_) objects_window_->ShowObjects(a->ObjectChoices(), a->ObjectChoice(), PartOf(a, a->ChosenObjects()));
  if (object_sheet_open_) {
    const std::vector<std::string>& choices = a->ObjectChoices();
    const int chosen = a->ObjectChoice();
    object_sheet_window_->ShowAccount(chosen >= 0 && static_cast<std::size_t>(chosen) < choices.size()
                                          ? QString::fromStdString(choices[static_cast<std::size_t>(chosen)])
                                          : QString());
    object_sheet_window_->ShowSheet(PartOf(a, a->ObjectSheet()));
  }
  if (accounts_open_) accounts_window_->ShowAccounts(PartOf(a, a->Accounts()));
  if (account_sheet_open_)
    account_sheet_window_->ShowSheet(PartOf(a, a->AccountSheet()), PartOf(a, a->Check()), PartOf(a, a->Findings()));
  if (findings_open_) findings_window_->ShowFindings(PartOf(a, a->Findings()));
  // The main window is made after the first composition.
  if (main_window_) {
    main_window_->ShowFindings(PartOf(a, a->Findings()));
    main_window_->ShowKeyCheck(a->KeyRows() ? PartOf(a, *a->KeyRows()) : nullptr, key_path_);
  }
}

}  // namespace osv::ui
