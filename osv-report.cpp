// osv-report: the turnover-balance sheet of a document on the terminal, for
// teachers who check many exercises and for scripts.
#include <getopt.h>
#include <malloc.h>

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "accounts/postings.h"
#include "sheet/class_run.h"
#include "sheet/file_names.h"
#include "sheet/report.h"
#include "sheet/sheet.h"
#include "toolkit/locale.h"
#include "toolkit/numbers.h"
#include "toolkit/settings.h"
#include "toolkit/table_text.h"
#include "toolkit/text.h"
#include "workbook/document.h"
#ifdef OSV_REPORT_PDF
#include "sheet/ui/print/sheet_pdf.h"
#endif

namespace {

constexpr int kExitCheckFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitForeignFile = 3;
constexpr int kExitOutputFailed = 4;

const char* const kUsage =
    "Использование: osv-report [--objects СЧЕТ] [--plain] [--format text|csv|json|pdf] [--output ВЫХОД]\n"
    "                          [--check] [--decimal-separator C] [--answer КЛЮЧ] [--jobs N] ФАЙЛ...\n"
    "Печатает оборотно-сальдовую ведомость документа .осв.\n"
    "  --objects СЧЕТ          ведомость объектов счета из таблицы 2\n"
    "  --plain                 счета без поправки по объектам таблицы 2\n"
    "  --format ФОРМАТ         text (по умолчанию), csv, json или pdf (печатная ведомость одного файла)\n"
    "  --output ВЫХОД          записать в файл ВЫХОД, а не на стандартный вывод\n"
    "  --check                 сверить строку \"Итог\" с контрольными суммами\n"
    "  --decimal-separator C   разделитель целой и дробной части\n"
    "  --answer КЛЮЧ           сравнить ведомости каждого файла с ведомостями ключа\n"
    "  --jobs N                читать файлы в N потоков (по умолчанию по числу ядер, до 8)\n"
    "С несколькими файлами: ведомость каждого под его именем;\n"
    "с --check по нескольким файлам и с --answer: по строке на файл и итоговая строка.\n";

int UsageError(const std::string& message) {
  if (!message.empty()) std::fprintf(stderr, "osv-report: %s\n", message.c_str());
  std::fputs(kUsage, stderr);
  return kExitUsage;
}

void Write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Ends the process without taking the document apart piece by piece: the
// system frees it all at once, which a large document notices.
[[noreturn]] void Exit(int status) {
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(status);
}

// Everything a report builds. It lives in main's frame, which Exit leaves
// without unwinding: taking a large document apart cell by cell cost as much
// as a step of the report itself.
struct Report {
  osv::ReportDocument document;
  osv::ComposedReport composed;
};

int Run(int argc, char** argv, Report& report);

// The printed sheet, headed with the document's file name and today's date.
bool WritePdf(const std::string& path, const std::string& document_path, const osv::Sheet& sheet,
              const osv::SheetCheck* check, const std::optional<std::string>& objects_account) {
#ifdef OSV_REPORT_PDF
  const std::time_t now = std::time(nullptr);
  char date[16] = "";
  std::strftime(date, sizeof date, "%d.%m.%Y", std::localtime(&now));
  const std::size_t slash = document_path.find_last_of('/');
  osv::PrintHeading heading{slash == std::string::npos ? document_path : document_path.substr(slash + 1),
                            osv::kApplicationTitle, date};
  if (objects_account) heading.centre += std::string(" к некоторым счетам: счет ") + *objects_account;
  if (osv::ui::WriteSheetPdf(path, sheet, check, heading)) return true;
  std::fprintf(stderr, "osv-report: не удалось записать %s\n", path.c_str());
#else
  (void)path, (void)document_path, (void)sheet, (void)check, (void)objects_account;
#endif
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // Large documents build large texts that grow step by step; keeping freed
  // memory in the heap lets each step reuse it instead of faulting in new pages.
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_TOP_PAD, 16 << 20);
  Report report;
  Exit(Run(argc, argv, report));
}

