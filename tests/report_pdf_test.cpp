// SPDX-License-Identifier: GPL-3.0-or-later
// osv-report --format pdf as a teacher runs it: the printed sheet's text, read
// back with pdftotext, holds every cell and the check texts, page by page.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/report_exec.h"

namespace {

namespace fs = std::filesystem;

using osv::test_support::ExitStatus;
using osv::test_support::Quote;
using osv::test_support::ReadAll;

// Has osv-report write PDFs and compares their text with the CSV the program prints for the same
// sheet, so the CSV serves as the expected content. Commands go through Run, which needs the
// folder made by SetUp and returns both output streams as one text; PdfText and PageCount call the
// PDF tools through it, and ExpectEveryRowPrinted looks for the CSV rows in the printed text.
// Split cuts both texts: it drops one trailing CR, so CR LF and LF give the same lines, and a
// separator at the very end adds no empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) {
    if (!part.empty() && part.back() == '\r') part.pop_back();
    parts.push_back(part);
  }
  return parts;
}

const std::string kExample = std::string(OSV_SOURCE_DIR) + "/examples/romashka-january.осв";

class ReportPdf : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef OSV_REPORT_PDF
    GTEST_SKIP() << "osv-report built without PDF";
#endif
    // A skip leaves SetUp at once, before dir_ is set; TearDown still runs then and has to find it
    // empty.
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext missing";
    dir_ = fs::path(::testing::TempDir()) / ("osv-report-pdf-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }

  // Standard error joins standard output in one file, so a test that expects no output notices
  // messages too. The next run overwrites that file, which is why the text is copied into out.
  int Run(const std::string& command, std::string* out = nullptr) {
    const fs::path captured = dir_ / "captured";
    const int raw = std::system((command + " >" + Quote(captured.string()) + " 2>&1 </dev/null").c_str());
    if (out) *out = ReadAll(captured);
    return ExitStatus(raw);
  }
  int Report(const std::vector<std::string>& args, std::string* out = nullptr) {
    return Run(osv::test_support::ReportCommand(args), out);
  }
  // The text of the pages first..last (all when 0), laid out as printed.
  std::string PdfText(const fs::path& pdf, int first = 0, int last = 0) {
    // Page 1 alone gives " -f 1 -l 1"; with first at 0, last is ignored and the whole document is
    // read.
    std::string range = first > 0 ? " -f " + std::to_string(first) + " -l " + std::to_string(last) : "";
    std::string text;
    // The final "-" sends the text to standard output, where Run captures it; -layout keeps the
    // cells of a table row on one line, which the row search relies on.
    EXPECT_EQ(Run("pdftotext -layout" + range + " " + Quote(pdf.string()) + " -", &text), 0) << text;
    return text;
  }
  int PageCount(const fs::path& pdf) {
    std::string info;
    Run("pdfinfo " + Quote(pdf.string()), &info);
    std::smatch m;
    // Zero stands for a missing "Pages:" line, so a PDF that pdfinfo cannot read fails the
    // callers' page checks.
    return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : 0;
  }

  // Every data row of the CSV sheet stands on one line of the printed text,
  // its non-empty cells in order; the header row's first cell stands across
  // both heading lines, the others on one.
  void ExpectEveryRowPrinted(const std::string& csv, const std::string& printed) {
    const std::vector<std::string> lines = Split(printed, '\n');
    // The byte order mark takes three bytes and would otherwise stick to the first heading, which
    // could then not be found in the print.
    std::vector<std::string> rows = Split(csv.substr(csv.starts_with("\xEF\xBB\xBF") ? 3 : 0), '\n');
    ASSERT_FALSE(rows.empty());
    const std::size_t first_cell_end = rows[0].find(';');
    EXPECT_NE(printed.find(rows[0].substr(0, first_cell_end)), std::string::npos) << rows[0];
    // The separator stays, so "Счет;Дебет" becomes ";Дебет" and the empty first cell is dropped
    // below like other empty ones.
    rows[0].erase(0, first_cell_end);
    for (const std::string& row : rows) {
      std::vector<std::string> cells;
      for (std::string cell : Split(row, ';')) {
        // The outer quotes go first, then one of each doubled pair: "ЗАО ""Уют""" becomes ЗАО
        // "Уют". The ++p steps over the quote that stays, so it cannot pair with the next one.
        if (cell.size() >= 2 && cell.front() == '"') {
          cell = cell.substr(1, cell.size() - 2);
          for (std::size_t p = 0; (p = cell.find("\"\"", p)) != std::string::npos; ++p) cell.erase(p, 1);
        }
        if (!cell.empty()) cells.push_back(cell);
      }
      bool found = false;
      for (const std::string& line : lines) {
        std::size_t at = 0;
        bool all = true;
        for (const std::string& cell : cells) {
          at = line.find(cell, at);
          if (at == std::string::npos) {
            all = false;
            break;
          }
          // The search goes on behind the cell just found, so a row with the same amount twice
          // needs it twice on the line.
          at += cell.size();
        }
        if (all) {
          found = true;
          break;
        }
      }
      EXPECT_TRUE(found) << "row not printed: " << row;
    }
  }

  fs::path dir_;
};

