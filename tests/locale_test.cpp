// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "toolkit/numbers/locale.h"

namespace osv {
namespace {

// The language decides, with or without a territory's encoding or modifier: "ru_RU",
// "ru_RU.CP1251" and "de_DE@euro" all give a comma. "C", "POSIX" and an empty name give a point.
TEST(DecimalSeparatorOfLocale, FollowsTheLocaleName) {
  struct {
    const char* locale;
    const char* separator;
  } const cases[] = {
      {"ru_RU.UTF-8", ","}, {"ru_RU", ","},      {"ru_RU.CP1251", ","}, {"en_US.UTF-8", "."},
      {"en_GB", "."},       {"de_DE@euro", ","}, {"de_DE.UTF-8", ","},  {"C", "."},
      {"POSIX", "."},       {"", "."},           {"C.UTF-8", "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(DecimalSeparatorOfLocale(c.locale), c.separator);
  }
}

// Sets or clears the three variables for one test and puts them back after.
class Environment : public ::testing::Test {
 protected:
  // The order is shared by saved_ and by the values in Set, which are matched by index.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG"};

  Environment() {
    for (int i = 0; i < 3; ++i) {
      const char* value = std::getenv(kNames[i]);
      // A variable that was not set stays nullopt, which keeps it apart from one set to an empty
      // text.
      if (value != nullptr) saved_[i] = value;
    }
  }
  // Runs after a failed assertion too, so one test's variables do not reach the next.
  ~Environment() override {
    for (int i = 0; i < 3; ++i) {
      if (saved_[i]) {
        setenv(kNames[i], saved_[i]->c_str(), 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }
  // A null pointer removes the variable, while "" sets it to an empty text; the precedence test
  // needs both.
  static void Set(const char* lc_all, const char* lc_numeric, const char* lang) {
    const char* values[] = {lc_all, lc_numeric, lang};
    for (int i = 0; i < 3; ++i) {
      if (values[i] != nullptr) {
        setenv(kNames[i], values[i], 1);
      } else {
        unsetenv(kNames[i]);
      }
    }
  }

 private:
  std::optional<std::string> saved_[3];
};

TEST_F(Environment, PrecedenceIsLcAllThenLcNumericThenLang) {
  struct {
    const char *lc_all, *lc_numeric, *lang, *expected;
  } const cases[] = {
      {"en_US.UTF-8", "ru_RU.UTF-8", "de_DE.UTF-8", "en_US.UTF-8"},
      {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", "ru_RU.UTF-8"},
      {nullptr, nullptr, "de_DE@euro", "de_DE@euro"},
      {"", "ru_RU.UTF-8", "en_US.UTF-8", "ru_RU.UTF-8"},  // an empty variable counts as unset
      {"", "", "en_US.UTF-8", "en_US.UTF-8"},
      {nullptr, "C", "ru_RU.UTF-8", "C"},
      {nullptr, nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    // A null pointer must not be made into a std::string, so an unset variable is shown as "-".
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " / " + (c.lc_numeric ? c.lc_numeric : "-") + " / " +
                 (c.lang ? c.lang : "-"));
    Set(c.lc_all, c.lc_numeric, c.lang);
    EXPECT_EQ(NumericLocaleFromEnvironment(), c.expected);
  }
}

TEST_F(Environment, ReadingLeavesTheProcessLocaleAlone) {
  // Called with a null pointer, setlocale just reports the locale. The name is copied because a
  // later call may overwrite the buffer it returns.
  const std::string numeric = std::setlocale(LC_NUMERIC, nullptr);
  const std::string all = std::setlocale(LC_ALL, nullptr);
  Set("ru_RU.UTF-8", nullptr, nullptr);
  EXPECT_EQ(NumericLocaleFromEnvironment(), "ru_RU.UTF-8");
  EXPECT_EQ(DecimalSeparatorOfLocale("ru_RU.UTF-8"), ",");
  EXPECT_EQ(DecimalSeparatorOfLocale("de_DE@euro"), ",");
  EXPECT_FALSE(SystemDecimalSeparator().empty());
  EXPECT_EQ(std::setlocale(LC_NUMERIC, nullptr), numeric);
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), all);
  // A program starts in the "C" locale, whose decimal point is ".".
  EXPECT_EQ(std::localeconv()->decimal_point, std::string("."));
}

TEST(SystemDecimalSeparator, CanBeSetAndRestored) {
  // The separator is state of the whole process, so the test puts back what it found.
  const std::string saved = SystemDecimalSeparator();
  SetSystemDecimalSeparator(";");
  EXPECT_EQ(SystemDecimalSeparator(), ";");
  SetSystemDecimalSeparator("٫");
  EXPECT_EQ(SystemDecimalSeparator(), "٫");
  SetSystemDecimalSeparator(saved);
  EXPECT_EQ(SystemDecimalSeparator(), saved);
}

}  // namespace
}  // namespace osv
