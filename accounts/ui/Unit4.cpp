/*
 * Shows one T-account for each opened account. Every showing rebuilds the account set from the
 * document and the object set of the objects window, then gives the new diagrams the addresses of
 * figures in that set. Closing frees the diagrams but keeps the set.
 */
#include "accounts/ui/Unit4.h"

#include "accounts/diagram.h"
#include "accounts/ui/Unit3.h"
#include "sheet/ui/Unit4_1.h"
#include "toolkit/settings.h"

namespace osv::ui {

TForm4* Form4 = nullptr;

TForm4::TForm4(const Document& document, const TForm3& objects_window, QWidget* parent)
    : AccountWindow(QSize(920, 521), 8, parent), document_(document), objects_window_(objects_window) {
  setObjectName(QStringLiteral("Form4"));
  setWindowTitle(QString::fromUtf8(kApplicationTitle) + QStringLiteral(": открытие счетов"));
  setAccessibleName(windowTitle());
  Button1->setAccessibleName(Button1->text());
  ScrollArea()->setAccessibleName(QStringLiteral("Схемы счетов"));
  connect(Button1, &QPushButton::clicked, this, &TForm4::Button1Click);
  if (!Form4) Form4 = this;
}

TForm4::~TForm4() {
  if (Form4 == this) Form4 = nullptr;
}

void TForm4::FormShow() {
  // The diagrams read the figures about to be rebuilt.
  FreeDiagrams();
  // The objects window's set is empty before its first showing and after it closes; no account
  // then takes its balances from objects.
  OpenAccounts(document_, objects_window_.Objects(), accounts_);
  Label1->setText(CountText(static_cast<int>(accounts_.OpenedAccounts.size())));
  Label1->adjustSize();
  for (std::size_t i = 0; i < accounts_.OpenedAccounts.size(); ++i)
    AddDiagram(QString::fromStdString(accounts_.OpenedAccounts[i]), kAccountHeaderX, accounts_.Figures[i].Debit,
               accounts_.Figures[i].Credit);
}

void TForm4::FormClose() { FreeDiagrams(); }

void TForm4::Button1Click() {
  if (Form4_1) Form4_1->Open();
}

}  // namespace osv::ui
