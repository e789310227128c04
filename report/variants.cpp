// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/variants.h"

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "sheet/class_lines.h"
#include "sheet/class_run.h"
#include "sheet/variants.h"
#include "toolkit/files/file_save.h"
#include "toolkit/files/system_errors.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/text/table_text.h"
#include "workbook/document.h"

namespace osv::report {
namespace {

namespace fs = std::filesystem;

// Makes a set of scaled keys and exercises from one key. RunVariants reads the key, derives the
// factors from it, the count and the seed, and makes sure every name it will write is free before
// saving anything. It relies on OptionsProblem having required --variants, a folder in --output
// and exactly one file. A seed drawn here is below 1000000000 and is told at the end, so that the
// same set can be made again.
std::uint64_t FreshSeed() {
  std::random_device device;
  // Short enough to type again.
  return (std::uint64_t{device()} << 16 ^ device()) % 1000000000;
}

}  // namespace

int RunVariants(const Options& o, Output& out, const TextSink& err) {
  const std::string& path = o.files.front();
  ScopedErrorDisplay display([&err, &path](const std::string& message) { err(FileMessageLine(path, message)); });
  Document key;
  ReadError read_error;
  {
    // The limit covers only the reading of the key and ends with this block.
    const ConversionErrorLimit limit(kConversionErrorsShownPerFile);
    if (!OpenWholeDocument(path, key, &read_error)) {
      err(FileMessageLine(path, UnreadableFileText(path, read_error)));
      return kExitUnreadable;
    }
    if (limit.Withheld() != 0) err(FileMessageLine(path, WithheldErrorsNotice(limit.Withheld())));
  }
  const std::uint64_t seed = o.seed ? *o.seed : FreshSeed();
  const std::size_t count = *o.variants;
  const std::vector<int> factors = ChooseFactors(key, count, seed);
  const fs::path folder(*o.output);
  auto failed = [&err](const std::string& problem) {
    err("osv-report: " + problem + "\n");
    return kExitOutputFailed;
  };
  std::error_code error;
  fs::create_directories(folder, error);
  // The folder itself is asked, since create_directories also returns false when it already
  // existed.
  if (!fs::is_directory(folder))
    return failed("не удалось создать папку " + folder.string() + (error ? ": " + SystemErrorText(error.value()) : ""));
  // Students may have saved their work over the exercises: nothing is replaced.
  std::vector<std::string> names = {VariantListFileName()};
  // With 30 variants this gathers 61 names: the list, 30 keys and 30 exercises.
  for (std::size_t i = 1; i <= count; ++i) {
    names.push_back(VariantKeyFileName(i, count));
    names.push_back(VariantExerciseFileName(i, count));
  }
  for (const std::string& name : names)
    if (fs::exists(fs::symlink_status(folder / name, error)))
      return failed("в папке " + folder.string() + " уже есть " + name +
                    "; варианты пишутся в новую или пустую папку, ничего не заменяя");

  std::vector<std::vector<std::string>> list = {{"Вариант", "Множитель", "Ключ", "Задание"}};
  std::string told = "Зерно: " + std::to_string(seed) + "\n";
  for (std::size_t i = 1; i <= count; ++i) {
    // Variants count from 1, factors from 0. The exercise is made from the scaled variant, so it
    // belongs to the key saved beside it.
    const Document variant = ScaledVariant(key, factors[i - 1]);
    const std::pair<std::string, Document> files[] = {{VariantKeyFileName(i, count), variant},
                                                      {VariantExerciseFileName(i, count), ExerciseOf(variant)}};
    for (const auto& [name, document] : files) {
      SaveError save_error;
      // Files saved before a failure stay in the folder, and the check above will then stop
      // another run into it.
      if (!SaveDocumentFile((folder / name).string(), document, {}, &save_error)) return failed(save_error.reason);
    }
    const std::string label = VariantLabel(i, count);
    list.push_back({label, FactorText(factors[i - 1]), files[0].first, files[1].first});
    told += label + ": множитель " + FactorText(factors[i - 1]) + "\n";
  }
  const std::string csv = FormatCsv(list);
  SaveError save_error;
  // Saved last, so the list exists only when every file it names was saved.
  if (!SaveTextToFile((folder / VariantListFileName()).string(),
                      [&csv](SaveSink& sink, std::string&) {
                        sink.Append(kCsvByteOrderMark);
                        sink.Append(csv);
                        return true;
                      },
                      &save_error))
    return failed(save_error.reason);
  out.Write(told + "Вариантов: " + std::to_string(count) + " в папке " + folder.string() + "\n");
  return kExitDone;
}

}  // namespace osv::report
