/*
 * Builds the main window of a bookkeeping document and connects its fields, buttons and grids to
 * the document's three tables. A click in a grid records the current row of its table and copies
 * that row into the input fields; the add and change buttons check the fields and write them back
 * to the current row. A change of the remainders is followed by deriving balance rows again, and a
 * change of the journal by updating its totals. The grid models report table changes, which set
 * modified_, and that flag decides whether closing, creating or opening from the menu first asks
 * about saving. Opening and saving also keep the document's path and a stamp of the file, which a
 * later save to the same path hands over as the state it expects.
 */
#include "workbook/ui/Unit1.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSignalBlocker>

#include "accounts/ui/Unit3.h"
#include "accounts/ui/Unit4.h"
#include "sheet/report.h"
#include "toolkit/hooks.h"
#include "toolkit/numbers.h"
#include "toolkit/settings.h"
#include "toolkit/ui/about_dialog.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/grid_commands.h"
#include "toolkit/ui/prompts.h"
#include "workbook/chart.h"
#include "workbook/document.h"
#include "workbook/journal_totals.h"
#include "workbook/references.h"
#include "workbook/table_print.h"
#include "workbook/ui/file_text.h"
#include "workbook/ui/radio_group.h"
#include "workbook/ui/string_grid.h"
#include "workbook/ui/table_model.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {
namespace {

// Positions in BuildControls are absolute, inside this client area: Label1 ends at 8 + 811 = 819
// of 823 across, and the lowest row of buttons at 512 + 25 = 537 of 542 down. Moving a control
// past these sizes cuts it off.
constexpr int kClientWidth = 823;
constexpr int kClientHeight = 542;
constexpr int kGridRowHeight = 16;
// Conversion errors beyond this number get no message of their own while a file is read; N3Click
// reports how many were withheld.
constexpr std::size_t kConversionErrorsShownPerFile = 3;

// The document's texts are UTF-8 and Qt's are UTF-16. The length is passed along, so the view
// needs no terminating zero.
QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string S(const QString& text) { return text.toStdString(); }

// A line field holds at most maxLength() characters, so a longer cell shows
// only its start there. The cell it shows is kept whole beside it, and a
// write takes that while the user has left the field as it was: a text of
// megabytes is neither cut by "Изменить" nor laid out in the field.
std::string FieldOrShownCell(const QLineEdit* edit, const std::string& shown) {
  std::string typed = S(edit->text());
  // QLineEdit::setText clears the modified flag and typing sets it. With a cell "abcdef" shown as
  // "abc", an untouched field gives back "abcdef"; once the user types, the field's own text is
  // taken. The size and prefix tests keep a text that does not belong to the field from being
  // returned.
  if (!edit->isModified() && shown.size() > typed.size() && shown.starts_with(typed)) return shown;
  return typed;
}

QString Title() { return QString::fromUtf8(kApplicationTitle); }

// Row 0 is the header. The current row numbers are not reset when the tables are emptied, so this
// test also turns away a leftover number: in an empty table DataRowCount is 0 and no row passes.
bool IsDataRow(int row, const DocumentTable& table) { return row >= 1 && row <= table.DataRowCount(); }

// A one-line label is fitted to its width in the layout; a wrapped one
// keeps the font's spacing and gets the height its lines need.
QLabel* AddLabel(QWidget* parent, const QString& text, QRect place, QFont font, bool wrap = false) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const QFontMetrics metrics(font);
  if (wrap) {
    // The given height is a minimum. The text is laid out within the label's width, and the label
    // grows when the wrapped lines need more.
    place.setHeight(std::max(place.height(),
                             metrics.boundingRect(QRect(0, 0, place.width(), 1000), Qt::TextWordWrap, text).height()));
  } else {
    font.setLetterSpacing(QFont::AbsoluteSpacing, LetterSpacingToFit(font, text, place.width()));
    // Descenders of a font taller than the original are not cut off.
    place.setHeight(std::max(place.height(), metrics.height()));
  }
  label->setFont(font);
  label->setGeometry(place);
  // Labels may have grown beyond their given height, so they go beneath their siblings and neither
  // cover a field nor take its clicks.
  label->lower();
  return label;
}

QLabel* AddSeparator(QWidget* parent, QRect place) {
  auto* image = new QLabel(parent);
  image->setGeometry(place);
  // A pixmap made from a size alone has undefined pixels; DrawFrame is called after the label has
  // it.
  image->setPixmap(QPixmap(place.size()));
  DrawFrame(image, QColor(128, 128, 128));
  return image;
}

QLineEdit* AddEdit(QWidget* parent, QRect place) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(place);
  return edit;
}

QPushButton* AddButton(QWidget* parent, const QString& caption, QRect place) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(place);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

// Shared by the open and the save dialog. Qt separates the entries at the double semicolon and
// takes the patterns from the parentheses.
QString DocumentFileFilter() { return QStringLiteral("Оборотно-сальдовая ведомость (*.осв);;Все файлы (*.*)"); }

// FormCreate may also open a file, so message boxes can appear while the window is still being
// constructed.
TForm1::TForm1(const QStringList& arguments, QWidget* parent) : QMainWindow(parent) { FormCreate(arguments); }

// The grids read the document until they are gone, and the document, a
// member, goes before the base class destroys the children.
TForm1::~TForm1() {
  // The installed function captures this window, so it is withdrawn before anything of the window
  // goes away. Deleting the central widget then deletes the grids, which are its children, while
  // document_ still exists.
  SetDocumentPathSource(nullptr);
  delete centralWidget();
}

