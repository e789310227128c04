// SPDX-License-Identifier: GPL-3.0-or-later
// osv-report over a teacher's class folder, through the real executable:
// every file checked on its own, then set against the answer key.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/report_exec.h"
#include "tests/terminal_run.h"

namespace {

namespace fs = std::filesystem;

using osv::test_support::Outcome;
using osv::test_support::ReadAll;
using osv::test_support::RunOnTerminal;
using osv::test_support::TerminalRun;

// The Russian letters of UTF-8 text to Windows-1251, by hand, so the files
// do not depend on the encoder under test.
std::string Cp1251(const std::string& utf8) {
  // Bytes below 0x80 are copied as they stand; anything else is taken as the lead of a two-byte
  // UTF-8 sequence, which covers Cyrillic. The text must therefore hold whole sequences, since the
  // byte after a lead is read at once.
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += utf8[i++];
      continue;
    }
    // Five bits come from the lead byte and six from the one after it. For «А», bytes D0 90, that
    // is (0x10 << 6) | 0x10 = 0x410, written below as 0xC0; for «я», D1 8F, it is 0x44F, written
    // as 0xFF.
    const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu);
    i += 2;
    // А to я is one unbroken run in both encodings, so an offset is enough. «ё» is U+0451, outside
    // the run, and fails the test here instead of putting a wrong byte into a document.
    if (cp >= 0x410 && cp <= 0x44F)
      out += static_cast<char>(0xC0 + (cp - 0x410));
    else
      ADD_FAILURE() << "no Windows-1251 letter written for U+" << std::hex << cp;
  }
  return out;
}

// Used both to find the mark at the start of CSV output and, through its length of three bytes, to
// step over it before the rows are compared.
const char* const kByteOrderMark = "\xEF\xBB\xBF";

// The key: a balance, two suppliers under 60, two operations.
const char* const kBalance =
    "[Баланс]\r\nДебет|50|1000,00\r\nДебет|51|9500,00\r\nКредит|60|1500,00\r\nКредит|80|9000,00\r\n"
    "[Остатки]\r\n60|ООО \"Лесторг\"||1000,00\r\n60|АО \"Бумпром\"||500,00\r\n[Журнал]\r\n";
// A row is number, text, sum, debit, credit; "60 1" is account 60 with the first of its suppliers
// in table 2. With kBalance this closes 50 at 1000 + 500 = 1500, 51 at 9500 - 500 - 1000 = 8000,
// 60 at 1500 - 1000 = 500 and 80 at 9000, so both sides total 9500. The expected figures in the
// tests follow from these. kBalance ends with the journal's heading, so rows can be appended to it
// directly.
const char* const kJournal = "1|Получены наличные в кассу|500,00|50|51\r\n2|Оплачено поставщику|1000,00|60 1|51\r\n";

// What --check finds in s05, whose balance does not balance, under its line.
const char* const kUnbalancedFindings =
    "  ошибка: Сальдо начальное: итог по дебету 10\u00A0000,00, а должен быть равен СБ/2 = 10\u00A0250,00 (разница "
    "250,00); итог по кредиту 10\u00A0500,00 (разница 250,00).\n"
    "  ошибка: Сальдо конечное: итог по дебету 9\u00A0000,00, а по кредиту 9\u00A0500,00 (разница 500,00); они "
    "должны быть равны.\n"
    "  ошибка: Баланс в таблице 1 не сходится: по дебету 10\u00A0000,00, по кредиту 10\u00A0500,00 (разница "
    "500,00).\n";

// Replaces every occurrence, working on its own copy, so the shared constants stay as they are and
// one document can be derived from another.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  // The search resumes after the inserted text, so a replacement that contains what is sought is
  // not replaced again.
  for (std::size_t p = 0; (p = text.find(from, p)) != std::string::npos; p += to.size())
    text.replace(p, from.size(), to);
  return text;
}

// Gives a test its own folder with the key and a class of six documents, each wrong in at most one
// way, so that a difference in the output can be traced to one cause. Exec runs the executable
// inside that folder, and TearDown removes it with whatever the test added.
class ClassReport : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side in several processes
    // from writing into, or removing, one another's folder.
    dir_ = fs::path(::testing::TempDir()) / ("osv-class-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Creates the parent folder as well. It has to come before the first Write, because opening a
    // file for output does not create the folders on its path.
    fs::create_directories(dir_ / "class");
    const std::string balance = kBalance, journal = kJournal;
    Write("key.осв", balance + journal);
    Write("class/s01.осв", balance + journal);
    // The same figures with points for decimal commas.
    Write("class/s02.осв", Replaced(balance + journal, ",00", ".00"));
    // The payment posted to the other supplier: the sheet of accounts agrees,
    // the sheet of objects of 60 does not.
    Write("class/s03.осв", balance + Replaced(journal, "60 1", "60 2"));
    // Cash taken from 52 instead of 51.
    Write("class/s04.осв", balance + Replaced(journal, "500,00|50|51", "500,00|50|52"));
    // A balance that does not balance.
    Write("class/s05.осв", Replaced(balance, "9500,00", "9000,00") + journal);
    Write("class/s06.осв", "[баланс]\r\n");  // foreign: the heading in small letters
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The name stays in UTF-8 while the content goes out in Windows-1251. Binary mode leaves the
  // \r\n of the constants untouched.
  void Write(const std::string& name, const std::string& utf8) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // document is complete before the executable is started.
    std::ofstream(dir_ / name, std::ios::binary) << Cp1251(utf8);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs in the folder, so the files are named as a teacher types them.
  Outcome Exec(const std::vector<std::string>& args) { return osv::test_support::ExecReport(args, dir_, dir_); }

  // The order matters: tests index the JSON objects by position, so s03 is 2, s05 is 4, and the
  // two that cannot be read are 5 and 6. SetUp does not write missing.осв, which is what makes it
  // missing.
  std::vector<std::string> Class() const {
    return {"class/s01.осв", "class/s02.осв", "class/s03.осв",    "class/s04.осв",
            "class/s05.осв", "class/s06.осв", "class/missing.осв"};
  }

  fs::path dir_;
};

