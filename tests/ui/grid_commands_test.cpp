// SPDX-License-Identifier: GPL-3.0-or-later
// The main window grids' context menu: copying as cells, saving as CSV and
// printing, with the example document open.
#include <sys/wait.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>

#include "sheet/report.h"
#include "tests/ui/main_window_fixture.h"
#include "toolkit/grids/ui/grid_commands.h"
#include "toolkit/text/table_text.h"
#include "workbook/table_print.h"

namespace osv::ui::test {
namespace {

// OSV_SOURCE_DIR is joined to the literal at compile time, so the example is found whatever folder
// the test is run from.
const QString kExample = QStringLiteral(OSV_SOURCE_DIR "/examples/romashka-january.осв");

// Splits tab-separated text back into cells, as a spreadsheet pastes it.
Rows Pasted(const QString& text) {
  // The empty piece after a final newline is skipped and makes no row, while empty cells inside a
  // line are kept: "a\t\tb" gives three cells, the middle one empty.
  Rows rows;
  for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    std::vector<std::string> cells;
    for (const QString& cell : line.split(QLatin1Char('\t'))) cells.push_back(cell.toStdString());
    rows.push_back(std::move(cells));
  }
  return rows;
}

class GridCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    // The example is opened as a start argument. The row count is asserted here because the tests
    // below click and index journal row 3 without checking for it.
    Start({kExample});
    ASSERT_GT(Doc().journal.DataRowCount(), 10);
  }
  // The commands hang on the grid as a child object, so they are found by type; each grid under
  // test must have them.
  static GridCommands& Commands(DocumentGrid* grid) {
    auto* commands = grid->findChild<GridCommands*>();
    EXPECT_NE(commands, nullptr);
    return *commands;
  }

  // Answers are pushed before the call that asks for them, and the log keeps what was asked.
  ScriptedPrompts prompts;
};

TEST_F(GridCommandsTest, MenuOffersCopySaveAndPrintOnEveryTable) {
  for (DocumentGrid* grid : {Grid(Table::kBalance), Grid(Table::kRemainders), Grid(Table::kJournal)}) {
    EXPECT_EQ(grid->contextMenuPolicy(), Qt::CustomContextMenu);
    // Built without a parent, the menu belongs to the test, which deletes it at the end of each
    // pass.
    std::unique_ptr<QMenu> menu(Commands(grid).BuildMenu(nullptr));
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    EXPECT_EQ(texts, QStringList({"Копировать", "Сохранить как CSV...", "Печать..."}));
    // First and last are Copy and Print by the order compared just above.
    EXPECT_EQ(menu->actions().front()->shortcut(), QKeySequence(QKeySequence::Copy));
    EXPECT_EQ(menu->actions().back()->shortcut(), QKeySequence(QKeySequence::Print));
  }
}

TEST_F(GridCommandsTest, CopyGivesTheSelectedRowOrTheWholeTableUnderTheHeaders) {
  ClickRow(Grid(Table::kJournal), 3);
  // Grid rows count from 1 and DataRows from 0, so the clicked row 3 is element 2; the front of
  // TableRows is the header line.
  Rows expected = {TableRows(Doc().journal).front(), DataRows(Doc().journal)[2]};
  EXPECT_EQ(Pasted(Commands(Grid(Table::kJournal)).CopyText()), expected);

  // Row 0 means no row selected, and then the whole table is copied.
  Grid(Table::kJournal)->SetRow(0);
  EXPECT_EQ(Pasted(Commands(Grid(Table::kJournal)).CopyText()), TableRows(Doc().journal));
}

// A grid shows no more of a long text than its column holds; a copy must
// still carry every character of the cell.
TEST_F(GridCommandsTest, CopyCarriesALongTextWholeThoughTheGridShowsItCut) {
  std::string text;
  // 60 times 7 characters makes 420, with no tab or newline that Pasted would split at. The space
  // at the end would also show up a copy that trims.
  for (int i = 0; i < 60; ++i) text += "оплата ";
  Doc().journal.SetCell(journal_col::kContent, 3, text);
  ClickRow(Grid(Table::kJournal), 3);
  const Rows copied = Pasted(Commands(Grid(Table::kJournal)).CopyText());
  ASSERT_EQ(copied.size(), 2u);
  EXPECT_EQ(copied[1][journal_col::kContent], text);
}

