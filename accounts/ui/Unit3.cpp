#include "accounts/ui/Unit3.h"

#include <algorithm>

#include <QSignalBlocker>

#include "accounts/diagram.h"
#include "sheet/ui/Unit3_1.h"
#include "toolkit/settings.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {

TForm3* Form3 = nullptr;

namespace {
QFont HeadingFont() {
  QFont font = WindowFont();
  font.setPixelSize(16);
  font.setBold(true);
  return font;
}
}  // namespace

TForm3::TForm3(const Document& document, QWidget* parent)
    : AccountWindow(QSize(700, 456), 32, parent), document_(document) {
  setObjectName(QStringLiteral("Form3"));
  const QString title = QString::fromUtf8(kApplicationTitle);
  setWindowTitle(title + QStringLiteral(": открытие счетов"));
  setAccessibleName(windowTitle());

  Label2 = new QLabel(title + QStringLiteral(" к счету"), Contents());
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFont(HeadingFont());
  Label2->move(8, 8);
  Label2->adjustSize();

  ComboBox1 = new QComboBox(Contents());
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setAccessibleName(QStringLiteral("Счет"));
  ComboBox1->setEditable(true);
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  // Only a whole account text chooses an account; completion would choose
  // one the user did not type.
  ComboBox1->setCompleter(nullptr);
  ComboBox1->setMaxVisibleItems(20);
  // The title runs on into the choice, which stands right after it.
  ComboBox1->setGeometry(std::max(360, Label2->geometry().right() + 6), 8, 65, 21);
  Button1->setAccessibleName(Button1->text());
  // The title is the choice's label: a screen reader says it with the account.
  Label2->setBuddy(ComboBox1);
  ScrollArea()->setAccessibleName(QStringLiteral("Схемы объектов"));
  // The account is chosen first; its diagrams and the button follow.
  setTabOrder(ComboBox1, Button1);
  SetFocusBeforeDiagrams(ComboBox1);
  ComboBox1->setFocus();

  connect(ComboBox1, &QComboBox::activated, this, &TForm3::ComboBox1Change);
  connect(ComboBox1, &QComboBox::editTextChanged, this, &TForm3::ComboBox1Change);
  connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
  if (!Form3) Form3 = this;
}

TForm3::~TForm3() {
  if (Form3 == this) Form3 = nullptr;
}

void TForm3::FormShow() {
  FreeDiagrams();
  shown_ = -1;
  const std::vector<std::string> choices = OpenObjectAccounts(document_, objects_);
  {
    // Filling the list is no choice of the user's.
    const QSignalBlocker quiet(ComboBox1);
    ComboBox1->clear();
    objects_.ObjectCount = 0;
    for (const std::string& choice : choices) ComboBox1->addItem(QString::fromStdString(choice));
    if (ComboBox1->count() > 0)
      ComboBox1->setCurrentIndex(0);
    else
      ComboBox1->setEditText(QString());
  }
  ComboBox1Change();
}

void TForm3::ComboBox1Change() {
  // A text typed that names no entry chooses nothing: no diagrams, count 0.
  const int index = ComboBox1->findText(ComboBox1->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  // Choosing the entry already shown, as picking it sets its text again, changes nothing.
  if (index >= 0 && index == shown_) return;
  FreeDiagrams();
  ChooseObjectAccount(objects_, index);
  shown_ = index;
  Label1->setText(CountText(objects_.ObjectCount));
  Label1->adjustSize();
  if (index >= 0) {
    const auto& list = objects_.ObjectAccounts[static_cast<std::size_t>(index)].Objects;
    for (int i = 0; i < objects_.ObjectCount; ++i) {
      const ObjectFigures& object = list[static_cast<std::size_t>(i)];
      AddDiagram(QString::fromStdString(object.Name), kObjectHeaderX, object.Debit, object.Credit);
    }
  }
  if (isVisible()) ArrangeDiagrams();
}

void TForm3::FormClose() {
  FreeDiagrams();
  shown_ = -1;
  objects_.ObjectAccounts.clear();
}

void TForm3::Button1Click() {
  if (Form3_1) Form3_1->Open();
}

}  // namespace osv::ui
