#include "app/main_window.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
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

#include "sheet/report.h"
#include "toolkit/hooks.h"
#include "toolkit/numbers.h"
#include "toolkit/settings.h"
#include "toolkit/table_text.h"
#include "toolkit/text.h"
#include "toolkit/ui/about_dialog.h"
#include "toolkit/ui/dialogs.h"
#include "toolkit/ui/grid_commands.h"
#include "toolkit/ui/prompts.h"
#include "workbook/chart.h"
#include "workbook/document.h"
#include "workbook/table_print.h"
#include "workbook/ui/document_grid.h"
#include "workbook/ui/radio_group.h"
#include "workbook/ui/table_model.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {
namespace {

constexpr int kClientWidth = 823;
constexpr int kClientHeight = 542;
constexpr int kGridRowHeight = 16;
constexpr std::size_t kConversionErrorsShownPerFile = 3;

QString Q(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }
std::string S(const QString& text) { return text.toStdString(); }

// A line field holds at most maxLength() characters, so a longer cell shows
// only its start there. The cell it shows is kept whole beside it, and a
// write takes that while the user has left the field as it was: a text of
// megabytes is neither cut by "Изменить" nor laid out in the field.
std::string FieldOrShownCell(const QLineEdit* edit, const std::string& shown) {
  std::string typed = S(edit->text());
  if (!edit->isModified() && shown.size() > typed.size() && shown.starts_with(typed)) return shown;
  return typed;
}

// Of a cell only what the field can hold: converting a text of megabytes
// for a field that keeps 32 767 characters of it held the window up.
QString FieldText(const QLineEdit* edit, std::string_view cell) {
  return Q(CharPrefix(cell, static_cast<std::size_t>(edit->maxLength())));
}

QString Title() { return QString::fromUtf8(kApplicationTitle); }

// A one-line label is fitted to its width in the layout; a wrapped one
// keeps the font's spacing and gets the height its lines need.
QLabel* AddLabel(QWidget* parent, const QString& text, QRect place, QFont font, bool wrap = false) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const QFontMetrics metrics(font);
  if (wrap) {
    place.setHeight(std::max(place.height(),
                             metrics.boundingRect(QRect(0, 0, place.width(), 1000), Qt::TextWordWrap, text).height()));
  } else {
    font.setLetterSpacing(QFont::AbsoluteSpacing, LetterSpacingToFit(font, text, place.width()));
    // Descenders of a font taller than the original are not cut off.
    place.setHeight(std::max(place.height(), metrics.height()));
  }
  label->setFont(font);
  label->setGeometry(place);
  label->lower();
  return label;
}

QLabel* AddSeparator(QWidget* parent, QRect place) {
  auto* image = new QLabel(parent);
  image->setGeometry(place);
  image->setPixmap(QPixmap(place.size()));
  DrawFrame(image, QColor(128, 128, 128));
  return image;
}

QString DeletionQuestion(int table, const DocumentTable& t, int row) {
  switch (table) {
    case 1:
      return QStringLiteral("Вы действительно хотите удалить счет %1 на сумму %2 руб.?")
          .arg(Q(t.Cell(balance_col::kAccount, row)), Q(t.Cell(balance_col::kSum, row)));
    case 2:
      return QStringLiteral("Вы действительно хотите удалить остаток \"%1\"?")
          .arg(Q(t.Cell(remainders_col::kObject, row)));
    default:
      return QStringLiteral("Вы действительно хотите удалить операцию \"%1\" на сумму %2 руб.?")
          .arg(Q(t.Cell(journal_col::kContent, row)), Q(t.Cell(journal_col::kAmount, row)));
  }
}

