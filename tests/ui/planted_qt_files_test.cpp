// SPDX-License-Identifier: GPL-3.0-or-later
// A program folder that others may write: a qt.conf, a qt6.conf and plugin
// folders planted beside a copy of the program are never used, and the
// program starts as usual.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace osv::ui::test {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class PlantedQtFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("osv-planted-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    for (const char* kind : {"platforms", "styles"}) fs::create_directories(folder_ / kind);
    // Either of them aborted the start when Qt read it.
    for (const char* name : {"qt.conf", "qt6.conf"})
      std::ofstream(folder_ / name) << "[Paths]\nPrefix=/nonexistent\nPlugins=/nonexistent\n";
    fs::copy_file(OSV_PLANTED_PLATFORM, folder_ / "platforms" / "libosvplanted.so");
    fs::copy_file(OSV_PLANTED_STYLE, folder_ / "styles" / "libosvplanted.so");
  }
  void TearDown() override { fs::remove_all(folder_); }

  fs::path Copy(const char* program, const char* name) {
    const fs::path copy = folder_ / name;
    fs::copy_file(program, copy);
    fs::permissions(copy, fs::perms::owner_all);
    return copy;
  }

  // Starts the program with Qt asked for the planted platform first (the
  // usual one after it) and for the planted style; what it says goes to a
  // file.
  pid_t Start(const std::vector<std::string>& arguments, const std::vector<std::string>& extra_environment = {}) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
      const std::string entry = *e;
      if (!entry.starts_with("QT_QPA_PLATFORM=") && !entry.starts_with("QT_STYLE_OVERRIDE="))
        environment.push_back(entry);
    }
    environment.push_back("QT_QPA_PLATFORM=osvplanted;offscreen");
    environment.push_back("QT_STYLE_OVERRIDE=osvplanted");
    environment.push_back("OSV_PLANTED_MARK=" + Mark().string());
    environment.insert(environment.end(), extra_environment.begin(), extra_environment.end());
    std::vector<char*> argv, envp;
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, Said().c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
  }

  fs::path Mark() const { return folder_ / "mark"; }
  fs::path Said() const { return folder_ / "said.txt"; }

  fs::path folder_;
};

TEST_F(PlantedQtFiles, TheWindowProgramStartsWithoutThem) {
  const fs::path program = Copy(OSV_PROGRAM_PATH, "osv");
  const pid_t pid = Start({program.string()});
  ASSERT_GT(pid, 0);
  // The program writes its start-up files once Qt has started, its style
  // chosen; a planted file that Qt read would have ended or marked the start
  // before.
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 600 && !fs::exists(folder_ / "Конфигурация.tmp"); ++i) {
    if ((ended = ::waitpid(pid, &status, WNOHANG) == pid)) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  if (!ended) {
    ::kill(pid, SIGTERM);
    ::waitpid(pid, &status, 0);
  }
  EXPECT_FALSE(ended) << "ended with status " << status << ": " << Contents(Said());
  EXPECT_TRUE(fs::exists(folder_ / "Конфигурация.tmp")) << Contents(Said());
  EXPECT_FALSE(fs::exists(Mark())) << "a planted plugin was loaded";
}

TEST_F(PlantedQtFiles, ThePdfReportIsWrittenWithoutThem) {
  const fs::path program = Copy(OSV_REPORT_PDF_PATH, "osv-report-pdf");
  const std::string out = (folder_ / "sheet.pdf").string();
  struct Case {
    const char* name;
    std::vector<std::string> environment;
  } cases[] = {
      {"planted beside the program", {}},
      // The environment's plugin folders are not Qt's own either.
      {"and named by QT_PLUGIN_PATH", {"QT_PLUGIN_PATH=" + folder_.string()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(out);
    const pid_t pid =
        Start({program.string(), "--output", out, OSV_SOURCE_DIR "/examples/romashka-january.осв"}, c.environment);
    ASSERT_GT(pid, 0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << ": " << Contents(Said());
    EXPECT_TRUE(Contents(out).starts_with("%PDF")) << Contents(Said());
    EXPECT_FALSE(fs::exists(Mark())) << "a planted plugin was loaded";
  }
}

}  // namespace
}  // namespace osv::ui::test
