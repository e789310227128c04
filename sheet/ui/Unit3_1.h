// The turnover-balance sheet of the objects of the account chosen in the
// objects window.
#pragma once

#include <QPushButton>

#include "sheet/ui/sheet_window.h"

namespace osv::ui {

class TForm3;

class TForm3_1 final : public SheetWindow {
  Q_OBJECT

 public:
  explicit TForm3_1(const TForm3& objects_window, QWidget* parent = nullptr);
  ~TForm3_1() override;

  QPushButton* Button10;

  void Button10Click();

 protected:
  void FormShow() override;

 private:
  const TForm3& objects_window_;
};

extern TForm3_1* Form3_1;

}  // namespace osv::ui
