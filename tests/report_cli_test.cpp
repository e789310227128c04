// SPDX-License-Identifier: GPL-3.0-or-later
// osv-report as scripts meet it: the conventions of GNU tools for help,
// options, exit statuses, where the output goes and what a failed write says.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/report_exec.h"
#include "toolkit/text/terminal_text.h"
#include "toolkit/text/text.h"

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

const std::string kHint = "По команде «osv-report --help» можно получить дополнительную информацию.\n";

TEST_F(ReportCli, HelpFitsATerminalAndPointsToTheManual) {
  const std::string help = Exec({"--help"}).out;
  std::size_t lines = 0;
  for (std::size_t from = 0, to; (to = help.find('\n', from)) != std::string::npos; from = to + 1, ++lines) {
    const std::string line = help.substr(from, to - from);
    EXPECT_LE(osv::CharCount(line), 80u) << line;
  }
  EXPECT_GT(lines, 10u);
  EXPECT_TRUE(help.ends_with("man osv-report\n")) << help;
  for (const char* told : {".jsonl", ".xlsx", "--variants", "--seed"})
    EXPECT_NE(help.find(told), std::string::npos) << told << ": every extension --output knows, every option";
}

// A usage error is one line that names the option as the user typed it,
// never by the word before it or the program's path, then one line that
// points to --help.
TEST_F(ReportCli, AUsageErrorNamesTheOptionAsTyped) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {"long", {"--colour", kExample}, "неизвестный параметр --colour"},
      {"long with a value", {"--colour=red", kExample}, "неизвестный параметр --colour"},
      {"a letter", {"-x", kExample}, "неизвестный параметр -x"},
      {"a file name taken for letters",
       {"--check", "-dash.осв"},
       "неизвестный параметр -d в «-dash.осв» (файл, чье имя начинается с «-», пишут после «--»: "
       "osv-report -- -dash.осв)"},
      {"a letter after -h", {"-xh"}, "неизвестный параметр -x в «-xh» (файл, чье имя"},
      {"not a Latin letter", {"-дом.осв"}, "неизвестный параметр «-дом.осв»"},
      {"a control character", {"--a\nb"}, "неизвестный параметр --a\\nb"},
      {"ambiguous", {"--o", "x", kExample}, "параметр --o неоднозначен: --objects, --output"},
      {"a value where none is taken", {"--plain=yes", kExample}, "у параметра --plain не бывает значения"},
      {"no value", {kExample, "--format"}, "у параметра --format нет значения"},
      {"a shortened option's value",
       {"--dec", "ab", kExample},
       "у параметра --dec недопустимое значение «ab»: разделитель — один символ"},
      {"a value after =", {"--jo=0", kExample}, "у параметра --jo недопустимое значение «0»: число потоков"},
      {"an empty value after =",
       {"--format=", kExample},
       "у параметра --format недопустимое значение «»: бывают text, csv, json, pdf"},
      {"a format among files", {kExample, "--format", "xml"}, "у параметра --format недопустимое значение «xml»"},
      {"an empty output", {"--output", "", kExample}, "у параметра --output недопустимое значение «»: нужно имя"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome r = Exec(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with(std::string("osv-report: ") + c.said)) << r.err;
    EXPECT_TRUE(r.err.ends_with(kHint)) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 2) << r.err;
    EXPECT_EQ(r.err.find(OSV_REPORT_PATH), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(Exec({kExample, "-hx"}).status, 0) << "-h answers before the unknown x";
  // After "--" a word that starts with "-" is a file.
  const Outcome file = Exec({"--", "-dash.осв"});
  EXPECT_EQ(file.status, 3);
  EXPECT_EQ(file.err, "-dash.осв: нет такого файла\n");
}

