// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/print/ui/print_preview.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <utility>

#include <QAbstractScrollArea>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace osv::ui {

// The pages one below the other, each made when it first comes into view
// and kept while it is among the last few painted.
class PageView final : public QAbstractScrollArea {
 public:
  // With kNone the zoom stays as last set; the other two make Refit work it out again from the
  // viewport on a resize or a change of pages.
  enum class Fit { kNone, kWidth, kPage };

  explicit PageView(QWidget* parent) : QAbstractScrollArea(parent) {
    setObjectName(QStringLiteral("PageView"));
    setAccessibleName(QStringLiteral("Страницы"));
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
  }

  // Both are tested before the call, so they may be empty. page_changed follows scrolling,
  // zoom_changed follows SetZoom, even when the clamped zoom comes out the same.
  std::function<void()> page_changed;
  std::function<void()> zoom_changed;

  // `paper` and `origin` (the printable area's top left corner on it) in points.
  void SetPages(const PrintPages* pages, QSizeF paper, QPointF origin) {
    // The view does not own the pages: they must live until the next SetPages. A null pointer
    // empties the view.
    pages_ = pages;
    paper_ = paper;
    origin_ = origin;
    // Held pages are known by index alone, so one kept from the former layout would be painted
    // under the same number in the new one.
    held_.clear();
    Refit();
    verticalScrollBar()->setValue(0);
    viewport()->update();
  }

  std::size_t Count() const { return pages_ ? pages_->Count() : 0; }
  std::size_t PagesHeld() const { return held_.size(); }

  void SetFit(Fit fit) {
    fit_ = fit;
    Refit();
  }
  // Goes through ZoomTo, so a relative zoom also ends the fitting to the window.
  void ZoomBy(double factor) { ZoomTo(zoom_ * factor); }
  // 1 shows the paper at its own size.
  void ZoomTo(double zoom) {
    fit_ = Fit::kNone;
    SetZoom(zoom);
  }
  double Zoom() const { return zoom_; }

  // The page that takes the middle of the view, or, when several fit, the
  // first that shows at least half of itself: "Следующая страница" then
  // moves the view by one page.
  std::size_t CurrentPage() const {
    // Without pages the cap below would be -1, which turns into a huge unsigned index.
    if (Count() == 0) return 0;
    // The probe lies half a viewport, or half a page step if that is smaller, below the top. With
    // pages 588 high, a step of 600 and a viewport of 2000, scroll value 305 gives (605 - 6) / 600
    // = 0, and 306 gives 600 / 600 = 1: from there the first page shows half of itself or less.
    const qint64 at = verticalScrollBar()->value() + std::min<qint64>(viewport()->height(), Step()) / 2;
    const qint64 index = std::max<qint64>(0, at - kGap / 2) / Step();
    return static_cast<std::size_t>(std::min<qint64>(index, static_cast<qint64>(Count()) - 1));
  }

