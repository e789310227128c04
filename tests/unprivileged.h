// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a test body as an unprivileged user, so permission bits apply even
// when the tests run as root.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

namespace osv::testing {

// The body runs in a child process and reports its failures as text; "skip"
// when privileges cannot be dropped. `groups` are the supplementary groups
// the child keeps.
inline std::string AsUnprivilegedUser(const std::function<std::string()>& body, const std::vector<gid_t>& groups = {}) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "pipe failed";
  const pid_t pid = ::fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    ::close(pipe_fds[0]);
    std::string report;
    if (::geteuid() == 0 &&
        (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0))
      report = "skip";
    else
      report = body();
    if (::write(pipe_fds[1], report.data(), report.size()) < 0) ::_exit(2);
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string report;
  char buffer[512];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    report.append(buffer, static_cast<std::size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) report += " (child ended abnormally)";
  return report;
}

}  // namespace osv::testing
