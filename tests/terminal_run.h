// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real osv-report on a terminal of its own (a pseudo-terminal) and
// gives back what the terminal showed.
#pragma once

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/report_exec.h"

namespace osv::test_support {

// What a terminal shows of a run whose standard error (and, when asked, its
// standard output too) is that terminal.
struct TerminalRun {
  int status = -1;
  std::string seen;
};

// `term` is the kind of terminal the run is told it has (TERM), none when null.
inline TerminalRun RunOnTerminal(const std::string& folder, std::vector<std::string> args, bool results_too,
                                 const char* term = "xterm") {
  args.insert(args.begin(), OSV_REPORT_PATH);
  int terminal = -1;
  const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (pid < 0) return {};
  if (pid == 0) {
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, STDIN_FILENO);
    if (!results_too) ::dup2(null, STDOUT_FILENO);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    if (term)
      ::setenv("TERM", term, 1);
    else
      ::unsetenv("TERM");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  TerminalRun run;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n > 0)
      run.seen.append(buffer, static_cast<std::size_t>(n));
    else if (n < 0 && errno == EINTR)
      continue;
    else
      break;  // EIO once the child has closed the terminal
  }
  ::close(terminal);
  int raw = 0;
  ::waitpid(pid, &raw, 0);
  run.status = osv::test_support::ExitStatus(raw);
  return run;
}

}  // namespace osv::test_support