  void GoToPage(std::size_t index) {
    if (Count() == 0) return;
    // An index past the end means the last page. The End key, which passes Count(), and the next
    // page button rely on this.
    index = std::min(index, Count() - 1);
    // Page i starts at kGap + i * Step(), so this value leaves the gap visible above it. The
    // product is taken in 64 bits because a long table at a large zoom can exceed an int. The
    // bar's own range may stop the last page short of the top.
    verticalScrollBar()->setValue(static_cast<int>(std::min<qint64>(INT_MAX, static_cast<qint64>(index) * Step())));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!pages_ || Count() == 0) return;
    QPainter painter(viewport());
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    const QSize page = PageSize();
    const qint64 top = verticalScrollBar()->value();
    // The first page that can reach into the view: with a step of 600, a scroll value of 611 gives
    // 599 / 600 = 0 and 612 gives 1.
    const qint64 first = std::max<qint64>(0, top - kGap) / Step();
    // A sheet narrower than the viewport is centred; a wider one starts at the gap and moves with
    // the horizontal bar.
    const int left = std::max(kGap, (viewport()->width() - page.width()) / 2) - horizontalScrollBar()->value();
    // Zoom is left out here because the painter's scale brings it in; PixelsPerPoint() would apply
    // it twice.
    const double per_point = logicalDpiX() / 72.0;
    for (qint64 i = first; i < static_cast<qint64>(Count()); ++i) {
      const qint64 y = kGap + i * Step() - top;
      // Pages run downwards, so the first one below the viewport ends the loop, and PageAt makes
      // no page that is out of view.
      if (y >= viewport()->height()) break;
      const QRect sheet(left, static_cast<int>(y), page.width(), page.height());
      painter.fillRect(sheet.translated(3, 3), palette().color(QPalette::Shadow));
      painter.fillRect(sheet, Qt::white);
      painter.save();
      painter.setClipRect(sheet);
      // The order matters: the sheet's corner is in viewport pixels and comes before the scale,
      // while the margin offset is in unzoomed units and must come after it.
      painter.translate(sheet.topLeft());
      painter.scale(zoom_, zoom_);
      painter.translate(origin_.x() * per_point, origin_.y() * per_point);
      // Squeezing is on because screen fonts round their widths; PaintPage reads the zoom back
      // from the painter's transform to measure the text as drawn.
      PaintPage(painter, PageAt(static_cast<std::size_t>(i)), pages_->FontSize(), per_point, true);
      painter.restore();
    }
  }

  void resizeEvent(QResizeEvent* event) override {
    QAbstractScrollArea::resizeEvent(event);
    Refit();
  }

  // The base class is not called: painting works from the scroll bars' values, so a full repaint
  // replaces moving the viewport's content.
  void scrollContentsBy(int, int) override {
    viewport()->update();
    if (page_changed) page_changed();
  }

  void wheelEvent(QWheelEvent* event) override {
    if (event->modifiers() & Qt::ControlModifier) {
      // The factors are reciprocal, 1.25 * 0.8 = 1, so a step in and a step out return to the same
      // zoom unless a limit was hit.
      ZoomBy(event->angleDelta().y() > 0 ? 1.25 : 0.8);
      event->accept();
      return;
    }
    QAbstractScrollArea::wheelEvent(event);
  }

  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Home || event->key() == Qt::Key_End) {
      GoToPage(event->key() == Qt::Key_Home ? 0 : Count());
      event->accept();
      return;
    }
    QAbstractScrollArea::keyPressEvent(event);
  }

 private:
  // Pixels, not scaled by the zoom: the space above the first page, after each page and at the
  // sides. Refit and UpdateBars must count it just as paintEvent does.
  static constexpr int kGap = 12;
  // A screenful at the smallest zoom, and the pages just left behind.
  static constexpr std::size_t kHeld = 16;

  double PixelsPerPoint() const { return zoom_ * logicalDpiX() / 72.0; }
  // Whole pixels, so that painting, scrolling and CurrentPage agree on where a page begins. At 96
  // dpi and zoom 1, paper of 600 by 900 points gives 800 by 1200. The minimum of 1 covers the
  // empty paper of a view without pages.
  QSize PageSize() const {
    return {std::max(1, static_cast<int>(std::lround(paper_.width() * PixelsPerPoint()))),
            std::max(1, static_cast<int>(std::lround(paper_.height() * PixelsPerPoint())))};
  }
  // From the top of one page to the top of the next. It is at least 1 + kGap, so dividing by it is
  // safe from zero.
  qint64 Step() const { return PageSize().height() + kGap; }

  // The reference is good until the next PageAt or SetPages, which may move or drop the page.
  const PrintPage& PageAt(std::size_t index) {
    for (auto it = held_.begin(); it != held_.end(); ++it)
      if (it->first == index) {
        // Moved to the front; a deque's iterators do not outlive the move.
        std::pair<std::size_t, PrintPage> page = std::move(*it);
        held_.erase(it);
        held_.push_front(std::move(page));
        return held_.front().second;
      }
    // The new page goes in front before the oldest is dropped from the back, so the page returned
    // cannot be the one dropped.
    held_.emplace_front(index, pages_->Page(index));
    if (held_.size() > kHeld) held_.pop_back();
    return held_.front().second;
  }

  // The view keeps showing the same place on the pages at the top.
  void SetZoom(double zoom) {
    // The position in page steps, taken before zoom_ changes what Step() returns. Value 900 at a
    // step of 600 is 1.5; if the step becomes 1188, the view goes to 1782.
    const double at = static_cast<double>(verticalScrollBar()->value()) / static_cast<double>(Step());
    zoom_ = std::clamp(zoom, 0.1, 8.0);
    // The new range has to be in place first, or the bar would cut the new value to the old range
    // when zooming in.
    UpdateBars();
    verticalScrollBar()->setValue(
        static_cast<int>(std::min(static_cast<double>(INT_MAX), at * static_cast<double>(Step()))));
    // The scroll value may come out unchanged, as at the top of the first page, and then no
    // scrolling triggers the repaint.
    viewport()->update();
    if (zoom_changed) zoom_changed();
  }

  void Refit() {
    // Before the first pages, and while Relayout swaps them, there is no paper size to divide by.
    if (paper_.isEmpty()) return;
    const double per_point = logicalDpiX() / 72.0;
    // The zoom at which the paper and a gap on both sides fill the viewport: 1024 pixels for paper
    // 800 pixels wide at zoom 1 gives 1000 / 800 = 1.25.
    const double width = (viewport()->width() - 2 * kGap) / (paper_.width() * per_point);
    const double height = (viewport()->height() - 2 * kGap) / (paper_.height() * per_point);
    if (fit_ == Fit::kWidth) SetZoom(width);
    if (fit_ == Fit::kPage) SetZoom(std::min(width, height));
    // Needed for kNone, where no SetZoom ran but the viewport or the number of pages may have
    // changed.
    UpdateBars();
  }

  void UpdateBars() {
    const QSize page = PageSize();
    // A table of a million pages is still far inside the bars' range at the
    // usual sizes; beyond it the last pages are out of reach.
    const qint64 total = kGap + static_cast<qint64>(Count()) * Step();
    // Three pages at a step of 600 make 1812 pixels; a viewport of 800 leaves a range up to 1012.
    // When everything fits the range is 0.
    verticalScrollBar()->setRange(0, static_cast<int>(std::clamp<qint64>(total - viewport()->height(), 0, INT_MAX)));
    verticalScrollBar()->setPageStep(viewport()->height());
    horizontalScrollBar()->setRange(0, std::max(0, page.width() + 2 * kGap - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
  }

  const PrintPages* pages_ = nullptr;
  QSizeF paper_;
  QPointF origin_;
  double zoom_ = 1;
  // Must match the action that AddZoomTools checks at the start, since checking it from code does
  // not call SetFit.
  Fit fit_ = Fit::kPage;
  std::deque<std::pair<std::size_t, PrintPage>> held_;  // the most recently painted first
};

namespace {

// The desktop theme's icon wins; the bundled pictures stand in when the theme has none of that
// name.
QIcon PreviewIcon(const char* name) {
  // Qt's own preview pictures, which its print support library carries.
  const QString base = QStringLiteral(":/qt-project.org/dialogs/qprintpreviewdialog/images/") + QLatin1String(name);
  QIcon fallback;
  fallback.addFile(base + QStringLiteral("-24.png"), QSize(24, 24));
  fallback.addFile(base + QStringLiteral("-32.png"), QSize(32, 32));
  return QIcon::fromTheme(QLatin1String(name), fallback);
}

}  // namespace

PrintPreview::PrintPreview(QWidget* parent, const QString& document_name, PagesMaker make)
    : QDialog(parent), printer_(QPrinter::HighResolution), make_(std::move(make)) {
  setObjectName(QStringLiteral("PrintPreview"));
  setWindowTitle(document_name.isEmpty() ? QStringLiteral("Просмотр печати")
                                         : QStringLiteral("Просмотр печати: ") + document_name);
  UseDefaultPage(printer_);
  printer_.setDocName(document_name);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("PreviewBar"));
  layout->addWidget(bar);
  // Made before the tools, because AddZoomTools hangs its zoom_changed callback on it.
  view_ = new PageView(this);
  layout->addWidget(view_);
  view_->page_changed = [this] { ShowPageNumber(); };

  AddZoomTools(bar);
  bar->addSeparator();
  AddOrientationTools(bar);
  bar->addSeparator();
  AddPageTools(bar);
  bar->addSeparator();
  bar->addAction(PreviewIcon("page-setup"), QStringLiteral("Параметры страницы"), this, [this] { PageSetup(); });
  QAction* print = bar->addAction(PreviewIcon("printer"), QStringLiteral("Печать"), this, [this] { Print(); });
  print->setObjectName(QStringLiteral("PreviewPrint"));
  print->setShortcut(QKeySequence::Print);

  // As large as Qt's own preview opens: most of the screen.
  if (const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen())
    resize(screen->availableGeometry().size() * 4 / 5);
  // Comes after the tool bar is built: Relayout writes to the orientation actions and the page
  // count label.
  Relayout();
  view_->setFocus();
}

