// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/sheet_window.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>

#include "sheet/layout.h"
#include "sheet/report.h"
#include "sheet/sheet_print.h"
#include "toolkit/dialogs/ui/accessible_window.h"
#include "toolkit/dialogs/ui/window_place.h"
#include "toolkit/grids/ui/clipped_cell_tips.h"
#include "toolkit/grids/ui/grid_commands.h"
#include "toolkit/text/table_text.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {

namespace {
// Builds the window shared by the sheets: a read-only grid over a SheetModel, with group headings
// painted above it so that they follow the columns. A derived window gives the sizes, texts and
// column widths to the constructor, and ShowSheet later replaces the sheet in the model. The grid,
// the CSV text and PrintedSheet all read that one model, so they agree on what is shown. The
// headings take their positions from the grid's header at each paint.
constexpr int kRowHeight = 16;
}  // namespace

// Gap i follows heading i, so {24, 26} spaces the first two headings and puts nothing after later
// ones. GroupHeadings splits the text at these blanks again, so a heading without a gap would run
// into the next.
QString GroupHeadingsText(const std::vector<int>& gaps) {
  QString text;
  const std::vector<std::string>& headings = SheetGroupHeadings();
  for (std::size_t i = 0; i < headings.size(); ++i) {
    text += QString::fromStdString(headings[i]);
    if (i < gaps.size()) text += Blanks(gaps[i]);
  }
  return text;
}

GroupHeadings::GroupHeadings(const QString& text, QTableView* grid, QWidget* parent)
    : QLabel(text, parent), grid_(grid) {
  setTextFormat(Qt::PlainText);
  QStringList parts;
  for (const TextPart& part : BlankSeparatedParts(text)) parts << part.text;
  // The runs of blanks become commas, so a screen reader is given a plain list of headings.
  setAccessibleName(parts.join(QStringLiteral(", ")));
}

// Maps the grid's viewport into the parent and takes off this label's own x. With the label and
// the grid both at x 8 and a grid frame of 1 pixel, the origin is 9 - 8 = 1. The grid must
// therefore be a descendant of the label's parent.
std::vector<int> GroupHeadings::HeadingLefts() const {
  std::vector<int> lefts, widths;
  const QHeaderView* columns = grid_->horizontalHeader();
  // Column positions in this label's pixels.
  const int origin = grid_->viewport()->mapTo(parentWidget(), QPoint(0, 0)).x() - x();
  for (int c = 0; c < columns->count(); ++c) {
    // The viewport position already allows for horizontal scrolling, so a column scrolled off to
    // the left gives a negative value.
    lefts.push_back(origin + columns->sectionViewportPosition(c));
    widths.push_back(columns->sectionSize(c));
  }
  std::vector<int> text_widths;
  const QFontMetrics metrics(font());
  for (const TextPart& part : BlankSeparatedParts(text())) text_widths.push_back(metrics.horizontalAdvance(part.text));
  return GroupHeadingLefts(lefts, widths, text_widths);
}

// Replaces QLabel's own drawing, which would put the text down with its blanks and ignore the
// columns. Each heading may run on to the label's right edge, not just to the end of its columns.
void GroupHeadings::paintEvent(QPaintEvent*) {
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
  // Set before the headings are placed, since their height is taken from this font.
  setFont(WindowFont());
  // A fixed border with the system menu and close button only.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);
  // Closing this window, even as the last one visible, does not end the application.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFixedSize(client);
  MarkAsWindow(this);
  CloseOnEscape(this);

  model_ = new SheetModel(this);
  // The header row stands from the start; the rows come when the window is shown.
  model_->SetSheet(std::make_shared<const Sheet>(Sheet{headers}));

  grid_ = new QTableView(this);
  grid_->setObjectName(QStringLiteral("StringGrid1"));
  grid_->setGeometry(grid);
  grid_->setModel(model_);
  // The CSV is what osv-report writes for the same sheet.
  new GridCommands(grid_, {[this] { return PrintedSheet(); }, [this] { return FormatCsv(model_->Shown()); },
                           [this] { return document_path_ ? document_path_() : QString(); }});
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
  grid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid_->setWordWrap(false);
  grid_->setTextElideMode(Qt::ElideNone);
  grid_->setCornerButtonEnabled(false);
  // The arrows walk the cells; Tab leaves the grid for the window's button
  // instead of trapping the keyboard in the sheet.
  grid_->setTabKeyNavigation(false);
  grid_->setItemDelegate(new ClippedCellTips(grid_));
  grid_->verticalHeader()->hide();
  QHeaderView* rows = grid_->verticalHeader();
  // Lowered because a style's own minimum may be taller than kRowHeight.
  rows->setMinimumSectionSize(1);
  rows->setDefaultSectionSize(kRowHeight);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  QHeaderView* columns = grid_->horizontalHeader();
  columns->setMinimumSectionSize(1);
  columns->setFixedHeight(kRowHeight);
  columns->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  columns->setHighlightSections(false);
  columns->setSectionsClickable(false);
  columns->setSectionsMovable(false);
  columns->setStretchLastSection(false);
  // The sections exist only once the model is set, so this has to come after setModel.
  for (int c = 0; c < static_cast<int>(widths.size()); ++c) columns->resizeSection(c, widths[c]);
  columns->setSectionResizeMode(QHeaderView::Fixed);

  // Over the whole width of the grid: the headings place themselves.
  headings_ = new GroupHeadings(headings, grid_, this);
  headings_->setObjectName(QStringLiteral("Label1"));
  headings_->setGeometry(grid.left(), 8, grid.width(), QFontMetrics(font()).height());
  // The label does not move with the grid's contents, so each scroll step needs a repaint to
  // recompute the positions. The update is deferred, so it paints with the header already
  // scrolled.
  connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, headings_, qOverload<>(&QWidget::update));
}

void SheetWindow::Open() { ShowInFront(this, placed_); }

// A null sheet becomes an empty one in the model, which clears the header texts as well as the
// rows.
void SheetWindow::ShowSheet(std::shared_ptr<const Sheet> sheet) { model_->SetSheet(std::move(sheet)); }

// Put together anew at each call, so it follows the current sheet, check and window title. Without
// a document_path_ callback the heading is built from an empty path and the title.
PrintTable SheetWindow::PrintedSheet() const {
  return SheetPrintTable(model_->Shown(), ShownCheck(),
                         PrintHeadingFor(document_path_ ? document_path_() : QString(), windowTitle()));
}

}  // namespace osv::ui
