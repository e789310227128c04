// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/findings_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "sheet/ui/row_mark_sources.h"
#include "toolkit/dialogs/ui/accessible_window.h"
#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/dialogs/ui/readable_colour.h"
#include "toolkit/dialogs/ui/window_place.h"
#include "toolkit/startup/settings.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {
namespace {

// Where a finding's item keeps its index into the diagnosis; a group's has none.
constexpr int kFindingRole = Qt::UserRole + 1;

// A sentence wrapped over the lines it needs at the list's width: a tree
// left to itself gives each item one line and cuts the rest.
class WrappedSentences final : public QStyledItemDelegate {
 public:
  explicit WrappedSentences(QTreeWidget* list) : QStyledItemDelegate(list), list_(list) {}

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    int depth = 0;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent()) ++depth;
    // The style wraps the text at the width of the item's rectangle when
    // it has one: the width the item has in the list.
    QStyleOptionViewItem o = option;
    o.rect = QRect(0, 0, std::max(list_->viewport()->width() - list_->indentation() * (depth + 1), 50), 1);
    // A little air between the sentences.
    return QStyledItemDelegate::sizeHint(o, index) + QSize(0, 4);
  }

 private:
  QTreeWidget* list_;
};

// The lines of each item follow the list's width.
class RelayoutOnResize final : public QObject {
 public:
  explicit RelayoutOnResize(QTreeWidget* list) : QObject(list), list_(list) {
    list->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Once the width has settled: a scroll bar coming or going resizes again.
    if (event->type() == QEvent::Resize && !pending_) {
      pending_ = true;
      QTimer::singleShot(0, this, [this] {
        pending_ = false;
        list_->doItemsLayout();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QTreeWidget* list_;
  bool pending_ = false;
};

}  // namespace

FindingsWindow::FindingsWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("FindingsWindow"));
  setFont(WindowFont());
  setAttribute(Qt::WA_QuitOnClose, false);
  setWindowTitle(QStringLiteral("Почему не сходится - ") + QString::fromUtf8(kApplicationTitle));
  resize(640, 420);
  MarkAsWindow(this);
  CloseOnEscape(this);

  verdict_ = new QLabel(this);
  verdict_->setObjectName(QStringLiteral("VerdictLabel"));
  verdict_->setTextFormat(Qt::PlainText);
  QFont bold = font();
  bold.setBold(true);
  verdict_->setFont(bold);

  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("FindingsList"));
  list_->setColumnCount(1);
  list_->setHeaderHidden(true);
  // A sentence is read whole, over as many lines as it needs.
  list_->setWordWrap(true);
  list_->setUniformRowHeights(false);
  list_->setTextElideMode(Qt::ElideNone);
  list_->header()->setStretchLastSection(true);
  list_->setItemDelegate(new WrappedSentences(list_));
  new RelayoutOnResize(list_);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
    if (item && item->data(0, kFindingRole).isValid()) GoToCurrent();
  });
  connect(list_, &QTreeWidget::currentItemChanged, this, &FindingsWindow::CurrentChanged);

  go_button_ = new QPushButton(QStringLiteral("Перейти к строке"), this);
  go_button_->setObjectName(QStringLiteral("GoButton"));
  go_button_->setAutoDefault(false);
  connect(go_button_, &QPushButton::clicked, this, &FindingsWindow::GoToCurrent);
  PressFocusedButtonOnEnter(this);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(go_button_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(8, 8, 8, 8);
  layout->addWidget(verdict_);
  layout->addWidget(list_, 1);
  layout->addLayout(buttons);
  Fill();
}

void FindingsWindow::Open() {
  const bool opening = !isVisible();
  ShowInFront(this, placed_);
  // Heard once the window is up: the list with the verdict, on its finding.
  if (opening) TellFocus(this, list_);
}

