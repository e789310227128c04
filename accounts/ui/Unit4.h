// The account window for all accounts: one T-account per opened account.
#pragma once

#include "accounts/postings.h"
#include "accounts/ui/account_window.h"
#include "workbook/tables.h"

namespace osv::ui {

class TForm3;

class TForm4 final : public AccountWindow {
  Q_OBJECT

 public:
  // Reads the document's tables and the objects window's object set each
  // time it is shown.
  TForm4(const Document& document, const TForm3& objects_window, QWidget* parent = nullptr);
  ~TForm4() override;

  // The account set; it stays when the window closes, for the sheet.
  const AccountSet& Accounts() const { return accounts_; }
  const std::vector<TAccountDiagram*>& AccountImages() const { return Diagrams(); }

  void Button1Click();

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  const Document& document_;
  const TForm3& objects_window_;
  AccountSet accounts_;
};

// The window of the run, once created.
extern TForm4* Form4;

}  // namespace osv::ui
