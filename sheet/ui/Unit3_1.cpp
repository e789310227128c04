/*
 * Window showing the turnover sheet of the objects held by another window. The constructor sets up
 * the grid, the names and a button; showing composes the sheet from that window's objects and
 * hands it to the model, and the button opens the accounts window.
 */
#include "sheet/ui/Unit3_1.h"

#include "accounts/ui/Unit3.h"
#include "accounts/ui/Unit4.h"
#include "toolkit/settings.h"
#include "toolkit/ui/accessible_window.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {

TForm3_1* Form3_1 = nullptr;

namespace {
QString ObjectHeadings() {
  return QStringLiteral("Сальдо начальное") + Blanks(24) + QStringLiteral("Обороты") + Blanks(26) +
         QStringLiteral("Сальдо конечное");
}
}  // namespace

TForm3_1::TForm3_1(const TForm3& objects_window, QWidget* parent)
    : SheetWindow(QSize(599, 409), ObjectHeadings(), QRect(8, 24, 585, 345), {132, 70, 70, 70, 70, 70, 70},
                  ObjectSheetHeaders(), parent),
      objects_window_(objects_window) {
  setObjectName(QStringLiteral("Form3_1"));
  setWindowTitle(QString::fromUtf8(kApplicationTitle) + QStringLiteral(" к некоторым счетам"));
  // Reads the title back, so it has to follow the line that sets it.
  setAccessibleName(windowTitle());
  StringGrid1->setAccessibleName(QStringLiteral("Оборотно-сальдовая ведомость по объектам"));

  Button10 = new QPushButton(QStringLiteral("Открыть счета"), this);
  Button10->setObjectName(QStringLiteral("Button10"));
  Button10->setAccessibleName(Button10->text());
  Button10->setFont(TitleFont());
  Button10->setAutoDefault(false);
  Button10->setGeometry(464, 377, 129, 25);
  connect(Button10, &QPushButton::clicked, this, &TForm3_1::Button10Click);
  PressFocusedButtonOnEnter(this);
  // The first window made keeps the global pointer; later ones leave it alone.
  if (!Form3_1) Form3_1 = this;
}

TForm3_1::~TForm3_1() {
  // Only the registered window clears the pointer, so destroying another one does not lose it.
  if (Form3_1 == this) Form3_1 = nullptr;
}

// Composed afresh on each call, not kept from the constructor.
void TForm3_1::FormShow() { Model()->SetSheet(ComposeObjectSheet(objects_window_.Objects())); }

void TForm3_1::Button10Click() {
  if (Form4) Form4->Open();
}

}  // namespace osv::ui