// Tables are numbered as in their captions: 1 balance, 2 remainders, 3 journal. Another number
// gives 0, the header row, which never counts as a data row.
int TForm1::CurrentRow(int table) const {
  switch (table) {
    case 1:
      return current_balance_row_;
    case 2:
      return current_remainders_row_;
    case 3:
      return current_journal_row_;
    default:
      return 0;
  }
}

void TForm1::FormCreate(const QStringList& arguments) {
  setFont(WindowFont());
  // A single fixed border: a system menu and a minimize button, nothing to resize with.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  // The menu comes first because BuildControls ends up in NameControls, which also dereferences
  // the menu and its actions.
  BuildMenu();
  BuildControls();

  {
    // Filling the list is no choice of the user's.
    const QSignalBlocker quiet(ComboBox1);
    for (const std::string& name : ChartNames()) ComboBox1->addItem(Q(name));
  }
  setWindowTitle(Title());

  // This must follow BuildControls, since it clears the input fields through their pointers.
  NewDocument();

  // Just the first argument is opened. The flag makes N3Click take command_line_file_ instead of
  // showing a dialog, and skip the question about saving, as the document is still empty.
  open_from_command_line_ = false;
  if (!arguments.isEmpty()) {
    command_line_file_ = arguments.front();
    open_from_command_line_ = true;
    N3Click();
  }

  // The layout now holds the window at its size hint, which follows from the fixed size of the
  // client widget.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    // The size is settled before the position, because centring uses the frame's size: a frame 823
    // wide on an area 1920 wide starts at about 548. Without a primary screen the window is left
    // where the system puts it.
    adjustSize();
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void TForm1::BuildMenu() {
  N1 = menuBar()->addMenu(QStringLiteral("Файл"));
  N2 = N1->addAction(QStringLiteral("Создать"));
  N3 = N1->addAction(QStringLiteral("Открыть..."));
  N4 = N1->addAction(QStringLiteral("Сохранить"));
  N5 = N1->addAction(QStringLiteral("Сохранить как..."));
  N6 = N1->addSeparator();
  N7 = N1->addAction(QStringLiteral("Выход"));
  N8 = menuBar()->addMenu(QStringLiteral("Справка"));
  N9 = N8->addAction(QStringLiteral("О программе..."));
  // Menus open in windows of their own, which do not take the window's font.
  for (QMenu* menu : {N1, N8}) menu->setFont(WindowFont());
  connect(N2, &QAction::triggered, this, &TForm1::N2Click);
  connect(N3, &QAction::triggered, this, &TForm1::N3Click);
  connect(N4, &QAction::triggered, this, &TForm1::N4Click);
  connect(N5, &QAction::triggered, this, &TForm1::N5Click);
  connect(N7, &QAction::triggered, this, &TForm1::N7Click);
  connect(N9, &QAction::triggered, this, &TForm1::N9Click);
}

void TForm1::BuildControls() {
  // The signals are connected near the end of this method, so the initial values set on the way,
  // such as the radio group's item, call no handler of the form.
  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  const QFont font = WindowFont();
  const QFont title = TitleFont();

  // One label carries the captions of tables 1 and 3 side by side, with Blanks making the gaps, so
  // changing a text or a count shifts what stands after it.
  Label1 = AddLabel(client,
                    QStringLiteral("Баланс (выписка остатков)") + Blanks(19) + QStringLiteral("табл. 1") + Blanks(2) +
                        QStringLiteral("Журнал хозяйственных операций") + Blanks(43) + QStringLiteral("табл. 3"),
                    {8, 8, 811, 16}, title);
  Label2 = AddLabel(client, QStringLiteral("Сумма") + Blanks(17) + QStringLiteral("Корреспонденция"),
                    {624, 32, 176, 13}, font);
  Label3 = AddLabel(client, QStringLiteral("Наименование статьи:"), {8, 224, 116, 13}, font);
  Label4 =
      AddLabel(client, QStringLiteral("Счет:") + Blanks(31) + QStringLiteral("Сумма, руб.:"), {8, 264, 182, 13}, font);
  Label5 = AddLabel(client,
                    QStringLiteral("№") + Blanks(7) + QStringLiteral("Содержание хозяйственной операции:") +
                        Blanks(28) + QStringLiteral("Сумма, руб.:") + Blanks(3) + QStringLiteral("Дебет:") + Blanks(4) +
                        QStringLiteral("Кредит:"),
                    {344, 272, 470, 13}, font);
  Label6 = AddLabel(
      client, QStringLiteral("Выписка остатков по незаконченным операциям") + Blanks(49) + QStringLiteral("табл. 2"),
      {8, 360, 329, 32}, title, true);
  Label7 = AddLabel(client,
                    QStringLiteral("Счет:") + Blanks(2) + QStringLiteral("Наименование объектов:") + Blanks(10) +
                        QStringLiteral("Дебет, руб.:") + Blanks(4) + QStringLiteral("Кредит, руб.:"),
                    {344, 464, 330, 13}, font);

  Image1 = AddSeparator(client, {8, 352, 809, 2});
  Image2 = AddSeparator(client, {339, 8, 2, 345});
  Image3 = AddSeparator(client, {680, 352, 2, 185});

  StringGrid1 = new TStringGrid(client);
  StringGrid1->setGeometry(8, 32, 329, 185);
  StringGrid1->SetTable(document_.balance, BalanceColumnWidths(), kGridRowHeight);
  StringGrid3 = new TStringGrid(client);
  StringGrid3->setGeometry(344, 48, 473, 217);
  StringGrid3->SetTable(document_.journal, JournalColumnWidths(), kGridRowHeight);
  StringGrid2 = new TStringGrid(client);
  StringGrid2->setGeometry(8, 400, 329, 137);
  StringGrid2->SetTable(document_.remainders, RemaindersColumnWidths(), kGridRowHeight);
  // Ordered by table number, so that grids[n - 1] belongs to table n in the loop below. The
  // pointers stay valid as long as the window, since document_ is its member.
  const std::pair<TStringGrid*, DocumentTable*> grids[] = {
      {StringGrid1, &document_.balance}, {StringGrid2, &document_.remainders}, {StringGrid3, &document_.journal}};
  // The path is read at each call, so the function follows a later open or save under another
  // name.
  SetDocumentPathSource([this] { return document_file_name_; });
  for (int n = 1; n <= 3; ++n) {
    const DocumentTable* table = grids[n - 1].second;
    // The table pointer and the number are captured by value because these functions run after the
    // loop has ended. The file name is read through the window, so a print heading shows the name
    // the document has at that time.
    new GridCommands(grids[n - 1].first, {[this, table, n] {
                                            return DocumentTablePrintTable(
                                                *table, n,
                                                PrintHeadingFor(document_file_name_, Q(DocumentTableTitle(n))));
                                          },
                                          [table] { return FormatSheetCsv(TableRows(*table)); }});
  }

  ComboBox1 = new QComboBox(client);
  ComboBox1->setEditable(true);
  // By default, Enter in an editable combo box adds the typed text to the list, which would mix it
  // with the account names.
  ComboBox1->setInsertPolicy(QComboBox::NoInsert);
  // A typed text names an account only when it is a name exactly; completing
  // it on the way would pick accounts the user did not name.
  ComboBox1->setCompleter(nullptr);
  ComboBox1->setMaxVisibleItems(20);
  ComboBox1->setGeometry(8, 240, 329, 21);

  // Input for table 1: account, side and sum. The buttons beneath add, change and delete.
  Edit1 = AddEdit(client, {8, 280, 25, 21});
  RadioGroup1 = new TRadioGroup(QStringLiteral("Операция:"), {Q(kDebitText), Q(kCreditText)}, client);
  RadioGroup1->setGeometry(40, 264, 81, 49);
  // Item 0 is debit and item 1 credit; WriteBalanceRow, StringGrid1Click and ApplyDefaultSide rely
  // on this order.
  RadioGroup1->SetItemIndex(0);
  Edit2 = AddEdit(client, {128, 280, 65, 21});
  Button1 = AddButton(client, QStringLiteral("Добавить"), {40, 320, 75, 25});
  Button2 = AddButton(client, QStringLiteral("Изменить"), {136, 320, 75, 25});
  Button3 = AddButton(client, QStringLiteral("Удалить"), {232, 320, 75, 25});

  // Input for table 3: number, content, amount, debit and credit account. The total column has no
  // field, since it is computed from the rows.
  Edit7 = AddEdit(client, {344, 288, 25, 21});
  Edit8 = AddEdit(client, {376, 288, 273, 21});
  Edit9 = AddEdit(client, {656, 288, 65, 21});
  Edit10 = AddEdit(client, {728, 288, 41, 21});
  Edit11 = AddEdit(client, {776, 288, 41, 21});
  Button7 = AddButton(client, QStringLiteral("Добавить"), {440, 320, 75, 25});
  Button8 = AddButton(client, QStringLiteral("Изменить"), {536, 320, 75, 25});
  Button9 = AddButton(client, QStringLiteral("Удалить"), {632, 320, 75, 25});

  // Input for table 2: account, object, debit and credit.
  Edit3 = AddEdit(client, {344, 480, 25, 21});
  Edit4 = AddEdit(client, {376, 480, 153, 21});
  Edit5 = AddEdit(client, {536, 480, 65, 21});
  Edit6 = AddEdit(client, {608, 480, 65, 21});
  Button4 = AddButton(client, QStringLiteral("Добавить"), {376, 512, 75, 25});
  Button5 = AddButton(client, QStringLiteral("Изменить"), {472, 512, 75, 25});
  Button6 = AddButton(client, QStringLiteral("Удалить"), {568, 512, 75, 25});
  Button10 = AddButton(client, QStringLiteral("Открыть счета"), {688, 512, 129, 25});
  Button10->setFont(title);

  // These are the two free-text fields, the same ones whose writes go through FieldOrShownCell.
  GuardFileText(Edit4);
  GuardFileText(Edit8);
  NameControls();

  // Keyboard order: the three grids, then the input of table 1, table 2 and table 3, and the
  // accounts button last. It differs from the order of creation, so a new control needs a place
  // here too.
  const QWidget* order[] = {StringGrid1,
                            StringGrid3,
                            StringGrid2,
                            ComboBox1,
                            Edit1,
                            RadioGroup1->Item(0),
                            RadioGroup1->Item(1),
                            Edit2,
                            Button1,
                            Button2,
                            Button3,
                            Edit3,
                            Edit4,
                            Edit5,
                            Edit6,
                            Button4,
                            Button5,
                            Button6,
                            Edit7,
                            Edit8,
                            Edit9,
                            Edit10,
                            Edit11,
                            Button7,
                            Button8,
                            Button9,
                            Button10};
  // Each call puts one widget directly after its predecessor, so the pairs are taken front to
  // back: 27 widgets make 26 calls.
  for (std::size_t i = 1; i < std::size(order); ++i)
    setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));

  connect(ComboBox1, &QComboBox::editTextChanged, this, &TForm1::ComboBox1Change);
  // Picking the name that is already shown changes no text but still emits activated, so the
  // account number and default side are set again in that case too.
  connect(ComboBox1, &QComboBox::activated, this, &TForm1::ComboBox1Change);
  connect(Edit1, &QLineEdit::textChanged, this, &TForm1::Edit1Change);
  connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
  connect(Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
  connect(Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
  connect(Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
  connect(Button8, &QPushButton::clicked, this, &TForm1::Button8Click);
  connect(Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
  connect(Button10, &QPushButton::clicked, this, &TForm1::Button10Click);
  connect(StringGrid1, &TStringGrid::Click, this, &TForm1::StringGrid1Click);
  connect(StringGrid2, &TStringGrid::Click, this, &TForm1::StringGrid2Click);
  connect(StringGrid3, &TStringGrid::Click, this, &TForm1::StringGrid3Click);
  // Writes made by code count as well, such as derived balance rows and journal totals. That is
  // why NewDocument and N3Click clear modified_ as their last step.
  for (TStringGrid* grid : {StringGrid1, StringGrid2, StringGrid3})
    connect(grid->Model(), &DocumentTableModel::tableChanged, this, [this] { modified_ = true; });
}

// Gives each control its member name as object name and the input controls a spoken name. Each
// listed pointer is dereferenced, so the controls must exist by now; a control added to the form
// needs its own entries.
void TForm1::NameControls() {
  const std::pair<QObject*, const char*> named[] = {
      {N1, "N1"},
      {N2, "N2"},
      {N3, "N3"},
      {N4, "N4"},
      {N5, "N5"},
      {N6, "N6"},
      {N7, "N7"},
      {N8, "N8"},
      {N9, "N9"},
      {Label1, "Label1"},
      {Label2, "Label2"},
      {Label3, "Label3"},
      {Label4, "Label4"},
      {Label5, "Label5"},
      {Label6, "Label6"},
      {Label7, "Label7"},
      {Image1, "Image1"},
      {Image2, "Image2"},
      {Image3, "Image3"},
      {StringGrid1, "StringGrid1"},
      {StringGrid2, "StringGrid2"},
      {StringGrid3, "StringGrid3"},
      {ComboBox1, "ComboBox1"},
      {RadioGroup1, "RadioGroup1"},
      {Edit1, "Edit1"},
      {Edit2, "Edit2"},
      {Edit3, "Edit3"},
      {Edit4, "Edit4"},
      {Edit5, "Edit5"},
      {Edit6, "Edit6"},
      {Edit7, "Edit7"},
      {Edit8, "Edit8"},
      {Edit9, "Edit9"},
      {Edit10, "Edit10"},
      {Edit11, "Edit11"},
      {Button1, "Button1"},
      {Button2, "Button2"},
      {Button3, "Button3"},
      {Button4, "Button4"},
      {Button5, "Button5"},
      {Button6, "Button6"},
      {Button7, "Button7"},
      {Button8, "Button8"},
      {Button9, "Button9"},
      {Button10, "Button10"},
  };
  for (const auto& [control, name] : named) control->setObjectName(QString::fromLatin1(name));

  // What a screen reader says for a field: the caption above it says it to
  // the eye only.
  const std::pair<QWidget*, const char*> spoken[] = {
      {StringGrid1, "Баланс, таблица 1"},
      {StringGrid2, "Остатки по незаконченным операциям, таблица 2"},
      {StringGrid3, "Журнал хозяйственных операций, таблица 3"},
      {ComboBox1, "Наименование статьи"},
      {RadioGroup1, "Операция"},
      {Image1, "Разделитель"},
      {Image2, "Разделитель"},
      {Image3, "Разделитель"},
      {Edit1, "Счет"},
      {Edit2, "Сумма, руб."},
      {Edit3, "Счет остатка"},
      {Edit4, "Наименование объекта"},
      {Edit5, "Дебет остатка, руб."},
      {Edit6, "Кредит остатка, руб."},
      {Edit7, "Номер операции"},
      {Edit8, "Содержание хозяйственной операции"},
      {Edit9, "Сумма операции, руб."},
      {Edit10, "Счет дебета"},
      {Edit11, "Счет кредита"},
      {Button1, "Добавить в таблицу 1"},
      {Button2, "Изменить в таблице 1"},
      {Button3, "Удалить из таблицы 1"},
      {Button4, "Добавить в таблицу 2"},
      {Button5, "Изменить в таблице 2"},
      {Button6, "Удалить из таблицы 2"},
      {Button7, "Добавить в таблицу 3"},
      {Button8, "Изменить в таблице 3"},
      {Button9, "Удалить из таблицы 3"},
  };
  // These names are Cyrillic and must be read as UTF-8, unlike the ASCII object names above.
  for (const auto& [control, name] : spoken) control->setAccessibleName(QString::fromUtf8(name));
}

// The caller takes count_before ahead of the work that formats sums. One message covers however
// many there were: 4 before and 6 after still show a single box.
void TForm1::NoticeUnwritableSums(std::size_t count_before) {
  if (UnwritableSumCount() == count_before) return;
  CurrentPrompts().ShowInfo(QString(),
                            QStringLiteral("Сумма слишком велика, чтобы ее показать; ее ячейка оставлена пустой."));
}

// ---- "Файл" menu ----

void TForm1::NewDocument() {
  document_.Clear();
  ComboBox1->setEditText(QString());
  for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit9, Edit10, Edit11}) edit->clear();
  // An empty field is a prefix of every text, so FieldOrShownCell could write a leftover text of
  // the previous document for a field that looks blank.
  shown_object_.clear();
  shown_content_.clear();
  document_file_name_.clear();
  file_stamp_.reset();
  ShowCaption();
  // This comes last because clearing the tables above is itself reported as a change and sets the
  // flag.
  modified_ = false;
}

void TForm1::ShowCaption() {
  if (document_file_name_.isEmpty())
    setWindowTitle(Title());
  else
    setWindowTitle(Q(FileNameOf(S(document_file_name_))) + QStringLiteral(" - ") + Title());
}

// True means the caller may go on and drop the document. Choosing to save goes on only when the
// save succeeds, so cancelling the file dialog also stops the caller; an answer other than the
// first two stops it as well.
bool TForm1::SaveChangesFirst() {
  if (!modified_) return true;
  switch (CurrentPrompts().ShowDialog(QString(), QStringLiteral("Документ изменен. Сохранить изменения?"),
                                      QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена"),
                                      kQuestion)) {
    case 1:
      return SaveDocument();
    case 2:
      return true;
    default:
      return false;
  }
}

void TForm1::N2Click() {
  if (SaveChangesFirst()) NewDocument();
}

void TForm1::N3Click() {
  QString path;
  if (open_from_command_line_) {
    path = command_line_file_;
  } else {
    if (!SaveChangesFirst()) return;
    path = CurrentPrompts().GetOpenFileName(this, DocumentFileFilter());
  }
  // Cleared before the remaining returns, so the command line file is tried once and the next call
  // shows the dialog.
  open_from_command_line_ = false;
  if (path.isEmpty()) return;

  // The grids are reset once when the reading ends instead of following
  // every row it appends; a corrupt file would otherwise open through a
  // message box per cell.
  std::optional<DocumentTableModel::BulkChange> balance, remainders, journal;
  // Filled in the accepted callback but declared here, so that the limit outlasts the callback and
  // covers the rest of the reading.
  std::optional<ConversionErrorLimit> limit;
  ReadError read_error;
  bool accepted = false;
  const std::size_t unwritable = UnwritableSumCount();
  FileStamp stamp;
  DocumentOpening opening;
  opening.error = &read_error;
  opening.stamp = &stamp;
  // Runs once the file is accepted for reading. Until then nothing here touches the open document,
  // so a file refused earlier leaves it with its name and fields.
  opening.accepted = [&] {
    accepted = true;
    // NewDocument also clears the path, so the new one is assigned after it.
    NewDocument();
    // A name typed in another letter case means the file that was read, so
    // saving replaces it instead of making a second one beside it.
    const std::string found = ExistingFilePath(S(path));
    document_file_name_ = found.empty() ? path : Q(found);
    balance.emplace(*StringGrid1->Model());
    remainders.emplace(*StringGrid2->Model());
    journal.emplace(*StringGrid3->Model());
    limit.emplace(kConversionErrorsShownPerFile);
  };
  const bool opened = OpenDocumentFile(S(path), document_, opening);
  // Read while the limit still exists; there is none when the file was never accepted, and then
  // nothing was withheld.
  const std::size_t unread = limit ? limit->Withheld() : 0;
  limit.reset();
  // The bulk changes end before anything else happens to the tables: the failure path clears them
  // again, and the success path selects rows the grids must already know.
  balance.reset();
  remainders.reset();
  journal.reset();
  if (!opened) {
    // Failed part way: the name of a file that was not read goes too.
    if (accepted) NewDocument();
    CurrentPrompts().ShowInfo(QString(), Q(OpenFailureMessage(S(path), read_error)));
    return;
  }
  // Set only after a complete reading, since NewDocument dropped the previous stamp. SaveTo passes
  // it on for a save to the same path.
  file_stamp_ = stamp;
  // Read here once, so that no edit has to read the whole journal again.
  journal_totals_.Adopt(document_.journal);
  // With a limit of 3, ten errors leave 7 to be reported in this one message.
  if (unread > 0)
    CurrentPrompts().ShowInfo(QString(), QStringLiteral("Не удалось прочитать еще %1 %2 документа; они приняты за 0.")
                                             .arg(unread)
                                             .arg(QString::fromUtf8(CellsWord(unread))));
  // The count was taken before the reading began, so this covers sums met during it and while the
  // totals were adopted.
  NoticeUnwritableSums(unwritable);

  // The handler is called directly to fill the fields and the current row from row 1. An empty
  // table is skipped, and its fields stay as NewDocument cleared them.
  if (document_.balance.DataRowCount() > 0) {
    StringGrid1->SetRow(1);
    StringGrid1Click();
  }
  if (document_.remainders.DataRowCount() > 0) {
    StringGrid2->SetRow(1);
    StringGrid2Click();
  }
  if (document_.journal.DataRowCount() > 0) {
    StringGrid3->SetRow(1);
    StringGrid3Click();
  }
  ShowCaption();
  // Filling the tables counted as a change, yet what is shown now is what the file holds.
  modified_ = false;
}

// Does not adopt the path as the document's name; SaveDocumentAs does that after success. On
// failure the stamp and modified_ keep their values, so the document still counts as unsaved.
bool TForm1::SaveTo(const QString& path) {
  FileStamp saved_stamp;
  DocumentSaving saving;
  // The stamp describes the file the document came from, so it is expected only when the path is
  // the same. For another path no earlier state is known, and null is passed.
  saving.expected = file_stamp_ && path == document_file_name_ ? &*file_stamp_ : nullptr;
  saving.overwrite = [](const std::string& question) { return CurrentPrompts().AskYesNo(QString(), Q(question)) == 1; };
  saving.saved = &saved_stamp;
  SaveError error;
  if (!SaveDocumentFile(S(path), document_, saving, &error)) {
    // A declined overwrite has been answered already.
    if (!error.changed_on_disk) CurrentPrompts().ShowInfo(QStringLiteral("Ошибка!"), Q(error.reason));
    return false;
  }
  // The next save compares with the file just written, not with the one read at opening.
  file_stamp_ = saved_stamp;
  modified_ = false;
  return true;
}

bool TForm1::SaveDocument() {
  if (document_file_name_.isEmpty()) return SaveDocumentAs();
  return SaveTo(document_file_name_);
}

bool TForm1::SaveDocumentAs() {
  QString path = CurrentPrompts().GetSaveFileName(this, DocumentFileFilter());
  if (path.isEmpty()) return false;
  if (!path.endsWith(Q(kDocumentExtension))) path += Q(kDocumentExtension);
  // A failed save leaves the document under the name it had.
  if (!SaveTo(path)) return false;
  document_file_name_ = path;
  ShowCaption();
  return true;
}

// The result can be dropped: a failed save has already been reported or declined, and modified_
// stays set.
void TForm1::N4Click() { SaveDocument(); }

void TForm1::N5Click() { SaveDocumentAs(); }

// close() leads to closeEvent, which asks about unsaved changes, so asking here would put the
// question twice.
void TForm1::N7Click() { close(); }

void TForm1::closeEvent(QCloseEvent* event) {
  if (SaveChangesFirst())
    event->accept();
  else
    event->ignore();
}

void TForm1::N9Click() { ShowAbout(QStringLiteral("03.08.2014"), QStringLiteral("13.12.2016"), QStringLiteral("1.6")); }

// With at least one remainder row Form3 opens, otherwise Form4. A form that is null is passed over
// quietly; a null Form3 does not fall back to Form4.
void TForm1::Button10Click() {
  if (document_.remainders.DataRowCount() > 0) {
    if (Form3) Form3->Open();
  } else if (Form4) {
    Form4->Open();
  }
}

// ---- account numbers ----

bool TForm1::CheckAccountText(const QString& text, const QString& what) {
  // `what` names the account in the message and may be empty. The appended letter puts it in the
  // genitive: "дебет" gives "Введите номер счета дебета!".
  if (text.isEmpty()) {
    const QString w = what.isEmpty() ? QString() : QStringLiteral(" %1а").arg(what);
    CurrentPrompts().ShowInfo(QStringLiteral("Ошибка!"), QStringLiteral("Введите номер счета%1!").arg(w));
    return false;
  }
  return CheckAccountNumber(TextToInt(S(text)), what);
}

// Both ends count: 1 and 99 pass, 0 and 100 do not. For 120 with "дебет" the message names account
// 120 and asks for "дебет в пределах от 01 до 99".
bool TForm1::CheckAccountNumber(std::int64_t n, const QString& what) {
  if (n >= 1 && n <= 99) return true;
  const QString w2 = what.isEmpty() ? QString() : what + QLatin1Char(' ');
  CurrentPrompts().ShowInfo(QStringLiteral("Ошибка!"),
                            QStringLiteral("Неверно введен номер счета %1! Введите %2в пределах от 01 до 99!")
                                .arg(Q(IntToZeroPadded(n, 2)), w2));
  return false;
}

// ---- balance input ----

namespace {
// An account without a default side leaves the user's choice as it is.
void ApplyDefaultSide(TRadioGroup* group, std::int64_t n) {
  switch (DefaultSide(n)) {
    case Side::Debit:
      group->SetItemIndex(0);
      break;
    case Side::Credit:
      group->SetItemIndex(1);
      break;
    case Side::None:
      break;
  }
}
}  // namespace

void TForm1::ComboBox1Change() {
  if (balance_input_busy_) return;
  // Set while either coupled reaction runs, so the field it writes does not answer back.
  const QScopedValueRollback busy(balance_input_busy_, true);
  // A text that names no account changes nothing, so a half-typed name leaves the number and side
  // alone.
  if (const std::optional<int> n = AccountByName(S(ComboBox1->currentText()))) {
    Edit1->setText(QString::number(*n));
    ApplyDefaultSide(RadioGroup1, *n);
  }
}

// Typing "51" passes through "5": the name of account 5 appears first, then that of 51. Each
// setEditText here calls ComboBox1Change, which returns at once because the busy flag is set. A
// number outside 1 to 99 leaves the name and side untouched.
void TForm1::Edit1Change() {
  if (balance_input_busy_) return;
  const QScopedValueRollback busy(balance_input_busy_, true);
  const std::int64_t n = TextToInt(S(Edit1->text()));
  if (n >= 1 && n <= 99) {
    ComboBox1->setEditText(Q(ChartName(n)));
    ApplyDefaultSide(RadioGroup1, n);
  }
}

// The caller must have checked the account number and made sure the current row is a data row;
// neither is checked again here.
void TForm1::WriteBalanceRow() {
  DocumentTable& t = document_.balance;
  const int row = current_balance_row_;
  const std::int64_t n = TextToInt(S(Edit1->text()));
  t.SetCell(balance_col::kSide, row, std::string(RadioGroup1->ItemIndex() == 0 ? kDebitText : kCreditText));
  t.SetCell(balance_col::kAccount, row, IntToZeroPadded(n, 2));
  // The name is taken from the account number rather than from ComboBox1, so free text typed there
  // does not reach the table.
  t.SetCell(balance_col::kName, row, ChartName(n));
  t.SetCell(balance_col::kSum, row, NormalizeSum(S(Edit2->text())));
}

void TForm1::Button1Click() {
  // Checked before appending, so that a refused number leaves no empty row behind.
  if (!CheckAccountText(Edit1->text(), QString())) return;
  current_balance_row_ = document_.balance.AppendRow();
  WriteBalanceRow();
}

void TForm1::Button2Click() {
  if (!CheckAccountText(Edit1->text(), QString())) return;
  if (IsDataRow(current_balance_row_, document_.balance)) WriteBalanceRow();
}

void TForm1::Button3Click() {
  DocumentTable& t = document_.balance;
  const int row = current_balance_row_;
  if (!IsDataRow(row, t)) return;
  const QString question = QStringLiteral("Вы действительно хотите удалить счет %1 на сумму %2 руб.?")
                               .arg(Q(t.Cell(balance_col::kAccount, row)), Q(t.Cell(balance_col::kSum, row)));
  if (CurrentPrompts().AskYesNo(QString(), question) != 1) return;
  t.DeleteRow(row);
  // The later rows have moved up, so the current row and the fields are read again from the grid.
  // When no data row is left, the fields keep the deleted row's values and the old row number
  // fails IsDataRow.
  if (t.DataRowCount() > 0) StringGrid1Click();
}

void TForm1::StringGrid1Click() {
  current_balance_row_ = StringGrid1->Row();
  const int row = current_balance_row_;
  // A click on the header sets the current row to 0 and keeps the fields, so changing and deleting
  // do nothing until a data row is chosen.
  if (row == 0) return;
  const DocumentTable& t = document_.balance;
  // The account shown first: its change reaction selects the account's
  // default side, and the row's own side must have the last word, or
  // changing only the sum would flip it.
  Edit1->setText(Q(t.Cell(balance_col::kAccount, row)));
  // A side other than the debit text is shown as credit.
  RadioGroup1->SetItemIndex(t.Cell(balance_col::kSide, row) == kDebitText ? 0 : 1);
  Edit2->setText(Q(t.Cell(balance_col::kSum, row)));
}

// ---- remainders input ----

void TForm1::TakeDerivedBalanceRow() {
  // The row written last becomes the one that the change and delete buttons of table 1 act on.
  // When the derivation wrote none, the current row stays.
  if (const std::optional<int> row = DeriveBalanceRows(document_)) current_balance_row_ = *row;
}

void TForm1::WriteRemainderRow() {
  DocumentTable& t = document_.remainders;
  const int row = current_remainders_row_;
  t.SetCell(remainders_col::kAccount, row, TextToZeroPadded(S(Edit3->text()), 2));
  t.SetCell(remainders_col::kObject, row, FieldOrShownCell(Edit4, shown_object_));
  t.SetCell(remainders_col::kDebit, row, NormalizeSum(S(Edit5->text())));
  t.SetCell(remainders_col::kCredit, row, NormalizeSum(S(Edit6->text())));
  const std::size_t unwritable = UnwritableSumCount();
  // Deriving reads the remainders table, so it has to wait until the four cells above are written.
  TakeDerivedBalanceRow();
  NoticeUnwritableSums(unwritable);
}

void TForm1::Button4Click() {
  if (!CheckAccountText(Edit3->text(), QString())) return;
  current_remainders_row_ = document_.remainders.AppendRow();
  WriteRemainderRow();
}

void TForm1::Button5Click() {
  if (!CheckAccountText(Edit3->text(), QString())) return;
  if (IsDataRow(current_remainders_row_, document_.remainders)) WriteRemainderRow();
}

void TForm1::Button6Click() {
  DocumentTable& t = document_.remainders;
  const int row = current_remainders_row_;
  if (!IsDataRow(row, t)) return;
  const QString question =
      QStringLiteral("Вы действительно хотите удалить остаток \"%1\"?").arg(Q(t.Cell(remainders_col::kObject, row)));
  if (CurrentPrompts().AskYesNo(QString(), question) != 1) return;
  // Journal accounts may carry the row number of a remainder, as ChooseAccountObject builds them,
  // and a deletion moves later rows up. This call therefore gets the whole document instead of the
  // table alone. The balance is derived afterwards, from the rows that remain.
  DeleteRemaindersRow(document_, row);
  const std::size_t unwritable = UnwritableSumCount();
  TakeDerivedBalanceRow();
  NoticeUnwritableSums(unwritable);
  if (t.DataRowCount() > 0) StringGrid2Click();
}

void TForm1::StringGrid2Click() {
  current_remainders_row_ = StringGrid2->Row();
  const int row = current_remainders_row_;
  if (row == 0) return;
  const DocumentTable& t = document_.remainders;
  Edit3->setText(Q(t.Cell(remainders_col::kAccount, row)));
  // The whole cell is kept before the field gets it, since the field may cut it short.
  shown_object_ = std::string(t.Cell(remainders_col::kObject, row));
  Edit4->setText(Q(shown_object_));
  Edit5->setText(Q(t.Cell(remainders_col::kDebit, row)));
  Edit6->setText(Q(t.Cell(remainders_col::kCredit, row)));
}

// ---- journal input ----

std::string TForm1::ChooseAccountObject(const QString& t) {
  // The result is the padded account, followed by a space and the remainder's row number when an
  // object is chosen. If rows 2 and 5 of table 2 belong to account 60, the list offers both, and
  // picking the second gives "60 5".
  const std::string r = TextToZeroPadded(S(t), 2);
  const std::int64_t a = TextToInt(S(t));
  const DocumentTable& remainders = document_.remainders;
  QStringList list;
  // Accounts are compared as numbers, so a typed "7" finds a cell holding "07". Each entry starts
  // with its row number, which is cut out of the choice again below.
  for (int row = 1; row <= remainders.DataRowCount(); ++row)
    if (TextToInt(remainders.Cell(remainders_col::kAccount, row)) == a)
      list << QStringLiteral("%1 - %2").arg(row).arg(Q(remainders.Cell(remainders_col::kObject, row)));
  if (list.isEmpty()) return r;
  const QString choice = CurrentPrompts().ChooseFromList(
      QStringLiteral("Выбор объекта!"),
      QStringLiteral("Пожалуйста, для счета %1 выберите название объекта по остаткам:").arg(t), list);
  // Dismissing the list is no error: the account is stored without an object.
  if (choice.isEmpty()) return r;
  return r + ' ' + FieldOf(S(choice), 1, ' ');
}

void TForm1::WriteJournalRow() {
  DocumentTable& t = document_.journal;
  const int row = current_journal_row_;
  t.SetCell(journal_col::kNumber, row, NormalizeIntText(S(Edit7->text())));
  t.SetCell(journal_col::kContent, row, FieldOrShownCell(Edit8, shown_content_));
  t.SetCell(journal_col::kAmount, row, NormalizeSum(S(Edit9->text())));
  // Each of these two calls may open a list of its own, debit first. The cells above are already
  // written by then.
  t.SetCell(journal_col::kDebit, row, ChooseAccountObject(Edit10->text()));
  t.SetCell(journal_col::kCredit, row, ChooseAccountObject(Edit11->text()));
  const std::size_t unwritable = UnwritableSumCount();
  // The total column is not written above; it is left to journal_totals_, which is told after the
  // amount and number are in place.
  journal_totals_.RowWritten(t, row);
  NoticeUnwritableSums(unwritable);
}

void TForm1::Button7Click() {
  if (!CheckAccountText(Edit10->text(), QStringLiteral("дебет"))) return;
  if (!CheckAccountText(Edit11->text(), QStringLiteral("кредит"))) return;
  // Follow runs before the table changes and RowWritten or RowDeleted after it; the add, change
  // and delete handlers all keep this order. Both account checks come earlier, so a refused one
  // appends nothing.
  journal_totals_.Follow(document_.journal);
  current_journal_row_ = document_.journal.AppendRow();
  WriteJournalRow();
}

void TForm1::Button8Click() {
  if (!CheckAccountText(Edit10->text(), QStringLiteral("дебет"))) return;
  if (!CheckAccountText(Edit11->text(), QStringLiteral("кредит"))) return;
  if (!IsDataRow(current_journal_row_, document_.journal)) return;
  journal_totals_.Follow(document_.journal);
  WriteJournalRow();
}

void TForm1::Button9Click() {
  DocumentTable& t = document_.journal;
  const int row = current_journal_row_;
  if (!IsDataRow(row, t)) return;
  // Both texts go in through a single arg call. With chained calls, a "%2" inside the operation's
  // content would be taken for a placeholder.
  const QString question = QStringLiteral("Вы действительно хотите удалить операцию \"%1\" на сумму %2 руб.?")
                               .arg(Q(t.Cell(journal_col::kContent, row)), Q(t.Cell(journal_col::kAmount, row)));
  if (CurrentPrompts().AskYesNo(QString(), question) != 1) return;
  journal_totals_.Follow(t);
  t.DeleteRow(row);
  const std::size_t unwritable = UnwritableSumCount();
  // This is the number the row had before deletion; the table has already closed the gap.
  journal_totals_.RowDeleted(t, row);
  NoticeUnwritableSums(unwritable);
  if (t.DataRowCount() > 0) StringGrid3Click();
}

void TForm1::StringGrid3Click() {
  current_journal_row_ = StringGrid3->Row();
  const int row = current_journal_row_;
  if (row == 0) return;
  const DocumentTable& t = document_.journal;
  Edit7->setText(Q(t.Cell(journal_col::kNumber, row)));
  shown_content_ = std::string(t.Cell(journal_col::kContent, row));
  Edit8->setText(Q(shown_content_));
  Edit9->setText(Q(t.Cell(journal_col::kAmount, row)));
  // Only the account is shown: "60 5" appears as "60". The object number is not in the field, so
  // changing the row asks for the object again when the account has remainders.
  Edit10->setText(Q(FieldOf(t.Cell(journal_col::kDebit, row), 1, ' ')));
  Edit11->setText(Q(FieldOf(t.Cell(journal_col::kCredit, row), 1, ' ')));
}

}  // namespace osv::ui