void ApplyDefaultSide(RadioGroup* group, std::int64_t n) {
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

QString DocumentFileFilter() { return QStringLiteral("Оборотно-сальдовая ведомость (*.осв);;Все файлы (*.*)"); }

MainWindow::MainWindow(Workbook& workbook, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), workbook_(workbook) {
  setFont(WindowFont());
  // A single fixed border: a system menu and a minimize button, nothing to resize with.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  BuildMenu();
  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  BuildTables(client);
  balance_ = BuildBalancePanel(client);
  journal_ = BuildJournalPanel(client);
  remainders_ = BuildRemaindersPanel(client);
  open_accounts_button_ = new QPushButton(QStringLiteral("Открыть счета"), client);
  open_accounts_button_->setGeometry(688, 512, 129, 25);
  open_accounts_button_->setAutoDefault(false);
  open_accounts_button_->setFont(TitleFont());
  NameControls();
  ConnectControls();
  {
    // Filling the list is no choice of the user's.
    const QSignalBlocker quiet(balance_.name_selector);
    for (const std::string& name : ChartNames()) balance_.name_selector->addItem(Q(name));
  }
  setWindowTitle(Title());

  ResetDocument();
  if (!arguments.isEmpty()) ReadDocumentFile(arguments.front());

  layout()->setSizeConstraint(QLayout::SetFixedSize);
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    adjustSize();
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

// The grids read the document until they are gone.
MainWindow::~MainWindow() {
  SetDocumentPathSource(nullptr);
  delete centralWidget();
}

int MainWindow::CurrentRow(int table) const { return table >= 1 && table <= 3 ? current_row_[table] : 0; }

DocumentGrid* MainWindow::Grid(int table) const {
  return table == 1 ? balance_grid_ : table == 2 ? remainders_grid_ : journal_grid_;
}

void MainWindow::BuildMenu() {
  file_menu_ = menuBar()->addMenu(QStringLiteral("Файл"));
  create_action_ = file_menu_->addAction(QStringLiteral("Создать"));
  open_action_ = file_menu_->addAction(QStringLiteral("Открыть..."));
  save_action_ = file_menu_->addAction(QStringLiteral("Сохранить"));
  save_as_action_ = file_menu_->addAction(QStringLiteral("Сохранить как..."));
  exit_separator_ = file_menu_->addSeparator();
  exit_action_ = file_menu_->addAction(QStringLiteral("Выход"));
  help_menu_ = menuBar()->addMenu(QStringLiteral("Справка"));
  about_action_ = help_menu_->addAction(QStringLiteral("О программе..."));
  // Menus open in windows of their own, which do not take the window's font.
  for (QMenu* menu : {file_menu_, help_menu_}) menu->setFont(WindowFont());
  connect(create_action_, &QAction::triggered, this, &MainWindow::CreateDocument);
  connect(open_action_, &QAction::triggered, this, &MainWindow::OpenDocument);
  connect(save_action_, &QAction::triggered, this, &MainWindow::SaveDocument);
  connect(save_as_action_, &QAction::triggered, this, &MainWindow::SaveDocumentAs);
  connect(exit_action_, &QAction::triggered, this, &MainWindow::Exit);
  connect(about_action_, &QAction::triggered, this, &MainWindow::AboutProgram);
}

void MainWindow::BuildTables(QWidget* client) {
  const QFont font = WindowFont();
  const QFont title = TitleFont();
  titles_label_ =
      AddLabel(client,
               QStringLiteral("Баланс (выписка остатков)") + Blanks(19) + QStringLiteral("табл. 1") + Blanks(2) +
                   QStringLiteral("Журнал хозяйственных операций") + Blanks(43) + QStringLiteral("табл. 3"),
               {8, 8, 811, 16}, title);
  correspondence_label_ = AddLabel(client, QStringLiteral("Сумма") + Blanks(17) + QStringLiteral("Корреспонденция"),
                                   {624, 32, 176, 13}, font);
  name_label_ = AddLabel(client, QStringLiteral("Наименование статьи:"), {8, 224, 116, 13}, font);
  balance_fields_label_ =
      AddLabel(client, QStringLiteral("Счет:") + Blanks(31) + QStringLiteral("Сумма, руб.:"), {8, 264, 182, 13}, font);
  journal_fields_label_ = AddLabel(
      client,
      QStringLiteral("№") + Blanks(7) + QStringLiteral("Содержание хозяйственной операции:") + Blanks(28) +
          QStringLiteral("Сумма, руб.:") + Blanks(3) + QStringLiteral("Дебет:") + Blanks(4) + QStringLiteral("Кредит:"),
      {344, 272, 470, 13}, font);
  remainders_title_ = AddLabel(
      client, QStringLiteral("Выписка остатков по незаконченным операциям") + Blanks(49) + QStringLiteral("табл. 2"),
      {8, 360, 329, 32}, title, true);
  remainders_fields_label_ =
      AddLabel(client,
               QStringLiteral("Счет:") + Blanks(2) + QStringLiteral("Наименование объектов:") + Blanks(10) +
                   QStringLiteral("Дебет, руб.:") + Blanks(4) + QStringLiteral("Кредит, руб.:"),
               {344, 464, 330, 13}, font);
  horizontal_rule_ = AddSeparator(client, {8, 352, 809, 2});
  tables_rule_ = AddSeparator(client, {339, 8, 2, 345});
  accounts_rule_ = AddSeparator(client, {680, 352, 2, 185});

  const QRect places[] = {{8, 32, 329, 185}, {8, 400, 329, 137}, {344, 48, 473, 217}};
  const std::vector<int>* widths[] = {&BalanceColumnWidths(), &RemaindersColumnWidths(), &JournalColumnWidths()};
  DocumentGrid** grids[] = {&balance_grid_, &remainders_grid_, &journal_grid_};
  SetDocumentPathSource([this] { return document_file_name_; });
  for (int n = 1; n <= 3; ++n) {
    DocumentGrid* grid = *grids[n - 1] = new DocumentGrid(client);
    grid->setGeometry(places[n - 1]);
    DocumentTable& table = workbook_.Table(n);
    grid->SetTable(table, *widths[n - 1], kGridRowHeight);
    new GridCommands(grid, {[this, &table, n] {
                              return DocumentTablePrintTable(
                                  table, n, PrintHeadingFor(document_file_name_, Q(DocumentTableTitle(n))));
                            },
                            [&table] { return FormatCsv(TableRows(table)); }});
  }
}

void MainWindow::ConnectControls() {
  const QWidget* order[] = {balance_grid_,
                            journal_grid_,
                            remainders_grid_,
                            balance_.name_selector,
                            balance_.account_edit,
                            balance_.side_group->Item(0),
                            balance_.side_group->Item(1),
                            balance_.sum_edit,
                            balance_.buttons.add,
                            balance_.buttons.change,
                            balance_.buttons.remove,
                            remainders_.account_edit,
                            remainders_.object_edit,
                            remainders_.debit_edit,
                            remainders_.credit_edit,
                            remainders_.buttons.add,
                            remainders_.buttons.change,
                            remainders_.buttons.remove,
                            journal_.number_edit,
                            journal_.content_edit,
                            journal_.amount_edit,
                            journal_.debit_edit,
                            journal_.credit_edit,
                            journal_.buttons.add,
                            journal_.buttons.change,
                            journal_.buttons.remove,
                            open_accounts_button_};
  for (std::size_t i = 1; i < std::size(order); ++i)
    setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));

  connect(balance_.name_selector, &QComboBox::editTextChanged, this, &MainWindow::BalanceNameChanged);
  connect(balance_.name_selector, &QComboBox::activated, this, &MainWindow::BalanceNameChanged);
  connect(balance_.account_edit, &QLineEdit::textChanged, this, &MainWindow::BalanceAccountChanged);
  const RowButtons* buttons[] = {&balance_.buttons, &remainders_.buttons, &journal_.buttons};
  for (int n = 1; n <= 3; ++n) {
    connect(buttons[n - 1]->add, &QPushButton::clicked, this, [this, n] { AddRow(n); });
    connect(buttons[n - 1]->change, &QPushButton::clicked, this, [this, n] { ChangeRow(n); });
    connect(buttons[n - 1]->remove, &QPushButton::clicked, this, [this, n] { DeleteRow(n); });
    connect(Grid(n), &DocumentGrid::Click, this, [this, n] { RowSelected(n); });
  }
  connect(open_accounts_button_, &QPushButton::clicked, this, &MainWindow::OpenAccounts);
}

