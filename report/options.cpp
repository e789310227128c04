// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>

#include "sheet/class_keys.h"
#include "sheet/file_names.h"
#include "sheet/variants.h"
#include "toolkit/startup/command_line.h"
#include "toolkit/text/text.h"
#include "toolkit/work/parallel.h"

namespace osv::report {

// Turns the arguments into Options and refuses runs that cannot work. ParseCommandLine judges each
// value by itself and stops at the first bad one; OptionsProblem then judges the options against
// each other without touching a file; OutputReplacesInput asks the file system whether the output
// is also something to be read. The last two answer with a message, or an empty string when there
// is nothing to object to. EffectiveFormat settles the format for the checks here and for the run
// itself, so both go by the same one.
const char* const kUsage =
    "Использование: osv-report [ПАРАМЕТР]... ФАЙЛ...\n"
    "Печатает оборотно-сальдовую ведомость документа .осв (ФАЙЛ «-» —\n"
    "стандартный ввод).\n"
    "\n"
    "  --objects СЧЕТ         ведомость объектов счета из таблицы 2\n"
    "  --plain                счета без поправки по объектам таблицы 2\n"
    "  --format ФОРМАТ        text, csv, json, pdf (печатная ведомость одного\n"
    "                         файла) или xlsx (книга ведомостей; с --answer —\n"
    "                         ведомость оценок класса); без него — по расширению\n"
    "                         --output (.txt, .csv, .json, .jsonl, .pdf, .xlsx),\n"
    "                         иначе text\n"
    "  --output ВЫХОД         записать в файл ВЫХОД, а не на стандартный вывод\n"
    "  --check                сверить строку «Итог» с контрольными суммами\n"
    "  --decimal-separator C  разделитель целой и дробной части\n"
    "  --answer КЛЮЧ          сравнить каждый файл с ключом: оценка и каждая\n"
    "                         неверная строка; КЛЮЧ — файл или папка ключей\n"
    "                         вариантов\n"
    "  --variants N           сделать из ключа ФАЙЛ N вариантов в папку --output\n"
    "  --seed S               зерно вариантов (те же S и ключ — те же варианты)\n"
    "  --jobs N               читать в N потоков (по умолчанию по числу\n"
    "                         доступных ядер, до 8)\n"
    "  -h, --help             показать эту справку и выйти\n"
    "      --version          показать версию и выйти\n"
    "\n"
    "С несколькими файлами — ведомость каждого под его именем; с --check\n"
    "по нескольким файлам и с --answer — строка на файл и итоговая строка.\n"
    "\n"
    "Код выхода: 0 — готово; 1 — проверка не сходится или файл расходится\n"
    "с ключом; 2 — ошибка в параметрах или у счета нет объектов; 3 — файл\n"
    "не прочитан; 4 — вывод не записан.\n"
    "\n"
    "Полное описание: man osv-report\n";

const char* const kVersionText = "osv-report (osv) " OSV_VERSION "\n";

namespace {

// Counted from 1 because the loop in ParseCommandLine takes 0 from the reader as an error. The
// values share one switch with the short option 'h', so they must stay clear of its character
// code, 104.
enum Option {
  kObjects = 1,
  kPlain,
  kFormat,
  kCheck,
  kSeparator,
  kHelp,
  kAnswer,
  kJobs,
  kOutput,
  kVariants,
  kSeed,
  kVersion
};

// The last field of a row is what the switch in ParseCommandLine receives. The row of nulls ends
// the table, as getopt_long expects. A new option needs a value in Option, a row here, a case in
// the switch and its lines in kUsage.
const option kLongOptions[] = {
    {"objects", required_argument, nullptr, kObjects},
    {"plain", no_argument, nullptr, kPlain},
    {"format", required_argument, nullptr, kFormat},
    {"check", no_argument, nullptr, kCheck},
    {"decimal-separator", required_argument, nullptr, kSeparator},
    {"help", no_argument, nullptr, kHelp},
    {"answer", required_argument, nullptr, kAnswer},
    {"jobs", required_argument, nullptr, kJobs},
    {"output", required_argument, nullptr, kOutput},
    {"variants", required_argument, nullptr, kVariants},
    {"seed", required_argument, nullptr, kSeed},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// Compares with FormatName, so --format takes the exact lower-case spelling: "PDF" is refused
// here, though a file named r.PDF is recognised by its extension. A format added to the enum has
// to join this list to be accepted.
std::optional<Format> FormatNamed(std::string_view name) {
  for (const Format f : {Format::kText, Format::kCsv, Format::kJson, Format::kPdf, Format::kXlsx})
    if (name == FormatName(f)) return f;
  return std::nullopt;
}

// The whole text must be a number from 1 to `most`: from_chars skips no blanks and takes no sign,
// and `ptr == end` turns away "8x". For 2000 with a limit of 1024 `count` is already overwritten
// when false comes back, so a caller must not use it then.
bool ReadCount(const char* text, unsigned& count, unsigned most) {
  const char* end = text + std::strlen(text);
  const auto [ptr, error] = std::from_chars(text, end, count);
  return error == std::errc() && ptr == end && count >= 1 && count <= most;
}

bool ReadJobs(const char* text, unsigned& jobs) { return ReadCount(text, jobs, 1024); }

}  // namespace

const char* FormatName(Format format) {
  switch (format) {
    case Format::kCsv:
      return "csv";
    case Format::kJson:
      return "json";
    case Format::kPdf:
      return "pdf";
    case Format::kXlsx:
      return "xlsx";
    case Format::kText:
      break;
  }
  return "text";
}

std::optional<Format> FormatOfOutputName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder: in "v1.2/report" the dot is at 2 and the
  // slash at 4, so the name tells no format.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string extension = path.substr(dot + 1);
  // Only A to Z are lowered, by hand, so the result does not depend on the locale and bytes of
  // other alphabets pass unchanged.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  if (extension == "pdf") return Format::kPdf;
  if (extension == "xlsx") return Format::kXlsx;
  if (extension == "csv") return Format::kCsv;
  if (extension == "json" || extension == "jsonl") return Format::kJson;
  if (extension == "txt") return Format::kText;
  return std::nullopt;
}

Format Options::EffectiveFormat() const {
  if (format) return *format;
  // "-" is no file name, so it tells no format; a name with an unknown extension, such as r.dat,
  // falls through to text as well.
  if (output && *output != "-")
    if (const auto by_name = FormatOfOutputName(*output)) return *by_name;
  return Format::kText;
}

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  Options& o = line.options;
  // Past eight threads a class ran no faster on a shared machine (bench/README.md).
  o.jobs = std::min(UsableCores(), 8u);
  // Returns a copy of the line as read so far. Each caller returns it at once, so the first
  // mistake is the one told and the files stay unset.
  auto usage = [&line](std::string message) {
    line.action = CommandLine::Action::kUsageError;
    line.error = std::move(message);
    return line;
  };
  OptionReader reader("osv-report", argc, argv, "h", kLongOptions, ShownFileName);
  int opt;
  // A positive value is an option, 0 an error told by the reader below, a negative one the end of
  // the options.
  while ((opt = reader.Next()) > 0) {
    const char* value = reader.Value();
    switch (opt) {
      case kObjects:
        o.objects = value;
        break;
      case kPlain:
        o.plain = true;
        break;
      case kFormat:
        o.format = FormatNamed(value);
        if (!o.format) return usage(reader.BadValue("бывают text, csv, json, pdf, xlsx"));
        break;
      case kCheck:
        o.check = true;
        break;
      case kSeparator:
        if (CharCount(value) != 1) return usage(reader.BadValue("разделитель — один символ"));
        o.separator = value;
        break;
      case 'h':
      case kHelp:
        // Returns without reading on: a mistake after --help goes unnoticed, while one before it
        // has already ended the parsing as a usage error.
        line.action = CommandLine::Action::kHelp;
        return line;
      case kVersion:
        line.action = CommandLine::Action::kVersion;
        return line;
      case kAnswer:
        o.answer = value;
        break;
      case kOutput:
        if (*value == '\0') return usage(reader.BadValue("нужно имя файла или «-», стандартный вывод"));
        o.output = value;
        break;
      case kJobs:
        if (!ReadJobs(value, o.jobs)) return usage(reader.BadValue("число потоков от 1 до 1024"));
        break;
      case kVariants: {
        unsigned count = 0;
        if (!ReadCount(value, count, kMostVariants))
          return usage(reader.BadValue("число вариантов от 1 до " + std::to_string(kMostVariants)));
        o.variants = count;
        break;
      }
      case kSeed: {
        std::uint64_t seed = 0;
        const char* end = value + std::strlen(value);
        // ReadCount does not serve here, since it starts at 1 and 0 is a valid seed. A number past
        // 64 bits is refused through `error`, not wrapped round.
        const auto [ptr, error] = std::from_chars(value, end, seed);
        if (error != std::errc() || ptr != end || ptr == value) return usage(reader.BadValue("целое число от 0"));
        o.seed = seed;
        break;
      }
      default:
        break;
    }
  }
  if (opt == 0) return usage(reader.Error());
  o.files = reader.Operands();
  return line;
}

