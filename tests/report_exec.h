// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real osv-report through the shell, as a user types it, and
// captures what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace osv::test_support {

struct Outcome {
  int status = -1;
  std::string out, err;
};

// One word for sh, whatever characters it holds.
inline std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

inline std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The exit status of a std::system call; -1 when killed by a signal.
inline int ExitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

// osv-report with its arguments under the Russian locale, ready for sh.
inline std::string ReportCommand(const std::vector<std::string>& args) {
  std::string cmd = "LC_ALL=ru_RU.UTF-8 " + Quote(OSV_REPORT_PATH);
  for (const auto& a : args) cmd += " " + Quote(a);
  return cmd;
}

// Runs osv-report in `folder` (the current one when empty) with no input;
// its output passes through files "out" and "err" in `scratch`.
inline Outcome ExecReport(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                          const std::filesystem::path& folder = {}) {
  std::string cmd = folder.empty() ? std::string() : "cd " + Quote(folder.string()) + " && ";
  cmd += ReportCommand(args) + " >" + Quote((scratch / "out").string()) + " 2>" + Quote((scratch / "err").string()) +
         " </dev/null";
  Outcome r;
  r.status = ExitStatus(std::system(cmd.c_str()));
  r.out = ReadAll(scratch / "out");
  r.err = ReadAll(scratch / "err");
  return r;
}

}  // namespace osv::test_support