void PrintPreview::AddZoomTools(QToolBar* bar) {
  auto* fit = new QActionGroup(this);
  QAction* fit_width = bar->addAction(PreviewIcon("zoom-fit-width"), QStringLiteral("По ширине"));
  QAction* fit_page = bar->addAction(PreviewIcon("zoom-fit-page"), QStringLiteral("На всю страницу"));
  for (QAction* a : {fit_width, fit_page}) {
    a->setCheckable(true);
    fit->addAction(a);
  }
  fit_page->setChecked(true);
  connect(fit_width, &QAction::triggered, this, [this] { view_->SetFit(PageView::Fit::kWidth); });
  connect(fit_page, &QAction::triggered, this, [this] { view_->SetFit(PageView::Fit::kPage); });
  const auto zoom = [this, fit](double factor) {
    // Zoomed by hand, the view no longer follows the window's size.
    if (QAction* checked = fit->checkedAction()) checked->setChecked(false);
    view_->ZoomBy(factor);
  };
  // Allows neither fit to be checked, which is the state after zooming by hand.
  fit->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  zoom_box_ = new QComboBox(bar);
  zoom_box_->setObjectName(QStringLiteral("Zoom"));
  zoom_box_->setAccessibleName(QStringLiteral("Масштаб"));
  zoom_box_->setEditable(true);
  // A typed percentage is applied without being added to the list.
  zoom_box_->setInsertPolicy(QComboBox::NoInsert);
  for (const char* percent : {"12.5%", "25%", "50%", "75%", "100%", "125%", "150%", "200%", "400%", "800%"})
    zoom_box_->addItem(QLatin1String(percent));
  zoom_box_->setMinimumContentsLength(6);
  bar->addWidget(zoom_box_);
  // "12,5%" loses its sign, becomes "12.5" and zooms to 0.125. "5" asks for 0.05 and SetZoom
  // raises it to 0.1. Text that is no positive number leaves the view as it is.
  const auto zoom_to_typed = [this, fit] {
    QString typed = zoom_box_->currentText();
    typed.remove(QLatin1Char('%'));
    typed.replace(QLatin1Char(','), QLatin1Char('.'));
    bool number = false;
    const double percent = typed.trimmed().toDouble(&number);
    if (number && percent > 0) {
      if (QAction* checked = fit->checkedAction()) checked->setChecked(false);
      view_->ZoomTo(percent / 100);
    }
    ShowZoom();
  };
  connect(zoom_box_, &QComboBox::textActivated, this, zoom_to_typed);
  connect(zoom_box_->lineEdit(), &QLineEdit::editingFinished, this, zoom_to_typed);
  view_->zoom_changed = [this] { ShowZoom(); };
  QAction* zoom_in = bar->addAction(PreviewIcon("zoom-in"), QStringLiteral("Увеличить"), this, [zoom] { zoom(1.25); });
  zoom_in->setShortcut(QKeySequence::ZoomIn);
  QAction* zoom_out = bar->addAction(PreviewIcon("zoom-out"), QStringLiteral("Уменьшить"), this, [zoom] { zoom(0.8); });
  zoom_out->setShortcut(QKeySequence::ZoomOut);
}