// The first problem found is the one told, and the order carries meaning: later conditions rely on
// what earlier ones have ruled out.
std::string OptionsProblem(const Options& o, bool stdout_is_terminal) {
  if (o.seed && !o.variants) return "--seed задает зерно вариантов: он нужен только с --variants";
  // Settled apart from the rest, because --output names a folder here: one called "class.pdf" must
  // not be taken for a wish for PDF by the checks below.
  if (o.variants) {
    if (!o.output || *o.output == "-") return "для --variants нужен --output ПАПКА";
    if (o.files.size() != 1) return "--variants делает варианты одного ключа";
    if (o.answer || o.check || o.objects || o.plain || o.format)
      return "--variants не сочетается с --answer, --check, --objects, --plain и --format";
    return {};
  }
  const Format format = o.EffectiveFormat();
  // Only a name that tells another format conflicts: --format csv with r.json is refused, with
  // r.dat it runs.
  if (o.format && o.output && *o.output != "-")
    if (const auto by_name = FormatOfOutputName(*o.output); by_name && *by_name != *o.format)
      return std::string("--format ") + FormatName(*o.format) + " не сходится с именем --output " + *o.output +
             " (формат " + FormatName(*by_name) + ")";
  if (format == Format::kPdf && !o.output) return "для --format pdf нужен --output ФАЙЛ (или «-»)";
  if (format == Format::kPdf && (o.files.size() > 1 || o.answer)) return "PDF печатается по одному файлу";
  // `o.output` can be dereferenced because a PDF without --output was turned away above; the xlsx
  // check below leans on its own in the same way.
  if (format == Format::kPdf && *o.output == "-" && stdout_is_terminal)
    return "PDF не выводится на терминал: укажите файл в --output или перенаправьте вывод";
  if (format == Format::kXlsx && !o.output) return "для --format xlsx нужен --output ФАЙЛ (или «-»)";
  if (format == Format::kXlsx && *o.output == "-" && stdout_is_terminal)
    return "книга xlsx не выводится на терминал: укажите файл в --output или перенаправьте вывод";
  if (format == Format::kXlsx && o.files.size() > 1 && !o.answer)
    return "книга xlsx по нескольким файлам — ведомость оценок: нужен --answer";
  if (o.files.empty()) return "не указан файл";
  // Counts the key together with the files: "-" as a file and as --answer makes 2, and the second
  // reader would find the input used up.
  if (std::count(o.files.begin(), o.files.end(), "-") + (o.answer == "-" ? 1 : 0) > 1)
    return "стандартный ввод («-») читается один раз";
  if (o.objects && o.plain) return "--objects и --plain несовместимы";
  if (o.objects && o.check) return "--check сверяет ведомость счетов, а не объектов";
  if (o.objects && o.answer) return "--answer сравнивает все ведомости, а не одного счета";
  // --answer makes a class run even of one file, so it never goes with CSV; --check is refused
  // only with several files.
  if (o.ClassRun() && (o.check || o.answer) && format == Format::kCsv)
    return "--check и --answer по классу выводят text или json";
  return {};
}

