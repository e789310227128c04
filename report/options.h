// SPDX-License-Identifier: GPL-3.0-or-later
// osv-report's command line: the options read the way GNU tools read theirs,
// then the combinations that cannot be run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace osv::report {

// The exit statuses, as osv-report(1) lists them.
inline constexpr int kExitDone = 0;
inline constexpr int kExitCheckFailed = 1;  // a check fails, or a sheet differs from the key
inline constexpr int kExitUsage = 2;        // the command line, or an account without objects
inline constexpr int kExitUnreadable = 3;   // a file missing, unreadable or foreign
inline constexpr int kExitOutputFailed = 4;

enum class Format { kText, kCsv, kJson, kPdf, kXlsx };

struct Options {
  std::vector<std::string> files;        // "-" is standard input
  std::optional<std::string> objects;    // --objects: the account
  std::optional<Format> format;          // --format as given
  std::optional<std::string> output;     // --output; "-" is standard output
  std::optional<std::string> answer;     // --answer: the key's path
  std::optional<std::string> separator;  // --decimal-separator
  bool plain = false;
  bool check = false;
  unsigned jobs = 1;
  std::optional<unsigned> variants;   // --variants: how many, written into the folder of --output
  std::optional<std::uint64_t> seed;  // --seed

  // Several results, one per file: several files, or a key to set them against.
  bool ClassRun() const { return files.size() > 1 || answer.has_value(); }
  // The format asked for, or the one the output's name tells, or text.
  Format EffectiveFormat() const;
};

struct CommandLine {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  Options options;
  std::string error;  // kUsageError: what is wrong, for "osv-report: ..."
};

// Reads the arguments; options may stand before and after the files, and
// "--" ends them.
CommandLine ParseCommandLine(int argc, char** argv);

// What makes the options impossible to run, for a usage error; empty when
// they can run. `stdout_is_terminal`: a PDF is not written onto a terminal.
std::string OptionsProblem(const Options& options, bool stdout_is_terminal);

// When the output (--output, or standard output redirected to a file; for
// --variants, standard output) is a file the run reads, an input or a key
// (one of a folder of keys too), by device and inode through any name: what
// to say, for a usage error, before anything is written. Empty when it is
// none of them.
std::string OutputReplacesInput(const Options& options);

// The format an output file's extension names (".pdf", ".xlsx", ".csv",
// ".json" and ".jsonl", ".txt"; letter case aside), none for any other name.
std::optional<Format> FormatOfOutputName(const std::string& path);

const char* FormatName(Format format);

extern const char* const kUsage;
extern const char* const kVersionText;

}  // namespace osv::report
