// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include "app/edit_history_signals.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QUrl>

#include "sheet/report.h"
#include "toolkit/dialogs/ui/about_dialog.h"
#include "toolkit/dialogs/ui/accessible_window.h"
#include "toolkit/dialogs/ui/announcement.h"
#include "toolkit/dialogs/ui/dialogs.h"
#include "toolkit/dialogs/ui/prompts.h"
#include "toolkit/dialogs/ui/readable_colour.h"
#include "toolkit/grids/ui/grid_commands.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/numbers/numbers.h"
#include "toolkit/startup/settings.h"
#include "toolkit/text/table_text.h"
#include "toolkit/text/ui/qt_text.h"
#include "workbook/chart.h"
#include "workbook/document.h"
#include "workbook/table_print.h"
#include "workbook/ui/document_grid.h"
#include "workbook/ui/file_text.h"
#include "workbook/ui/radio_group.h"
#include "workbook/ui/table_model.h"
#include "workbook/ui/window_layout.h"

namespace osv::ui {
namespace {

// Builds the window over a Workbook it only references: menus, three grids, the input panels and
// their captions are laid out by fixed pixel coordinates on one client widget. The constructor
// creates every control before naming or connecting it, then empties the workbook and reads a
// document if an argument names one. Commands that would replace or close the document go through
// SaveChangesFirst, and a false answer stops them. ReadDocumentFile keeps the old document until
// the workbook accepts the new file. Document name, field contents and remembered cell texts are
// reset together, and the caption is rebuilt from the name.
constexpr int kClientWidth = 823;
constexpr int kClientHeight = 542;
constexpr int kGridRowHeight = 16;

QString Title() { return QString::fromUtf8(kApplicationTitle); }

// A one-line label is fitted to its width in the layout; a wrapped one
// keeps the font's spacing and gets the height its lines need.
QLabel* AddLabel(QWidget* parent, const QString& text, QRect place, QFont font, bool wrap = false) {
  // The parent owns the label, so the pointer returned is for placing and naming it, not for
  // deleting.
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(wrap);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const QFontMetrics metrics(font);
  if (wrap) {
    // The given height is a minimum: the table 2 title asks for 32 pixels and grows if its wrapped
    // lines need more. The 1000 only gives the measurement room to wrap downwards.
    place.setHeight(std::max(place.height(),
                             metrics.boundingRect(QRect(0, 0, place.width(), 1000), Qt::TextWordWrap, text).height()));
  } else {
    // The spacing is worked out from the unmodified font and must be set before setFont, since the
    // label takes a copy of the font.
    font.setLetterSpacing(QFont::AbsoluteSpacing, LetterSpacingToFit(font, text, place.width()));
    // Descenders of a font taller than the original are not cut off.
    place.setHeight(std::max(place.height(), metrics.height()));
  }
  label->setFont(font);
  label->setGeometry(place);
  // Puts the label beneath its siblings, so one that grew past its place neither hides a field nor
  // takes its mouse clicks.
  label->lower();
  return label;
}

QLabel* AddSeparator(QWidget* parent, QRect place) {
  auto* image = new QLabel(parent);
  image->setGeometry(place);
  // The pixmap has the rule's own size, for example 809 by 2, so the label shows it unscaled. Its
  // pixels are undefined until painted, so the colour has to follow.
  image->setPixmap(QPixmap(place.size()));
  ColourRule(image, QColor(128, 128, 128));
  return image;
}

}  // namespace

// Qt splits the filters at the double semicolon and starts on the first, so documents are listed
// before all files.
QString DocumentFileFilter() { return QStringLiteral("Оборотно-сальдовая ведомость (*.осв);;Все файлы (*.*)"); }

// The order of the steps matters: the control pointers have no initial values, so the menu, tables
// and panels must all exist before NameControls and ConnectControls read them. The workbook must
// outlive the window, which keeps a reference to it.
MainWindow::MainWindow(Workbook& workbook, const QStringList& arguments, QWidget* parent)
    : QMainWindow(parent), workbook_(workbook) {
  setFont(WindowFont());
  // A single fixed border: a system menu and a minimize button, nothing to resize with.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  BuildMenu();
  // Every rectangle in BuildTables is relative to this widget, not to the window, so the menu
  // bar's height never shifts the layout.
  auto* client = new QWidget(this);
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  BuildTables(client);
  // The free part between table 2's fields and the rules above them, where
  // the notice covers no control: below the journal's buttons, above table
  // 2's fields, inside the window.
  left_out_notice_ = new LeftOutNotice(client, {344, 358, 330, 102});
  // The journal and remainders panels are handed the notice, so it has to be created before them.
  balance_ = BuildBalancePanel(client);
  journal_ = BuildJournalPanel(client, left_out_notice_);
  remainders_ = BuildRemaindersPanel(client, left_out_notice_);
  open_accounts_button_ = new QPushButton(QStringLiteral("Открыть счета"), client);
  open_accounts_button_->setGeometry(688, 512, 129, 25);
  open_accounts_button_->setAutoDefault(false);
  open_accounts_button_->setFont(TitleFont());
  NameControls();
  ConnectControls();
  // The menu and the caption's mark follow the history. They start as an
  // empty one shows them, which ResetDocument below leaves in any case (a
  // history it empties tells of it).
  connect(new EditHistorySignals(workbook_, this), &EditHistorySignals::changed, this, &MainWindow::ShowEditState);
  // Enter presses the focused button, as Space does.
  PressFocusedButtonOnEnter(this);
  // The keyboard comes back from the menu bar to where it was.
  RememberFocus(this);
  // A document dropped from the file manager opens.
  setAcceptDrops(true);
  {
    // Filling the list is no choice of the user's.
    const QSignalBlocker quiet(balance_.name_selector);
    // The selector is already connected, and the first item added to an empty combo box becomes
    // its current one. Unblocked, that would run BalanceNameChanged. ResetDocument blanks the text
    // again afterwards.
    for (const std::string& name : ChartNames()) balance_.name_selector->addItem(Q(name));
  }
  setWindowTitle(Title());

  // This also empties the workbook passed in, so rows it held before the window was built are not
  // kept.
  ResetDocument();
  // Only the first argument is used. Reading happens inside the constructor, so questions and
  // error messages can appear before the window itself is shown.
  if (!arguments.isEmpty()) ReadDocumentFile(arguments.front());

  // Holds the window at its layout's size hint, which follows from the fixed client widget and the
  // menu bar. A change to kClientWidth or kClientHeight therefore resizes the window too.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  // Without a primary screen the window is left where the platform puts it. Otherwise adjustSize
  // comes first, because centring needs the final size, and the available geometry leaves out
  // taskbars and docks.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    adjustSize();
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

// The grids read the document until they are gone.
MainWindow::~MainWindow() { delete centralWidget(); }

// The row the commands act on is the one highlighted, always.
int MainWindow::CurrentRow(Table table) const { return Grid(table)->Row(); }

// Maps a table to its grid. The switch has no default, so a compiler can warn when a new
// enumerator is not handled; control gets past it only for a value none of the cases name.
DocumentGrid* MainWindow::Grid(Table table) const {
  switch (table) {
    case Table::kBalance:
      return balance_grid_;
    case Table::kRemainders:
      return remainders_grid_;
    case Table::kJournal:
      return journal_grid_;
  }
  NoSuchTable();
}

// Returns a reference into the panel members, so it is meaningful only after the constructor has
// built the panels, and it lasts as long as the window.
const RowButtons& MainWindow::Buttons(Table table) const {
  switch (table) {
    case Table::kBalance:
      return balance_.buttons;
    case Table::kRemainders:
      return remainders_.buttons;
    case Table::kJournal:
      return journal_.buttons;
  }
  NoSuchTable();
}

void MainWindow::BuildMenu() {
  // The keys a desktop user reaches for, beside the items they press.
  file_menu_ = menuBar()->addMenu(QStringLiteral("&Файл"));
  create_action_ = file_menu_->addAction(QStringLiteral("&Создать"));
  create_action_->setShortcut(QKeySequence::New);
  open_action_ = file_menu_->addAction(QStringLiteral("&Открыть..."));
  open_action_->setShortcut(QKeySequence::Open);
  save_action_ = file_menu_->addAction(QStringLiteral("С&охранить"));
  save_action_->setShortcut(QKeySequence::Save);
  save_as_action_ = file_menu_->addAction(QStringLiteral("Сохранить &как..."));
  // The keys are spelled out because the standard "save as" sequence is not bound on every
  // platform.
  save_as_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  key_separator_ = file_menu_->addSeparator();
  check_key_action_ = file_menu_->addAction(QStringLiteral("Све&рить с ответом..."));
  drop_key_action_ = file_menu_->addAction(QStringLiteral("Снять св&ерку"));
  // Unavailable at first, as a new window has no key to drop.
  drop_key_action_->setEnabled(false);
  exit_separator_ = file_menu_->addSeparator();
  exit_action_ = file_menu_->addAction(QStringLiteral("В&ыход"));
  exit_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  edit_menu_ = menuBar()->addMenu(QStringLiteral("&Правка"));
  undo_action_ = edit_menu_->addAction(QStringLiteral("&Отменить"));
  undo_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
  redo_action_ = edit_menu_->addAction(QStringLiteral("&Повторить"));
  // The first sequence is the one the menu displays, so Ctrl+Y is shown and Ctrl+Shift+Z works
  // unseen.
  redo_action_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
  // Undo and redo start disabled to match an empty history; the constructor connects the history's
  // signal to ShowEditState only later.
  undo_action_->setEnabled(false);
  redo_action_->setEnabled(false);
  check_menu_ = menuBar()->addMenu(QStringLiteral("Про&верка"));
  findings_action_ = check_menu_->addAction(QStringLiteral("&Почему не сходится?"));
  findings_action_->setEnabled(false);
  help_menu_ = menuBar()->addMenu(QStringLiteral("&Справка"));
  about_action_ = help_menu_->addAction(QStringLiteral("&О программе..."));
  // Menus open in windows of their own, which do not take the window's font.
  for (QMenu* menu : {file_menu_, edit_menu_, check_menu_, help_menu_}) menu->setFont(WindowFont());
  // F10 opens the menu bar, as on every desktop.
  auto* menu_key = new QShortcut(QKeySequence(Qt::Key_F10), this);
  // Focus moves to the menu bar before the first menu is activated, so the arrow keys work there
  // at once.
  connect(menu_key, &QShortcut::activated, this, [this] {
    menuBar()->setFocus(Qt::ShortcutFocusReason);
    menuBar()->setActiveAction(file_menu_->menuAction());
  });
  connect(undo_action_, &QAction::triggered, this, &MainWindow::Undo);
  connect(redo_action_, &QAction::triggered, this, &MainWindow::Redo);
  connect(create_action_, &QAction::triggered, this, &MainWindow::CreateDocument);
  connect(open_action_, &QAction::triggered, this, &MainWindow::OpenDocument);
  connect(save_action_, &QAction::triggered, this, &MainWindow::SaveDocument);
  connect(save_as_action_, &QAction::triggered, this, &MainWindow::SaveDocumentAs);
  connect(exit_action_, &QAction::triggered, this, &MainWindow::Exit);
  connect(about_action_, &QAction::triggered, this, &MainWindow::AboutProgram);
  connect(check_key_action_, &QAction::triggered, this, &MainWindow::CheckAgainstKey);
  connect(drop_key_action_, &QAction::triggered, this, &MainWindow::DropKey);
  connect(findings_action_, &QAction::triggered, this, &MainWindow::ExplainFindings);
}

// Creates the captions, rules and grids. It needs the client widget, and it must run before the
// panels, the names and the connections, which rely on the grids and labels made here.
void MainWindow::BuildTables(QWidget* client) {
  const QFont font = WindowFont();
  const QFont title = TitleFont();
  // One label carries the captions of two tables, and the blanks between them put the second over
  // its own grid. Changing a word or a count of blanks moves everything after it on the line.
  titles_label_ =
      AddLabel(client,
               QStringLiteral("Баланс (выписка остатков)") + Blanks(19) + QStringLiteral("табл. 1") + Blanks(2) +
                   QStringLiteral("Журнал хозяйственных операций") + Blanks(43) + QStringLiteral("табл. 3"),
               {8, 8, 811, 16}, title);
  correspondence_label_ = AddLabel(client, QStringLiteral("Сумма") + Blanks(17) + QStringLiteral("Корреспонденция"),
                                   {624, 32, 176, 13}, font);
  // Left of the columns' caption, above the journal, while a key is set.
  key_score_label_ = new QLabel(client);
  // The score is set as plain text, so characters that look like markup are shown as they are.
  key_score_label_->setTextFormat(Qt::PlainText);
  key_score_label_->setGeometry(344, 30, 276, 16);
  key_score_label_->hide();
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
  // The rule stands in the gap between the tables: the left grids end at 8 + 329 = 337 and the
  // journal starts at 344, so a 2-pixel line at 339 touches neither.
  tables_rule_ = AddSeparator(client, {339, 8, 2, 345});
  // Separates table 2's fields from the button that opens accounts. The notice ends at 344 + 330 =
  // 674 and the button starts at 688, with the rule at 680 between them.
  accounts_rule_ = AddSeparator(client, {680, 352, 2, 185});

  // The grid is a reference to the window's own pointer member, so assigning through a Place in
  // the loop below fills balance_grid_, remainders_grid_ or journal_grid_ itself.
  struct Place {
    DocumentGrid*& grid;
    QRect rect;
    const std::vector<int>& widths;
  };
  // The entries are looked up by TableIndex, so their order must match it: balance, remainders,
  // journal. Swapping two would give a grid another table's position and column widths.
  const Place places[] = {{balance_grid_, {8, 32, 329, 185}, BalanceColumnWidths()},
                          {remainders_grid_, {8, 400, 329, 137}, RemaindersColumnWidths()},
                          {journal_grid_, {344, 48, 473, 217}, JournalColumnWidths()}};
  for (const Table t : kTables) {
    const Place& place = places[TableIndex(t)];
    DocumentGrid* grid = place.grid = new DocumentGrid(client);
    grid->setGeometry(place.rect);
    // The lambdas below capture this reference, which names the workbook's table and not a local,
    // so they stay valid after the loop moves on.
    const DocumentTable& table = workbook_.TableOf(t);
    grid->SetTable(workbook_, t, place.widths, kGridRowHeight);
    // The callbacks read the table and the file name when a command runs, so printing and export
    // use the rows and name of that moment, even after another document was opened.
    new GridCommands(grid, {[this, &table, t] {
                              return DocumentTablePrintTable(
                                  table, t, PrintHeadingFor(document_file_name_, Q(DocumentTableTitle(t))));
                            },
                            [&table] { return FormatCsv(TableRows(table)); }, [this] { return document_file_name_; }});
  }
}

void MainWindow::ConnectControls() {
  // The Tab key follows this array: the three grids first, then each panel's fields followed by
  // its buttons, panel by panel. A new control has to be entered here to get its place in the
  // order.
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
  // setTabOrder links two widgets at a time, so the chain is made of neighbouring pairs in
  // sequence: first the balance grid to the journal grid, then the journal grid to the remainders
  // grid. The cast is needed because it takes non-const widgets.
  for (std::size_t i = 1; i < std::size(order); ++i)
    setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));

