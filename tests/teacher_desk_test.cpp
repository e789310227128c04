// SPDX-License-Identifier: GPL-3.0-or-later
// A teacher's road through the real osv-report: a variant of the bundled
// example for each of thirty students, their work with a few slips each,
// and one run over the class against the folder of keys.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tests/report_exec.h"
#include "tests/terminal_run.h"
#include "toolkit/files/file_save.h"
#include "toolkit/numbers/locale.h"
#include "toolkit/text/table_text.h"
#include "workbook/document.h"

namespace osv {
namespace {

namespace fs = std::filesystem;

using test_support::Outcome;
using test_support::ReadAll;

// Drives the report program from outside, as a teacher would: makes exercise variants from the
// bundled example, hands in filled copies and reads the verdicts from its output. The fixture
// gives each test a scratch folder that relative paths in the arguments and the checks on disk
// share. In the class test the generated keys are opened, spoiled by FillWithSlips and saved under
// class/, and the wording that function returns is later compared with the printed blocks. The
// remaining tests cover repeatable seeds, refusal to overwrite, and usage errors. Exit statuses
// are part of what is checked: 0, 1, 2, 3 and 4 each appear.
constexpr const char* kExample = OSV_SOURCE_DIR "/examples/romashka-january.осв";

// SetUp and TearDown bracket each test, so a test can leave files behind without the next one
// seeing them.
class TeacherDesk : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep apart the folders of tests that run at the same time
    // in separate processes.
    dir_ = fs::path(::testing::TempDir()) / ("osv-desk-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_ / "class");
    // The separator is a setting outside the fixture, so the old value is kept for TearDown. The
    // comma agrees with the amounts written here, such as "1,00".
    saved_separator_ = SystemDecimalSeparator();
    SetSystemDecimalSeparator(",");
  }
  void TearDown() override {
    SetSystemDecimalSeparator(saved_separator_);
    fs::remove_all(dir_);
  }
  Outcome Exec(const std::vector<std::string>& args) { return test_support::ExecReport(args, dir_, dir_); }