TEST_F(GridCommandsTest, CtrlCPutsTheRowWithItsHeadersOnTheClipboard) {
  ClickRow(Grid(Table::kBalance), 2);
  // Known text goes in first, so that what is read afterwards can only have come from the key
  // press.
  QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
  Grid(Table::kBalance)->setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"));
  // sendEvent returns after the grid has handled the key, so the clipboard can be read at once.
  QApplication::sendEvent(Grid(Table::kBalance), &press);
  const Rows expected = {TableRows(Doc().balance).front(), DataRows(Doc().balance)[1]};
  EXPECT_EQ(Pasted(QGuiApplication::clipboard()->text()), expected);
}

TEST_F(GridCommandsTest, SavedCsvIsTheTableAsOsvReportQuotesItAndFailuresAreTold) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("журнал"));
  // The chosen name has no extension; the file is looked for below with .csv added.
  prompts.file_answers.push_back(path);
  ASSERT_TRUE(Commands(Grid(Table::kJournal)).SaveCsv());
  QFile saved(path + QStringLiteral(".csv"));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // With the byte-order mark by which a spreadsheet reads it as UTF-8.
  EXPECT_EQ(saved.readAll().toStdString(), "\xEF\xBB\xBF" + FormatCsv(TableRows(Doc().journal)));
  ASSERT_TRUE(prompts.log.size() == 1 && prompts.log[0].kind == Prompt::Save);
  // The dialog starts beside the document, on its name.
  EXPECT_EQ(prompts.log[0].suggested, QStringLiteral(OSV_SOURCE_DIR "/examples/romashka-january.csv"));

  // An empty answer is a cancelled dialog: nothing is saved and the call returns false.
  prompts.file_answers.push_back(QString());
  EXPECT_FALSE(Commands(Grid(Table::kJournal)).SaveCsv());

  // The folder "нет" does not exist, so the file cannot be created. The single message counted
  // next also shows that the save and the cancel before it told nothing.
  EXPECT_FALSE(Commands(Grid(Table::kJournal)).SaveCsvTo(dir.filePath(QStringLiteral("нет/x.csv"))));
  ASSERT_EQ(prompts.Count(Prompt::Info), 1);
  EXPECT_TRUE(prompts.Texts(Prompt::Info).front().startsWith(QStringLiteral("Не удалось сохранить файл")));
}

TEST_F(GridCommandsTest, PrintToPdfHoldsEveryCellAndThePageHeader) {
  // The shell returns non-zero when it cannot find pdftotext, and the test is then skipped instead
  // of failing.
  if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext missing";
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("журнал.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  // Output goes to a PDF file, so no real printer is needed.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(Commands(Grid(Table::kJournal)).PrintTo(printer));

  const QString text_path = dir.filePath(QStringLiteral("журнал.txt"));
  // The quotes keep each path one shell word, and -layout keeps the cells of a printed line side
  // by side in the text.
  const std::string command = "pdftotext -layout '" + pdf.toStdString() + "' '" + text_path.toStdString() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  QFile text_file(text_path);
  ASSERT_TRUE(text_file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(text_file.readAll());
  // The page total is left out of the expected text, so the journal may take any number of pages.
  for (const QString& expected :
       {QStringLiteral("romashka-january.осв"), QStringLiteral("Журнал хозяйственных операций, табл. 3"),
        QStringLiteral("Страница 1 из")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
  // The header cells are looked for too. Each cell must stand unbroken in the text: one wrapped
  // onto a second line would not be found.
  for (const auto& row : TableRows(Doc().journal))
    for (const std::string& cell : row) EXPECT_TRUE(text.contains(QString::fromStdString(cell))) << cell;
}

}  // namespace
}  // namespace osv::ui::test