  connect(balance_.name_selector, &QComboBox::editTextChanged, this, &MainWindow::BalanceNameChanged);
  // Picking the item already shown leaves the text unchanged, so editTextChanged stays silent and
  // only activated reports the choice. Picking a different one can raise both, so the handler has
  // to bear being called twice.
  connect(balance_.name_selector, &QComboBox::activated, this, &MainWindow::BalanceNameChanged);
  // textChanged also fires when code sets the text, so clearing or filling the account field runs
  // the handler just as typing does.
  connect(balance_.account_edit, &QLineEdit::textChanged, this, &MainWindow::BalanceAccountChanged);
  // Each lambda captures the table by value, since the loop variable is gone by the time a button
  // is pressed. The same three row commands thus serve all tables.
  for (const Table t : kTables) {
    connect(Buttons(t).add, &QPushButton::clicked, this, [this, t] { AddRow(t); });
    connect(Buttons(t).change, &QPushButton::clicked, this, [this, t] { ChangeRow(t); });
    connect(Buttons(t).remove, &QPushButton::clicked, this, [this, t] { DeleteRow(t); });
    connect(Grid(t), &DocumentGrid::Click, this, [this, t] { RowSelected(t); });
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
  // Object names must stay as they are for whatever looks controls up by them. A null third entry
  // means no spoken name is set from this table; captions get theirs at the end of the method.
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
      {edit_menu_, "EditMenu", nullptr},
      {key_separator_, "KeySeparator", nullptr},
      {check_key_action_, "CheckKeyAction", nullptr},
      {drop_key_action_, "DropKeyAction", nullptr},
      {check_menu_, "CheckMenu", nullptr},
      {findings_action_, "FindingsAction", nullptr},
      {key_score_label_, "KeyScoreLabel", nullptr},
      {undo_action_, "UndoAction", nullptr},
      {redo_action_, "RedoAction", nullptr},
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
    // Menu actions are objects but not widgets and have no accessible name, so the cast lets
    // through only entries that can take one.
    if (auto* widget = qobject_cast<QWidget*>(n.control)) widget->setAccessibleName(QString::fromUtf8(n.spoken));
  }
  // A screen reader on an editable selector is on its text field.
  balance_.name_selector->lineEdit()->setAccessibleName(balance_.name_selector->accessibleName());
  // Ties the caption to the selector, so assistive tools can tell which field it describes.
  name_label_->setBuddy(balance_.name_selector);
  // The labels line up with the fields by their blanks, which a screen reader
  // would read out one by one.
  for (QLabel* label : {titles_label_, correspondence_label_, name_label_, balance_fields_label_, journal_fields_label_,
                        remainders_title_, remainders_fields_label_})
    label->setAccessibleName(label->text().simplified());
}