void MainWindow::NameControls() {
  // The designer's name of each control, which tests and assistive tools
  // find it by, and what a screen reader says for a field whose caption
  // stands above it for the eye only.
  struct Name {
    QObject* control;
    const char* name;
    const char* spoken;
  };
  const Name names[] = {
      {file_menu_, "N1", nullptr},
      {create_action_, "N2", nullptr},
      {open_action_, "N3", nullptr},
      {save_action_, "N4", nullptr},
      {save_as_action_, "N5", nullptr},
      {exit_separator_, "N6", nullptr},
      {exit_action_, "N7", nullptr},
      {help_menu_, "N8", nullptr},
      {about_action_, "N9", nullptr},
      {titles_label_, "Label1", nullptr},
      {correspondence_label_, "Label2", nullptr},
      {name_label_, "Label3", nullptr},
      {balance_fields_label_, "Label4", nullptr},
      {journal_fields_label_, "Label5", nullptr},
      {remainders_title_, "Label6", nullptr},
      {remainders_fields_label_, "Label7", nullptr},
      {horizontal_rule_, "Image1", "Разделитель"},
      {tables_rule_, "Image2", "Разделитель"},
      {accounts_rule_, "Image3", "Разделитель"},
      {balance_grid_, "StringGrid1", "Баланс, таблица 1"},
      {remainders_grid_, "StringGrid2", "Остатки по незаконченным операциям, таблица 2"},
      {journal_grid_, "StringGrid3", "Журнал хозяйственных операций, таблица 3"},
      {balance_.name_selector, "ComboBox1", "Наименование статьи"},
      {balance_.side_group, "RadioGroup1", "Операция"},
      {balance_.account_edit, "Edit1", "Счет"},
      {balance_.sum_edit, "Edit2", "Сумма, руб."},
      {remainders_.account_edit, "Edit3", "Счет остатка"},
      {remainders_.object_edit, "Edit4", "Наименование объекта"},
      {remainders_.debit_edit, "Edit5", "Дебет остатка, руб."},
      {remainders_.credit_edit, "Edit6", "Кредит остатка, руб."},
      {journal_.number_edit, "Edit7", "Номер операции"},
      {journal_.content_edit, "Edit8", "Содержание хозяйственной операции"},
      {journal_.amount_edit, "Edit9", "Сумма операции, руб."},
      {journal_.debit_edit, "Edit10", "Счет дебета"},
      {journal_.credit_edit, "Edit11", "Счет кредита"},
      {balance_.buttons.add, "Button1", "Добавить в таблицу 1"},
      {balance_.buttons.change, "Button2", "Изменить в таблице 1"},
      {balance_.buttons.remove, "Button3", "Удалить из таблицы 1"},
      {remainders_.buttons.add, "Button4", "Добавить в таблицу 2"},
      {remainders_.buttons.change, "Button5", "Изменить в таблице 2"},
      {remainders_.buttons.remove, "Button6", "Удалить из таблицы 2"},
      {journal_.buttons.add, "Button7", "Добавить в таблицу 3"},
      {journal_.buttons.change, "Button8", "Изменить в таблице 3"},
      {journal_.buttons.remove, "Button9", "Удалить из таблицы 3"},
      {open_accounts_button_, "Button10", nullptr},
  };
  for (const Name& n : names) {
    n.control->setObjectName(QString::fromLatin1(n.name));
    if (!n.spoken) continue;
    if (auto* widget = qobject_cast<QWidget*>(n.control)) widget->setAccessibleName(QString::fromUtf8(n.spoken));
  }
}

