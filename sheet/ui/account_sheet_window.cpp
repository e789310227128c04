// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/ui/account_sheet_window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

#include "toolkit/dialogs/ui/accessible_window.h"
#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/dialogs/ui/readable_colour.h"
#include "toolkit/startup/settings.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {

namespace {

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QPoint at, bool spoken_by_another = false) {
  auto* label = new QLabel(parent);
  // Before any text: a screen reader takes its picture of the label then.
  if (spoken_by_another) SpokenByAnother(label);
  label->setText(text);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->move(at);
  label->adjustSize();
  return label;
}

// A check figure: blue, or the blue that reads on a dark palette. A screen reader hears its name in place of its text,
// so the name is set with the text (SetFigure), caption and figure together.
QLabel* AddFigure(QWidget* parent, const char* name, QPoint at) {
  QLabel* label = AddLabel(parent, name, QString(), at);
  ColourText(label, QColor(0, 0, 255));
  return label;
}

void SetFigure(QLabel* figure, const QLabel* caption, const QString& text) {
  figure->setText(text);
  figure->adjustSize();
  figure->setAccessibleName(caption->text() + QLatin1Char(' ') + text);
}

}  // namespace

AccountSheetWindow::AccountSheetWindow(QWidget* parent)
    : SheetWindow(QSize(497, 485), GroupHeadingsText({24, 25}), QRect(8, 24, 481, 345), {30, 70, 70, 70, 70, 70, 70},
                  AccountSheetHeaders(), parent) {
  setObjectName(QStringLiteral("Form4_1"));
  // Told apart from the main window, whose caption it bears, by what it shows.
  setWindowTitle(QStringLiteral("Таблица ОСВ по счетам - ") + QString::fromUtf8(kApplicationTitle));
  Grid()->setAccessibleName(QStringLiteral("Оборотно-сальдовая ведомость по счетам"));

  check_title_ = AddLabel(this, "Label2", QString::fromUtf8(kCheckPanelTitle), {8, 376});
  QFont bold = font();
  bold.setBold(true);
  check_title_->setFont(bold);
  check_title_->adjustSize();
  // The captions from the engine's one list of them; the figures come with a sheet.
  const auto lines = CheckPanelLines(SheetCheck{});
  const int tops[3] = {392, 408, 432};
  const char* const caption_names[3] = {"Label3", "Label5", "Label7"};
  const char* const figure_names[3] = {"Label4", "Label6", "Label8"};
  for (int i = 0; i < 3; ++i) {
    captions_[i] = AddLabel(this, caption_names[i], QString::fromStdString(lines[i].first), {8, tops[i]}, true);
    figures_[i] = AddFigure(this, figure_names[i], {264, tops[i]});
    // Each figure is reached by Tab after the sheet and heard with its caption, once.
    figures_[i]->setFocusPolicy(Qt::TabFocus);
  }
  // The verdict under the figures, in words and colour; beside it the way to why.
  verdict_ = AddLabel(this, "VerdictLabel", QString(), {8, 458});
  verdict_->setFont(bold);
  verdict_->setFocusPolicy(Qt::TabFocus);
  findings_button_ = new QPushButton(QStringLiteral("Почему не сходится?"), this);
  findings_button_->setObjectName(QStringLiteral("FindingsButton"));
  findings_button_->setAutoDefault(false);
  findings_button_->setGeometry(497 - 8 - 150, 452, 150, 25);
  connect(findings_button_, &QPushButton::clicked, this, &AccountSheetWindow::findingsRequested);
  PressFocusedButtonOnEnter(this);
  setTabOrder(Grid(), figures_[0]);
  setTabOrder(figures_[0], figures_[1]);
  setTabOrder(figures_[1], figures_[2]);
  setTabOrder(figures_[2], verdict_);
  setTabOrder(verdict_, findings_button_);
  ShowVerdict();
  // The figures stand in one column, clear of the longest caption in our font.
  int column = 264;
  for (const QLabel* caption : captions_) column = std::max(column, caption->geometry().right() + 7);
  for (QLabel* figure : figures_) figure->move(column, figure->y());
}

void AccountSheetWindow::ShowSheet(std::shared_ptr<const Sheet> sheet, std::shared_ptr<const SheetCheck> check,
                                   std::shared_ptr<const Diagnosis> diagnosis) {
  SheetWindow::ShowSheet(std::move(sheet));
  check_ = check ? std::move(check) : std::make_shared<const SheetCheck>();
  const auto lines = CheckPanelLines(*check_);
  for (int i = 0; i < 3; ++i) SetFigure(figures_[i], captions_[i], QString::fromStdString(lines[i].second));
  diagnosis_ = diagnosis ? std::move(diagnosis) : std::make_shared<const Diagnosis>();
  const QString before = verdict_->text();
  ShowVerdict();
  if (isVisible() && verdict_->text() != before) emit verdictChanged(verdict_->text());
}

void AccountSheetWindow::ShowVerdict() {
  verdict_->setText(QString::fromStdString(diagnosis_->VerdictLine()));
  verdict_->adjustSize();
  ColourText(verdict_, diagnosis_->Balanced() ? QColor(0, 128, 0) : QColor(192, 0, 0));
  findings_button_->setEnabled(diagnosis_->Count() > 0);
}

void AccountSheetWindow::showEvent(QShowEvent* event) {
  SheetWindow::showEvent(event);
  if (!event->spontaneous()) AnnounceWhenActive(this, verdict_->text());
}

void AccountSheetWindow::closeEvent(QCloseEvent* event) {
  event->accept();
  emit closed();
}

}  // namespace osv::ui