void MainWindow::NoticeUnwritableSums(std::size_t count_before) {
  // The count only has to differ from the one taken before the work. If it went from 5 to 8, the
  // user gets one message and not three.
  if (UnwritableSumCount() == count_before) return;
  CurrentPrompts().ShowInfo(QString(),
                            QStringLiteral("Сумма слишком велика, чтобы ее показать; ее ячейка оставлена пустой."));
}

// ---- "Файл" and "Справка" ----

void MainWindow::ResetDocument() {
  // The rows go before the fields are cleared, so handlers set off by the clearing already meet an
  // empty workbook.
  workbook_.Clear();
  // The selector is editable, so its text is cleared apart from its list, which keeps the names of
  // the chart. If there was text, this runs BalanceNameChanged.
  balance_.name_selector->setEditText(QString());
  for (QLineEdit* edit : {balance_.account_edit, balance_.sum_edit, remainders_.account_edit, remainders_.object_edit,
                          remainders_.debit_edit, remainders_.credit_edit, journal_.number_edit, journal_.content_edit,
                          journal_.amount_edit, journal_.debit_edit, journal_.credit_edit})
    edit->clear();
  // These hold the whole texts behind the object and content fields. They must be emptied with the
  // fields, or a text from the previous document would outlive the cell it belongs to.
  shown_object_.clear();
  shown_content_.clear();
  // With no name, the next Save asks for one instead of writing over the file that was open
  // before.
  document_file_name_.clear();
  ShowCaption();
}