// Puts the options before the files. The options are taken by value, so the result is built in the
// copy and the caller's list is not changed.
std::vector<std::string> With(std::vector<std::string> options, const std::vector<std::string>& files) {
  options.insert(options.end(), files.begin(), files.end());
  return options;
}

// A file that is there but fails to read (this process's memory from
// address 0) is a result of its own, with the reason.
TEST_F(ClassReport, UnreadableFileGivesTheReasonAndTheRunGoesOn) {
  // The file opens, but nothing is mapped at address 0 of the process, so the first read fails.
  // That separates a failing read from a file that is not there.
  const Outcome r = Exec({"--check", "class/s01.осв", "/proc/self/mem"});
  // The match stops at the colon before the reason, because the words after it come from the
  // system and need not be the same everywhere.
  EXPECT_NE(r.out.find("/proc/self/mem: не удалось прочитать файл: "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Файлов: 2; сходятся: 1; не прочитаны: 1\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 3);
}

TEST_F(ClassReport, CheckedAloneOneLinePerFileAndASummary) {
  // The whole output is compared, so the order of the lines, the remarks and the summary are all
  // fixed here. In s03 the second supplier starts with 500 in credit and is debited 1000, which
  // leaves 500 in debit; in s04 account 52 starts at nothing and is credited 500. Both are only
  // remarks, so these files still count among the four that agree. In s05 the opening debit is
  // 1000 + 9000 = 10000 against a credit of 10500, and half the balance's sum is 10250, hence 250
  // off on either side.
  const Outcome r = Exec(With({"--check"}, Class()));
  EXPECT_EQ(r.out,
            "class/s01.осв: Сальдо начальное — сходится; Обороты — сходится; Сальдо конечное — сходится\n"
            "class/s02.осв: Сальдо начальное — сходится; Обороты — сходится; Сальдо конечное — сходится\n"
            "class/s03.осв: Сальдо начальное — сходится; Обороты — сходится; Сальдо конечное — сходится; 1 "
            "замечание\n"
            "  примечание: Поставщик «АО \"Бумпром\"» (счет 60, строка 2 таблицы 2) закончил период с дебетовым "
            "сальдо 500,00: это аванс, выданный поставщику. Если аванса не было, проверьте сумму в строке 2 "
            "журнала.\n"
            "class/s04.осв: Сальдо начальное — сходится; Обороты — сходится; Сальдо конечное — сходится; 1 "
            "замечание\n"
            "  вероятная ошибка: Счет 52 «Валютные счета» закрылся с кредитовым сальдо 500,00, а сальдо этого "
            "счета бывает только дебетовым. В кредит оно ушло в строке 1 журнала: проверьте в ней сумму и счета.\n"
            "class/s05.осв: Сальдо начальное — НЕ сходится; Обороты — сходится; Сальдо конечное — НЕ сходится; 3 "
            "замечания\n" +
                std::string(kUnbalancedFindings) +
                "class/s06.осв: Извините, этот файл не соответствует программе!\n"
                "class/missing.осв: нет такого файла\n"
                "Файлов: 7; сходятся: 4; не прочитаны: 2\n");
  // With --check a file that cannot be read is one of the results and is told on standard output,
  // so standard error stays empty.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 3) << "an unreadable file wins over a failed check";

  // The exit status tells the outcomes apart: 0 when all checks hold, 1 when one fails, 3 when a
  // file could not be read. The first case includes s04 to show that a remark alone does not raise
  // the status.
  struct Case {
    const char* name;
    std::vector<std::string> files;
    int status;
    const char* summary;
  } cases[] = {
      {"every check holds",
       {"class/s01.осв", "class/s02.осв", "class/s04.осв"},
       0,
       "Файлов: 3; сходятся: 3; не прочитаны: 0\n"},
      {"a check fails", {"class/s01.осв", "class/s05.осв"}, 1, "Файлов: 2; сходятся: 1; не прочитаны: 0\n"},
      {"a file missing", {"class/s01.осв", "class/missing.осв"}, 3, "Файлов: 2; сходятся: 1; не прочитаны: 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Exec(With({"--check"}, c.files));
    EXPECT_EQ(o.status, c.status) << o.out << o.err;
    EXPECT_TRUE(o.out.ends_with(c.summary)) << o.out;
  }
}

TEST_F(ClassReport, AgainstTheKeyEachDifferenceOnALineOfItsOwn) {
  // The score counts rows: four of the balance, two of the remainders and two of the journal, 8 in
  // all, so one wrong row gives 7 of 8, 87.5 %, shown as 87. The sheets below the rows show how
  // one slip spreads. In s03 account 60 closes with 500 in debit for one supplier and 1000 in
  // credit for the other, not netted, so both totals grow from 9500 to 10000.
  const Outcome r = Exec(With({"--answer", "key.осв"}, Class()));
  EXPECT_EQ(r.out,
            "class/s01.осв: совпадает с ключом; верно 8 из 8 (100 %)\n"
            "class/s02.осв: совпадает с ключом; верно 8 из 8 (100 %)\n"
            "class/s03.осв: расходится с ключом; верно 7 из 8 (87 %): журнал 1 из 2, баланс 4 из 4, остатки 2 из 2\n"
            "  операция 2: объект по дебету «АО \"Бумпром\"» вместо «ООО \"Лесторг\"»\n"
            "  счет 60, Сальдо конечное, дебет: 500,00, в ключе 0\n"
            "  счет 60, Сальдо конечное, кредит: 1000,00, в ключе 500,00\n"
            "  Итог, Сальдо конечное, дебет: 10000,00, в ключе 9500,00\n"
            "  Итог, Сальдо конечное, кредит: 10000,00, в ключе 9500,00\n"
            "  счет 60, объект «ООО \"Лесторг\"», Обороты, дебет: 0, в ключе 1000,00\n"
            "  счет 60, объект «ООО \"Лесторг\"», Сальдо конечное, кредит: 1000,00, в ключе 0\n"
            "  счет 60, объект «АО \"Бумпром\"», Обороты, дебет: 1000,00, в ключе 0\n"
            "  счет 60, объект «АО \"Бумпром\"», Сальдо конечное, дебет: 500,00, в ключе 0\n"
            "  счет 60, объект «АО \"Бумпром\"», Сальдо конечное, кредит: 0, в ключе 500,00\n"
            "  счет 60, Итог, Сальдо конечное, дебет: 500,00, в ключе 0\n"
            "  счет 60, Итог, Сальдо конечное, кредит: 1000,00, в ключе 500,00\n"
            "class/s04.осв: расходится с ключом; верно 7 из 8 (87 %): журнал 1 из 2, баланс 4 из 4, остатки 2 из 2\n"
            "  операция 1: кредит 52 вместо 51\n"
            "  лишний счет 52\n"
            "  счет 51, Обороты, кредит: 1000,00, в ключе 1500,00\n"
            "  счет 51, Сальдо конечное, дебет: 8500,00, в ключе 8000,00\n"
            "  Итог, Сальдо конечное, дебет: 10000,00, в ключе 9500,00\n"
            "  Итог, Сальдо конечное, кредит: 10000,00, в ключе 9500,00\n"
            "class/s05.осв: расходится с ключом; верно 7 из 8 (87 %): журнал 2 из 2, баланс 3 из 4, остатки 2 из 2\n"
            "  баланс, дебет 51: сумма 9000,00 вместо 9500,00\n"
            "  счет 51, Сальдо начальное, дебет: 9000,00, в ключе 9500,00\n"
            "  счет 51, Сальдо конечное, дебет: 7500,00, в ключе 8000,00\n"
            "  Итог, Сальдо начальное, дебет: 10000,00, в ключе 10500,00\n"
            "  Итог, Сальдо конечное, дебет: 9000,00, в ключе 9500,00\n"
            "class/s06.осв: Извините, этот файл не соответствует программе!\n"
            "class/missing.осв: нет такого файла\n"
            "Файлов: 7; совпадают с ключом: 2; не прочитаны: 2; медиана оценки: 87 %; "
            "операция 1: 1 из 5 ошибаются; операция 2: 1 из 5 ошибаются\n");
  EXPECT_EQ(r.err, "");
  // The status is 3 although three files also differ from the key: a file that was not read
  // outranks a difference, as it outranks a failed check.
  EXPECT_EQ(r.status, 3);

  // A null out leaves the output uncompared, while an empty string demands that nothing was
  // written. The missing key uses the latter: without a key no class file is reported at all, and
  // the status is 3.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* out;
  } cases[] = {
      {"one file that agrees",
       {"--answer", "key.осв", "class/s02.осв"},
       0,
       "class/s02.осв: совпадает с ключом; верно 8 из 8 (100 %)\n"
       "Файлов: 1; совпадают с ключом: 1; не прочитаны: 0; медиана оценки: 100 %\n"},
      {"a file that differs", {"--answer", "key.осв", "class/s01.осв", "class/s04.осв"}, 1, nullptr},
      {"with the checks too", {"--check", "--answer", "key.осв", "class/s05.осв"}, 1, nullptr},
      {"a missing key reads no file", {"--answer", "none.осв", "class/s01.осв"}, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome o = Exec(c.args);
    EXPECT_EQ(o.status, c.status) << o.out << o.err;
    // Skips the cases that are here for their status only; passing a null pointer on to the
    // comparison would not be valid.
    if (c.out) {
      EXPECT_EQ(o.out, c.out);
    }
  }
  // With both options a file's check comes first, with its findings, and its comparison follows
  // under the same name.
  const Outcome both = Exec({"--check", "--answer", "key.осв", "class/s05.осв"});
  EXPECT_TRUE(both.out.starts_with(
      "class/s05.осв: Сальдо начальное — НЕ сходится; Обороты — сходится; Сальдо конечное — НЕ сходится; 3 "
      "замечания\n" +
      std::string(kUnbalancedFindings) +
      "class/s05.осв: расходится с ключом; верно 7 из 8 (87 %): журнал 2 из 2, баланс 3 из 4, остатки 2 из 2\n"))
      << both.out;
  // One summary serves both options: the count of files that balance and the count that agree with
  // the key stand side by side. With a single file its own score, 87 %, is the median.
  EXPECT_TRUE(
      both.out.ends_with("Файлов: 1; сходятся: 0; совпадают с ключом: 0; не прочитаны: 0; медиана оценки: 87 %\n"))
      << both.out;
  // A missing key is told on standard error, unlike a missing file of the class, which is a line
  // among the results.
  EXPECT_EQ(Exec({"--answer", "none.осв", "class/s01.осв"}).err, "none.осв: нет такого файла\n");
}

TEST_F(ClassReport, JsonGivesOneObjectPerFileAndTheSummaryOnStandardError) {
  // The options and files are those of the text tests above, so the same mistakes can be looked up
  // in the JSON by position.
  const Outcome r = Exec(With({"--check", "--answer", "key.осв", "--format", "json"}, Class()));
  EXPECT_EQ(r.status, 3);
  std::istringstream lines(r.out);
  std::vector<nlohmann::json> objects;
  // Parsing line by line proves that an object never spans lines; parse throws on a broken one,
  // which fails the test.
  for (std::string line; std::getline(lines, line);) objects.push_back(nlohmann::json::parse(line));
  // An assertion, not an expectation, because the code below indexes up to 6. The two files that
  // cannot be read have objects of their own, hence seven.
  ASSERT_EQ(objects.size(), 7u) << r.out;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(objects[i]["version"], 1);
    EXPECT_EQ(objects[i]["file"], Class()[i]);
  }

  EXPECT_EQ(objects[0]["answer"]["equal"], true);
  EXPECT_EQ(objects[0]["check"]["balanced"], true);
  // The check of a class is the check of one file's report.
  nlohmann::json alone = nlohmann::json::parse(Exec({"--format", "json", "class/s05.осв"}).out);
  // Index 4 is s05. Comparing the whole member keeps the class run and the single report from
  // drifting apart in any field of the check.
  EXPECT_EQ(objects[4]["check"], alone["check"]);
  EXPECT_EQ(objects[4]["check"]["balanced"], false);
  EXPECT_EQ(objects[4]["check"]["holds"],
            (nlohmann::json{{"opening", false}, {"turnovers", true}, {"closing", false}}));

  const auto& moved = objects[2]["answer"];  // the payment to the other supplier
  EXPECT_EQ(moved["equal"], false);
  // Posting to another supplier leaves the set of accounts as it was, so the difference shows in
  // the cells and in the sheet of objects, not as a missing or extra account.
  EXPECT_TRUE(moved["accounts"]["missing"].empty() && moved["accounts"]["extra"].empty());
  ASSERT_EQ(moved["objects"].size(), 1u);
  EXPECT_EQ(moved["objects"][0]["account"], "60");
  EXPECT_EQ(moved["objects"][0]["cells"][0], (nlohmann::json{{"row", "ООО \"Лесторг\""},
                                                             {"totals", false},
                                                             {"group", "turnovers"},
                                                             {"side", "debit"},
                                                             {"value", 0},
                                                             {"key", 1000}}));
  // The parsed comparison above treats 0 and 0.00 as equal, so the two decimals can be checked
  // only in the raw text.
  EXPECT_NE(r.out.find("\"value\":0.00,\"key\":1000.00}"), std::string::npos) << r.out;

  // Braces around a single string build an array of one element here, not a string, so this
  // expects ["52"].
  EXPECT_EQ(objects[3]["answer"]["accounts"]["extra"], (nlohmann::json{"52"}));
  // Row by row: the score of each table and every row not right.
  EXPECT_EQ(objects[0]["answer"]["score"]["total"], (nlohmann::json{{"right", 8}, {"of", 8}, {"percent", 100}}));
  EXPECT_TRUE(objects[0]["answer"]["rows"].empty());
  // The score is kept for each table too: one of the two operations is right, 50 %, while the file
  // as a whole has 7 of 8.
  EXPECT_EQ(moved["score"]["journal"], (nlohmann::json{{"right", 1}, {"of", 2}, {"percent", 50}}));
  // Written as JSON text and parsed, so the order of the members does not matter but an additional
  // or absent member fails the comparison.
  EXPECT_EQ(moved["rows"], nlohmann::json::parse(R"([{"table":"journal","verdict":"wrong","slips":["debit_object"],
      "key_row":2,"row":2,"entry":2,"place":1,
      "text":"операция 2: объект по дебету «АО \"Бумпром\"» вместо «ООО \"Лесторг\"»"}])"));
  EXPECT_EQ(objects[4]["answer"]["rows"][0]["table"], "balance");
  EXPECT_EQ(objects[4]["answer"]["rows"][0]["slips"], (nlohmann::json{"sum"}));
  EXPECT_FALSE(objects[4]["answer"].contains("variant"));
  // The object is compared whole: a file that was not read has only its version, name and error,
  // with no empty check or answer beside them.
  EXPECT_EQ(objects[5], (nlohmann::json{{"version", 1},
                                        {"file", "class/s06.осв"},
                                        {"error", "Извините, этот файл не соответствует программе!"}}));
  EXPECT_EQ(objects[6], (nlohmann::json{{"version", 1}, {"file", "class/missing.осв"}, {"error", "нет такого файла"}}));
  // In JSON the summary moves to standard error, so that standard output holds nothing but one
  // object to a line.
  EXPECT_TRUE(
      r.err.ends_with("Файлов: 7; сходятся: 4; совпадают с ключом: 2; не прочитаны: 2; медиана оценки: 87 %; "
                      "операция 1: 1 из 5 ошибаются; операция 2: 1 из 5 ошибаются\n"))
      << r.err;
}