void PrintPreview::AddOrientationTools(QToolBar* bar) {
  auto* orientation = new QActionGroup(this);
  portrait_ = bar->addAction(PreviewIcon("layout-portrait"), QStringLiteral("Книжная"), this,
                             [this] { SetOrientation(QPageLayout::Portrait); });
  landscape_ = bar->addAction(PreviewIcon("layout-landscape"), QStringLiteral("Альбомная"), this,
                              [this] { SetOrientation(QPageLayout::Landscape); });
  for (QAction* a : {portrait_, landscape_}) {
    a->setCheckable(true);
    orientation->addAction(a);
  }
}

void PrintPreview::AddPageTools(QToolBar* bar) {
  bar->addAction(PreviewIcon("go-first"), QStringLiteral("Первая страница"), this, [this] { GoToPage(0); });
  bar->addAction(PreviewIcon("go-previous"), QStringLiteral("Предыдущая страница"), this, [this] {
    // The index is unsigned: one less than 0 would wrap round and GoToPage would take it for the
    // last page.
    if (CurrentPage() > 0) GoToPage(CurrentPage() - 1);
  });
  page_field_ = new QLineEdit(bar);
  page_field_->setObjectName(QStringLiteral("PageNumber"));
  page_field_->setAccessibleName(QStringLiteral("Страница"));
  page_field_->setAlignment(Qt::AlignRight);
  page_field_->setFixedWidth(page_field_->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
  // Page numbers in the field start at 1, indexes at 0. While the text is not acceptable, such as
  // empty or 0, Qt holds back editingFinished on Enter.
  page_field_->setValidator(new QIntValidator(1, INT_MAX, page_field_));
  bar->addWidget(page_field_);
  connect(page_field_, &QLineEdit::editingFinished, this, [this] {
    const int number = page_field_->text().toInt();
    if (number >= 1) GoToPage(static_cast<std::size_t>(number - 1));
    ShowPageNumber();
  });
  page_count_ = new QLabel(bar);
  page_count_->setObjectName(QStringLiteral("PageCount"));
  bar->addWidget(page_count_);
  bar->addAction(PreviewIcon("go-next"), QStringLiteral("Следующая страница"), this,
                 [this] { GoToPage(CurrentPage() + 1); });
  bar->addAction(PreviewIcon("go-last"), QStringLiteral("Последняя страница"), this, [this] {
    if (PageCount() > 0) GoToPage(PageCount() - 1);
  });
}

PrintPreview::~PrintPreview() {
  // The fields lose the focus as the tool bar goes, after the view.
  disconnect(page_field_, nullptr, this, nullptr);
  disconnect(zoom_box_->lineEdit(), nullptr, this, nullptr);
  // These are plain functions, not connections, so disconnect does not reach them; they are
  // emptied by hand.
  view_->page_changed = nullptr;
  view_->zoom_changed = nullptr;
}

std::size_t PrintPreview::PageCount() const { return pages_ ? pages_->Count() : 0; }
std::size_t PrintPreview::CurrentPage() const { return view_->CurrentPage(); }
std::size_t PrintPreview::HeldPages() const { return view_->PagesHeld(); }

void PrintPreview::GoToPage(std::size_t index) {
  view_->GoToPage(index);
  // Needed even though scrolling reports the page: a number past the end, typed on the last page,
  // scrolls nothing, yet the field must be corrected.
  ShowPageNumber();
}

void PrintPreview::Relayout() {
  // The view lets go of the old pages before they go.
  view_->SetPages(nullptr, {}, {});
  // The maker measures on printer_ with its current paper, so a change of paper or orientation has
  // to come before this call. Without a maker there are no pages and the count is 0.
  pages_ = make_ ? make_(printer_) : nullptr;
  const QPageLayout page = printer_.pageLayout();
  // The view draws the whole sheet, but page coordinates start at the printable area, so its
  // corner goes along: margins of 15 mm are about 42.5 points.
  view_->SetPages(pages_.get(), page.fullRect(QPageLayout::Point).size(), page.paintRect(QPageLayout::Point).topLeft());
  const bool landscape = page.orientation() == QPageLayout::Landscape;
  // Read back from the printer, since a dialog may have turned the paper too. setChecked does not
  // emit triggered, so this does not call SetOrientation again.
  portrait_->setChecked(!landscape);
  landscape_->setChecked(landscape);
  page_count_->setText(QStringLiteral(" / %1 ").arg(PageCount()));
  page_count_->setAccessibleName(QStringLiteral("из %1").arg(PageCount()));
  ShowPageNumber();
}

void PrintPreview::ShowPageNumber() {
  if (!page_field_) return;
  const std::size_t shown = PageCount() == 0 ? 0 : CurrentPage() + 1;
  // A number being typed is not overwritten while the view scrolls.
  if (!page_field_->hasFocus()) page_field_->setText(QString::number(shown));
  // A screen reader in the view hears where it is.
  view_->setAccessibleDescription(QStringLiteral("Страница %1 из %2").arg(shown).arg(PageCount()));
}

void PrintPreview::ShowZoom() {
  // Leaves a percentage being typed alone. Zoom 0.125 is shown as "12.5%", with a point in any
  // locale.
  if (zoom_box_ && !zoom_box_->lineEdit()->hasFocus())
    zoom_box_->setEditText(QLocale::c().toString(view_->Zoom() * 100, 'f', 1) + QLatin1Char('%'));
}

void PrintPreview::SetOrientation(QPageLayout::Orientation orientation) {
  // Choosing the orientation already in force would otherwise lay everything out again and throw
  // the view back to the first page.
  if (printer_.pageLayout().orientation() == orientation) return;
  printer_.setPageOrientation(orientation);
  Relayout();
}

void PrintPreview::PageSetup() {
  // The dialog changes printer_ itself, so after it is accepted the new paper needs just a fresh
  // layout.
  QPageSetupDialog dialog(&printer_, this);
  if (dialog.exec() == QDialog::Accepted) Relayout();
}

void PrintPreview::Print() {
  QPrintDialog dialog(&printer_, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // The paper may have changed in the dialog: the view follows it.
  Relayout();
  // The preview closes after a completed print; a failed or cancelled one leaves it open.
  if (PrintOn(printer_)) accept();
}

bool PrintPreview::PrintOn(QPrinter& printer) {
  // Made anew for the printer passed in, so the view's pages and their cache stay untouched during
  // the print.
  const std::unique_ptr<PrintPages> pages = make_ ? make_(printer) : nullptr;
  if (!pages) return false;
  QProgressDialog progress(QStringLiteral("Печать..."), QStringLiteral("Отмена"), 0,
                           static_cast<int>(std::min<std::size_t>(pages->Count(), INT_MAX)), this);
  progress.setObjectName(QStringLiteral("PrintProgress"));
  progress.setWindowTitle(windowTitle());
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  bool stopped = false;
  const bool printed = PaintPages(printer, *pages, [&](std::size_t done, std::size_t) {
    progress.setValue(static_cast<int>(std::min<std::size_t>(done, INT_MAX)));
    // Painting runs in the GUI thread, so a click on the cancel button arrives here, between
    // pages, before wasCanceled is asked.
    QCoreApplication::processEvents();
    stopped = progress.wasCanceled();
    // The job is aborted while the painter is still active; returning false then makes PaintPages
    // end the painter and report failure.
    if (stopped) printer.abort();
    return !stopped;
  });
  progress.reset();
  // A cancelled print to PDF may leave a file with part of the pages, which is removed.
  if (stopped && printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
    QFile::remove(printer.outputFileName());
  return printed && !stopped;
}

void ShowPrintPreview(QWidget* parent, const QString& document_name, const PagesMaker& make) {
  PrintPreview preview(parent, document_name, make);
  preview.exec();
}

// Wraps the maker so that each call lays out the whole document and hands out its pages. It runs
// again for a new paper and for the print itself.
void ShowPrintPreview(QWidget* parent, const QString& document_name, const LayoutMaker& make) {
  ShowPrintPreview(parent, document_name,
                   PagesMaker([make](QPagedPaintDevice& device) { return LaidOutPages(make(device)); }));
}

}  // namespace osv::ui