void MainWindow::ShowCaption() {
  // As desktop programs name a document: "Без имени" until it has a file,
  // and a "*" (Qt's "[*]") while it has changes to save.
  const QString name =
      document_file_name_.isEmpty() ? QStringLiteral("Без имени") : Q(FileNameOf(S(document_file_name_)));
  // The mark itself follows the edit history (ShowEditState).
  setWindowTitle(name + QStringLiteral("[*] - ") + Title());
}

// Returns true when the caller may go on: nothing changed, the changes were saved, or the user
// chose to drop them. Callers must not touch the document before they have this answer.
bool MainWindow::SaveChangesFirst() {
  if (!Modified()) return true;
  switch (CurrentPrompts().ShowDialog(QString(), QStringLiteral("Документ изменен. Сохранить изменения?"),
                                      QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена"),
                                      kQuestion)) {
    case 1:
      // A save that fails, or whose file dialog is called off, returns false, so the command that
      // asked stops and the changes stay in the window.
      return Save();
    case 2:
      return true;
    // Cancel and any answer other than the first two buttons count as a refusal to go on.
    default:
      return false;
  }
}

void MainWindow::CreateDocument() {
  if (SaveChangesFirst()) ResetDocument();
}

void MainWindow::OpenDocument() {
  // The question comes before the file dialog. If that dialog is then called off, the document
  // stays open as it was, even when the user chose not to save it.
  if (!SaveChangesFirst()) return;
  const QString path = CurrentPrompts().GetOpenFileName(this, DocumentFileFilter());
  if (!path.isEmpty()) ReadDocumentFile(path);
}