// The output never replaces a file the run reads, by whatever name it is
// reached: the run is refused before anything is written.
TEST_F(ReportCli, AnOutputOntoAFileReadIsRefused) {
  const fs::path document = dir_ / "v.осв";
  fs::copy_file(kExample, document);
  fs::create_hard_link(document, dir_ / "link.осв");
  fs::create_symlink(document, dir_ / "sym.осв");
  fs::create_directory(dir_ / "keys");
  fs::create_hard_link(document, dir_ / "keys" / "вариант-01-ключ.осв");
  const std::string shown = document.string();
  const std::string original = ReadAll(document);
  struct Case {
    const char* name;
    std::string command;
    const char* said;
  } cases[] = {
      {"the input", ReportCommand({"--output", shown, shown}), "--output "},
      {"another name of it", ReportCommand({"--check", "--output", (dir_ / "link.осв").string(), kExample, shown}),
       "--output "},
      {"a symbolic link to it", ReportCommand({"--output", (dir_ / "sym.осв").string(), shown}), "--output "},
      {"the key", ReportCommand({"--answer", shown, "--output", (dir_ / "." / "v.осв").string(), kExample}),
       "--output "},
      {"a key of a folder of keys", ReportCommand({"--answer", (dir_ / "keys").string(), "--output", shown, kExample}),
       "--output "},
      {"standard input", ReportCommand({"--output", shown, "-"}) + " <" + Quote(shown), "--output "},
      {"what --variants tells, appended to the key",
       ReportCommand({"--variants", "2", "--output", (dir_ / "variants").string(), shown}) + " >>" + Quote(shown),
       "стандартный вывод "},
      {"standard output appended", ReportCommand({shown}) + " >>" + Quote(shown), "стандартный вывод "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cmd = c.command + " 2>" + Quote((dir_ / "err").string());
    EXPECT_EQ(ExitStatus(std::system(cmd.c_str())), 2);
    const std::string err = ReadAll(dir_ / "err");
    EXPECT_TRUE(err.starts_with(std::string("osv-report: ") + c.said)) << err;
    EXPECT_NE(err.find("отчет заменил бы его"), std::string::npos) << err;
    EXPECT_EQ(ReadAll(document), original);
  }
  EXPECT_FALSE(fs::exists(dir_ / "variants"));
  // Another file of the same contents is not the same file.
  fs::copy_file(kExample, dir_ / "copy.осв");
  EXPECT_EQ(Exec({"--output", (dir_ / "copy.осв").string(), shown}).status, 0);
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
  // A reader gone before the report is written, with SIGPIPE ignored as
  // some shells and services leave it: told as a broken pipe.
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  ::close(pipe_ends[0]);
  const std::string command = ReportCommand({kExample}) + " 2>" + Quote((dir_ / "err").string());
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGPIPE, SIG_IGN);
    ::dup2(pipe_ends[1], STDOUT_FILENO);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipe_ends[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_EQ(ExitStatus(status), 4);
  EXPECT_EQ(ReadAll(dir_ / "err"),
            "osv-report: не удалось записать стандартный вывод: канал закрыт: программа, читавшая из него, "
            "завершилась\n");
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
  // The key the variants are made of.
  const std::string variants = "cat " + Quote(kExample) + " | " +
                               ReportCommand({"--variants", "1", "--output", (dir_ / "variants").string(), "-"}) +
                               " >" + Quote((dir_ / "out").string()) + " 2>" + Quote((dir_ / "err").string());
  EXPECT_EQ(ExitStatus(std::system(variants.c_str())), 0) << ReadAll(dir_ / "err");
  EXPECT_TRUE(fs::exists(dir_ / "variants" / "вариант-01-ключ.осв"));
  // Not a document: told as a foreign file, under the name given.
  const std::string foreign = "echo text | " + ReportCommand({"-"}) + " 2>" + Quote((dir_ / "err").string());
  EXPECT_EQ(ExitStatus(std::system(foreign.c_str())), 3);
  EXPECT_EQ(ReadAll(dir_ / "err"), "-: Извините, этот файл не соответствует программе!\n");
}

// A student's file cannot steer the teacher's terminal: the escape sequences
// and control characters of its texts reach the text report and a class run's
// lines escaped, never as they are.
TEST_F(ReportCli, ADocumentsControlCharactersReachTheTerminalEscaped) {
  std::string bytes = ReadAll(kExample);
  const auto plant = [&bytes](const std::string& from, const std::string& to) {
    const std::size_t at = bytes.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
  };
  plant("\"||22000,00", "\"\x1B[2J\x1B]0;x\x07\r||22000,00");  // the first object of 60
  const fs::path file = dir_ / "planted.осв";
  std::ofstream(file, std::ios::binary) << bytes;
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--objects", "60", file.string()}, std::vector<std::string>{"--check", file.string()},
        std::vector<std::string>{"--check", file.string(), kExample}}) {
    SCOPED_TRACE(args.front() + " " + args[1]);
    const Outcome r = Exec(args);
    for (const std::string* stream : {&r.out, &r.err}) {
      EXPECT_EQ(stream->find_first_of("\x1B\x07\r"), std::string::npos) << *stream;
    }
  }
  const Outcome objects = Exec({"--objects", "60", file.string()});
  EXPECT_NE(objects.out.find("\\x1B[2J\\x1B]0;x\\x07"), std::string::npos) << objects.out;
}