TEST_F(ReportPdf, SheetOfAccountsHoldsEveryCellTheCheckPanelAndThePageHeader) {
  std::string csv;
  ASSERT_EQ(Report({"--format", "csv", kExample}, &csv), 0) << csv;
  const fs::path pdf = dir_ / "ведомость.pdf";
  std::string out;
  ASSERT_EQ(Report({"--format", "pdf", "--output", pdf.string(), kExample}, &out), 0) << out;
  EXPECT_TRUE(out.empty()) << out;
  ASSERT_EQ(PageCount(pdf), 1);
  const std::string text = PdfText(pdf);
  ExpectEveryRowPrinted(csv, text);
  for (const char* expected : {"Сальдо начальное", "Обороты", "Сальдо конечное",
                               "Проверка:", "Общая сумма баланса (табл. 1):", "СБ     = 1300000,00",
                               "Итоговая сумма сальдо начальное (табл. ОСВ):", "СБ/2 = 650000,00",
                               "Общая сумма хозяйственных операций (табл. 3):", "652000,00", "romashka-january.осв",
                               "Оборотно-сальдовая ведомость", "Страница 1 из 1"})
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("\\d\\d\\.\\d\\d\\.\\d{4}"))) << "no date";
  // The panel comes after the last row.
  EXPECT_LT(text.find("Итог"), text.find("Проверка:"));
}

TEST_F(ReportPdf, LongSheetOfObjectsRepeatsItsHeadingsOnEveryPage) {
  // Table 2 alone: 150 suppliers of account 60.
  std::string document = "[\xc1\xe0\xeb\xe0\xed\xf1]\r\n[\xce\xf1\xf2\xe0\xf2\xea\xe8]\r\n";
  // Supplier k opens with an empty debit and a credit of k,00; the second row is "60|Supplier
  // 2||2,00".
  for (int k = 1; k <= 150; ++k) document += "60|Supplier " + std::to_string(k) + "||" + std::to_string(k) + ",00\r\n";
  document += "[\xc6\xf3\xf0\xed\xe0\xeb]\r\n";
  const fs::path file = dir_ / "many.осв";
  std::ofstream(file, std::ios::binary) << document;

  std::string csv;
  ASSERT_EQ(Report({"--objects", "60", "--format", "csv", file.string()}, &csv), 0) << csv;
  const fs::path pdf = dir_ / "many.pdf";
  ASSERT_EQ(Report({"--objects", "60", "--format", "pdf", "--output", pdf.string(), file.string()}), 0);
  const int pages = PageCount(pdf);
  // Three pages give at least one that is neither first nor last.
  ASSERT_GE(pages, 3);
  ExpectEveryRowPrinted(csv, PdfText(pdf));
  for (int p = 1; p <= pages; ++p) {
    SCOPED_TRACE("page " + std::to_string(p));
    const std::string text = PdfText(pdf, p, p);
    for (const std::string& expected :
         {std::string("Сальдо начальное"), std::string("Наименование объекта"), std::string("many.осв"),
          "Страница " + std::to_string(p) + " из " + std::to_string(pages)})
      EXPECT_NE(text.find(expected), std::string::npos) << expected;
    // The totals row belongs to the last page alone: the word has to be there when p equals pages
    // and absent before.
    EXPECT_EQ(text.find("Итог") != std::string::npos, p == pages);
    // The sheet of objects has no check panel.
    EXPECT_EQ(text.find("Проверка:"), std::string::npos);
  }
}

TEST_F(ReportPdf, OutputOptionAndItsFailures) {
  std::string on_stdout, in_file;
  ASSERT_EQ(Report({"--format", "csv", kExample}, &on_stdout), 0);
  const fs::path csv = dir_ / "sheet.csv";
  // in_file takes what reached the two streams, not the file's content, which is read from
  // sheet.csv below.
  ASSERT_EQ(Report({"--format", "csv", "--output", csv.string(), kExample}, &in_file), 0);
  EXPECT_TRUE(in_file.empty());
  EXPECT_EQ(ReadAll(csv), on_stdout);

  // Status 2 answers a refused command line, 4 a sheet that could not be written; the folder "нет"
  // is never created.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  } cases[] = {
      {"pdf without a file", {"--format", "pdf", kExample}, 2, "--output"},
      {"pdf of a class",
       {"--format", "pdf", "--output", (dir_ / "x.pdf").string(), kExample, kExample},
       2,
       "по одному файлу"},
      {"pdf into a missing folder",
       {"--format", "pdf", "--output", (dir_ / "нет" / "x.pdf").string(), kExample},
       4,
       "не удалось записать"},
      {"csv into a missing folder",
       {"--format", "csv", "--output", (dir_ / "нет" / "x.csv").string(), kExample},
       4,
       "не удалось записать"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    EXPECT_EQ(Report(c.args, &out), c.status) << out;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
}

}  // namespace