TEST_F(ClassReport, SheetsOfSeveralFilesEachUnderItsName) {
  // When only sheets are asked for, a file that is missing is told on standard error, and the
  // sheets of the files around it are still written.
  const Outcome text = Exec({"class/s01.осв", "class/missing.осв", "class/s04.осв"});
  EXPECT_EQ(text.status, 3);
  const Outcome alone = Exec({"class/s01.осв"});
  const Outcome other = Exec({"class/s04.осв"});
  // Built from the single runs: a heading is added and one blank line stands between files, with
  // the sheets themselves unchanged. The missing file leaves neither a heading nor a second blank
  // line.
  EXPECT_EQ(text.out, "==> class/s01.осв <==\n" + alone.out + "\n==> class/s04.осв <==\n" + other.out);
  EXPECT_EQ(text.err, "class/missing.осв: нет такого файла\n");

  const Outcome csv = Exec({"--format", "csv", "class/s01.осв", "class/s04.осв"});
  EXPECT_EQ(csv.status, 0) << csv.err;
  // One byte-order mark, for the spreadsheet that opens the whole output.
  ASSERT_TRUE(csv.out.starts_with(kByteOrderMark)) << csv.out;
  // The mark is stepped over first, or it would stick to the first field and lines[0] would not
  // match.
  std::istringstream rows(csv.out.substr(std::strlen(kByteOrderMark)));
  std::vector<std::string> lines;
  // getline takes off only the \n, so the \r of the CSV line ending stays and is part of the
  // expected lines below.
  for (std::string line; std::getline(rows, line);) lines.push_back(line);
  // s01 gives a header, accounts 50, 51, 60 and 80 and the totals, 6 lines. s04 has account 52 as
  // well, 7 lines. So the totals of s01 are at index 5 and the header of s04 at 6.
  ASSERT_EQ(lines.size(), 13u) << csv.out;  // header, accounts, totals of each
  EXPECT_EQ(lines[0], "class/s01.осв;Счет;Дебет;Кредит;Дебет;Кредит;Дебет;Кредит\r");
  EXPECT_EQ(lines[5], "class/s01.осв;Итог;10500,00;10500,00;1500,00;1500,00;9500,00;9500,00\r");
  EXPECT_EQ(lines[6], "class/s04.осв;Счет;Дебет;Кредит;Дебет;Кредит;Дебет;Кредит\r");

  const Outcome json = Exec({"--format", "json", "class/s01.осв", "class/s06.осв", "class/s03.осв"});
  EXPECT_EQ(json.status, 3);
  std::istringstream objects(json.out);
  std::vector<nlohmann::json> parsed;
  for (std::string line; std::getline(objects, line);) parsed.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(parsed.size(), 3u);
  // Beside the file's name, the members of the report of one file.
  nlohmann::json first = parsed[0];
  EXPECT_EQ(first["file"], "class/s01.осв");
  // A run over a single file has no "file" member, so it is removed before the two reports are
  // compared.
  first.erase("file");
  EXPECT_EQ(first, nlohmann::json::parse(Exec({"--format", "json", "class/s01.осв"}).out));
  EXPECT_EQ(parsed[1]["error"], "Извините, этот файл не соответствует программе!");
  EXPECT_EQ(parsed[2]["file"], "class/s03.осв");

  // A large document's report is written when its turn comes, not made
  // ahead: the same report, in its place.
  std::string journal = kJournal;
  // Continues the numbering of the two rows of kJournal, up to 40000 rows, to make the document
  // large.
  for (int row = 3; row <= 40000; ++row) journal += std::to_string(row) + "|Получены наличные|1,00|50|51\r\n";
  Write("class/large.осв", kBalance + journal);
  // The large document stands between two small ones, so a report written out of turn would show
  // in the order of the lines.
  const Outcome mixed = Exec({"--format", "json", "class/s01.осв", "class/large.осв", "class/s03.осв"});
  EXPECT_EQ(mixed.status, 0) << mixed.err;
  std::istringstream mixed_lines(mixed.out);
  std::vector<std::string> lines_of_mixed;
  for (std::string line; std::getline(mixed_lines, line);) lines_of_mixed.push_back(line);
  ASSERT_EQ(lines_of_mixed.size(), 3u);
  nlohmann::json large = nlohmann::json::parse(lines_of_mixed[1]);
  EXPECT_EQ(large["file"], "class/large.осв");
  large.erase("file");
  // The expected report comes from a run on that file alone, so this checks the route it takes in
  // a class and not the figures themselves.
  EXPECT_EQ(large, nlohmann::json::parse(Exec({"--format", "json", "class/large.осв"}).out));
  EXPECT_EQ(nlohmann::json::parse(lines_of_mixed[2])["file"], "class/s03.осв");

  const Outcome objects60 = Exec({"--objects", "60", "class/s01.осв", "class/s03.осв"});
  EXPECT_EQ(objects60.status, 0);
  EXPECT_NE(objects60.out.find("==> class/s03.осв <==\n                      Сальдо начальное"), std::string::npos)
      << objects60.out;
  // Account 62 has no objects in either document. That is answered with status 2, the one used for
  // usage errors, and each file gets its own message.
  const Outcome objects62 = Exec({"--objects", "62", "class/s01.осв", "class/s03.осв"});
  EXPECT_EQ(objects62.status, 2);
  EXPECT_EQ(objects62.err,
            "class/s01.осв: у счета 62 нет объектов в таблице 2\nclass/s03.осв: у счета 62 нет объектов в таблице 2\n");
}