// Under a locale whose character set is not UTF-8, what the user reads comes
// in that set: the help, the messages, a file name of that set as it is, the
// text report; JSON and CSV, formats of their own, stay UTF-8.
TEST_F(ReportCli, ASingleByteLocaleReadsItsOwnCharacterSet) {
  const auto run = [this](const std::string& locale, const std::vector<std::string>& args) {
    std::string cmd = "LC_ALL=" + locale + " " + Quote(OSV_REPORT_PATH);
    for (const std::string& a : args) cmd += " " + Quote(a);
    cmd += " >" + Quote((dir_ / "out").string()) + " 2>" + Quote((dir_ / "err").string()) + " </dev/null";
    Outcome r;
    r.status = ExitStatus(std::system(cmd.c_str()));
    r.out = ReadAll(dir_ / "out");
    r.err = ReadAll(dir_ / "err");
    return r;
  };
  const auto in = [](const std::string& charset, const std::string& utf8) {
    osv::TextRecoder recoder(charset);
    std::string out;
    recoder.Append(utf8, out);
    return out;
  };
  // A name of Latin letters, which every set writes alike.
  const std::string lesson = (dir_ / "lesson").string();
  fs::copy_file(kExample, lesson);
  for (const std::string charset : {"CP1251", "KOI8-R"}) {
    SCOPED_TRACE(charset);
    const std::string locale = "ru_RU." + charset;
    const locale_t installed = ::newlocale(LC_ALL_MASK, locale.c_str(), locale_t{});
    if (!installed) GTEST_SKIP() << locale << " is not installed (scripts/test.sh makes it)";
    ::freelocale(installed);
    const std::string typed_name = in(charset, "урок.осв");  // as a user of that locale types it
    const std::string missing = (dir_ / typed_name).string();
    struct Case {
      const char* name;
      std::vector<std::string> args;
      bool converted;
    } cases[] = {
        {"help", {"--help"}, true},
        {"a usage error", {"--bogus"}, true},
        {"the text report", {"--check", kExample}, true},
        {"the lines against a key", {"--answer", lesson, lesson}, true},
        {"JSON", {"--format", "json", kExample}, false},
        {"CSV", {"--format", "csv", kExample}, false},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      const Outcome utf8 = run("ru_RU.UTF-8", c.args);
      const Outcome single = run(locale, c.args);
      EXPECT_EQ(single.status, utf8.status);
      EXPECT_EQ(single.out, c.converted ? in(charset, utf8.out) : utf8.out);
      EXPECT_EQ(single.err, in(charset, utf8.err));
    }
    // What --variants tells of its seed and factors is text to read too.
    const std::vector<std::string> variants = {
        "--variants", "2", "--seed", "7", "--output", (dir_ / "variants").string(), kExample};
    const Outcome told_utf8 = run("ru_RU.UTF-8", variants);
    fs::remove_all(dir_ / "variants");
    const Outcome told = run(locale, variants);
    fs::remove_all(dir_ / "variants");
    EXPECT_EQ(told.status, 0) << told.err;
    EXPECT_EQ(told.out, in(charset, told_utf8.out));
    EXPECT_NE(run(locale, {"--help"}).out, Exec({"--help"}).out) << "converted at all";
    EXPECT_EQ(run(locale, {missing}).err, missing + in(charset, ": нет такого файла\n"));
  }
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
