// osv-report as scripts meet it: the conventions of GNU tools for help,
// options, exit statuses, where the output goes and what a failed write says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/report_exec.h"

namespace {

namespace fs = std::filesystem;

using osv::test_support::ExitStatus;
using osv::test_support::Outcome;
using osv::test_support::Quote;
using osv::test_support::ReadAll;
using osv::test_support::ReportCommand;

const std::string kExample = std::string(OSV_SOURCE_DIR) + "/examples/romashka-january.осв";

class ReportCli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) / ("osv-report-cli-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome Exec(const std::vector<std::string>& args) { return osv::test_support::ExecReport(args, dir_); }

  // osv-report with its standard output sent to `target` (a shell word such
  // as /dev/full); what it says on standard error is kept.
  Outcome ExecInto(const std::vector<std::string>& args, const std::string& target) {
    const std::string cmd =
        ReportCommand(args) + " >" + target + " 2>" + Quote((dir_ / "err").string()) + " </dev/null";
    Outcome r;
    r.status = ExitStatus(std::system(cmd.c_str()));
    r.err = ReadAll(dir_ / "err");
    return r;
  }

  fs::path dir_;
};

TEST_F(ReportCli, HelpAndVersionAnswerOnStandardOutput) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* starts;
  } cases[] = {
      {"-h", {"-h"}, "Использование: osv-report"},
      {"--help", {"--help"}, "Использование: osv-report"},
      {"--help among other words", {"--check", "--help", "nothing.осв"}, "Использование: osv-report"},
      {"--version", {"--version"}, "osv-report (osv) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Exec(c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with(c.starts)) << r.out;
    EXPECT_EQ(r.err, "");
  }
  EXPECT_NE(Exec({"--help"}).out.find("Код выхода: 0"), std::string::npos);
}

// The option is named as the user typed it, never by the word before it or
// the program's path.
TEST_F(ReportCli, AnUnknownOptionIsNamedAsTyped) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {"long", {"--colour", kExample}, "osv-report: неизвестный параметр --colour\n"},
      {"long with a value", {"--colour=red", kExample}, "osv-report: неизвестный параметр --colour\n"},
      {"a letter", {"-x", kExample}, "osv-report: неизвестный параметр -x\n"},
      {"a file name taken for letters",
       {"--check", "-dash.осв"},
       "osv-report: неизвестный параметр -d в «-dash.осв» (файл, чье имя начинается с «-», пишут после «--»: "
       "osv-report -- -dash.осв)\n"},
      {"a letter after -h", {"-xh"}, "osv-report: неизвестный параметр -x в «-xh»"},
      {"not a Latin letter", {"-дом.осв"}, "osv-report: неизвестный параметр «-дом.осв»"},
      {"ambiguous", {"--o", "x", kExample}, "osv-report: параметр --o неоднозначен: --objects, --output\n"},
      {"a value where none is taken",
       {"--plain=yes", kExample},
       "osv-report: у параметра --plain не бывает значения\n"},
      {"no value", {kExample, "--format"}, "osv-report: у параметра --format нет значения\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Exec(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with(c.said)) << r.err;
    EXPECT_EQ(r.err.find(OSV_REPORT_PATH), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Exec({kExample, "-hx"}).status, 0) << "-h answers before the unknown x";
  // After "--" a word that starts with "-" is a file.
  const Outcome file = Exec({"--", "-dash.осв"});
  EXPECT_EQ(file.status, 3);
  EXPECT_EQ(file.err, "-dash.осв: нет такого файла\n");
}

// A report cut short never ends as if it were whole: every write and the
// close are checked, whichever output and whatever format.
TEST_F(ReportCli, AFailedWriteExitsFourAndSaysWhy) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* target;
    const char* said;
  } cases[] = {
      {"text", {kExample}, "/dev/full", "osv-report: не удалось записать стандартный вывод: "},
      {"CSV", {"--format", "csv", kExample}, "/dev/full", "osv-report: не удалось записать стандартный вывод: "},
      {"JSON", {"--format", "json", kExample}, "/dev/full", "osv-report: не удалось записать стандартный вывод: "},
      {"a class", {"--check", kExample, kExample}, "/dev/full", "osv-report: не удалось записать стандартный вывод: "},
      {"the help", {"--help"}, "/dev/full", "osv-report: не удалось записать стандартный вывод: "},
      {"--output", {"--output", "/dev/full", kExample}, "/dev/null", "osv-report: не удалось записать /dev/full: "},
#ifdef OSV_REPORT_PDF
      {"a PDF",
       {"--output", "/dev/full", "--format", "pdf", kExample},
       "/dev/null",
       "osv-report: не удалось записать /dev/full: "},
#endif
      {"a closed standard output", {kExample}, "&-", "osv-report: не удалось записать стандартный вывод: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = ExecInto(c.args, c.target);
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_TRUE(r.err.starts_with(c.said) || r.err.find(std::string("\n") + c.said) != std::string::npos) << r.err;
  }
  EXPECT_NE(ExecInto({kExample}, "/dev/full").err.find("на диске нет места"), std::string::npos);
}

