// SPDX-License-Identifier: GPL-3.0-or-later
// Shared by the engine tests: a known decimal separator and a recording error
// display, so that no test depends on the machine's locale or prints to the
// terminal.
#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "toolkit/numbers/hooks.h"
#include "toolkit/numbers/locale.h"
#include "workbook/tables.h"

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

// A document filled row by row with only the cells the readers look at.
class DocumentTest : public EngineTest {
 protected:
  void Balance(const std::string& side, const std::string& account, const std::string& sum) {
    const int r = doc.balance.AppendRow();
    doc.balance.SetCell(0, r, side);
    doc.balance.SetCell(1, r, account);
    doc.balance.SetCell(3, r, sum);
  }
  void Remainder(const std::string& account, const std::string& name, const std::string& debit,
                 const std::string& credit) {
    const int r = doc.remainders.AppendRow();
    doc.remainders.SetCell(0, r, account);
    doc.remainders.SetCell(1, r, name);
    doc.remainders.SetCell(2, r, debit);
    doc.remainders.SetCell(3, r, credit);
  }
  void Journal(const std::string& number, const std::string& amount, const std::string& debit,
               const std::string& credit) {
    const int r = doc.journal.AppendRow();
    doc.journal.SetCell(0, r, number);
    doc.journal.SetCell(2, r, amount);
    doc.journal.SetCell(4, r, debit);
    doc.journal.SetCell(5, r, credit);
  }
  Document doc;
};

// Switches the process to a locale whose decimal separator is a comma, for
// as long as the object lives; Switched() is false where none is installed.
class DecimalCommaLocale {
 public:
  DecimalCommaLocale() : saved_(std::setlocale(LC_ALL, nullptr)) {
    for (const char* name : {"ru_RU.UTF-8", "de_DE.UTF-8"})
      if (std::setlocale(LC_ALL, name) != nullptr) {
        switched_ = true;
        break;
      }
  }
  ~DecimalCommaLocale() { Restore(); }
  bool Switched() const { return switched_; }
  void Restore() { std::setlocale(LC_ALL, saved_.c_str()); }

 private:
  std::string saved_;
  bool switched_ = false;
};

template <typename Param>
class EngineTestWithParam : public EngineTest, public ::testing::WithParamInterface<Param> {};

}  // namespace osv::testing
