// What the two account windows share: a sizeable window whose contents
// scroll, the count label, the diagrams in rows and the button below them.
#pragma once

#include <vector>

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

#include "accounts/taccount_print.h"
#include "accounts/ui/t_account_diagram.h"

class QPagedPaintDevice;

namespace osv::ui {

// The count text: "Количество открытых счетов: " and the number.
QString CountText(int count);

class AccountWindow : public QWidget {
  Q_OBJECT

 public:
  // Shows the window without blocking; one already visible only comes to
  // the front and keeps what it shows.
  void Open();

  QLabel* Label1;
  QPushButton* Button1;

  // The diagrams shown, in order.
  const std::vector<TAccountDiagram*>& Diagrams() const { return diagrams_; }
  // The contents that scroll: the labels, the diagrams and the button.
  QWidget* Contents() const { return contents_; }
  QScrollArea* ScrollArea() const { return scroll_; }

  // Places the diagrams in rows for the window's present width.
  void ArrangeDiagrams();

  // The diagrams shown, as printed.
  std::vector<TAccountPicture> Pictures() const;
  // The pages of those diagrams, laid out for `device`.
  PrintLayout PrintedPages(QPagedPaintDevice& device) const;
  // "Печать..." (the context menu, Ctrl+P): Qt's print preview of the diagrams.
  void Print();
  // The printed diagrams on `device`, laid out for its page size.
  bool PrintTo(QPagedPaintDevice& device) const;

 protected:
  AccountWindow(const QSize& size, int label_top, QWidget* parent);

  // Built each time the window becomes visible.
  virtual void FormShow() = 0;
  // Run when the user closes the window; it then only hides.
  virtual void FormClose() = 0;

  TAccountDiagram* AddDiagram(const QString& header, int header_x, const AccountSide& debit, const AccountSide& credit);
  // The control that Tab leaves for the first diagram; none: the diagrams come first.
  void SetFocusBeforeDiagrams(QWidget* widget) { before_diagrams_ = widget; }
  void FreeDiagrams();

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QScrollArea* scroll_;
  QWidget* contents_;
  std::vector<TAccountDiagram*> diagrams_;
  QWidget* before_diagrams_ = nullptr;
  bool placed_ = false;
};

}  // namespace osv::ui
