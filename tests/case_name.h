// SPDX-License-Identifier: GPL-3.0-or-later
// Readable names for the cases of parameterised tests: each case carries a
// `name`, which gtest shows in the test's name and in its messages.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace osv::test_support {

template <typename T>
concept NamedCase = requires(const T& c) {
  std::string_view(c.name);
};

// The name generator of INSTANTIATE_TEST_SUITE_P.
struct CaseName {
  template <NamedCase T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    return std::string(info.param.name);
  }
};

// How gtest prints a case in a failure ("where GetParam() = ..."); brought
// into a test's namespace with `using`, so that lookup by argument finds it.
template <NamedCase T>
void PrintTo(const T& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace osv::test_support
