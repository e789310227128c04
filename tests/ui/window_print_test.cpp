// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet and account windows as a teacher exports them: the sheet's CSV is
// osv-report's, its copy pastes as cells, and both print into PDF files whose
// text holds what the windows show.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPrinter>
#include <QTemporaryDir>

#include "tests/ui/road_fixture.h"
#include "toolkit/grids/ui/grid_commands.h"

namespace osv::ui::test {
namespace {

// Checks what comes out of the sheet and diagram windows when their contents are saved, copied or
// printed. SetUp opens the example and clicks through to the four windows, and the tests then call
// the export commands directly with a path or a PDF printer, so no dialog has to be answered.
// Results are compared with an independent source: the osv-report program run through a shell, the
// grid's own rows, or diagram texts computed again. PDFs are turned into text by pdftotext, and
// the tests that need it are skipped where it is missing.
std::string RunCommand(const std::string& command) {
  std::string out;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  return out;
}

// The comma as decimal separator is asked for so that the figures match the ones the window saves.
// The program and document paths are quoted as single shell words, while the arguments go in bare,
// so that "--objects 60" arrives as two words.
std::string ReportCsv(const std::string& arguments) {
  return RunCommand(std::string("'") + OSV_REPORT_PATH + "' --format csv --decimal-separator , " + arguments + " '" +
                    ExamplePath().toStdString() + "'");
}

QString ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class WindowPrintTest : public RoadTest {
 protected:
  // The order matters: the clicks go through objects_window, object_sheet and accounts_window in
  // turn, and the button for a later step sits in a window that an earlier step has to bring up.
  void SetUp() override {
    RoadTest::SetUp();
    OpenExample();
    Click(OpenAccountsButton());
    Click(objects_window->SheetButton());
    Click(object_sheet->AccountsButton());
    Click(accounts_window->SheetButton());
  }
  // The commands object is found by its type among the grid's children, so the test works on the
  // same object that serves the window.
  static GridCommands& Commands(SheetWindow& window) {
    auto* commands = window.Grid()->findChild<GridCommands*>();
    EXPECT_NE(commands, nullptr);
    return *commands;
  }
  // The text of a PDF as pdftotext lays it out.
  QString PdfText(const QString& pdf) {
    // The same text file is written again on every call, so a caller gets the contents back as a
    // string and never a path that the next call would overwrite.
    const QString text = dir_.filePath(QStringLiteral("text.txt"));
    RunCommand("pdftotext -layout '" + pdf.toStdString() + "' '" + text.toStdString() + "'");
    return ReadAll(text);
  }
  // The shell's exit status is zero only when the command is found; its output is thrown away to
  // keep the test log readable.
  bool HavePdfToText() { return std::system("command -v pdftotext >/dev/null 2>&1") == 0; }

  // The directory goes with the fixture, and the exported files with it, so no test sees another's
  // files.
  QTemporaryDir dir_;
};

TEST_F(WindowPrintTest, SavedCsvOfEachSheetIsWhatOsvReportWrites) {
  struct Case {
    const char* name;
    SheetWindow* window;
    const char* arguments;
  } cases[] = {{"sheet of accounts", account_sheet, ""}, {"sheet of objects of 60", object_sheet, "--objects 60"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The menu is built without a parent, so the test owns it and has to delete it.
    std::unique_ptr<QMenu> menu(Commands(*c.window).BuildMenu(nullptr));
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Сохранить как CSV..."));
    const QString path = dir_.filePath(QString::fromUtf8(c.name) + QStringLiteral(".csv"));
    // The file is named after the case, so the second sheet does not overwrite the first one's
    // CSV.
    ASSERT_TRUE(Commands(*c.window).SaveCsvTo(path));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The file is opened without text translation, so the comparison covers line ends and encoding
    // as well as the figures.
    EXPECT_EQ(saved.readAll().toStdString(), ReportCsv(c.arguments));
  }
}

TEST_F(WindowPrintTest, CopiedSheetPastesAsItsCells) {
  // Nothing selected: the whole sheet under its headers.
  account_sheet->Grid()->selectionModel()->clear();
  Commands(*account_sheet).Copy();
  Rows pasted;
  // The copied text ends in a line break, and skipping empty parts drops the empty piece after it,
  // which would otherwise count as an extra row.
  for (const QString& line : QGuiApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    std::vector<std::string> cells;
    // Empty cells are kept here, unlike empty lines above: dropping them would shift the later
    // cells of the row to the left.
    for (const QString& cell : line.split(QLatin1Char('\t'))) cells.push_back(cell.toStdString());
    pasted.push_back(std::move(cells));
  }
  EXPECT_EQ(pasted, GridRows(*account_sheet));

  // Two cells of the totals row: their headers, then the two figures.
  const int totals = account_sheet->Model()->rowCount() - 1;
  QItemSelectionModel* selection = account_sheet->Grid()->selectionModel();
  // Select only adds to what is selected, so the selection is emptied first to leave exactly the
  // two cells.
  selection->clear();
  selection->select(account_sheet->Model()->index(totals, 1), QItemSelectionModel::Select);
  selection->select(account_sheet->Model()->index(totals, 2), QItemSelectionModel::Select);
  EXPECT_EQ(Commands(*account_sheet).CopyText(),
            QStringLiteral("Дебет\tКредит\n") + account_sheet->Model()->index(totals, 1).data().toString() +
                QStringLiteral("\t") + account_sheet->Model()->index(totals, 2).data().toString() +
                QStringLiteral("\n"));
}

TEST_F(WindowPrintTest, PrintedSheetOfAccountsHoldsEveryCellAndTheCheckPanel) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext missing";
  const QString pdf = dir_.filePath(QStringLiteral("ведомость.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  // With the PDF format and a file name set, Qt writes the pages itself and no real printer is
  // needed.
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  ASSERT_TRUE(Commands(*account_sheet).PrintTo(printer));
  const QString text = PdfText(pdf);
  // An empty cell passes whatever was printed, since any text contains the empty string; the check
  // bites on cells that show something.
  for (const auto& row : GridRows(*account_sheet))
    for (const std::string& cell : row) EXPECT_TRUE(text.contains(QString::fromStdString(cell))) << cell;
  // Runs of blanks come back from the PDF as the glyphs' distance gives them.
  const QString words = text.simplified();
  for (const QLabel* label :
       {account_sheet->CheckTitle(), account_sheet->CheckCaption(0), account_sheet->CheckFigure(0),
        account_sheet->CheckCaption(1), account_sheet->CheckFigure(1), account_sheet->CheckCaption(2),
        account_sheet->CheckFigure(2)})
    EXPECT_TRUE(words.contains(label->text().simplified())) << label->text().toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("romashka-january.осв")));
  EXPECT_TRUE(text.contains(account_sheet->windowTitle()));
}

TEST_F(WindowPrintTest, PrintedAccountsHoldEveryDiagramOfTheWindow) {
  if (!HavePdfToText()) GTEST_SKIP() << "pdftotext missing";
  struct Case {
    const char* name;
    DiagramsWindow* window;
  } cases[] = {{"accounts", accounts_window}, {"objects", objects_window}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this an empty window would pass, as the loop over the diagrams would have nothing to
    // check.
    ASSERT_FALSE(c.window->Diagrams().empty());
    ASSERT_EQ(c.window->Pictures().size(), c.window->Diagrams().size());
    const QString pdf = dir_.filePath(QString::fromUtf8(c.name) + QStringLiteral(".pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(c.window->PrintTo(printer));
    const QString text = PdfText(pdf);
    for (const TAccountDiagram* diagram : c.window->Diagrams()) {
      EXPECT_TRUE(text.contains(diagram->Header())) << diagram->Header().toStdString();
      // Every text of the diagram is printed.
      for (const DiagramItem& item :
           DrawTAccount(diagram->Header().toStdString(), diagram->HeaderX(), *diagram->Debit(), *diagram->Credit())) {
        // The other kinds of item carry no text to look for in the PDF.
        if (item.kind != DiagramItem::kText) continue;
        EXPECT_TRUE(text.contains(QString::fromStdString(item.text))) << item.text;
      }
    }
  }
  EXPECT_EQ(accounts_window->findChild<QAction*>(QStringLiteral("PrintDiagrams"))->shortcut(),
            QKeySequence(QKeySequence::Print));
}

}  // namespace
}  // namespace osv::ui::test