std::string OutputReplacesInput(const Options& o) {
  // --variants writes into the folder of --output, replacing nothing there,
  // and tells the seed and the factors on standard output.
  const bool to_standard_output = o.variants || !o.output || *o.output == "-";
  struct stat out {};
  // Only an existing regular file can lose its contents. A terminal, a pipe or a name not there
  // yet ends the question here.
  if ((to_standard_output ? ::fstat(STDOUT_FILENO, &out) : ::stat(o.output->c_str(), &out)) != 0 ||
      !S_ISREG(out.st_mode))
    return {};
  // Device and inode together identify a file, so links and different spellings of a path are seen
  // through. An input that stat cannot reach counts as different; reading it will tell what is
  // wrong.
  const auto same = [&out](const std::string& path) {
    struct stat in {};
    const int read = path == "-" ? ::fstat(STDIN_FILENO, &in) : ::stat(path.c_str(), &in);
    return read == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
  };
  const std::string output = to_standard_output ? "стандартный вывод" : "--output " + ShownFileName(*o.output);
  const std::string ending = ": отчет заменил бы его";
  if (o.answer)
    for (const std::string& key : AnswerKeyFiles(*o.answer, nullptr))
      if (same(key)) return output + " — тот же файл, что и ключ " + ShownFileName(key) + ending;
  for (const std::string& file : o.files)
    if (same(file)) return output + " — тот же файл, что и читаемый " + ShownFileName(file) + ending;
  return {};
}

}  // namespace osv::report
