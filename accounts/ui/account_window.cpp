/*
 * Keeps a scrolling pane of T-account diagrams with a count label and a button, and prints the
 * same diagrams. When the program shows the window, the derived class's FormShow fills the pane
 * through AddDiagram, and ArrangeDiagrams then places everything; closing runs FormClose. The
 * diagrams get addresses of figures owned elsewhere, so FreeDiagrams has to run before those
 * figures are rebuilt or destroyed.
 */
#include "accounts/ui/account_window.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QScrollBar>
#include <QShowEvent>
#include <QVBoxLayout>

#include "toolkit/ui/accessible_window.h"
#include "toolkit/ui/grid_commands.h"
#include "toolkit/ui/print/page_painter.h"
#include "toolkit/ui/print_preview.h"
#include "toolkit/ui/window_place.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {

QString CountText(int count) { return QStringLiteral("Количество открытых счетов: ") + QString::number(count); }

AccountWindow::AccountWindow(const QSize& size, int label_top, QWidget* parent) : QWidget(parent, Qt::Window) {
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
  // The pane's size is set by hand in ArrangeDiagrams; a resizable widget would have it overridden
  // by the scroll area.
  scroll_->setWidgetResizable(false);
  scroll_->setBackgroundRole(QPalette::Window);
  // The diagrams take the focus one by one and the view follows them; the
  // pane itself would be one more stop with nothing to say.
  scroll_->setFocusPolicy(Qt::NoFocus);
  layout->addWidget(scroll_);
  contents_ = new QWidget;
  contents_->resize(size);
  scroll_->setWidget(contents_);

  Label1 = new QLabel(CountText(0), contents_);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(8, label_top);
  Label1->adjustSize();

  Button1 = new QPushButton(QStringLiteral("Составить таблицу ОСВ"), contents_);
  Button1->setObjectName(QStringLiteral("Button1"));
  Button1->setFont(TitleFont());
  Button1->setAutoDefault(false);
  Button1->setGeometry(376, 192, 193, 25);
  PressFocusedButtonOnEnter(this);

  auto* print = new QAction(QStringLiteral("Печать..."), this);
  print->setObjectName(QStringLiteral("PrintDiagrams"));
  print->setShortcut(QKeySequence::Print);
  print->setShortcutContext(Qt::WindowShortcut);
  connect(print, &QAction::triggered, this, &AccountWindow::Print);
  // The context menu exists only while it is open, so the window itself must hold the action for
  // the shortcut to work.
  addAction(print);
  contents_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(contents_, &QWidget::customContextMenuRequested, this, [this, print](const QPoint& at) {
    auto* menu = new QMenu(this);
    menu->setFont(font());
    // Each request builds a new menu, freed when it closes; the action belongs to the window and
    // outlives it.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(print);
    menu->popup(contents_->mapToGlobal(at));
  });
}

// Copies the figures out of the live diagrams in their display order, skipping a diagram that
// lacks either side. After FreeDiagrams the result is empty.
std::vector<TAccountPicture> AccountWindow::Pictures() const {
  std::vector<TAccountPicture> pictures;
  for (const TAccountDiagram* diagram : diagrams_)
    if (diagram && diagram->Debit() && diagram->Credit())
      pictures.push_back({diagram->Header().toStdString(), static_cast<double>(diagram->HeaderX()), *diagram->Debit(),
                          *diagram->Credit()});
  return pictures;
}

PrintLayout AccountWindow::PrintedPages(QPagedPaintDevice& device) const {
  return LayoutTAccountsPrint(Pictures(), PrintHeadingFor(DocumentPathForPrint(), windowTitle()), PageSetupOf(device),
                              MeasureOn(device));
}

bool AccountWindow::PrintTo(QPagedPaintDevice& device) const { return PaintLayout(device, PrintedPages(device)); }

void AccountWindow::Print() {
  // The pages are laid out anew for each device passed in, since page size and text measures
  // depend on it.
  ShowPrintPreview(this, windowTitle(), [this](QPagedPaintDevice& device) { return PrintedPages(device); });
}

void AccountWindow::Open() {
  if (isVisible() && isMinimized()) showNormal();
  ShowInFront(this, placed_);
}

