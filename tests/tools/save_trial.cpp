// SPDX-License-Identifier: GPL-3.0-or-later
// Trials of the saving roads from outside, with real processes and real
// kills; not a test of the suite (it takes minutes), run by hand:
//
//   osv_save_trial kills [KILLS] [FOLDER]   saves in place killed at random
//       moments, on both roads (a document with a second name, a folder that
//       refuses new files), then the recovery the next open offers: every
//       document must be the old or the new version.
//   osv_save_trial reads [READS] [FOLDER]   reads beside a writer that saves
//       the file again every 0 to 2 ms: this program's saves on both roads,
//       and another program's, by rename and in place without a lock; how
//       many reads got neither version.
//
// Exit status 0 when no document or read of this program's roads was torn.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "toolkit/files/files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Two versions of a document that differ from their first line on, of
// different lengths, a few pieces each so that a save takes a while.
osv::StringList Version(char mark, int lines) {
  osv::StringList list = {"[" + std::string(1, mark) + "]"};
  for (int i = 0; i < lines; ++i)
    list.push_back(std::to_string(i) + "|" + std::string(1, mark) + " operation " + std::to_string(i * 7) +
                   "|1000,00|60 1|51");
  return list;
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string MakeFolder(const std::string& base, const char* name) {
  std::string pattern = base + "/osv-trial-" + name + "-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("mkdtemp");
    std::exit(2);
  }
  return pattern;
}

struct Versions {
  osv::StringList list[2];
  std::string bytes[2];
  Versions(int lines_a, int lines_b) {
    list[0] = Version('A', lines_a);
    list[1] = Version('B', lines_b);
    for (int v = 0; v < 2; ++v) bytes[v] = osv::ListText(list[v]);
  }
  // 0 or 1 for a whole version, -1 for neither.
  int Which(const std::string& text) const { return text == bytes[0] ? 0 : text == bytes[1] ? 1 : -1; }
};

// --- kills -----------------------------------------------------------------

struct KillFigures {
  int kills = 0, finished_first = 0;
  int before[3] = {};  // old, new, neither, as the kill left it
  int after[3] = {};   // after the recovery
  int backups_left = 0, strays = 0;
};

// How long one save of the other version takes here, the longest of a few.
Clock::duration SaveTime(const Versions& v, const std::string& doc) {
  Clock::duration longest{};
  for (int i = 0; i < 4; ++i) {
    const auto start = Clock::now();
    if (!osv::SaveListToFile(v.list[(i + 1) % 2], doc)) std::fprintf(stderr, "a save failed\n");
    longest = std::max(longest, Clock::now() - start);
  }
  return longest;
}

// Kills a save of the other version at a random moment of it, then recovers
// as the next open would, `kills` times.
// `cache`: a folder where the old text may be kept, which must be left empty.
KillFigures KillSaves(const Versions& v, const std::string& doc, const std::vector<std::string>& names, int kills,
                      const std::string& cache = {}) {
  KillFigures f;
  const auto span = SaveTime(v, doc) * 5 / 4;
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<long long> delay(0,
                                                 std::chrono::duration_cast<std::chrono::microseconds>(span).count());
  for (int k = 0; k < kills; ++k) {
    const int old_version = v.Which(Read(doc));
    if (old_version < 0) {
      std::fprintf(stderr, "the document is torn before a save\n");
      std::exit(2);
    }
    const pid_t child = ::fork();
    if (child == 0) ::_exit(osv::SaveListToFile(v.list[1 - old_version], doc) ? 0 : 1);
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ++f.kills;
    if (WIFEXITED(status)) ++f.finished_first;
    auto outcome = [&](const std::string& text) {
      const int which = v.Which(text);
      return which < 0 ? 2 : which == old_version ? 0 : 1;
    };
    ++f.before[outcome(Read(doc))];
    if (!osv::InterruptedSaveBackup(doc).empty()) {
      osv::SaveError error;
      if (!osv::RestoreInterruptedSave(doc, &error)) std::fprintf(stderr, "%s\n", error.reason.c_str());
    }
    const std::string now = Read(doc);
    ++f.after[outcome(now)];
    for (const std::string& name : names)
      if (Read(name) != now) ++f.after[2];
    if (!osv::InterruptedSaveBackup(doc).empty()) ++f.backups_left;
    // What a kill may leave beside the document: never anything the next
    // save does not take away.
    if (std::distance(fs::directory_iterator(fs::path(doc).parent_path()), fs::directory_iterator()) !=
        static_cast<long>(names.size()) + 1)
      ++f.strays;
    if (!cache.empty() && fs::exists(cache) && !fs::is_empty(cache)) ++f.strays;
  }
  return f;
}

void Print(const char* road, const KillFigures& f) {
  std::printf(
      "%s: %d kills (%d saves had finished first)\n"
      "  as the kill left it: old %d, new %d, neither %d\n"
      "  after the recovery:  old %d, new %d, neither %d; backups left %d, other files left %d\n",
      road, f.kills, f.finished_first, f.before[0], f.before[1], f.before[2], f.after[0], f.after[1], f.after[2],
      f.backups_left, f.strays);
  std::fflush(stdout);
}

// The road of a document with a second name, in a folder anyone may use.
KillFigures SecondNameRoad(const Versions& v, const std::string& base, int kills) {
  const std::string folder = MakeFolder(base, "links");
  const std::string doc = folder + "/урок.осв", other = folder + "/копия.осв";
  osv::SaveListToFile(v.list[0], doc);
  ::link(doc.c_str(), other.c_str());
  KillFigures f = KillSaves(v, doc, {other}, kills);
  fs::remove_all(folder);
  return f;
}

