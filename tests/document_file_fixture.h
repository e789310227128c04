// SPDX-License-Identifier: GPL-3.0-or-later
// A document file of the test's own, written from its lines (UTF-8 here,
// Windows-1251 with CR LF in the file, as the program saves it).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "toolkit/text/text.h"

namespace osv::testing {

class DocumentFileTest : public EngineTest {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() / ("osv-document-" + std::to_string(::getpid()) + ".осв");
  }
  void TearDown() override { std::filesystem::remove(path_); }

  void Write(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
      std::string encoded;
      ASSERT_TRUE(EncodeCp1251(line, encoded)) << line;
      bytes += encoded + "\r\n";
    }
    std::ofstream(path_, std::ios::binary) << bytes;
  }

  std::filesystem::path path_;
};

}  // namespace osv::testing
