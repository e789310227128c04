// SPDX-License-Identifier: GPL-3.0-or-later
// The sheets on screen hold what osv-report prints for the same document.
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "bench/generated_document.h"
#include "tests/ui/road_fixture.h"
#include "workbook/document.h"

namespace osv::ui::test {
namespace {

// The rows of osv-report's CSV: the byte-order mark before them, fields
// split at ";", quoted ones unquoted.
Rows ParseCsv(const std::string& text) {
  // A missing mark fails the test but does not stop the parsing, which then starts at byte 0, so
  // the rows can still be compared.
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF"));
  Rows rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, any = false;
  for (std::size_t i = text.starts_with("\xEF\xBB\xBF") ? 3 : 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      // Inside quotes a doubled quote stands for one: "a""b" reads as a"b. The extra step of the
      // index keeps the second quote from closing the field.
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      // From here to the closing quote, semicolons and line breaks are text of the field and end
      // nothing.
      quoted = true;
    } else if (c == ';') {
      row.push_back(std::move(field));
      // A moved-from string has no promised content, so it is cleared before the next field is
      // gathered in it.
      field.clear();
    } else if (c == '\n' || c == '\r') {
      // CR LF is one line end; taken as two, it would add a row of one empty field after every
      // line.
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
    } else {
      field += c;
    }
    any = true;
  }
  // A last line without a line end still counts as a row; after a line end both are empty and no
  // row is added.
  if (any && (!row.empty() || !field.empty())) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

// Runs the report through the shell and parses its output. The arguments stand unquoted so that
// "--objects 60" arrives as two words, while the path is quoted as one. Cells are compared as
// text, so the decimal separator has to be the one the grids show.
Rows Report(const std::string& arguments, const std::string& path = ExamplePath().toStdString()) {
  const std::string command =
      std::string("'") + OSV_REPORT_PATH + "' --format csv --decimal-separator , " + arguments + " '" + path + "'";
  std::string out;
  // If the command cannot be started, the output stays empty and the check for the mark in
  // ParseCsv fails the test.
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    EXPECT_EQ(::pclose(pipe), 0) << command;
  }
  return ParseCsv(out);
}

TEST_F(RoadTest, TheSheetsOnScreenAreWhatTheReportPrints) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  const Rows accounts = Report("");
  // More than the header and the closing row, so at least one account is really compared.
  ASSERT_GT(accounts.size(), 2u);
  EXPECT_EQ(GridRows(*account_sheet), accounts);
  const Rows objects = Report("--objects 60");
  ASSERT_EQ(objects.size(), 5u);
  EXPECT_EQ(GridRows(*object_sheet), objects);
}

// The whole road open, then another document, "Создать" and an edit of each
// table: after each, every open window shows what osv-report prints for the
// document the main window holds.
class RoadFollowsTheDocument : public RoadTest {
 protected:
  // Written straight from the main window's document, not through its save command, so none of the
  // queued prompt answers is used up. Each call replaces the same file.
  std::string Saved() {
    const std::string path = dir_.filePath(QStringLiteral("now.осв")).toStdString();
    const std::optional<StringList> lines = WriteDocument(Doc());
    EXPECT_TRUE(lines && SaveListToFile(*lines, path));
    return path;
  }
  static QStringList FirstColumn(const Rows& sheet) {
    QStringList names;
    // Leaves out the header and the closing row: of 5 rows, 1 to 3 are taken. Adding to r, not
    // subtracting from the unsigned size, keeps an empty sheet from wrapping around.
    for (std::size_t r = 1; r + 1 < sheet.size(); ++r) names << QString::fromStdString(sheet[r][0]);
    return names;
  }
  void ExpectTheReport(const char* when) {
    SCOPED_TRACE(when);
    const std::string path = Saved();
    const Rows accounts = Report("", path);
    // Two rows, the header and the closing one, mean no open accounts and a count of 0; with
    // fewer, the subtraction below would wrap. A failed ASSERT leaves only this helper, and the
    // calling test goes on.
    ASSERT_GE(accounts.size(), 2u);
    EXPECT_EQ(GridRows(*account_sheet), accounts);
    EXPECT_EQ(Headers(*accounts_window), FirstColumn(accounts));
    EXPECT_EQ(accounts_window->CountLabel()->text(),
              QStringLiteral("Количество открытых счетов: %1").arg(accounts.size() - 2));
    // Without rows in table 2 there are no objects to show: both object windows must be hidden,
    // and there is no sheet to compare.
    if (Doc().remainders.DataRowCount() == 0) {
      EXPECT_FALSE(objects_window->isVisible());
      EXPECT_FALSE(object_sheet->isVisible());
      return;
    }
    ASSERT_TRUE(objects_window->isVisible());
    ASSERT_TRUE(object_sheet->isVisible());
    // The account is read from the window's own list, so the report follows whatever choice is in
    // force at this step.
    const Rows objects = Report("--objects " + objects_window->AccountChoice()->currentText().toStdString(), path);
    EXPECT_EQ(GridRows(*object_sheet), objects);
    EXPECT_EQ(Headers(*objects_window), FirstColumn(objects));
  }
  QTemporaryDir dir_;
};

TEST_F(RoadFollowsTheDocument, AfterAnotherDocumentCreateAndAnEditOfEachTable) {
  OpenExample();
  Click(OpenAccountsButton());
  Click(objects_window->SheetButton());
  Click(object_sheet->AccountsButton());
  Click(accounts_window->SheetButton());
  ExpectTheReport("the example");
  // The second account of table 2 chosen: it stays chosen in the next document.
  objects_window->AccountChoice()->setCurrentIndex(1);
  // Qt sends activated only for a user's choice, not for setCurrentIndex, so the test sends it
  // itself.
  emit objects_window->AccountChoice()->activated(1);
  ASSERT_EQ(objects_window->AccountChoice()->currentText(), QStringLiteral("62"));
  ExpectTheReport("account 62 chosen");

  const QString other = dir_.filePath(QStringLiteral("other.осв"));
  ASSERT_TRUE(SaveListToFile(bench::GenerateDocumentLines(300, 7), other.toStdString()));
  // Answers are queued before the action that asks for them, here and below.
  prompts.file_answers.push_back(other);
  Window().OpenDocument();
  EXPECT_EQ(objects_window->AccountChoice()->currentText(), QStringLiteral("62"));
  ExpectTheReport("another document");

  AddBalance(QStringLiteral("51"), 0, QStringLiteral("777"));
  ExpectTheReport("a row added to table 1");
  AddRemainder(QStringLiteral("62"), QStringLiteral("Новый покупатель"), QStringLiteral("1500"), QString());
  ExpectTheReport("a row added to table 2");
  // The row just added to table 2 is its last, so the row count is its number in the list the
  // journal entry chooses from.
  prompts.list_answers.push_back(QStringLiteral("%1 - Новый покупатель").arg(Doc().remainders.DataRowCount()));
  AddJournal(QStringLiteral("900"), QStringLiteral("Оплата"), QStringLiteral("250"), QStringLiteral("51"),
             QStringLiteral("62"));
  ExpectTheReport("a row added to the journal");
  ClickRow(Grid(Table::kRemainders), 1);
  prompts.dialog_answers.push_back(1);
  Click(RemoveButton(Table::kRemainders));
  ExpectTheReport("the first row of table 2 deleted");

  prompts.dialog_answers.push_back(2);  // the changes are not saved
  Window().CreateDocument();
  ExpectTheReport("a new document");
}

}  // namespace
}  // namespace osv::ui::test
