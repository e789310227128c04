/*
 * Sets up the account sheet window with a check panel under the grid: three captions, each beside
 * a blue figure. The constructor lays out the controls and leaves the figures empty. FormShow
 * fills them, taking the sheet from the accounts window and the check figures from the document.
 * Both are held by reference, so they must outlive this window.
 */
#include "sheet/ui/Unit4_1.h"

#include <algorithm>

#include "accounts/ui/Unit4.h"
#include "toolkit/settings.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {

TForm4_1* Form4_1 = nullptr;

namespace {

QString AccountHeadings() {
  return QStringLiteral("Сальдо начальное") + Blanks(24) + QStringLiteral("Обороты") + Blanks(25) +
         QStringLiteral("Сальдо конечное");
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, QPoint at) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->move(at);
  label->adjustSize();
  return label;
}

// A check figure: blue. A screen reader hears its name in place of its text,
// so the name is set with the text (SetFigure), caption and figure together.
QLabel* AddFigure(QWidget* parent, const char* name, QPoint at) {
  QLabel* label = AddLabel(parent, name, QString(), at);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::blue);
  label->setPalette(palette);
  return label;
}

void SetFigure(QLabel* figure, const QLabel* caption, const QString& text) {
  figure->setText(text);
  figure->adjustSize();
  figure->setAccessibleName(caption->text() + QLatin1Char(' ') + text);
}

}  // namespace

TForm4_1::TForm4_1(const Document& document, const TForm4& accounts_window, QWidget* parent)
    : SheetWindow(QSize(497, 451), AccountHeadings(), QRect(8, 24, 481, 345), {30, 70, 70, 70, 70, 70, 70},
                  AccountSheetHeaders(), parent),
      document_(document),
      accounts_window_(accounts_window) {
  setObjectName(QStringLiteral("Form4_1"));
  setWindowTitle(QString::fromUtf8(kApplicationTitle));
  setAccessibleName(windowTitle());
  StringGrid1->setAccessibleName(QStringLiteral("Оборотно-сальдовая ведомость по счетам"));

  Label2 = AddLabel(this, "Label2", QStringLiteral("Проверка:"), {8, 376});
  QFont bold = font();
  bold.setBold(true);
  Label2->setFont(bold);
  // Bold text is wider than the text AddLabel measured, so the label is sized again or its end
  // would be cut off.
  Label2->adjustSize();
  Label3 = AddLabel(this, "Label3", QStringLiteral("Общая сумма баланса (табл. 1):"), {8, 392});
  Label4 = AddFigure(this, "Label4", {264, 392});
  Label5 = AddLabel(this, "Label5", QStringLiteral("Итоговая сумма сальдо начальное (табл. ОСВ):"), {8, 408});
  Label6 = AddFigure(this, "Label6", {264, 408});
  Label7 = AddLabel(this, "Label7", QStringLiteral("Общая сумма хозяйственных операций (табл. 3):"), {8, 432});
  Label8 = AddFigure(this, "Label8", {264, 432});
  // The figures stand in one column, clear of the longest caption in our font.
  int column = 264;
  // right() is the last pixel inside the caption, so one ending at 257 or before keeps the column
  // at 264, while one ending at 307 moves it to 314.
  for (const QLabel* caption : {Label3, Label5, Label7}) column = std::max(column, caption->geometry().right() + 7);
  for (QLabel* figure : {Label4, Label6, Label8}) figure->move(column, figure->y());
  // The first window made takes the pointer; a later one leaves it alone.
  if (!Form4_1) Form4_1 = this;
}

TForm4_1::~TForm4_1() {
  // Destroying a second window must not clear a pointer that still names the first.
  if (Form4_1 == this) Form4_1 = nullptr;
}

void TForm4_1::FormShow() {
  Model()->SetSheet(ComposeAccountSheet(accounts_window_.Accounts()));
  // Kept in a member because ShownCheck hands out its address, and a print must carry the same
  // figures as the labels.
  check_ = ComposeSheetCheck(document_);
  SetFigure(Label4, Label3, QString::fromStdString(check_.balance_total));
  SetFigure(Label6, Label5, QString::fromStdString(check_.half_balance));
  SetFigure(Label8, Label7, QString::fromStdString(check_.operations_total));
}

}  // namespace osv::ui