void MainWindow::OfferInterruptedSave(const QString& path) {
  // An empty result means there is no old text to put back, which is the usual case, and nothing
  // is asked.
  if (InterruptedSaveBackup(S(path)).empty()) return;
  if (CurrentPrompts().AskYesNo(
          QString(), QStringLiteral("Сохранение файла «%1» было прервано. Восстановить прежний текст?").arg(path)) != 1)
    return;
  SaveError error;
  // A failed restore is only reported; ReadDocumentFile still goes on to read the file as it
  // stands.
  if (!RestoreInterruptedSave(S(path), &error)) CurrentPrompts().ShowInfo(QStringLiteral("Ошибка!"), Q(error.reason));
}

void MainWindow::ReadDocumentFile(const QString& path) {
  // This comes first because restoring may change the file that is about to be read.
  OfferInterruptedSave(path);
  // The grids are reset once when the reading ends instead of following
  // every row it appends; a corrupt file would otherwise open through a
  // message box per cell.
  std::optional<DocumentTableModel::BulkChange> bulk[3];
  // Both this and the bulk changes are optional, so that they begin only once the file is accepted
  // and can be ended by hand before the messages below.
  std::optional<ConversionErrorLimit> limit;
  ReadError read_error;
  bool accepted = false;
  // The count runs on across documents, so it is noted here and compared after reading to find
  // what this file added.
  const std::size_t unwritable = UnwritableSumCount();
  DocumentOpening opening;
  opening.error = &read_error;
  // Runs within Open, and only if the file gets that far. Until then nothing here has been
  // touched, so a file refused earlier leaves the current document, its name and the fields in
  // place.
  opening.accepted = [&] {
    accepted = true;
    // Must come before the name is set and the bulk changes begin, because it clears the file name
    // and ends the old document first.
    ResetDocument();
    // A name typed in another letter case means the file that was read, so
    // saving replaces it instead of making a second one beside it.
    const std::string found = ExistingFilePath(S(path));
    document_file_name_ = found.empty() ? path : Q(found);
    for (const Table t : kTables) bulk[TableIndex(t)].emplace(*Grid(t)->Model());
    limit.emplace(kConversionErrorsShownPerFile);
  };
  const bool opened = workbook_.Open(S(path), opening);
  // The number withheld has to be read while the limit still exists; with no limit, the file was
  // never accepted and the number is 0.
  const std::size_t unread = limit ? limit->Withheld() : 0;
  limit.reset();
  // Ending the bulk changes lets the grids catch up with the rows read. This must happen before a
  // row is selected below or a message box lets them repaint.
  for (auto& b : bulk) b.reset();
  if (!opened) {
    // Failed part way: the name of a file that was not read goes too.
    if (accepted) ResetDocument();
    // Shown after the reset, so a file that broke off half way leaves an empty unnamed document
    // behind the message, not part of its rows.
    CurrentPrompts().ShowInfo(QString(), Q(OpenFailureMessage(S(path), read_error)));
    return;
  }
  if (unread > 0) CurrentPrompts().ShowInfo(QString(), Q(WithheldErrorsNotice(unread)));
  NoticeUnwritableSums(unwritable);
  for (const Table t : kTables) {
    // An empty table has no row to select, and its fields stay blank from the reset.
    if (workbook_.TableOf(t).DataRowCount() == 0) continue;
    // Data starts at row 1, since 0 stands for no row. Setting the row only moves the highlight,
    // so RowSelected is called as well to fill the fields.
    Grid(t)->SetRow(1);
    RowSelected(t);
  }
  // The caption was last drawn inside ResetDocument, when the name was still empty, so it has to
  // be drawn again with the new one.
  ShowCaption();
}

