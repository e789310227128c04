// SPDX-License-Identifier: GPL-3.0-or-later
#include "accounts/ui/diagrams_window.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>

#include "toolkit/dialogs/ui/accessible_window.h"
#include "toolkit/dialogs/ui/window_place.h"
#include "toolkit/grids/ui/grid_commands.h"
#include "toolkit/print/ui/page_painter.h"
#include "toolkit/print/ui/print_preview.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {

QString CountText(int count) { return QStringLiteral("Количество открытых счетов: ") + QString::number(count); }

DiagramsWindow::DiagramsWindow(const QSize& size, int label_top, QWidget* parent) : QWidget(parent, Qt::Window) {
  setFont(WindowFont());
  // A sizeable window with a system menu and maximize button, no minimize.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  // Open or not, it does not keep the program running once the main window closes.
  setAttribute(Qt::WA_QuitOnClose, false);
  resize(size);
  MarkAsWindow(this);
  CloseOnEscape(this);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea(this);
  scroll_->setObjectName(QStringLiteral("ScrollBox"));
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setWidgetResizable(false);
  scroll_->setBackgroundRole(QPalette::Window);
  // The diagrams take the focus one by one and the view follows them; the
  // pane itself would be one more stop with nothing to say.
  scroll_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(scroll_);
  contents_ = new QWidget;
  contents_->resize(size);
  scroll_->setWidget(contents_);

  count_label_ = new QLabel(CountText(0), contents_);
  count_label_->setObjectName(QStringLiteral("Label1"));
  count_label_->move(8, label_top);
  count_label_->adjustSize();
  // Reached by Tab and focused first, so a screen reader says the count as the window opens.
  count_label_->setFocusPolicy(Qt::TabFocus);
  before_diagrams_ = count_label_;

  sheet_button_ = new QPushButton(QStringLiteral("Составить таблицу ОСВ"), contents_);
  sheet_button_->setObjectName(QStringLiteral("Button1"));
  sheet_button_->setAccessibleName(sheet_button_->text());
  sheet_button_->setFont(TitleFont());
  sheet_button_->setAutoDefault(false);
  sheet_button_->setGeometry(376, 192, 193, 25);
  button_place_ = sheet_button_->pos();
  connect(sheet_button_, &QPushButton::clicked, this, &DiagramsWindow::sheetRequested);
  PressFocusedButtonOnEnter(this);

  auto* print = new QAction(QStringLiteral("Печать..."), this);
  print->setObjectName(QStringLiteral("PrintDiagrams"));
  print->setShortcut(QKeySequence::Print);
  print->setShortcutContext(Qt::WindowShortcut);
  connect(print, &QAction::triggered, this, &DiagramsWindow::Print);
  addAction(print);
  contents_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(contents_, &QWidget::customContextMenuRequested, this, [this, print](const QPoint& at) {
    auto* menu = new QMenu(this);
    menu->setFont(font());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(print);
    menu->popup(contents_->mapToGlobal(at));
  });
}

std::vector<TAccountPicture> DiagramsWindow::Pictures() const {
  std::vector<TAccountPicture> pictures;
  for (const TAccountDiagram* diagram : diagrams_)
    if (diagram && diagram->Debit() && diagram->Credit())
      pictures.push_back({diagram->Header().toStdString(), static_cast<double>(diagram->HeaderX()), *diagram->Debit(),
                          *diagram->Credit()});
  return pictures;
}

PrintLayout DiagramsWindow::PrintedPages(QPagedPaintDevice& device) const {
  return LayoutTAccountsPrint(Pictures(), PrintHeadingFor(document_path_ ? document_path_() : QString(), windowTitle()),
                              PageSetupOf(device), MeasureOn(device));
}

bool DiagramsWindow::PrintTo(QPagedPaintDevice& device) const { return PaintLayout(device, PrintedPages(device)); }

void DiagramsWindow::Print() {
  ShowPrintPreview(this, windowTitle(), [this](QPagedPaintDevice& device) { return PrintedPages(device); });
}