// The road of a folder that refuses new files: the old text goes to the
// user's cache. Root is let into any folder, so the trial runs as nobody
// then, in a child, and sends its figures back through a pipe.
KillFigures ReadOnlyFolderRoad(const Versions& v, const std::string& base, int kills) {
  const std::string top = MakeFolder(base, "readonly");
  ::chmod(top.c_str(), 0777);
  int fds[2];
  if (::pipe(fds) != 0) std::exit(2);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(fds[0]);
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
    const std::string cache = top + "/cache", folder = top + "/class", doc = folder + "/урок.осв";
    ::mkdir(cache.c_str(), 0700);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    ::mkdir(folder.c_str(), 0755);
    osv::SaveListToFile(v.list[0], doc);
    ::chmod(folder.c_str(), 0555);
    const KillFigures f = KillSaves(v, doc, {}, kills, cache + "/osv");
    ::chmod(folder.c_str(), 0755);
    if (::write(fds[1], &f, sizeof f) != static_cast<ssize_t>(sizeof f)) ::_exit(4);
    ::_exit(0);
  }
  ::close(fds[1]);
  KillFigures f;
  const bool got = ::read(fds[0], &f, sizeof f) == static_cast<ssize_t>(sizeof f);
  ::close(fds[0]);
  ::waitpid(child, nullptr, 0);
  fs::remove_all(top);
  if (!got) {
    std::fprintf(stderr, "the read-only folder's trial did not finish\n");
    std::exit(2);
  }
  return f;
}

int Kills(int kills, const std::string& base) {
  // A few megabytes: a save takes long enough to be killed in every phase.
  const Versions v(60000, 90000);
  const KillFigures links = SecondNameRoad(v, base, kills);
  Print("in place, a document with a second name", links);
  const KillFigures readonly = ReadOnlyFolderRoad(v, base, kills);
  Print("in place, a folder that refuses new files", readonly);
  return links.after[2] + readonly.after[2] + links.backups_left + readonly.backups_left == 0 ? 0 : 1;
}

// --- reads -----------------------------------------------------------------

enum class Writer { kRenamed, kInPlace, kOtherByRename, kOtherInPlace };

// Another program without any lock: a new file renamed over the old one, or
// the old one written over from its start and cut.
void OtherProgramWrites(Writer how, const std::string& doc, const std::string& bytes) {
  if (how == Writer::kOtherByRename) {
    const std::string temp = doc + ".new";
    std::ofstream(temp, std::ios::binary | std::ios::trunc) << bytes;
    fs::rename(temp, doc);
    return;
  }
  std::fstream out(doc, std::ios::binary | std::ios::in | std::ios::out);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  fs::resize_file(doc, bytes.size());
}

struct ReadFigures {
  int reads = 0, whole = 0, neither = 0, refused = 0;
};

ReadFigures ReadBeside(const Versions& v, Writer how, const std::string& base, int reads) {
  const std::string folder = MakeFolder(base, "reads");
  const std::string doc = folder + "/урок.осв";
  osv::SaveListToFile(v.list[0], doc);
  if (how == Writer::kInPlace) ::link(doc.c_str(), (folder + "/копия.осв").c_str());
  const pid_t writer = ::fork();
  if (writer == 0) {
    // Saves again and again, 0 to 2 ms apart.
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pause(0, 2000);
    for (int i = 1;; ++i) {
      if (how == Writer::kRenamed || how == Writer::kInPlace)
        osv::SaveListToFile(v.list[i % 2], doc);
      else
        OtherProgramWrites(how, doc, v.bytes[i % 2]);
      std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    }
  }
  ReadFigures f;
  for (; f.reads < reads; ++f.reads) {
    std::string bytes;
    if (!osv::LoadFileBytes(bytes, doc))
      ++f.refused;
    else if (v.Which(bytes) < 0)
      ++f.neither;
    else
      ++f.whole;
  }
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  fs::remove_all(folder);
  return f;
}

int Reads(int reads, const std::string& base) {
  // About a hundred kilobytes, two pieces or more, as a large exercise is;
  // of other lengths, or of one length (a changed digit), which only the
  // modification time can tell apart.
  const Versions v(2000, 3000), same_length(2500, 2500);
  struct Road {
    const char* name;
    Writer how;
    const Versions& versions;
  } roads[] = {
      {"this program's saves, renamed over", Writer::kRenamed, v},
      {"this program's saves, in place", Writer::kInPlace, v},
      {"another program, renaming a new file over", Writer::kOtherByRename, v},
      {"another program, writing in place without a lock", Writer::kOtherInPlace, v},
      {"another program, writing in place without a lock, one length", Writer::kOtherInPlace, same_length},
  };
  int torn_of_ours = 0;
  for (const Road& road : roads) {
    const auto start = Clock::now();
    const ReadFigures f = ReadBeside(road.versions, road.how, base, reads);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%s: %d reads in %.0f s, whole %d, neither version %d, refused as changing or busy %d\n", road.name,
                f.reads, seconds, f.whole, f.neither, f.refused);
    std::fflush(stdout);
    if (road.how == Writer::kRenamed || road.how == Writer::kInPlace || road.how == Writer::kOtherByRename)
      torn_of_ours += f.neither;
  }
  return torn_of_ours == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const int count = argc > 2 ? std::atoi(argv[2]) : 0;
  const std::string base = argc > 3 ? argv[3] : fs::temp_directory_path().string();
  if (mode == "kills") return Kills(count > 0 ? count : 300, base);
  if (mode == "reads") return Reads(count > 0 ? count : 20000, base);
  std::fprintf(stderr, "usage: osv_save_trial kills [KILLS] [FOLDER] | reads [READS] [FOLDER]\n");
  return 2;
}