void MainWindow::NoticeUnwritableSums(std::size_t count_before) {
  if (UnwritableSumCount() == count_before) return;
  CurrentPrompts().ShowInfo(QString(),
                            QStringLiteral("Сумма слишком велика, чтобы ее показать; ее ячейка оставлена пустой."));
}

// ---- "Файл" and "Справка" ----

void MainWindow::ResetDocument() {
  workbook_.Clear();
  balance_.name_selector->setEditText(QString());
  for (QLineEdit* edit : {balance_.account_edit, balance_.sum_edit, remainders_.account_edit, remainders_.object_edit,
                          remainders_.debit_edit, remainders_.credit_edit, journal_.number_edit, journal_.content_edit,
                          journal_.amount_edit, journal_.debit_edit, journal_.credit_edit})
    edit->clear();
  shown_object_.clear();
  shown_content_.clear();
  document_file_name_.clear();
  ShowCaption();
}

void MainWindow::ShowCaption() {
  if (document_file_name_.isEmpty())
    setWindowTitle(Title());
  else
    setWindowTitle(Q(FileNameOf(S(document_file_name_))) + QStringLiteral(" - ") + Title());
}

bool MainWindow::SaveChangesFirst() {
  if (!Modified()) return true;
  switch (CurrentPrompts().ShowDialog(QString(), QStringLiteral("Документ изменен. Сохранить изменения?"),
                                      QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена"),
                                      kQuestion)) {
    case 1:
      return Save();
    case 2:
      return true;
    default:
      return false;
  }
}