  fs::path dir_;
  std::string saved_separator_;
};

// Student i's slips: none, a debit account, that and a credit account, or
// an amount and a row left out, in turn.
struct Slipped {
  std::vector<std::string> lines;  // of the report, after the file's first line
  // Only the beginning of the score text; the check uses starts_with, so the report may go on
  // after it.
  const char* score;
};

// Spoils a correctly filled key in place and returns what the report must say about it. The
// remainder of the student's number by 4 picks the slips, so the expected totals follow from
// counting remainders among 1 to 30.
Slipped FillWithSlips(Document& work, int student) {
  // Reads the document as it stands at the moment of the call, and returns a copy of the text that
  // later edits do not touch.
  auto cell = [&work](int column, int row) { return work.journal.Cell(column, row).str(); };
  switch (student % 4) {
    case 1:
      work.journal.SetCell(journal_col::kDebit, 7, "20");
      // One slip takes one point both from the journal (22 of 23) and from the whole (39 of 40).
      // That is 97.5 %, shown as 97, so the fraction is cut off.
      return {{"операция 5, строка 2: дебет 20 вместо 26"}, "верно 39 из 40 (97 %): журнал 22 из 23"};
    case 2:
      work.journal.SetCell(journal_col::kDebit, 7, "20");
      work.journal.SetCell(journal_col::kCredit, 10, "01");
      return {{"операция 5, строка 2: дебет 20 вместо 26", "операция 7: кредит 01 вместо 02"},
              "верно 38 из 40 (95 %): журнал 21 из 23"};
    case 3: {
      // The expected texts quote the variant's own amounts, which differ with its multiplier, so
      // they must be read before the edits below overwrite row 15 and remove row 23.
      Slipped s{{"операция 12: сумма 1,00 вместо " + cell(journal_col::kAmount, 15),
                 "операция 18: нет проводки: дебет 99, кредит 68, " + cell(journal_col::kAmount, 23)},
                "верно 38 из 40 (95 %): журнал 21 из 23"};
      work.journal.SetCell(journal_col::kAmount, 15, "1,00");
      work.journal.DeleteRow(23);
      return s;
    }
    // Multiples of 4 hand in the key untouched.
    default:
      return {{}, "верно 40 из 40 (100 %)"};
  }
}

TEST_F(TeacherDesk, ThirtyVariantsFilledWithSlipsAndCheckedInOneRun) {
  const Outcome made = Exec({"--variants", "30", "--seed", "2027", "--output", "variants", kExample});
  ASSERT_EQ(made.status, 0) << made.err;
  EXPECT_TRUE(made.out.starts_with("Зерно: 2027\nвариант-01: множитель ")) << made.out;
  EXPECT_TRUE(made.out.ends_with("Вариантов: 30 в папке variants\n")) << made.out;
  // Two files for each of the 30 variants, the exercise and its key, and one table of variants: 2
  // * 30 + 1 = 61.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "variants"), fs::directory_iterator()), 61);

  // Each student fills the key of a variant of their own, in another order than the list's.
  std::vector<std::string> files;
  std::map<std::string, std::pair<std::string, Slipped>> expected;  // file: variant, slips
  for (int i = 1; i <= 30; ++i) {
    // 7 and 30 have no common divisor, so the 30 students get 30 different variants: student 1
    // gets 8, student 2 gets 15, student 30 gets 1.
    const int variant = i * 7 % 30 + 1;
    const std::string label = std::string("вариант-") + (variant < 10 ? "0" : "") + std::to_string(variant);
    Document work;
    ASSERT_TRUE(OpenDocumentFile((dir_ / "variants" / (label + "-ключ.осв")).string(), work));
    const Slipped slipped = FillWithSlips(work, i);
    const std::string name = std::string("class/s") + (i < 10 ? "0" : "") + std::to_string(i) + ".осв";
    ASSERT_TRUE(SaveDocumentFile((dir_ / name).string(), work, {}));
    files.push_back(name);
    // Keyed by the same relative name that goes on the command line, because the report's lines
    // begin with it.
    expected[name] = {label, slipped};
  }
  std::vector<std::string> args = {"--answer", "variants"};
  args.insert(args.end(), files.begin(), files.end());
  const Outcome r = Exec(args);
  // Status 1 goes with a finished run in which some files differ from their keys; standard error
  // stays empty.
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_EQ(r.err, "");

  // Each file's block: its first line names the variant and the score, then its rows not right.
  std::map<std::string, std::vector<std::string>> blocks;
  std::string current, summary;
  std::size_t start = 0;
  // Takes only lines ended by a newline; a last line without one would be passed over.
  for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = r.out.substr(start, end - start);
    if (line.starts_with("Файлов: ")) {
      summary = line;
    } else if (line.starts_with("class/")) {
      // The text before the first ": " is the file's name, and it stays current for the indented
      // lines that follow.
      current = line.substr(0, line.find(": "));
      blocks[current].push_back(line);
    } else {
      // Drops the two-character indent. A line printed before the first file would land under an
      // empty name and make the count of blocks below 31.
      blocks[current].push_back(line.substr(2));
    }
  }
  ASSERT_EQ(blocks.size(), 30u) << r.out;
  for (const auto& [file, want] : expected) {
    SCOPED_TRACE(file);
    const std::vector<std::string>& block = blocks[file];
    ASSERT_FALSE(block.empty());
    const bool right = want.second.lines.empty();
    EXPECT_TRUE(block[0].starts_with(file + ": " + want.first + (right ? ": совпадает" : ": расходится") +
                                     " с ключом; " + want.second.score))
        << block[0];
    // The rows come first, then the sheets' differences that follow from them.
    for (std::size_t i = 0; i < want.second.lines.size(); ++i) {
      // Stops before the next line could index past the end of a block that is too short.
      ASSERT_LT(i + 1, block.size());
      EXPECT_EQ(block[i + 1], want.second.lines[i]);
    }
    // A file with slips may have further lines after the expected ones, so only a right file's
    // block has an exact length.
    if (right) {
      EXPECT_EQ(block.size(), 1u);
    }
  }
  // Remainders 1 and 2 occur 8 times each among 1 to 30, remainders 3 and 0 occur 7 times each.
  // Operation 5 is wrong for 8 + 8 = 16 students, operation 7 for 8, operation 12 for 7, and 7
  // files are right. In order the scores are fifteen of 95 %, eight of 97.5 % and seven of 100 %,
  // so the median lies between the 15th and 16th, 95 and 97.5, and is shown as 96.
  EXPECT_EQ(summary,
            "Файлов: 30; совпадают с ключом: 7; не прочитаны: 0; медиана оценки: 96 %; "
            "операция 5: 16 из 30 ошибаются; операция 7: 8 из 30 ошибаются; операция 12: 7 из 30 ошибаются");

  // The exercises themselves: every operation's accounts missing, the variant found all the same.
  const Outcome blank = Exec({"--answer", "variants", "variants/вариант-05.осв"});
  // 17 of 40 is 42.5 %, cut to 42. The 23 points lost are as many as the journal has.
  EXPECT_TRUE(blank.out.starts_with("variants/вариант-05.осв: вариант-05: расходится с ключом; верно 17 из 40 (42 %)"))
      << blank.out;
}