// Only a single local file is offered to the window: the rest is no document.
static QString DroppedFile(const QMimeData* data) {
  // An empty result stands for nothing usable. Two files dropped together give one too, so neither
  // is opened.
  if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
  const QUrl url = data->urls().front();
  return url.isLocalFile() ? url.toLocalFile() : QString();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // A drag that is not accepted here gets the refusing cursor, and Qt sends no drop for it.
  if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QString path = DroppedFile(event->mimeData());
  if (path.isEmpty()) return;
  // The drop is accepted before the question about changes, so the file manager gets its answer
  // whatever the user then decides.
  event->acceptProposedAction();
  if (SaveChangesFirst()) ReadDocumentFile(path);
}

// Writes the document without changing document_file_name_; a caller saving under a new name sets
// it afterwards. Failures are reported here, so callers only pass the result on.
bool MainWindow::SaveTo(const QString& path) {
  SaveError error;
  // Only the first button is consent to the workbook's question; closing the box counts as no.
  const auto ask = [](const std::string& question) { return CurrentPrompts().AskYesNo(QString(), Q(question)) == 1; };
  if (workbook_.Save(S(path), ask, &error)) {
    ShowCaption();
    return true;
  }
  // A declined overwrite has been answered already.
  if (!error.changed_on_disk) CurrentPrompts().ShowInfo(QStringLiteral("Ошибка!"), Q(error.reason));
  return false;
}