void DiagramsWindow::Open() {
  const bool opening = !isVisible();
  if (isVisible() && isMinimized()) showNormal();
  ShowInFront(this, placed_);
  // A window opened anew is read from the top, with the count above the diagrams.
  if (opening) {
    (first_focus_ ? first_focus_ : count_label_)->setFocus(Qt::OtherFocusReason);
    scroll_->verticalScrollBar()->setValue(0);
    scroll_->horizontalScrollBar()->setValue(0);
  }
}

void DiagramsWindow::ShowDiagrams(std::shared_ptr<const void> keep, int count, const std::vector<Figures>& figures) {
  bool same = figures.size() == diagrams_.size();
  for (std::size_t i = 0; same && i < figures.size(); ++i) same = diagrams_[i]->Header() == figures[i].header;
  count_label_->setText(CountText(count));
  count_label_->adjustSize();
  count_label_->setAccessibleName(count_label_->text());
  if (same) {
    // The same accounts: their diagrams take the new figures where they stand.
    for (std::size_t i = 0; i < figures.size(); ++i)
      diagrams_[i]->SetFigures(figures[i].header, figures[i].header_x, figures[i].debit, figures[i].credit);
  } else {
    for (TAccountDiagram* diagram : diagrams_) delete diagram;
    diagrams_.clear();
    for (const Figures& f : figures) {
      auto* diagram = new TAccountDiagram(contents_);
      diagram->setObjectName(QStringLiteral("Image%1").arg(diagrams_.size()));
      diagram->SetFigures(f.header, f.header_x, f.debit, f.credit);
      diagram->show();
      // Tab walks the diagrams in their order, then reaches the button below them.
      QWidget* previous = diagrams_.empty() ? before_diagrams_ : diagrams_.back();
      if (previous) setTabOrder(previous, diagram);
      setTabOrder(diagram, sheet_button_);
      diagrams_.push_back(diagram);
    }
  }
  // Only now may the figures shown before go.
  shown_ = std::move(keep);
  ArrangeDiagrams();
  if (!same) {
    scroll_->verticalScrollBar()->setValue(0);
    scroll_->horizontalScrollBar()->setValue(0);
  }
}

void DiagramsWindow::ArrangeDiagrams() {
  std::vector<int> heights;
  heights.reserve(diagrams_.size());
  for (const TAccountDiagram* d : diagrams_) heights.push_back(d->height());
  const int label_bottom = count_label_->y() + count_label_->height();
  // Without a window manager the outer width is the window's own.
  const int outer_width = std::max(frameGeometry().width(), width());
  const int bar = scroll_->verticalScrollBar()->sizeHint().width();

  // The button keeps clear of the vertical scroll bar when there is one.
  auto arrange = [&](int client_width) {
    return osv::ArrangeDiagrams(heights, outer_width, label_bottom, client_width, sheet_button_->width());
  };
  DiagramArrangement placed = arrange(width());
  int bottom = button_place_.y() + sheet_button_->height();
  if (placed.button) bottom = placed.button->top + sheet_button_->height();
  if (bottom + 8 > height()) placed = arrange(width() - bar);

  // Without diagrams the button stands where a new window has it, not where
  // the diagrams of another document left it.
  sheet_button_->move(placed.button ? QPoint(placed.button->left, placed.button->top) : button_place_);
  int right = sheet_button_->geometry().right() + 1, lowest = sheet_button_->geometry().bottom() + 1;
  for (std::size_t i = 0; i < diagrams_.size(); ++i) {
    diagrams_[i]->move(placed.places[i].left, placed.places[i].top);
    right = std::max(right, diagrams_[i]->geometry().right() + 1);
    lowest = std::max(lowest, diagrams_[i]->geometry().bottom() + 1);
  }
  const QSize viewport = scroll_->maximumViewportSize();
  const bool scrolls_down = lowest + 8 > viewport.height();
  const int visible_width = viewport.width() - (scrolls_down ? bar : 0);
  contents_->resize(std::max(right + 8, visible_width), std::max(lowest + 8, viewport.height()));
}

void DiagramsWindow::closeEvent(QCloseEvent* event) {
  // A hidden window draws nothing: its diagrams and the figures they read go.
  for (TAccountDiagram* diagram : diagrams_) delete diagram;
  diagrams_.clear();
  shown_.reset();
  event->accept();
  emit closed();
}

void DiagramsWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  ArrangeDiagrams();
}

}  // namespace osv::ui
