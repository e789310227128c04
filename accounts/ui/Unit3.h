// The objects window: the accounts that table 2 names, and one T-account per
// object of the chosen one.
#pragma once

#include <QComboBox>

#include "accounts/postings.h"
#include "accounts/ui/account_window.h"
#include "workbook/tables.h"

namespace osv::ui {

class TForm3 final : public AccountWindow {
  Q_OBJECT

 public:
  explicit TForm3(const Document& document, QWidget* parent = nullptr);
  ~TForm3() override;

  // The object set: built when the window is shown, emptied when it closes.
  const ObjectSet& Objects() const { return objects_; }
  const std::vector<TAccountDiagram*>& ObjectImages() const { return Diagrams(); }

  QLabel* Label2;
  QComboBox* ComboBox1;

  void ComboBox1Change();
  void Button1Click();

 protected:
  void FormShow() override;
  void FormClose() override;

 private:
  const Document& document_;
  ObjectSet objects_;
  // The entry whose objects are shown; -1 for none.
  int shown_ = -1;
};

extern TForm3* Form3;

}  // namespace osv::ui