namespace {

int Run(int argc, char** argv, Report& report) {
  enum Option { kObjects = 1, kPlain, kFormat, kCheck, kSeparator, kHelp, kAnswer, kJobs, kOutput };
  static const option options[] = {
      {"objects", required_argument, nullptr, kObjects},
      {"plain", no_argument, nullptr, kPlain},
      {"format", required_argument, nullptr, kFormat},
      {"check", no_argument, nullptr, kCheck},
      {"decimal-separator", required_argument, nullptr, kSeparator},
      {"help", no_argument, nullptr, kHelp},
      {"answer", required_argument, nullptr, kAnswer},
      {"jobs", required_argument, nullptr, kJobs},
      {"output", required_argument, nullptr, kOutput},
      {nullptr, 0, nullptr, 0},
  };
  std::optional<std::string> objects_account;
  std::string format = "text";
  std::optional<std::string> output;
  bool plain = false, check = false;
  std::optional<std::string> answer;
  // Past eight threads a class ran no faster on a shared machine (bench/README.md).
  unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  opterr = 0;
  int opt;
  while ((opt = getopt_long(argc, argv, ":", options, nullptr)) != -1) {
    switch (opt) {
      case kObjects:
        objects_account = optarg;
        break;
      case kPlain:
        plain = true;
        break;
      case kFormat:
        format = optarg;
        break;
      case kCheck:
        check = true;
        break;
      case kSeparator:
        if (osv::CharCount(optarg) != 1) return UsageError("разделитель должен быть одним символом");
        osv::SetSystemDecimalSeparator(optarg);
        break;
      case kHelp:
        Write(kUsage);
        return 0;
      case kAnswer:
        answer = optarg;
        break;
      case kOutput:
        output = optarg;
        break;
      case kJobs: {
        const char* end = optarg + std::strlen(optarg);
        const auto [ptr, error] = std::from_chars(optarg, end, jobs);
        if (error != std::errc() || ptr != end || jobs < 1 || jobs > 1024)
          return UsageError("--jobs: число потоков от 1 до 1024");
        break;
      }
      case ':':
        return UsageError(std::string("у параметра ") + argv[optind - 1] + " нет значения");
      default:
        return UsageError(std::string("неизвестный параметр ") + argv[optind - 1]);
    }
  }
  if (format != "text" && format != "csv" && format != "json" && format != "pdf")
    return UsageError("неизвестный формат " + format);
#ifndef OSV_REPORT_PDF
  if (format == "pdf") return UsageError("эта сборка osv-report не печатает в PDF");
#endif
  if (format == "pdf" && !output) return UsageError("для --format pdf нужен --output ФАЙЛ");
  if (format == "pdf" && (argc - optind > 1 || answer)) return UsageError("--format pdf печатает один файл");
  if (optind >= argc) return UsageError("не указан файл");
  if (objects_account && plain) return UsageError("--objects и --plain несовместимы");
  if (objects_account && check) return UsageError("--check сверяет ведомость счетов, а не объектов");
  if (objects_account && answer) return UsageError("--answer сравнивает все ведомости, а не одного счета");
  if ((argc - optind > 1 || answer) && (check || answer) && format == "csv")
    return UsageError("--check и --answer по классу выводят text или json");
  if (output && format != "pdf" && !std::freopen(output->c_str(), "wb", stdout)) {
    std::fprintf(stderr, "osv-report: не удалось записать %s\n", output->c_str());
    return kExitOutputFailed;
  }
  if (argc - optind > 1 || answer) {
    osv::ClassRunOptions run{std::vector<std::string>(argv + optind, argv + argc),
                             answer,
                             format,
                             check,
                             plain,
                             objects_account,
                             jobs,
                             isatty(STDERR_FILENO) == 1,
                             isatty(STDOUT_FILENO) == 1};
    return osv::RunClass(run, Write, [](std::string_view piece) {
      std::fflush(stdout);  // what came before the message stays before it on a shared terminal
      std::fwrite(piece.data(), 1, piece.size(), stderr);
    });
  }

  osv::ReportDocument& document = report.document;
  osv::ReadError read_error;
  if (!osv::OpenReportDocument(argv[optind], document, &read_error)) {
    std::fprintf(stderr, "%s\n", osv::OpenFailureMessage(osv::ShownFileName(argv[optind]), read_error).c_str());
    return kExitForeignFile;
  }

  // The usual road: objects first when table 2 has rows, then the accounts
  // corrected by them.
  report.composed = osv::ComposeReport(document, plain);
  const osv::Analysis& composed = *report.composed;
  const osv::SheetCheck& sheet_check = composed.Check();
  osv::Sheet object_sheet;
  if (objects_account) {
    const int index = osv::ObjectAccountIndex(composed.ObjectChoices(), *objects_account);
    if (index < 0) {
      std::fprintf(stderr, "osv-report: у счета %s нет объектов в таблице 2\n", objects_account->c_str());
      return kExitUsage;
    }
    object_sheet = composed.ObjectSheetOf(index);
  }
  const osv::Sheet& sheet = objects_account ? object_sheet : composed.AccountSheet();

  if (format == "pdf") {
    if (!WritePdf(*output, argv[optind], sheet, objects_account ? nullptr : &sheet_check, objects_account))
      return kExitOutputFailed;
  } else if (format == "json")
    osv::WriteReportJson(composed.Accounts(), composed.Objects(), composed.ObjectChoices(), sheet, sheet_check,
                         [](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), stdout); });
  else if (format == "csv")
    Write(osv::FormatCsv(sheet));
  else
    Write(osv::FormatSheetText(sheet, objects_account ? nullptr : &sheet_check));
  // Such a cell is empty in text and CSV and null in JSON.
  if (osv::UnwritableSumCount() != 0) std::fprintf(stderr, "osv-report: %s\n", osv::kUnwritableSumNotice);

  if (!check) return 0;
  bool all = true;
  std::string lines = format == "text" ? "\n" : "";
  for (const auto& result : osv::CheckAccountSheet(sheet, sheet_check)) {
    lines += result.label + (result.holds ? " — сходится\n" : " — НЕ сходится\n");
    all = all && result.holds;
  }
  // Machine-readable formats keep standard output clean.
  std::fputs(lines.c_str(), format == "text" ? stdout : stderr);
  return all ? 0 : kExitCheckFailed;
}

}  // namespace
