// Shared by the engine tests: a known decimal separator and a recording error
// display, so that no test depends on the machine's locale or prints to the
// terminal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/hooks.h"
#include "toolkit/locale.h"

namespace osv::testing {

class EngineTest : public ::testing::Test {
 protected:
  EngineTest()
      : saved_separator_(SystemDecimalSeparator()),
        display_([this](const std::string& message) { messages_.push_back(message); }) {
    SetSystemDecimalSeparator(",");
  }
  ~EngineTest() override { SetSystemDecimalSeparator(saved_separator_); }

  const std::vector<std::string>& Messages() const { return messages_; }
  void ClearMessages() { messages_.clear(); }

 private:
  std::string saved_separator_;
  std::vector<std::string> messages_;
  ScopedErrorDisplay display_;
};

template <typename Param>
class EngineTestWithParam : public EngineTest, public ::testing::WithParamInterface<Param> {};

}  // namespace osv::testing