void MainWindow::CreateDocument() {
  if (SaveChangesFirst()) ResetDocument();
}

void MainWindow::OpenDocument() {
  if (!SaveChangesFirst()) return;
  const QString path = CurrentPrompts().GetOpenFileName(this, DocumentFileFilter());
  if (!path.isEmpty()) ReadDocumentFile(path);
}

void MainWindow::ReadDocumentFile(const QString& path) {
  // The grids are reset once when the reading ends instead of following
  // every row it appends; a corrupt file would otherwise open through a
  // message box per cell.
  std::optional<DocumentTableModel::BulkChange> bulk[3];
  std::optional<ConversionErrorLimit> limit;
  ReadError read_error;
  bool accepted = false;
  const std::size_t unwritable = UnwritableSumCount();
  DocumentOpening opening;
  opening.error = &read_error;
  opening.accepted = [&] {
    accepted = true;
    ResetDocument();
    // A name typed in another letter case means the file that was read, so
    // saving replaces it instead of making a second one beside it.
    const std::string found = ExistingFilePath(S(path));
    document_file_name_ = found.empty() ? path : Q(found);
    for (int n = 1; n <= 3; ++n) bulk[n - 1].emplace(*Grid(n)->Model());
    limit.emplace(kConversionErrorsShownPerFile);
  };
  const bool opened = workbook_.Open(S(path), opening);
  const std::size_t unread = limit ? limit->Withheld() : 0;
  limit.reset();
  for (auto& b : bulk) b.reset();
  if (!opened) {
    // Failed part way: the name of a file that was not read goes too.
    if (accepted) ResetDocument();
    CurrentPrompts().ShowInfo(QString(), Q(OpenFailureMessage(S(path), read_error)));
    return;
  }
  if (unread > 0)
    CurrentPrompts().ShowInfo(QString(), QStringLiteral("Не удалось прочитать еще %1 %2 документа; они приняты за 0.")
                                             .arg(unread)
                                             .arg(QString::fromUtf8(CellsWord(unread))));
  NoticeUnwritableSums(unwritable);
  for (int n = 1; n <= 3; ++n) {
    if (workbook_.Table(n).DataRowCount() == 0) continue;
    Grid(n)->SetRow(1);
    RowSelected(n);
  }
  ShowCaption();
}

bool MainWindow::SaveTo(const QString& path) {
  SaveError error;
  const auto ask = [](const std::string& question) { return CurrentPrompts().AskYesNo(QString(), Q(question)) == 1; };
  if (workbook_.Save(S(path), ask, &error)) return true;
  // A declined overwrite has been answered already.
  if (!error.changed_on_disk) CurrentPrompts().ShowInfo(QStringLiteral("Ошибка!"), Q(error.reason));
  return false;
}

bool MainWindow::Save() {
  if (document_file_name_.isEmpty()) return SaveAs();
  return SaveTo(document_file_name_);
}

bool MainWindow::SaveAs() {
  QString path = CurrentPrompts().GetSaveFileName(this, DocumentFileFilter());
  if (path.isEmpty()) return false;
  if (!path.endsWith(Q(kDocumentExtension))) path += Q(kDocumentExtension);
  // A failed save leaves the document under the name it had.
  if (!SaveTo(path)) return false;
  document_file_name_ = path;
  ShowCaption();
  return true;
}

void MainWindow::SaveDocument() { Save(); }

void MainWindow::SaveDocumentAs() { SaveAs(); }

