// SPDX-License-Identifier: GPL-3.0-or-later
// osv-report --check tells the findings of each file: under its check lines
// in text, on standard error beside a CSV, as "findings" in JSON, counted in
// a class run's line; the exit status stays that of the checks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/report_exec.h"

namespace {

namespace fs = std::filesystem;

using osv::test_support::Outcome;
using osv::test_support::ReadAll;

// Runs osv-report over two spoiled copies of the example document and compares what it prints with
// fixed texts and JSON values. SetUp writes the copies into a folder of its own, Mistaken makes
// their bytes, and Exec starts the program inside that folder, so the copies go by bare file names
// while the example goes by its full path. One copy has a finding but still balances, the other
// also fails a check, which separates the effect of a finding on the exit status from that of a
// failed check.
const std::string kExample = std::string(OSV_SOURCE_DIR) + "/examples/romashka-january.осв";

// The example's bytes with ASCII fragments replaced, each once.
std::string Mistaken(const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string bytes = ReadAll(kExample);
  for (const auto& [from, to] : changes) {
    const std::size_t at = bytes.find(from);
    // EXPECT_NE rather than ASSERT_NE, since a function that returns a value cannot use the fatal
    // form; the condition below then keeps replace from throwing on npos.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) bytes.replace(at, from.size(), to);
  }
  return bytes;
}

// The debit account of a journal row turns from 68 into 12 while the amount stays, so both
// turnover totals stay equal and the checks still hold.
const std::pair<std::string, std::string> kUntitledAccount = {"|3600,00|68|19", "|3600,00|12|19"};
// The credit side names account 62 and a row of table 2; row 5 becomes row 7, and the closing
// check then fails too.
const std::pair<std::string, std::string> kMissingObject = {"|60000,00|51|62 5", "|60000,00|51|62 7"};
const char* const kUntitledLine =
    "  ошибка: В строке 4 журнала счет дебета 12 — такого счета в плане счетов нет. Проверьте номер.\n";

class ReportFindings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir_ = fs::path(::testing::TempDir()) / ("osv-report-findings-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    Write("untitled.осв", Mistaken({kUntitledAccount}));
    Write("both.осв", Mistaken({kUntitledAccount, kMissingObject}));
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  Outcome Exec(const std::vector<std::string>& args) { return osv::test_support::ExecReport(args, dir_, dir_); }

  fs::path dir_;
};

TEST_F(ReportFindings, TextTellsThemUnderTheCheckLines) {
  const Outcome untitled = Exec({"--check", "untitled.осв"});
  EXPECT_EQ(untitled.status, 0) << "a finding alone fails no check";
  EXPECT_TRUE(untitled.out.ends_with("— сходится\n" + std::string(kUntitledLine))) << untitled.out;
  const Outcome both = Exec({"--check", "both.осв"});
  EXPECT_EQ(both.status, 1);
  EXPECT_NE(both.out.find("— НЕ сходится\n  ошибка: Сальдо конечное: итог по дебету"), std::string::npos) << both.out;
  EXPECT_NE(both.out.find("  ошибка: В строке 21 журнала счет кредита 62 ссылается на строку 7 таблицы 2"),
            std::string::npos)
      << both.out;
  // A clean exercise prints nothing more than before.
  const Outcome example = Exec({"--check", kExample});
  EXPECT_TRUE(example.out.ends_with("Сальдо конечное: дебет 668600,00, кредит 668600,00 — сходится\n")) << example.out;
  // Beside a CSV, on standard error with the check lines.
  const Outcome csv = Exec({"--check", "--format", "csv", "untitled.осв"});
  EXPECT_EQ(csv.out, Exec({"--format", "csv", "untitled.осв"}).out);
  EXPECT_TRUE(csv.err.ends_with(kUntitledLine)) << csv.err;
}

TEST_F(ReportFindings, JsonHoldsThemOnlyWhenChecked) {
  const Outcome checked = Exec({"--check", "--format", "json", "both.осв"});
  EXPECT_EQ(checked.status, 1);
  const nlohmann::json report = nlohmann::json::parse(checked.out);
  // report is const, and operator[] on a const object has no defined result for an absent key, so
  // the test has to stop here.
  ASSERT_TRUE(report.contains("findings"));
  std::vector<std::string> kinds;
  for (const auto& f : report["findings"]) kinds.push_back(f["kind"]);
  EXPECT_EQ(kinds, (std::vector<std::string>{"check", "journal_row", "object_reference"}));
  const nlohmann::json& untitled = report["findings"][1];
  EXPECT_EQ(untitled["severity"], "error");
  EXPECT_EQ(untitled["account"], "12");
  EXPECT_EQ(untitled["rows"], nlohmann::json::parse(R"([{"table":3,"row":4,"column":"debit"}])"));
  EXPECT_EQ(report["findings"][2]["figures"]["amount"], 60000);
  EXPECT_FALSE(nlohmann::json::parse(Exec({"--format", "json", "both.осв"}).out).contains("findings"));
}

TEST_F(ReportFindings, AClassRunCountsThemInEachFilesLine) {
  const Outcome text = Exec({"--check", "untitled.осв", kExample});
  EXPECT_EQ(text.out,
            "untitled.осв: Сальдо начальное — сходится; Обороты — сходится; Сальдо конечное — сходится; 1 "
            "замечание\n" +
                std::string(kUntitledLine) + kExample +
                ": Сальдо начальное — сходится; Обороты — сходится; Сальдо конечное — сходится\n"
                "Файлов: 2; сходятся: 2; не прочитаны: 0\n");
  // Both files balance although one has a finding, so the summary counts 2 and the status is 0.
  EXPECT_EQ(text.status, 0);
  const Outcome json = Exec({"--check", "--format", "json", "both.осв", kExample});
  EXPECT_EQ(json.status, 1);
  std::vector<std::size_t> counts;
  // A class run writes one JSON object per line; each turn parses the text up to the next newline
  // and goes on one past it.
  for (std::size_t from = 0, end; (end = json.out.find('\n', from)) != std::string::npos; from = end + 1)
    counts.push_back(nlohmann::json::parse(json.out.substr(from, end - from))["findings"].size());
  EXPECT_EQ(counts, (std::vector<std::size_t>{3, 0}));
}

}  // namespace