// Passes on the addresses of both sides, not copies: the caller must keep them alive and unmoved
// until FreeDiagrams. A vector holding them must not grow in the meantime.
TAccountDiagram* AccountWindow::AddDiagram(const QString& header, int header_x, const AccountSide& debit,
                                           const AccountSide& credit) {
  auto* diagram = new TAccountDiagram(contents_);
  diagram->setObjectName(QStringLiteral("Image%1").arg(diagrams_.size()));
  diagram->SetFigures(header, header_x, &debit, &credit);
  // Shown at the top left until arranged, as every new diagram is.
  diagram->move(0, 0);
  diagram->show();
  // Tab walks the diagrams in their order, then reaches the button below them.
  QWidget* previous = diagrams_.empty() ? before_diagrams_ : diagrams_.back();
  if (previous) setTabOrder(previous, diagram);
  // Each addition puts the button behind the newest diagram: after two, the order is Image0,
  // Image1, Button1.
  setTabOrder(diagram, Button1);
  diagrams_.push_back(diagram);
  return diagram;
}

// Deletes at once rather than later, so the caller may change the figures as soon as this returns.
// Deleting a diagram also takes it out of the pane.
void AccountWindow::FreeDiagrams() {
  for (TAccountDiagram* diagram : diagrams_) delete diagram;
  diagrams_.clear();
}

// Places the diagrams and button for the current window size, then sizes the pane around them.
// Works in pane coordinates, so the scroll position does not matter.
void AccountWindow::ArrangeDiagrams() {
  std::vector<int> heights;
  heights.reserve(diagrams_.size());
  for (const TAccountDiagram* d : diagrams_) heights.push_back(d->height());
  const int label_bottom = Label1->y() + Label1->height();
  // Without a window manager the outer width is the window's own.
  const int outer_width = std::max(frameGeometry().width(), width());
  // The size hint gives the bar's width even while the bar is hidden.
  const int bar = scroll_->verticalScrollBar()->sizeHint().width();

  // The button keeps clear of the vertical scroll bar when there is one.
  auto arrange = [&](int client_width) {
    return osv::ArrangeDiagrams(heights, outer_width, label_bottom, client_width, Button1->width());
  };
  DiagramArrangement placed = arrange(width());
  int bottom = Button1->geometry().bottom() + 1;
  if (placed.button) bottom = placed.button->top + Button1->height();
  // The first pass assumes no vertical bar. If the button then ends too low, a second pass uses
  // the narrower width: in a window 456 high, a button 25 high at top 430 ends at 455, and 455 + 8
  // exceeds 456. Without a new button place, its present one decides.
  if (bottom + 8 > height()) placed = arrange(width() - bar);

  int right = Button1->geometry().right() + 1, lowest = Button1->geometry().bottom() + 1;
  for (std::size_t i = 0; i < diagrams_.size(); ++i) {
    diagrams_[i]->move(placed.places[i].left, placed.places[i].top);
    right = std::max(right, diagrams_[i]->geometry().right() + 1);
    lowest = std::max(lowest, diagrams_[i]->geometry().bottom() + 1);
  }
  if (placed.button) {
    Button1->move(placed.button->left, placed.button->top);
    right = std::max(right, Button1->geometry().right() + 1);
    lowest = std::max(lowest, Button1->geometry().bottom() + 1);
  }
  // This is the viewport's size as if no scroll bars were shown, so the result does not depend on
  // bars left from the previous arrangement.
  const QSize viewport = scroll_->maximumViewportSize();
  const bool scrolls_down = lowest + 8 > viewport.height();
  const int visible_width = viewport.width() - (scrolls_down ? bar : 0);
  // The pane fills at least the visible area, so the context menu also opens on empty space. With
  // a 700 by 456 viewport, a bar of 17 and a lowest edge of 460, it becomes at least 683 wide and
  // exactly 468 high.
  contents_->resize(std::max(right + 8, visible_width), std::max(lowest + 8, viewport.height()));
}

void AccountWindow::showEvent(QShowEvent* event) {
  // A spontaneous show comes from the window system, as when a minimized window is restored; the
  // diagrams and scroll position are then kept.
  if (!event->spontaneous()) {
    FormShow();
    ArrangeDiagrams();
    // The diagrams are new: they are read from the top, with the count above them.
    scroll_->verticalScrollBar()->setValue(0);
    scroll_->horizontalScrollBar()->setValue(0);
  }
  QWidget::showEvent(event);
}

void AccountWindow::closeEvent(QCloseEvent* event) {
  // Accepting the event hides the window without deleting it, so a later Open fills it again
  // through showEvent.
  FormClose();
  event->accept();
}

void AccountWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // This can also run before FormShow has added diagrams; the placing loop then has nothing to
  // move.
  ArrangeDiagrams();
}

}  // namespace osv::ui