// Equal seeds must give equal bytes in two separate folders; then a folder already in use and a
// missing key must each stop the run without changing the disk.
TEST_F(TeacherDesk, VariantsComeAgainFromTheSeedAndReplaceNothing) {
  ASSERT_EQ(Exec({"--variants", "3", "--seed", "5", "--output", "a", kExample}).status, 0);
  ASSERT_EQ(Exec({"--variants", "3", "--seed", "5", "--output", "b", kExample}).status, 0);
  for (const char* name : {"вариант-01-ключ.осв", "вариант-03.осв", "варианты.csv"})
    EXPECT_EQ(ReadAll(dir_ / "a" / name), ReadAll(dir_ / "b" / name)) << name;
  EXPECT_TRUE(ReadAll(dir_ / "a" / "варианты.csv")
                  .starts_with(std::string(kCsvByteOrderMark) + "Вариант;Множитель;Ключ;Задание\r\nвариант-01;"));

  // A student's work saved over an exercise stays as it is.
  const std::string work = ReadAll(dir_ / "a" / "вариант-02.осв") + "7|моя запись|1,00|50|51\r\n";
  // The unnamed stream is closed at the end of this statement, so the bytes are on disk before the
  // program runs. Binary mode keeps the line ends as written, which the comparison below relies
  // on.
  std::ofstream(dir_ / "a" / "вариант-02.осв", std::ios::binary) << work;
  const Outcome again = Exec({"--variants", "3", "--output", "a", kExample});
  EXPECT_EQ(again.status, 4);
  EXPECT_NE(again.err.find("уже есть"), std::string::npos) << again.err;
  EXPECT_EQ(ReadAll(dir_ / "a" / "вариант-02.осв"), work);

  const Outcome no_key = Exec({"--variants", "3", "--output", "c", "none.осв"});
  EXPECT_EQ(no_key.status, 3);
  EXPECT_EQ(no_key.err, "none.осв: нет такого файла\n");
  // The output folder must not be made before the key has been found.
  EXPECT_FALSE(fs::exists(dir_ / "c"));
  // Without a seed one is drawn, and told.
  const Outcome drawn = Exec({"--variants", "1", "--output", "d", kExample});
  EXPECT_TRUE(drawn.out.starts_with("Зерно: ")) << drawn.out;
}

TEST_F(TeacherDesk, UsageErrorsOfVariantsAndWorkbooks) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    // A fragment that standard error must contain, not the whole message.
    const char* err;
  } cases[] = {
      {"no folder", {"--variants", "3", kExample}, "--output ПАПКА"},
      {"too many",
       {"--variants", "151", "--output", "v", kExample},
       "у параметра --variants недопустимое значение «151»: число вариантов от 1 до 150"},
      {"none", {"--vari=0", "--output", "v", kExample}, "у параметра --vari недопустимое значение «0»"},
      {"two keys", {"--variants", "2", "--output", "v", kExample, kExample}, "одного ключа"},
      {"with a key to check", {"--variants", "2", "--answer", kExample, "--output", "v", kExample}, "не сочетается"},
      {"a seed alone", {"--seed", "4", kExample}, "--seed"},
      {"a seed not a number",
       {"--variants", "2", "--seed", "-1", "--output", "v", kExample},
       "у параметра --seed недопустимое значение «-1»: целое число от 0"},
      {"a workbook without a file", {"--format", "xlsx", kExample}, "--output ФАЙЛ"},
      {"a workbook of a class without a key", {"--output", "b.xlsx", kExample, kExample}, "нужен --answer"},
      {"a workbook named otherwise", {"--format", "xlsx", "--output", "b.csv", kExample}, "не сходится"},
  };
  // Each case must end with status 2 and print nothing to standard output, so that a caller never
  // takes a partial result for a real one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Exec(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
  }
  // The refused variant runs above name this folder, and none of them may have created it.
  EXPECT_FALSE(fs::exists(dir_ / "v"));
  // A workbook goes to a pipe or a file when asked, never onto a terminal.
  const Outcome piped = Exec({"--format", "xlsx", "--output", "-", kExample});
  EXPECT_EQ(piped.status, 0) << piped.err;
  EXPECT_TRUE(piped.out.starts_with("PK")) << "a zip archive";
  // The same arguments as the piped run; only standard output differs, being a pseudo-terminal
  // here. The message is looked for in what that terminal showed, as standard error goes there
  // too.
  const test_support::TerminalRun shown =
      test_support::RunOnTerminal(dir_.string(), {"--format", "xlsx", "--output", "-", kExample}, true);
  EXPECT_EQ(shown.status, 2);
  EXPECT_NE(shown.seen.find("не выводится на терминал"), std::string::npos) << shown.seen;
}

}  // namespace
}  // namespace osv
