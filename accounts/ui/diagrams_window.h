// SPDX-License-Identifier: GPL-3.0-or-later
// What the two account windows share: a sizeable window whose contents
// scroll, the count label, the T-accounts in rows and the button below them.
// The window draws figures it is given and keeps none of its own.
#pragma once

#include <functional>
#include <memory>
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

class DiagramsWindow : public QWidget {
  Q_OBJECT

 public:
  // Shows the window without blocking; one already visible comes to the front.
  void Open();

  // The diagrams shown, in order.
  const std::vector<TAccountDiagram*>& Diagrams() const { return diagrams_; }
  QLabel* CountLabel() const { return count_label_; }
  // "Составить таблицу ОСВ".
  QPushButton* SheetButton() const { return sheet_button_; }
  // The contents that scroll: the labels, the diagrams and the button.
  QWidget* Contents() const { return contents_; }
  QScrollArea* ScrollArea() const { return scroll_; }

  // Places the diagrams in rows for the window's present width and sizes
  // the scrolled contents to them.
  void ArrangeDiagrams();

  // The diagrams shown, as printed.
  std::vector<TAccountPicture> Pictures() const;
  // The pages of those diagrams, laid out for `device`.
  PrintLayout PrintedPages(QPagedPaintDevice& device) const;
  // Where the window learns the document's path, for a print's heading.
  void SetDocumentPath(std::function<QString()> path) { document_path_ = std::move(path); }
  // "Печать..." (the context menu, Ctrl+P): Qt's print preview of the diagrams.
  void Print();
  // The printed diagrams on `device`, laid out for its page size.
  bool PrintTo(QPagedPaintDevice& device) const;

 signals:
  void sheetRequested();
  // The user closed the window; it only hides.
  void closed();

 protected:
  DiagramsWindow(const QSize& size, int label_top, QWidget* parent);

  // One diagram to show: its figures belong to whoever holds `keep`.
  struct Figures {
    QString header;
    int header_x;
    const AccountSide* debit;
    const AccountSide* credit;
  };
  // Replaces what the window shows. `keep` holds the figures for as long as
  // they are shown. When the same headers stand as before, the view stays
  // where the user left it; otherwise it starts from the top.
  void ShowDiagrams(std::shared_ptr<const void> keep, int count, const std::vector<Figures>& figures);

  // The control focused when the window opens (the count when none is given).
  void SetFirstFocus(QWidget* widget) { first_focus_ = widget; }

  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QScrollArea* scroll_;
  QWidget* contents_;
  QLabel* count_label_;
  QPushButton* sheet_button_;
  QPoint button_place_;  // where the button stands without diagrams
  std::vector<TAccountDiagram*> diagrams_;
  std::shared_ptr<const void> shown_;
  // Tab walks the count, the diagrams, then the button.
  std::function<QString()> document_path_;
  QWidget* before_diagrams_ = nullptr;
  QWidget* first_focus_ = nullptr;
  bool placed_ = false;
};

}  // namespace osv::ui