// A document that has no name yet takes the path of SaveAs, so a first save always asks where.
bool MainWindow::Save() {
  if (document_file_name_.isEmpty()) return SaveAs();
  return SaveTo(document_file_name_);
}

bool MainWindow::SaveAs() {
  // The dialog starts on the document's own name and folder.
  QString path = CurrentPrompts().GetSaveFileName(this, DocumentFileFilter(), document_file_name_);
  if (path.isEmpty()) return false;
  // The extension is added after whatever was typed and replaces nothing: a name ending in ".txt"
  // keeps that and gets the document extension behind it.
  if (!path.endsWith(Q(kDocumentExtension))) path += Q(kDocumentExtension);
  // A failed save leaves the document under the name it had.
  if (!SaveTo(path)) return false;
  document_file_name_ = path;
  // SaveTo drew the caption while the old name was still set, so it is drawn once more.
  ShowCaption();
  return true;
}

// The result matters only to SaveChangesFirst; a menu command has nothing further to stop.
void MainWindow::SaveDocument() { Save(); }

void MainWindow::SaveDocumentAs() { SaveAs(); }

// Goes through closeEvent, so leaving by the menu asks the same question as the window's close
// button.
void MainWindow::Exit() { close(); }

// Ignoring the event keeps the window open, which is what happens when the user cancels or the
// save fails.
void MainWindow::closeEvent(QCloseEvent* event) {
  if (SaveChangesFirst())
    event->accept();
  else
    event->ignore();
}

void MainWindow::AboutProgram() {
  // Has to be a named local: it lives until the method returns and so spans the whole dialog,
  // where a temporary would be destroyed before the dialog opened.
  const KeyboardBackAfterDialog back;
  ShowAbout(QStringLiteral("03.08.2014"), QStringLiteral("13.12.2016"), QStringLiteral("1.6"));
}

// The window does no work of its own here; whoever is connected to the signal acts on it.
void MainWindow::OpenAccounts() { emit openAccountsRequested(); }

}  // namespace osv::ui