TEST_F(ClassReport, ConversionMessagesNameTheirFile) {
  // 1e999 is beyond the range of a double, so the sum cannot be read. kBalance brings no journal
  // rows, which makes this the only operation of the document.
  Write("class/bad.осв", std::string(kBalance) + "1|x|1e999|50|51\r\n");
  const Outcome r = Exec({"--check", "class/s01.осв", "class/bad.осв"});
  EXPECT_EQ(r.status, 0) << "the unreadable sum counts as 0 on both sides\n" << r.out;
  // Position 0 means the message starts with the name. Together with the search for s01 below, it
  // shows that a message is not given to the file read before it.
  EXPECT_EQ(r.err.find("class/bad.осв: "), 0u) << r.err;
  EXPECT_NE(r.err.find("is not a valid floating point value"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("s01"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\r'), std::string::npos);

  // The key's own messages name the key.
  const Outcome key = Exec({"--answer", "class/bad.осв", "class/s01.осв"});
  EXPECT_EQ(key.err.find("class/bad.осв: "), 0u) << key.err;
  EXPECT_EQ(key.err.find("s01"), std::string::npos) << key.err;
}

// A file full of unreadable numbers: three messages in full, then their
// count, for each file and the key alike, whether the journal is read on one
// thread or in slices on several.
TEST_F(ClassReport, ConversionMessagesOfAFileAreBoundedByTheirCount) {
  // The sections are repeated on purpose: 1e999 is in the journal, 2e999 in a second balance and
  // 3e999 in a second journal. The first three messages then come from three different places in
  // the file, and their order can be checked.
  std::string bad = std::string(kBalance) + "1|x|1e999|50|51\r\n[Баланс]\r\nДебет|50|2e999\r\n[Журнал]\r\n";
  // More than a quarter megabyte of journal: more than one slice.
  for (int i = 0; i < 20000; ++i) bad += std::to_string(i) + "|x|3e999|50|51\r\n";
  Write("class/bad.осв", bad);
  Write("class/bad2.осв",
        std::string(kBalance) + "1|x|1e999|50|51\r\n2|x|1e999|50|51\r\n3|x|1e999|50|51\r\n" + "4|x|1e999|50|51\r\n");
  // Counts occurrences that do not overlap, moving on by the length of the text each time.
  const auto count = [](const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
    return n;
  };
  const std::string full = "is not a valid floating point value";
  // The unreadable cells are 1 + 1 + 20000 = 20002. Three are told in full, which leaves 19999 for
  // the count.
  const std::string notice = ": Не удалось прочитать еще 19999 ячеек документа; они приняты за 0.\n";
  const Outcome alone = Exec({"--jobs", "1", "class/bad.осв"});
  EXPECT_EQ(alone.status, 0);
  EXPECT_EQ(count(alone.err, full), 3u) << alone.err.substr(0, 4000);
  EXPECT_NE(alone.err.find("'2E999'"), std::string::npos) << "the messages in the order of the lines";
  EXPECT_TRUE(alone.err.ends_with("class/bad.осв" + notice)) << alone.err.substr(alone.err.size() - 200);
  const Outcome threaded = Exec({"--jobs", "8", "class/bad.осв"});
  // The run on one thread is the model: with eight the messages must be the same three, in the
  // same order, with the same count.
  EXPECT_EQ(threaded.err, alone.err);
  EXPECT_EQ(threaded.out, alone.out);

  const Outcome both = Exec({"--check", "class/bad.осв", "class/bad2.осв"});
  // Three for each of the two files: the limit starts afresh with a file and is not shared by the
  // run. bad2 has four unreadable sums, so its count is 1.
  EXPECT_EQ(count(both.err, full), 6u);
  EXPECT_NE(both.err.find("class/bad.осв" + notice), std::string::npos) << both.err;
  EXPECT_NE(both.err.find("class/bad2.осв: Не удалось прочитать еще 1 ячейку документа; они приняты за 0.\n"),
            std::string::npos)
      << both.err;
  const Outcome key = Exec({"--answer", "class/bad.осв", "class/s01.осв"});
  EXPECT_EQ(count(key.err, full), 3u);
  EXPECT_NE(key.err.find("class/bad.осв" + notice), std::string::npos) << key.err;
  // The source document of variants is held to the same limit. The output folder lies inside the
  // test's own and goes with it in TearDown.
  const Outcome variants = Exec({"--variants", "1", "--output", "variants", "class/bad.осв"});
  EXPECT_EQ(count(variants.err, full), 3u);
  EXPECT_NE(variants.err.find("class/bad.осв" + notice), std::string::npos) << variants.err;
}

// Two operations of 1e308 each: the turnovers of 50 and 51 pass a double's
// range, and their cells stay empty. Every run names the file, one file or many.
TEST_F(ClassReport, ASumTooLargeToShowIsToldForItsFile) {
  // Either sum fits a double, whose largest value is about 1.8e308, but together they make 2e308.
  // So there is no conversion message, only the notice about a sum that cannot be shown.
  Write("class/huge.осв", std::string(kBalance) + "1|x|1e308|50|51\r\n2|y|1e308|50|51\r\n");
  const std::string notice = "class/huge.осв: сумма слишком велика, чтобы ее показать; ее ячейка оставлена пустой\n";

  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"alone", {"class/huge.осв"}, notice},
      {"checked", {"--check", "class/s01.осв", "class/huge.осв", "class/s02.осв"}, notice},
      {"sheets", {"class/huge.осв", "class/s01.осв"}, notice},
      {"JSON", {"--format", "json", "class/s01.осв", "class/huge.осв"}, notice},
      {"against it as the key", {"--answer", "class/huge.осв", "class/s01.осв"}, notice},
      {"no such sum", {"--check", "class/s01.осв", "class/s02.осв"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Standard error is compared whole. Several cells of the file are too large, yet the notice
    // has to come exactly once and name no other file.
    EXPECT_EQ(Exec(c.args).err, c.err);
  }
}

// A file's name cannot forge a line of the output: in text and CSV each file
// is one line (or one heading) with its name's control characters and
// stray bytes escaped; in JSON the name's bytes are kept.
TEST_F(ClassReport, FileNamesCannotForgeALine) {
  // Up to the line break the name reads like the result line of a file that agrees. Printed raw,
  // it would hide that the document under it does not balance.
  const std::string forged =
      "a.осв: Сальдо начальное — сходится; Обороты — сходится; Сальдо конечное — сходится\nz.осв";
  // The byte 0xFF does not occur in UTF-8, so this name cannot be shown as text and needs an
  // escape.
  const std::string stray = "stray\xFF.осв";
  // The unbalanced one under the forging name.
  std::ofstream(dir_ / forged, std::ios::binary) << Cp1251(Replaced(kBalance, "9500,00", "9000,00") + kJournal);
  std::ofstream(dir_ / stray, std::ios::binary) << Cp1251(std::string(kBalance) + kJournal);
  const std::string shown_forged =
      "a.осв: Сальдо начальное — сходится; Обороты — сходится; Сальдо конечное — сходится\\nz.осв";
  // No such file is written, so its name reaches the output through the message for a missing
  // file, which has to escape it as well.
  const std::string missing = "gone\r.осв";
  {
    // The comparison is exact: three names give three result lines, and only the stray one agrees.
    // The line break is shown as a backslash and an n.
    const Outcome r = Exec({"--check", forged, stray, missing});
    EXPECT_EQ(r.out, shown_forged +
                         ": Сальдо начальное — НЕ сходится; Обороты — сходится; Сальдо конечное — НЕ сходится; 3 "
                         "замечания\n" +
                         kUnbalancedFindings +
                         "stray\\xFF.осв: Сальдо начальное — сходится; Обороты — сходится; Сальдо конечное — "
                         "сходится\n"
                         "gone\\r.осв: нет такого файла\n"
                         "Файлов: 3; сходятся: 1; не прочитаны: 1\n");
  }
  {
    const Outcome r = Exec({forged, stray});
    EXPECT_NE(r.out.find("==> " + shown_forged + " <==\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("==> stray\\xFF.осв <==\n"), std::string::npos) << r.out;
  }
  {
    const Outcome r = Exec({"--format", "csv", forged, stray});
    std::istringstream lines(r.out.substr(r.out.starts_with(kByteOrderMark) ? std::strlen(kByteOrderMark) : 0));
    int count = 0;
    // The forging name contains semicolons, the separator of these rows, so it is expected in
    // quotes, while the stray one needs none. A line that starts with neither would be a row
    // broken by a name.
    for (std::string line; std::getline(lines, line); ++count)
      EXPECT_TRUE(line.starts_with("\"" + shown_forged + "\";") || line.starts_with("stray\\xFF.осв;")) << line;
    // Without this the loop above would pass on empty output.
    EXPECT_GT(count, 4);
  }
  {
    const Outcome r = Exec({"--format", "json", forged, stray, missing});
    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string line; std::getline(lines, line);) got.push_back(line);
    ASSERT_EQ(got.size(), 3u) << r.out;
    EXPECT_TRUE(
        got[0].starts_with("{\"version\":1,\"file\":\"a.осв: Сальдо начальное — сходится; Обороты — сходится; "
                           "Сальдо конечное — сходится\\nz.осв\",\"accounts\":"))
        << got[0];
    // The byte FF becomes the lone surrogate U+DCFF, 0xDC00 + 0xFF, from which a reader can get
    // the byte back. The lines are compared as text because the JSON library refuses a lone
    // surrogate when parsing.
    EXPECT_TRUE(got[1].starts_with("{\"version\":1,\"file\":\"stray\\udcff.осв\",")) << got[1];
    EXPECT_EQ(got[2], "{\"version\":1,\"file\":\"gone\\r.осв\",\"error\":\"нет такого файла\"}");
  }
}

TEST_F(ClassReport, UsageErrorsOfTheNewForms) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // Only a fragment of the message: the option at fault, the formats allowed or what is lacking,
    // so that the rest of the wording may change.
    const char* err;
  } cases[] = {
      {"answer with one account's objects", {"--answer", "key.осв", "--objects", "60", "class/s01.осв"}, "--answer"},
      {"CSV of checks", {"--check", "--format", "csv", "class/s01.осв", "class/s02.осв"}, "text или json"},
      {"CSV against a key", {"--answer", "key.осв", "--format", "csv", "class/s01.осв"}, "text или json"},
      {"no threads", {"--jobs", "0", "class/s01.осв"}, "--jobs"},
      {"threads not a number", {"--jobs", "4x", "class/s01.осв"}, "--jobs"},
      {"a key but no file", {"--answer", "key.осв"}, "не указан файл"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Exec(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    // The command line is refused before any report is begun, so nothing may have reached standard
    // output, even though the files named exist.
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
}

// A class large enough for the count, read on one thread and on many.
class LargeClass : public ClassReport {
 protected:
  std::vector<std::string> Files() {
    std::vector<std::string> files;
    // The remainder 3 is met by 3, 10, 17, 24, 31, 38, 45, 52 and 59: nine files that differ from
    // the key and 51 that agree. The summaries expected below rest on these numbers.
    for (int i = 0; i < 60; ++i) {
      const std::string name = "class/big" + std::to_string(i) + ".осв";
      // Every seventh student takes the cash from 52.
      Write(name, std::string(kBalance) +
                      (i % 7 == 3 ? Replaced(kJournal, "500,00|50|51", "500,00|50|52") : std::string(kJournal)));
      files.push_back(name);
    }
    // A foreign file in the middle makes 61 in all and gives the status 3; results that come after
    // it must still keep their places.
    files.insert(files.begin() + 17, "class/s06.осв");
    return files;
  }
};

TEST_F(LargeClass, ThreadsChangeNothingInTheOutputAndNoCountWithoutATerminal) {
  const auto files = Files();
  // The run with one job sets the expected output; the one with eight must match it byte for byte,
  // whichever file is finished first.
  const Outcome one = Exec(With({"--jobs", "1", "--check", "--answer", "key.осв"}, files));
  const Outcome many = Exec(With({"--jobs", "8", "--check", "--answer", "key.осв"}, files));
  EXPECT_EQ(one.status, 3);
  EXPECT_EQ(many.status, one.status);
  EXPECT_EQ(many.out, one.out);
  // Taking cash from 52 brings only a remark, so all 60 documents that can be read balance. Most
  // of them agree with the key, which puts the median at 100 %. Operation 2 is right everywhere
  // and is left out of the summary.
  EXPECT_TRUE(
      one.out.ends_with("Файлов: 61; сходятся: 60; совпадают с ключом: 51; не прочитаны: 1; медиана оценки: "
                        "100 %; операция 1: 9 из 60 ошибаются\n"))
      << one.out;
  EXPECT_EQ(many.err, "") << "no count when standard error is no terminal";
}

// Files read side by side share one count of such sums: the notice still
// names the file that has one and no other.
TEST_F(LargeClass, ASumTooLargeToShowIsToldForItsFileAlone) {
  auto files = Files();
  Write("class/huge.осв", std::string(kBalance) + "1|x|1e308|50|51\r\n2|y|1e308|50|51\r\n");
  // Set among files that have no such sum, so that with eight jobs some of them are likely to be
  // read at the same time as this one.
  files.insert(files.begin() + 30, "class/huge.осв");
  for (const char* jobs : {"1", "8"}) {
    SCOPED_TRACE(jobs);
    const Outcome r = Exec(With({"--jobs", jobs, "--check"}, files));
    EXPECT_EQ(r.err, "class/huge.осв: сумма слишком велика, чтобы ее показать; ее ячейка оставлена пустой\n");
    EXPECT_EQ(r.status, 3);
  }
}

TEST_F(LargeClass, ACountOnATerminal) {
  const auto files = Files();
  // Results on the terminal share the line with the count, so it must be cleared before they are
  // written; sent elsewhere, they leave only the count to be seen.
  for (const bool results_too : {false, true}) {
    SCOPED_TRACE(results_too ? "results on the terminal too" : "results elsewhere");
    const TerminalRun run = RunOnTerminal(dir_.string(), With({"--check"}, files), results_too);
    EXPECT_EQ(run.status, 3);
    const std::string& seen = run.seen;
    EXPECT_NE(seen.find("\rФайлов: 10 из 61"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\rФайлов: 61 из 61"), std::string::npos) << seen;
    // The count is always taken away before anything else is written, so no
    // line of results starts after it.
    const std::regex count("\rФайлов: [0-9]+ из 61");
    // Whatever follows a count must begin with a return to the start of the line, be it the next
    // count or the clearing. Text right after the digits would run into the count.
    for (auto it = std::sregex_iterator(seen.begin(), seen.end(), count); it != std::sregex_iterator(); ++it) {
      const std::size_t after = static_cast<std::size_t>(it->position() + it->length());
      EXPECT_TRUE(after < seen.size() && seen[after] == '\r') << seen.substr(after, 80);
    }
    // The return goes to the start of the line, and the escape sequence after it clears the line
    // to its end.
    EXPECT_NE(seen.find("\r\033[K"), std::string::npos);
    if (results_too) {
      EXPECT_NE(seen.find("class/big0.осв: Сальдо начальное — сходится"), std::string::npos) << seen;
      // The program writes \n; the terminal turns it into \r\n on output, so the expected end
      // differs from that of the other tests.
      EXPECT_TRUE(seen.ends_with("Файлов: 61; сходятся: 60; не прочитаны: 1\r\n")) << seen;
    } else {
      EXPECT_TRUE(seen.ends_with("\r\033[K")) << "the count leaves the line clean";
    }
  }
}

// A terminal that takes no escape sequences has the count written over with
// blanks.
TEST_F(LargeClass, ACountOnATerminalWithoutEscapes) {
  const auto files = Files();
  // The cast gives both entries one type; with a bare nullptr the type of the list could not be
  // deduced.
  for (const char* term : {"dumb", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(term ? term : "no TERM");
    const TerminalRun run = RunOnTerminal(dir_.string(), With({"--check"}, files), false, term);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.seen.find('\033'), std::string::npos) << run.seen;
    const std::string last = "\rФайлов: 61 из 61";
    ASSERT_NE(run.seen.find(last), std::string::npos) << run.seen;
    // Sixteen blanks are the width of «Файлов: 61 из 61» in characters, not its 24 bytes of UTF-8.
    // Counting bytes would write past the text. The last return leaves the cursor at the start of
    // the line.
    EXPECT_TRUE(run.seen.ends_with(last + "\r" + std::string(16, ' ') + "\r")) << run.seen;
  }
}

}  // namespace
