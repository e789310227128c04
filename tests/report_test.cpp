// SPDX-License-Identifier: GPL-3.0-or-later
// osv-report as a user runs it: the binary, its output and exit status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/case_name.h"
#include "tests/report_exec.h"

namespace {

using osv::test_support::Outcome;
using osv::test_support::PrintTo;
using osv::test_support::ReadAll;

namespace fs = std::filesystem;

class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("osv-report-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome Exec(const std::vector<std::string>& args) { return osv::test_support::ExecReport(args, dir_); }

  // Writes a document given as UTF-8 lines; converts the Russian letters it
  // uses to Windows-1251 by hand to stay independent of the code under test.
  std::string WriteDocument(const std::string& name, const std::string& cp1251_bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << cp1251_bytes;
    return p.string();
  }

  fs::path dir_;
};

const std::string kExample = std::string(OSV_SOURCE_DIR) + "/examples/romashka-january.осв";

TEST_F(Report, ExampleSheetBalancesAndEveryCheckHolds) {
  const Outcome r = Exec({"--check", kExample});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("Сальдо начальное"), std::string::npos);
  EXPECT_NE(r.out.find("Итог"), std::string::npos);
  EXPECT_NE(r.out.find("СБ     = 1300000,00"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("СБ/2 = 650000,00"), std::string::npos);
  EXPECT_EQ(r.out.find("НЕ сходится"), std::string::npos) << r.out;
  EXPECT_TRUE(r.err.empty()) << r.err;
}

// The JSON's own numbers, whatever separator the sheet shows: amounts with a
// point and two decimals, the header row gone into the members' names.
TEST_F(Report, JsonCarriesTheFullFiguresTheSheetAndTheChecks) {
  for (const char* separator : {".", ","}) {
    SCOPED_TRACE(separator);
    const Outcome r = Exec({"--format", "json", "--decimal-separator", separator, kExample});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"opening\":350000.00,"), std::string::npos) << r.out.substr(0, 300);
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["version"], 1);
    const auto& sheet = j["sheet"];
    EXPECT_EQ(sheet["of"], "accounts");
    EXPECT_EQ(sheet["rows"].size(), j["accounts"].size());
    EXPECT_EQ(sheet["rows"][0]["account"], "01");
    EXPECT_EQ(sheet["totals"]["opening"]["debit"].get<double>(), 650000.0);
    // Account 60 has objects: its opening is the sum over them, postings come
    // from the journal in order of first occurrence.
    for (const auto& a : j["accounts"]) {
      if (a["account"] != "60") continue;
      EXPECT_EQ(a["credit"]["opening"].get<double>(), 47000.0);
      EXPECT_EQ(a["debit"]["postings"][0]["number"], 1);
      EXPECT_EQ(a["debit"]["postings"][0]["sum"].get<double>(), 22000.0);
    }
    ASSERT_FALSE(j["objects"].empty());
    EXPECT_EQ(j["objects"][0]["account"], "60");
    EXPECT_EQ(j["objects"][0]["objects"].size(), 3u);
    EXPECT_EQ(j["check"], nlohmann::json::parse(R"({"balance_total":1300000,"half_balance":650000,
        "operations_total":652000,"holds":{"opening":true,"turnovers":true,"closing":true},"balanced":true})"));
  }
}

// With --check the verdicts stand in the JSON, and the status says them;
// nothing else is written.
TEST_F(Report, CheckedJsonCarriesTheVerdictsAndTheStatus) {
  // [Баланс] / Дебет|01|100 / [Журнал] / 1|x|50|01|02
  const std::string doc = WriteDocument(
      "unbalanced.осв",
      "[\xC1\xE0\xEB\xE0\xED\xF1]\r\n\xC4\xE5\xE1\xE5\xF2|01|100\r\n[\xC6\xF3\xF0\xED\xE0\xEB]\r\n1|x|50|01|02\r\n");
  const Outcome r = Exec({"--check", "--format", "json", doc});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "");
  const auto check = nlohmann::json::parse(r.out)["check"];
  EXPECT_EQ(check["holds"], nlohmann::json::parse(R"({"opening":false,"turnovers":true,"closing":false})"));
  EXPECT_EQ(check["balanced"], false);
  EXPECT_EQ(Exec({"--check", "--format", "json", kExample}).status, 0);
}

// The sheet of objects has rows named by their objects, and says whose they are.
TEST_F(Report, JsonSheetOfObjects) {
  const Outcome r = Exec({"--objects", "62", "--format", "json", kExample});
  ASSERT_EQ(r.status, 0) << r.err;
  const auto sheet = nlohmann::json::parse(r.out)["sheet"];
  EXPECT_EQ(sheet["of"], "objects");
  EXPECT_EQ(sheet["account"], "62");
  ASSERT_EQ(sheet["rows"].size(), 2u);
  EXPECT_EQ(sheet["rows"][1], nlohmann::json::parse(R"({"object":"ЗАО \"Уют\"","opening":{"debit":25000,"credit":0},
      "turnovers":{"debit":96000,"credit":60000},"closing":{"debit":61000,"credit":0}})"));
  EXPECT_EQ(sheet["totals"]["turnovers"], nlohmann::json::parse(R"({"debit":96000,"credit":90000})"));
}

