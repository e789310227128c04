#include "sheet/ui/sheet_window.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShowEvent>
#include <QStringList>
#include <QStyle>

#include "sheet/layout.h"
#include "sheet/report.h"
#include "sheet/sheet_print.h"
#include "toolkit/ui/accessible_window.h"
#include "toolkit/ui/clipped_cell_tips.h"
#include "toolkit/ui/grid_commands.h"
#include "toolkit/ui/window_place.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {

namespace {
constexpr int kRowHeight = 16;
}  // namespace

TGroupHeadings::TGroupHeadings(const QString& text, QTableView* grid, QWidget* parent)
    : QLabel(text, parent), grid_(grid) {
  setTextFormat(Qt::PlainText);
  QStringList parts;
  for (const TextPart& part : BlankSeparatedParts(text)) parts << part.text;
  setAccessibleName(parts.join(QStringLiteral(", ")));
}

std::vector<int> TGroupHeadings::HeadingLefts() const {
  std::vector<int> lefts, widths;
  const QHeaderView* columns = grid_->horizontalHeader();
  // Column positions in this label's pixels.
  const int origin = grid_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
  for (int c = 0; c < columns->count(); ++c) {
    lefts.push_back(origin + columns->sectionViewportPosition(c));
    widths.push_back(columns->sectionSize(c));
  }
  std::vector<int> text_widths;
  const QFontMetrics metrics(font());
  for (const TextPart& part : BlankSeparatedParts(text())) text_widths.push_back(metrics.horizontalAdvance(part.text));
  return GroupHeadingLefts(lefts, widths, text_widths);
}

void TGroupHeadings::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  const std::vector<TextPart> parts = BlankSeparatedParts(text());
  const std::vector<int> lefts = HeadingLefts();
  for (std::size_t i = 0; i < parts.size() && i < lefts.size(); ++i)
    painter.drawText(QRect(lefts[i], 0, width() - lefts[i], height()), Qt::AlignLeft | Qt::AlignTop, parts[i].text);
}

SheetWindow::SheetWindow(const QSize& client, const QString& headings, const QRect& grid,
                         const std::vector<int>& widths, const std::vector<std::string>& headers, QWidget* parent)
    : QWidget(parent, Qt::Window) {
  setFont(WindowFont());
  // A fixed border with the system menu and close button only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(client);
  MarkAsWindow(this);
  CloseOnEscape(this);

  model_ = new SheetModel(this);
  // The header row stands from the start; the rows come when the window is shown.
  model_->SetSheet(Sheet{headers});

  StringGrid1 = new QTableView(this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setGeometry(grid);
  StringGrid1->setModel(model_);
  // The CSV is what osv-report writes for the same sheet.
  new GridCommands(StringGrid1,
                   {[this] { return PrintedSheet(); }, [this] { return FormatSheetCsv(model_->sheet()); }});
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
  StringGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  StringGrid1->setWordWrap(false);
  StringGrid1->setTextElideMode(Qt::ElideNone);
  StringGrid1->setCornerButtonEnabled(false);
  // The arrows walk the cells; Tab leaves the grid for the window's button
  // instead of trapping the keyboard in the sheet.
  StringGrid1->setTabKeyNavigation(false);
  StringGrid1->setItemDelegate(new ClippedCellTips(StringGrid1));
  StringGrid1->verticalHeader()->hide();
  QHeaderView* rows = StringGrid1->verticalHeader();
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(kRowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* columns = StringGrid1->horizontalHeader();
  columns->setMinimumSectionSize(1);
  columns->setFixedHeight(kRowHeight);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns->setHighlightSections(false);
  columns->setSectionsClickable(false);
  columns->setSectionsMovable(false);
  columns->setStretchLastSection(false);
  for (int c = 0; c < static_cast<int>(widths.size()); ++c) columns->resizeSection(c, widths[c]);
  columns->setSectionResizeMode(QHeaderView::Fixed);

  // Over the whole width of the grid: the headings place themselves.
  Label1 = new TGroupHeadings(headings, StringGrid1, this);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->setGeometry(grid.left(), 8, grid.width(), QFontMetrics(font()).height());
  connect(StringGrid1->horizontalScrollBar(), &QScrollBar::valueChanged, Label1, qOverload<>(&QWidget::update));
}

void SheetWindow::Open() { ShowInFront(this, placed_); }

void SheetWindow::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) FormShow();
  QWidget::showEvent(event);
}

PrintTable SheetWindow::PrintedSheet() const {
  return SheetPrintTable(model_->sheet(), ShownCheck(), PrintHeadingFor(DocumentPathForPrint(), windowTitle()));
}

}  // namespace osv::ui
