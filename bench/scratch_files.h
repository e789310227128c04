// SPDX-License-Identifier: GPL-3.0-or-later
// Files a benchmark writes once a run, in a private temporary folder that
// goes, with them, when the run ends.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace osv::bench {

class ScratchFiles {
 public:
  // The folder is named after `prefix` (and made when the first file is).
  explicit ScratchFiles(std::string prefix) : prefix_(std::move(prefix)) {}
  ~ScratchFiles() {
    for (const auto& [name, path] : paths_) std::remove(path.c_str());
    if (!dir_.empty()) ::rmdir(dir_.c_str());
  }
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;

  // The path of the file `name` when it was added before, else nullptr.
  const std::string* Made(const std::string& name) const {
    const auto it = paths_.find(name);
    return it == paths_.end() ? nullptr : &it->second;
  }
  // The path for the file `name`, for the caller to write.
  const std::string& Add(const std::string& name) {
    if (dir_.empty()) {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix_ + "-XXXXXX";
      if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
      dir_ = pattern;
    }
    return paths_[name] = dir_ + "/" + name;
  }

 private:
  std::string prefix_, dir_;
  std::map<std::string, std::string> paths_;
};

}  // namespace osv::bench
