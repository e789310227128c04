// SPDX-License-Identifier: GPL-3.0-or-later
// Every figure of a composed report bit for bit, the sheet's cells and the
// check's texts: two roads to a report agree only when these texts are equal.
// The JSON report rounds its amounts to hundredths, so it cannot tell.
#pragma once

#include <cstdio>
#include <string>

#include <vector>

#include "sheet/analysis.h"

namespace osv::test_support {

inline void AppendExact(std::string& out, double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a ", value);
  out += text;
}

inline void AppendSide(std::string& out, const AccountSide& side) {
  AppendExact(out, side.Opening);
  for (const Posting& posting : side.Postings) {
    out += std::to_string(posting.Number) + ":";
    AppendExact(out, posting.Sum);
  }
  AppendExact(out, side.Turnover);
  AppendExact(out, side.Closing);
  out += '\n';
}

inline std::string ExactFigures(const AccountSet& accounts, const ObjectSet& objects,
                                const std::vector<std::string>& choices, const Sheet& sheet, const SheetCheck& check) {
  std::string out;
  for (std::size_t i = 0; i < accounts.OpenedAccounts.size(); ++i) {
    out += accounts.OpenedAccounts[i] + "\n";
    AppendSide(out, accounts.Figures[i].Debit);
    AppendSide(out, accounts.Figures[i].Credit);
  }
  for (const std::string& choice : choices) out += "choice " + choice + "\n";
  for (const ObjectAccount& entry : objects.ObjectAccounts) {
    out += "objects of " + std::to_string(entry.Account) + "\n";
    for (const ObjectFigures& object : entry.Objects) {
      out += object.Name + "\n";
      AppendSide(out, object.Debit);
      AppendSide(out, object.Credit);
    }
  }
  for (const auto& row : sheet) {
    for (const std::string& cell : row) out += cell + "|";
    out += '\n';
  }
  out += check.balance_total + "|" + check.half_balance + "|" + check.operations_total + "|";
  AppendExact(out, check.balance_sum);
  AppendExact(out, check.operations_sum);
  return out;
}

inline std::string ExactFigures(const Analysis& report) {
  return ExactFigures(report.Accounts(), report.Objects(), report.ObjectChoices(), report.AccountSheet(),
                      report.Check());
}

}  // namespace osv::test_support