void FindingsWindow::ShowFindings(std::shared_ptr<const Diagnosis> diagnosis) {
  if (!diagnosis) diagnosis = std::make_shared<const Diagnosis>();
  if (diagnosis.get() == diagnosis_.get()) {
    diagnosis_ = std::move(diagnosis);
    return;
  }
  diagnosis_ = std::move(diagnosis);
  Fill();
}

void FindingsWindow::Fill() {
  // What the keyboard was on: the same sentence, or else the same place.
  const QTreeWidgetItem* was = list_->currentItem();
  const QString was_text = was ? was->text(0) : QString();
  int was_place = -1;
  if (was) {
    const QTreeWidgetItem* group = was->parent() ? was->parent() : was;
    was_place = list_->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(group));
  }

  verdict_->setText(QString::fromStdString(diagnosis_->VerdictLine()));
  list_->setAccessibleName(QStringLiteral("Замечания: ") + verdict_->text());
  ColourText(verdict_, diagnosis_->Balanced() ? QColor(0, 128, 0) : QColor(192, 0, 0));
  list_->clear();
  QTreeWidgetItem* group = nullptr;
  const std::vector<Finding>& all = diagnosis_->All();
  std::vector<QTreeWidgetItem*> groups;
  QTreeWidgetItem* again = nullptr;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const Finding& f = all[i];
    if (!group || i == 0 || all[i - 1].kind != f.kind) {
      group = new QTreeWidgetItem(list_);
      group->setFlags(Qt::ItemIsEnabled);
      QFont font = list_->font();
      font.setBold(true);
      group->setFont(0, font);
      groups.push_back(group);
    }
    auto* item = new QTreeWidgetItem(group);
    item->setText(0, FindingSentence(f));
    item->setData(0, kFindingRole, static_cast<qulonglong>(i));
    if (!again && item->text(0) == was_text) again = item;
  }
  for (QTreeWidgetItem* g : groups) {
    const int count = g->childCount();
    const auto kind = all[g->child(0)->data(0, kFindingRole).toULongLong()].kind;
    g->setText(0,
               QStringLiteral("%1: %2").arg(QString::fromUtf8(FindingKindTitle(kind)),
                                            QString::fromStdString(FindingCountText(static_cast<std::size_t>(count)))));
  }
  // The groups open; a finding has nothing under it to open.
  for (QTreeWidgetItem* g : groups) g->setExpanded(true);
  if (all.empty()) {
    auto* none = new QTreeWidgetItem(list_);
    none->setText(0, QStringLiteral("Замечаний нет."));
    none->setFlags(Qt::ItemIsEnabled);
  }
  if (!again && was_place >= 0 && !groups.empty()) {
    QTreeWidgetItem* g = groups[std::min<std::size_t>(static_cast<std::size_t>(was_place), groups.size() - 1)];
    again = g->child(0);
  }
  if (!again && !groups.empty()) again = groups.front()->child(0);
  list_->setCurrentItem(again ? again : list_->topLevelItem(0));
  CurrentChanged();
}

const Finding* FindingsWindow::CurrentFinding() const {
  const QTreeWidgetItem* item = list_->currentItem();
  if (!item) return nullptr;
  const QVariant index = item->data(0, kFindingRole);
  if (!index.isValid()) return nullptr;
  const auto i = static_cast<std::size_t>(index.toULongLong());
  return i < diagnosis_->All().size() ? &diagnosis_->All()[i] : nullptr;
}

void FindingsWindow::CurrentChanged() {
  const Finding* f = CurrentFinding();
  go_button_->setEnabled(f != nullptr);
  go_button_->setText(f && f->rows.empty() ? QStringLiteral("Открыть ведомость") : QStringLiteral("Перейти к строке"));
}

void FindingsWindow::GoToCurrent() {
  const Finding* f = CurrentFinding();
  if (!f) return;
  if (f->rows.empty())
    emit sheetRequested();
  else
    emit rowsRequested(f->rows);
}

void FindingsWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

}  // namespace osv::ui
