// The turnover-balance sheet of all opened accounts, with the check panel.
#pragma once

#include "sheet/ui/sheet_window.h"
#include "workbook/tables.h"

namespace osv::ui {

class TForm4;

class TForm4_1 final : public SheetWindow {
  Q_OBJECT

 public:
  // Reads the account window's account set and the document's tables each
  // time it is shown.
  TForm4_1(const Document& document, const TForm4& accounts_window, QWidget* parent = nullptr);
  ~TForm4_1() override;

  QLabel *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label8;

 protected:
  void FormShow() override;
  const SheetCheck* ShownCheck() const override { return &check_; }

 private:
  const Document& document_;
  const TForm4& accounts_window_;
  SheetCheck check_;  // as the labels show it
};

extern TForm4_1* Form4_1;

}  // namespace osv::ui
