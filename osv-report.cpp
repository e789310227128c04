// SPDX-License-Identifier: GPL-3.0-or-later
// osv-report: the turnover-balance sheet of a document on the terminal, for
// teachers who check many exercises and for scripts. Built twice: osv-report
// itself, which links no GUI library, and osv-report-pdf, the same program
// with the printed sheet, which osv-report hands a PDF report over to.
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/gradebook.h"
#include "report/one_file.h"
#include "report/options.h"
#include "report/output.h"
#include "report/variants.h"
#include "sheet/class_run.h"
#include "toolkit/files/files.h"
#include "toolkit/files/system_errors.h"
#include "toolkit/numbers/locale.h"
#include "toolkit/startup/command_line.h"
#include "toolkit/text/table_text.h"
#include "toolkit/text/terminal_text.h"
#ifdef OSV_REPORT_PDF
#include "sheet/ui/print/sheet_pdf.h"
#endif

namespace {

using namespace osv::report;

// Messages go out as they come, unbuffered, in the character set of the
// user's locale; a message lost to a broken error stream has nowhere else to go.
void WriteError(std::string_view utf8) {
  const std::string converted = osv::ForTerminal(utf8);
  std::string_view text = converted;
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

int UsageError(const std::string& message) {
  WriteError("osv-report: " + message + "\n" + osv::HelpHint("osv-report") + "\n");
  return kExitUsage;
}

// Ends the process without taking the document apart piece by piece: the
// system frees it all at once, which a large document notices.
[[noreturn]] void Exit(int status) { std::_Exit(status); }

int Finish(Output& out, int status) {
  std::string problem;
  if (out.Finish(problem, status == kExitDone || status == kExitCheckFailed)) return status;
  WriteError("osv-report: " + problem + "\n");
  return kExitOutputFailed;
}

#ifdef OSV_REPORT_PDF
const PdfMaker kPdf = [](const osv::Sheet& sheet, const osv::SheetCheck* check, const osv::PrintHeading& heading,
                         std::string& pdf) { return osv::ui::SheetPdf(pdf, sheet, check, heading); };
#elif defined(OSV_PDF_HELPER)
const PdfMaker kPdf;

// The printed sheet needs Qt's painting: it comes from the helper, which is
// this program with it, run in this process's place with the same arguments.
int RunPdfHelper(char** argv) {
  const std::string beside = osv::ExeDir() + "/osv-report-pdf";
  const std::string installed = osv::ExeDir() + "/" OSV_PDF_HELPER;
  const std::string& helper = ::access(beside.c_str(), X_OK) == 0 ? beside : installed;
  ::execv(helper.c_str(), argv);
  WriteError("osv-report: PDF не печатается: нет " + helper + " (" + osv::SystemErrorText(errno) + ")\n");
  return kExitOutputFailed;
}
#else
const PdfMaker kPdf;
#endif

int Run(int argc, char** argv, OneFileReport& kept) {
  const CommandLine line = ParseCommandLine(argc, argv);
  if (line.action == CommandLine::Action::kUsageError) return UsageError(line.error);
  if (line.action != CommandLine::Action::kRun) {
    Output out(std::nullopt);
    out.ForReading();
    out.Write(line.action == CommandLine::Action::kHelp ? kUsage : kVersionText);
    return Finish(out, kExitDone);
  }
  const Options& o = line.options;
  if (const std::string problem = OptionsProblem(o, ::isatty(STDOUT_FILENO) == 1); !problem.empty())
    return UsageError(problem);
  if (const std::string problem = OutputReplacesInput(o); !problem.empty()) return UsageError(problem);
#if defined(OSV_PDF_HELPER)
  if (o.EffectiveFormat() == Format::kPdf) return RunPdfHelper(argv);
#elif !defined(OSV_REPORT_PDF)
  if (o.EffectiveFormat() == Format::kPdf) return UsageError("эта сборка osv-report не печатает в PDF");
#endif
  if (o.separator) osv::SetSystemDecimalSeparator(*o.separator);
  if (o.variants) {
    // --output names the folder; what is told goes to standard output.
    Output told(std::nullopt);
    told.ForReading();
    return Finish(told, RunVariants(o, told, [&told](std::string_view piece) {
                    told.Flush();
                    WriteError(piece);
                  }));
  }

  Output out(o.output);
  if (o.EffectiveFormat() == Format::kText) out.ForReading();
  // Spreadsheets read a CSV as UTF-8 by this mark; without it, as the
  // system's code page (Windows-1251 in Russian Windows).
  if (o.EffectiveFormat() == Format::kCsv) out.SetPreamble(osv::kCsvByteOrderMark);
  // What came before a message stays before it on a terminal both share.
  const osv::TextSink err = [&out](std::string_view piece) {
    out.Flush();
    WriteError(piece);
  };
  if (!o.ClassRun()) return Finish(out, RunOneFile(o, kPdf, out, err, kept));

  const bool on_terminal = ::isatty(STDERR_FILENO) == 1;
  osv::ClassRunOptions run{o.files,
                           o.answer,
                           FormatName(o.EffectiveFormat()),
                           o.check,
                           o.plain,
                           o.objects,
                           o.jobs,
                           on_terminal,
                           on_terminal && out.ToStandardOutput() && ::isatty(STDOUT_FILENO) == 1,
                           TerminalKnowsEscapes(),
                           {},
                           nullptr};
  const osv::TextSink write = [&out](std::string_view piece) { out.Write(piece); };
  if (o.EffectiveFormat() != Format::kXlsx) return Finish(out, osv::RunClass(run, write, err));
  // The gradebook is the whole class: it is made once every file is read.
  std::vector<osv::AnswerKey> keys;
  std::vector<osv::ClassFileOutcome> files;
  run.keys = &keys;
  run.outcome = [&files](osv::ClassFileOutcome&& file) { files.push_back(std::move(file)); };
  const int status = osv::RunClass(run, write, err);
  if (keys.empty()) return Finish(out, status);
  std::string bytes, problem;
  if (!MakeGradebook(files, keys, bytes, problem)) {
    WriteError("osv-report: " + problem + "\n");
    return kExitOutputFailed;
  }
  out.Write(bytes);
  return Finish(out, status);
}

}  // namespace

int main(int argc, char** argv) {
  // Large documents build large texts that grow step by step; keeping freed
  // memory in the heap lets each step reuse it instead of faulting in new pages.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  OneFileReport kept;
  Exit(Run(argc, argv, kept));
}