TEST_F(Report, ObjectSheetOfOneAccount) {
  const Outcome r = Exec({"--objects", "62", "--format", "csv", kExample});
  ASSERT_EQ(r.status, 0) << r.err;
  // Header, two customers, totals; names with quotes are quoted as CSV does.
  EXPECT_NE(r.out.find("Наименование объекта;Дебет;Кредит"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"ЗАО \"\"Уют\"\"\";25000,00;;96000,00;60000,00;61000,00;\r\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Итог;55000,00;"), std::string::npos);

  const Outcome none = Exec({"--objects", "51", kExample});
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("51"), std::string::npos);
}

TEST_F(Report, FailuresAndTheirExitStatus) {
  const std::string foreign = WriteDocument("foreign.осв", "[\xE1\xE0\xEB\xE0\xED\xF1]\r\n");  // [баланс]
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* err;
  } cases[] = {
      {"missing file", {(dir_ / "none.осв").string()}, 3, "none.осв: нет такого файла\n"},
      {"foreign file", {foreign}, 3, "foreign.осв: Извините, этот файл не соответствует программе!\n"},
      {"a folder", {dir_.string()}, 3, ": это папка, а не файл\n"},
      {"no file", {}, 2, "osv-report: не указан файл\nПо команде «osv-report --help»"},
      {"unknown option", {"--colour", kExample}, 2, "--colour"},
      {"bad format", {"--format", "xml", kExample}, 2, "xml"},
      {"two-character separator", {"--decimal-separator", "ab", kExample}, 2, "разделитель"},
      {"missing option value", {kExample, "--format"}, 2, "--format"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Exec(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
}

// A document that is there but cannot be read is named with the reason; a
// writer's lock on it never keeps the report from reading it.
TEST_F(Report, UnreadableDocumentIsNamedAndALockedOneIsRead) {
  // The report's own memory from address 0: a file there that fails to read.
  const Outcome unreadable = Exec({"/proc/self/mem"});
  EXPECT_EQ(unreadable.status, 3);
  EXPECT_TRUE(unreadable.err.starts_with("/proc/self/mem: не удалось прочитать файл: ")) << unreadable.err;
  EXPECT_TRUE(unreadable.out.empty());

  const fs::path copy = dir_ / "locked.осв";
  fs::copy_file(kExample, copy);
  for (const int lock : {LOCK_EX, LOCK_SH}) {
    const int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, lock | LOCK_NB), 0);
    const Outcome locked = Exec({"--check", copy.string()});
    ::close(fd);
    EXPECT_EQ(locked.status, 0) << locked.err;
    EXPECT_NE(locked.out.find("Итог"), std::string::npos);
  }
}

TEST_F(Report, CheckFailsOnAnUnbalancedDocumentAndConversionMessagesGoToStandardError) {
  // [Баланс] / Дебет|01|100 / [Журнал] / 1|x|1e999|01|02
  const std::string doc = WriteDocument(
      "bad.осв",
      "[\xC1\xE0\xEB\xE0\xED\xF1]\r\n\xC4\xE5\xE1\xE5\xF2|01|100\r\n[\xC6\xF3\xF0\xED\xE0\xEB]\r\n1|x|1e999|01|02\r\n");
  const Outcome r = Exec({"--check", doc});
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("НЕ сходится"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Итог"), std::string::npos);
  EXPECT_NE(r.err.find("is not a valid floating point value"), std::string::npos) << r.err;
}

// The reports of the bundled example, whole: any change of a figure, a
// column or a piece of punctuation shows here.
struct GoldenCase {
  const char* name;
  const char* format;
  const char* golden;
};

class ExampleReport : public Report, public ::testing::WithParamInterface<GoldenCase> {};

TEST_P(ExampleReport, MatchesItsGoldenFile) {
  const GoldenCase& c = GetParam();
  const Outcome r = Exec({"--format", c.format, "--decimal-separator", ",", kExample});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, ReadAll(fs::path(OSV_SOURCE_DIR) / "tests/golden" / c.golden));
  EXPECT_TRUE(r.err.empty()) << r.err;
}

INSTANTIATE_TEST_SUITE_P(Formats, ExampleReport,
                         ::testing::Values(GoldenCase{"Text", "text", "romashka-january.txt"},
                                           GoldenCase{"Csv", "csv", "romashka-january.csv"},
                                           GoldenCase{"Json", "json", "romashka-january.json"}),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

// Two amounts of 1e308 under one entry overflow the turnover: the cell is
// empty (null in JSON), never "inf", and standard error says why.
TEST_F(Report, SumTooLargeToShowIsEmptyAndExplained) {
  const std::string doc =
      WriteDocument("big.осв",
                    "[\xC1\xE0\xEB\xE0\xED\xF1]\r\n[\xCE\xF1\xF2\xE0\xF2\xEA\xE8]\r\n[\xC6\xF3\xF0\xED\xE0\xEB]\r\n"
                    "1|a|1e308|50|51\r\n1|b|1e308|50|51\r\n");
  for (const char* format : {"text", "csv", "json"}) {
    SCOPED_TRACE(format);
    const Outcome r = Exec({"--format", format, "--decimal-separator", ",", doc});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.find("inf"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("nan"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("сумма слишком велика"), std::string::npos) << r.err;
  }
  const Outcome json = Exec({"--format", "json", doc});
  const auto j = nlohmann::json::parse(json.out);
  EXPECT_TRUE(j.dump().find("null") != std::string::npos) << json.out.substr(0, 400);
}

}  // namespace