// The output's name chooses the format unless --format is given; a
// --format that contradicts it is a usage error, and "-" is standard output.
TEST_F(ReportCli, TheOutputsNameChoosesTheFormat) {
  struct Case {
    const char* name;
    const char* output;
    const char* format;  // that the name stands for
  } cases[] = {
      {"CSV", "sheet.csv", "csv"},
      {"JSON", "sheet.json", "json"},
      {"JSON Lines", "sheet.jsonl", "json"},
      {"text", "sheet.txt", "text"},
      {"any other", "sheet.out", "text"},
      {"letter case aside", "SHEET.CSV", "csv"},
      {"a dot in a folder", "a.csv/sheet", "text"},
  };
  fs::create_directories(dir_ / "a.csv");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path out = dir_ / c.output;
    ASSERT_EQ(Exec({"--output", out.string(), kExample}).status, 0);
    EXPECT_EQ(ReadAll(out), Exec({"--format", c.format, kExample}).out);
    fs::remove(out);
  }
#ifdef OSV_REPORT_PDF
  const fs::path pdf = dir_ / "sheet.PDF";
  ASSERT_EQ(Exec({"--output", pdf.string(), kExample}).status, 0);
  EXPECT_TRUE(ReadAll(pdf).starts_with("%PDF-"));
  const Outcome dash_pdf = Exec({"--output", "-", "--format", "pdf", kExample});
  EXPECT_EQ(dash_pdf.status, 0) << dash_pdf.err;
  EXPECT_TRUE(dash_pdf.out.starts_with("%PDF-"));
#endif

  const Outcome dash = Exec({"--output", "-", "--format", "csv", kExample});
  EXPECT_EQ(dash.status, 0);
  EXPECT_EQ(dash.out, Exec({"--format", "csv", kExample}).out);
  EXPECT_FALSE(fs::exists(dir_ / "-"));

  const Outcome contradiction = Exec({"--format", "csv", "--output", (dir_ / "x.pdf").string(), kExample});
  EXPECT_EQ(contradiction.status, 2);
  EXPECT_NE(contradiction.err.find("--format csv не сходится с именем --output"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "x.pdf"));
}

// A run that fails before it has anything to write leaves the file of the
// output's name as it was.
TEST_F(ReportCli, AnOutputFileIsMadeOnlyWhenThereIsSomethingToWrite) {
  const fs::path kept = dir_ / "kept.txt";
  std::ofstream(kept) << "last week's report\n";
  EXPECT_EQ(Exec({"--output", kept.string(), (dir_ / "none.осв").string()}).status, 3);
  EXPECT_EQ(ReadAll(kept), "last week's report\n");
  EXPECT_EQ(Exec({"--output", kept.string(), kExample}).status, 0);
  EXPECT_EQ(ReadAll(kept), Exec({kExample}).out);
}

// "-" is standard input, and a file that is not regular (a pipe, a named
// pipe, /dev/stdin) is read as a stream: each gives the report of the file.
TEST_F(ReportCli, StandardInputAndPipesAreRead) {
  const std::string expected = Exec({"--check", kExample}).out;
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    const char* name;
    std::string command;
  } cases[] = {
      {"- from a file", ReportCommand({"--check", "-"}) + " <" + Quote(kExample)},
      {"- from a pipe", "cat " + Quote(kExample) + " | " + ReportCommand({"--check", "-"})},
      {"/dev/stdin from a pipe", "cat " + Quote(kExample) + " | " + ReportCommand({"--check", "/dev/stdin"})},
      {"a named pipe", "cat " + Quote(kExample) + " >" + Quote(fifo) + " & " + ReportCommand({"--check", fifo})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cmd = c.command + " >" + Quote((dir_ / "out").string()) + " 2>" + Quote((dir_ / "err").string());
    EXPECT_EQ(ExitStatus(std::system(cmd.c_str())), 0) << ReadAll(dir_ / "err");
    EXPECT_EQ(ReadAll(dir_ / "out"), expected);
  }
  // In a class, and as the key.
  const std::string class_run = "cat " + Quote(kExample) + " | " +
                                ReportCommand({"--check", "--answer", "-", kExample, kExample}) + " >" +
                                Quote((dir_ / "out").string());
  EXPECT_EQ(ExitStatus(std::system(class_run.c_str())), 0);
  EXPECT_TRUE(
      ReadAll(dir_ / "out")
          .ends_with("Файлов: 2; сходятся: 2; совпадают с ключом: 2; не прочитаны: 0; медиана оценки: 100 %\n"));
  // Not a document: told as a foreign file, under the name given.
  const std::string foreign = "echo text | " + ReportCommand({"-"}) + " 2>" + Quote((dir_ / "err").string());
  EXPECT_EQ(ExitStatus(std::system(foreign.c_str())), 3);
  EXPECT_EQ(ReadAll(dir_ / "err"), "-: Извините, этот файл не соответствует программе!\n");
}

// A text, CSV or JSON report loads no GUI library; a PDF is made by the
// helper that does.
TEST_F(ReportCli, NoGuiLibraryForTheReportsThatNeedNone) {
  const fs::path libraries = dir_ / "ldd";
  ASSERT_EQ(std::system(("ldd " + Quote(OSV_REPORT_PATH) + " >" + Quote(libraries.string())).c_str()), 0);
  const std::string linked = ReadAll(libraries);
  EXPECT_NE(linked.find("libc.so"), std::string::npos) << linked;
  for (const char* gui : {"libQt6", "libX11", "libxcb", "libEGL", "libfontconfig", "libfreetype"})
    EXPECT_EQ(linked.find(gui), std::string::npos) << gui << "\n" << linked;
}

}  // namespace
