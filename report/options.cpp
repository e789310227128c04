#include "report/options.h"

#include <getopt.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string_view>
#include <thread>

#include "sheet/variants.h"
#include "toolkit/text.h"

namespace osv::report {

const char* const kUsage =
    "Использование: osv-report [ПАРАМЕТР]... ФАЙЛ...\n"
    "Печатает оборотно-сальдовую ведомость документа .осв; вместо ФАЙЛА «-» — стандартный ввод.\n"
    "  --objects СЧЕТ          ведомость объектов счета из таблицы 2\n"
    "  --plain                 счета без поправки по объектам таблицы 2\n"
    "  --format ФОРМАТ         text, csv, json, pdf (печатная ведомость одного файла)\n"
    "                          или xlsx (книга ведомостей; с --answer — ведомость оценок класса);\n"
    "                          без него — по расширению --output (.txt, .csv, .json, .pdf, .xlsx), иначе text\n"
    "  --output ВЫХОД          записать в файл ВЫХОД, а не на стандартный вывод («-»)\n"
    "  --check                 сверить строку \"Итог\" с контрольными суммами\n"
    "  --decimal-separator C   разделитель целой и дробной части\n"
    "  --answer КЛЮЧ           сравнить каждый файл с ключом: оценка и каждая неверная строка;\n"
    "                          КЛЮЧ — файл или папка ключей вариантов\n"
    "  --variants N            сделать из ключа ФАЙЛ N вариантов в папку --output\n"
    "  --seed S                зерно вариантов (те же S и ключ — те же варианты)\n"
    "  --jobs N                читать файлы в N потоков (по умолчанию по числу ядер, до 8)\n"
    "  -h, --help              показать эту справку и выйти\n"
    "      --version           показать версию и выйти\n"
    "С несколькими файлами: ведомость каждого под его именем;\n"
    "с --check по нескольким файлам и с --answer: по строке на файл и итоговая строка.\n"
    "Код выхода: 0 — готово, 1 — проверка не сходится или файл расходится с ключом,\n"
    "2 — ошибка в параметрах или у счета нет объектов, 3 — файл не прочитан, 4 — вывод не записан.\n";

const char* const kVersionText = "osv-report (osv) " OSV_VERSION "\n";

namespace {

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

std::optional<Format> FormatNamed(std::string_view name) {
  for (const Format f : {Format::kText, Format::kCsv, Format::kJson, Format::kPdf, Format::kXlsx})
    if (name == FormatName(f)) return f;
  return std::nullopt;
}

// The long option `word` ("--o", "--colour=red") abbreviates more than one of ours.
std::string Ambiguity(std::string_view word) {
  const std::string_view name = word.substr(2, word.find('=') - 2);
  std::string matches;
  int n = 0;
  for (const option* o = kLongOptions; o->name; ++o)
    if (std::string_view(o->name).starts_with(name)) {
      matches += (n++ ? ", --" : "--") + std::string(o->name);
    }
  return n > 1 ? matches : std::string();
}

// getopt_long found no such option. The word is named as the user typed it:
// a long one is the word before optind; a short one is a letter inside a
// word of letters, which is that word when the letter ended it and the next
// word otherwise (getopt moves optind on only past a word's last letter).
std::string UnknownOption(int argc, char** argv) {
  if (optopt >= kObjects && optopt <= kVersion) {
    const std::string word = argv[optind - 1];
    return "у параметра " + word.substr(0, word.find('=')) + " не бывает значения";
  }
  if (optopt == 0) {
    const std::string word = argv[optind - 1];
    const std::string name = word.substr(0, word.find('='));
    if (const std::string matches = Ambiguity(word); !matches.empty())
      return "параметр " + name + " неоднозначен: " + matches;
    return "неизвестный параметр " + name;
  }
  const auto letter = static_cast<char>(optopt);
  auto ends_with_letter = [letter](const char* w) {
    const std::size_t n = std::strlen(w);
    return n >= 2 && w[0] == '-' && w[1] != '-' && w[n - 1] == letter;
  };
  const std::string word = optind - 1 >= 1 && ends_with_letter(argv[optind - 1]) ? argv[optind - 1]
                           : optind < argc                                       ? argv[optind]
                                                                                 : std::string(1, letter);
  if (word.size() == 2 && static_cast<unsigned char>(letter) < 0x80) return "неизвестный параметр " + word;
  std::string text = static_cast<unsigned char>(letter) < 0x80
                         ? "неизвестный параметр -" + std::string(1, letter) + " в «" + word + "»"
                         : "неизвестный параметр «" + word + "»";
  return text + " (файл, чье имя начинается с «-», пишут после «--»: osv-report -- " + word + ")";
}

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
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return std::nullopt;
  std::string extension = path.substr(dot + 1);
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
  if (output && *output != "-")
    if (const auto by_name = FormatOfOutputName(*output)) return *by_name;
  return Format::kText;
}

CommandLine ParseCommandLine(int argc, char** argv) {
  CommandLine line;
  Options& o = line.options;
  // Past eight threads a class ran no faster on a shared machine (bench/README.md).
  o.jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  auto usage = [&line](std::string message) {
    line.action = CommandLine::Action::kUsageError;
    line.error = std::move(message);
    return line;
  };
  opterr = 0;
  optind = 0;  // a full start: a second reading in one process begins afresh
  for (int opt; (opt = getopt_long(argc, argv, ":h", kLongOptions, nullptr)) != -1;) {
    switch (opt) {
      case kObjects:
        o.objects = optarg;
        break;
      case kPlain:
        o.plain = true;
        break;
      case kFormat:
        o.format = FormatNamed(optarg);
        if (!o.format)
          return usage(std::string("неизвестный формат ") + optarg + " (бывают text, csv, json, pdf, xlsx)");
        break;
      case kCheck:
        o.check = true;
        break;
      case kSeparator:
        if (CharCount(optarg) != 1) return usage("разделитель должен быть одним символом");
        o.separator = optarg;
        break;
      case 'h':
      case kHelp:
        line.action = CommandLine::Action::kHelp;
        return line;
      case kVersion:
        line.action = CommandLine::Action::kVersion;
        return line;
      case kAnswer:
        o.answer = optarg;
        break;
      case kOutput:
        o.output = optarg;
        break;
      case kJobs:
        if (!ReadJobs(optarg, o.jobs)) return usage("--jobs: число потоков от 1 до 1024");
        break;
      case kVariants: {
        unsigned count = 0;
        if (!ReadCount(optarg, count, kMostVariants))
          return usage("--variants: число вариантов от 1 до " + std::to_string(kMostVariants));
        o.variants = count;
        break;
      }
      case kSeed: {
        std::uint64_t seed = 0;
        const char* end = optarg + std::strlen(optarg);
        const auto [ptr, error] = std::from_chars(optarg, end, seed);
        if (error != std::errc() || ptr != end || ptr == optarg) return usage("--seed: целое число от 0");
        o.seed = seed;
        break;
      }
      case ':':
        return usage(std::string("у параметра ") + argv[optind - 1] + " нет значения");
      default:
        return usage(UnknownOption(argc, argv));
    }
  }
  o.files.assign(argv + optind, argv + argc);
  return line;
}

std::string OptionsProblem(const Options& o, bool stdout_is_terminal) {
  if (o.seed && !o.variants) return "--seed задает зерно вариантов: он нужен только с --variants";
  if (o.variants) {
    if (!o.output || *o.output == "-") return "для --variants нужен --output ПАПКА";
    if (o.files.size() != 1) return "--variants делает варианты одного ключа";
    if (o.answer || o.check || o.objects || o.plain || o.format)
      return "--variants не сочетается с --answer, --check, --objects, --plain и --format";
    return {};
  }
  const Format format = o.EffectiveFormat();
  if (o.format && o.output && *o.output != "-")
    if (const auto by_name = FormatOfOutputName(*o.output); by_name && *by_name != *o.format)
      return std::string("--format ") + FormatName(*o.format) + " не сходится с именем --output " + *o.output +
             " (формат " + FormatName(*by_name) + ")";
  if (format == Format::kPdf && !o.output) return "для --format pdf нужен --output ФАЙЛ (или «-»)";
  if (format == Format::kPdf && (o.files.size() > 1 || o.answer)) return "PDF печатается по одному файлу";
  if (format == Format::kPdf && *o.output == "-" && stdout_is_terminal)
    return "PDF не выводится на терминал: укажите файл в --output или перенаправьте вывод";
  if (format == Format::kXlsx && !o.output) return "для --format xlsx нужен --output ФАЙЛ (или «-»)";
  if (format == Format::kXlsx && *o.output == "-" && stdout_is_terminal)
    return "книга xlsx не выводится на терминал: укажите файл в --output или перенаправьте вывод";
  if (format == Format::kXlsx && o.files.size() > 1 && !o.answer)
    return "книга xlsx по нескольким файлам — ведомость оценок: нужен --answer";
  if (o.files.empty()) return "не указан файл";
  if (std::count(o.files.begin(), o.files.end(), "-") + (o.answer == "-" ? 1 : 0) > 1)
    return "стандартный ввод («-») читается один раз";
  if (o.objects && o.plain) return "--objects и --plain несовместимы";
  if (o.objects && o.check) return "--check сверяет ведомость счетов, а не объектов";
  if (o.objects && o.answer) return "--answer сравнивает все ведомости, а не одного счета";
  if (o.ClassRun() && (o.check || o.answer) && format == Format::kCsv)
    return "--check и --answer по классу выводят text или json";
  return {};
}

}  // namespace osv::report