void MainWindow::Exit() { close(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (SaveChangesFirst())
    event->accept();
  else
    event->ignore();
}

void MainWindow::AboutProgram() {
  ShowAbout(QStringLiteral("03.08.2014"), QStringLiteral("13.12.2016"), QStringLiteral("1.6"));
}

void MainWindow::OpenAccounts() { emit openAccountsRequested(); }

// ---- account numbers ----

bool MainWindow::CheckAccountText(const QString& text, const QString& what) {
  if (text.isEmpty()) {
    const QString w = what.isEmpty() ? QString() : QStringLiteral(" %1а").arg(what);
    CurrentPrompts().ShowInfo(QStringLiteral("Ошибка!"), QStringLiteral("Введите номер счета%1!").arg(w));
    return false;
  }
  return CheckAccountNumber(TextToInt(S(text)), what);
}

bool MainWindow::CheckAccountNumber(std::int64_t n, const QString& what) {
  if (n >= 1 && n <= 99) return true;
  const QString w2 = what.isEmpty() ? QString() : what + QLatin1Char(' ');
  CurrentPrompts().ShowInfo(QStringLiteral("Ошибка!"),
                            QStringLiteral("Неверно введен номер счета %1! Введите %2в пределах от 01 до 99!")
                                .arg(Q(IntToZeroPadded(n, 2)), w2));
  return false;
}

// ---- the balance input's coupling ----

void MainWindow::BalanceNameChanged() {
  if (balance_input_busy_) return;
  // Set while either coupled reaction runs, so the field it writes does not answer back.
  const QScopedValueRollback busy(balance_input_busy_, true);
  if (const std::optional<int> n = AccountByName(S(balance_.name_selector->currentText()))) {
    balance_.account_edit->setText(QString::number(*n));
    ApplyDefaultSide(balance_.side_group, *n);
  }
}

void MainWindow::BalanceAccountChanged() {
  if (balance_input_busy_) return;
  const QScopedValueRollback busy(balance_input_busy_, true);
  const std::int64_t n = TextToInt(S(balance_.account_edit->text()));
  if (n >= 1 && n <= 99) {
    balance_.name_selector->setEditText(Q(ChartName(n)));
    ApplyDefaultSide(balance_.side_group, n);
  }
}

// ---- the rows' commands ----

BalanceRowInput MainWindow::BalanceInput() const {
  return {balance_.side_group->ItemIndex() != 0, S(balance_.account_edit->text()), S(balance_.sum_edit->text())};
}

RemainderRowInput MainWindow::RemainderInput() const {
  return {S(remainders_.account_edit->text()), FieldOrShownCell(remainders_.object_edit, shown_object_),
          S(remainders_.debit_edit->text()), S(remainders_.credit_edit->text())};
}

JournalRowInput MainWindow::JournalInput() {
  JournalRowInput input{S(journal_.number_edit->text()),
                        FieldOrShownCell(journal_.content_edit, shown_content_),
                        S(journal_.amount_edit->text()),
                        {},
                        {}};
  // The object of each side is asked for in this order, debit first.
  input.debit = ChooseAccountObject(journal_.debit_edit->text());
  input.credit = ChooseAccountObject(journal_.credit_edit->text());
  return input;
}

std::string MainWindow::ChooseAccountObject(const QString& t) {
  const auto objects = AccountObjects(document().remainders, S(t));
  if (objects.empty()) return AccountReference(S(t), 0);
  QStringList list;
  for (const auto& [row, name] : objects) list << QStringLiteral("%1 - %2").arg(row).arg(Q(name));
  const QString choice = CurrentPrompts().ChooseFromList(
      QStringLiteral("Выбор объекта!"),
      QStringLiteral("Пожалуйста, для счета %1 выберите название объекта по остаткам:").arg(t), list);
  if (choice.isEmpty()) return AccountReference(S(t), 0);
  return TextToZeroPadded(S(t), 2) + ' ' + FieldOf(S(choice), 1, ' ');
}

void MainWindow::TakeDerivedBalanceRow(const Workbook::RemainderEdit& edit) {
  if (edit.balance_row) current_row_[1] = *edit.balance_row;
}

void MainWindow::AddRow(int table) {
  const std::size_t unwritable = UnwritableSumCount();
  switch (table) {
    case 1:
      if (!CheckAccountText(balance_.account_edit->text(), QString())) return;
      current_row_[1] = workbook_.AddBalanceRow(BalanceInput());
      break;
    case 2: {
      if (!CheckAccountText(remainders_.account_edit->text(), QString())) return;
      const Workbook::RemainderEdit edit = workbook_.AddRemainderRow(RemainderInput());
      current_row_[2] = edit.row;
      TakeDerivedBalanceRow(edit);
      break;
    }
    default:
      if (!CheckAccountText(journal_.debit_edit->text(), QStringLiteral("дебет"))) return;
      if (!CheckAccountText(journal_.credit_edit->text(), QStringLiteral("кредит"))) return;
      current_row_[3] = workbook_.AddJournalRow(JournalInput());
      break;
  }
  NoticeUnwritableSums(unwritable);
}

void MainWindow::ChangeRow(int table) {
  const std::size_t unwritable = UnwritableSumCount();
  const int row = CurrentRow(table);
  const bool data_row = row >= 1 && row <= workbook_.Table(table).DataRowCount();
  switch (table) {
    case 1:
      if (!CheckAccountText(balance_.account_edit->text(), QString())) return;
      if (data_row) workbook_.ChangeBalanceRow(row, BalanceInput());
      break;
    case 2:
      if (!CheckAccountText(remainders_.account_edit->text(), QString())) return;
      if (data_row) TakeDerivedBalanceRow(workbook_.ChangeRemainderRow(row, RemainderInput()));
      break;
    default:
      if (!CheckAccountText(journal_.debit_edit->text(), QStringLiteral("дебет"))) return;
      if (!CheckAccountText(journal_.credit_edit->text(), QStringLiteral("кредит"))) return;
      if (data_row) workbook_.ChangeJournalRow(row, JournalInput());
      break;
  }
  NoticeUnwritableSums(unwritable);
}

void MainWindow::DeleteRow(int table) {
  const DocumentTable& t = workbook_.Table(table);
  const int row = CurrentRow(table);
  if (row < 1 || row > t.DataRowCount()) return;
  if (CurrentPrompts().AskYesNo(QString(), DeletionQuestion(table, t, row)) != 1) return;
  const std::size_t unwritable = UnwritableSumCount();
  switch (table) {
    case 1:
      workbook_.DeleteBalanceRow(row);
      break;
    case 2:
      TakeDerivedBalanceRow(workbook_.DeleteRemainderRow(row));
      break;
    default:
      workbook_.DeleteJournalRow(row);
      break;
  }
  NoticeUnwritableSums(unwritable);
  if (t.DataRowCount() > 0) RowSelected(table);
}

void MainWindow::RowSelected(int table) {
  const int row = current_row_[table] = Grid(table)->Row();
  if (row == 0) return;
  const DocumentTable& t = workbook_.Table(table);
  switch (table) {
    case 1:
      // The account shown first: its change reaction selects the account's
      // default side, and the row's own side must have the last word, or
      // changing only the sum would flip it.
      balance_.account_edit->setText(Q(t.Cell(balance_col::kAccount, row)));
      balance_.side_group->SetItemIndex(t.Cell(balance_col::kSide, row) == kDebitText ? 0 : 1);
      balance_.sum_edit->setText(Q(t.Cell(balance_col::kSum, row)));
      break;
    case 2:
      remainders_.account_edit->setText(Q(t.Cell(remainders_col::kAccount, row)));
      shown_object_ = std::string(t.Cell(remainders_col::kObject, row));
      remainders_.object_edit->setText(FieldText(remainders_.object_edit, shown_object_));
      remainders_.debit_edit->setText(Q(t.Cell(remainders_col::kDebit, row)));
      remainders_.credit_edit->setText(Q(t.Cell(remainders_col::kCredit, row)));
      break;
    default:
      journal_.number_edit->setText(Q(t.Cell(journal_col::kNumber, row)));
      shown_content_ = std::string(t.Cell(journal_col::kContent, row));
      journal_.content_edit->setText(FieldText(journal_.content_edit, shown_content_));
      journal_.amount_edit->setText(Q(t.Cell(journal_col::kAmount, row)));
      journal_.debit_edit->setText(Q(FieldOf(t.Cell(journal_col::kDebit, row), 1, ' ')));
      journal_.credit_edit->setText(Q(FieldOf(t.Cell(journal_col::kCredit, row), 1, ' ')));
      break;
  }
}

}  // namespace osv::ui
