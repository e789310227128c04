// Every figure of a composed report bit for bit, the sheet's cells and the
// check's texts: two roads to a report agree only when these texts are equal.
// The JSON report rounds its amounts to hundredths, so it cannot tell.
#pragma once

#include <cstdio>
#include <string>

#include "sheet/class_run.h"

namespace osv::test_support {

inline void AppendExact(std::string& out, double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%a ", value);
  out += text;
}

inline void AppendSide(std::string& out, const tDK& side) {
  AppendExact(out, side.Opening);
  for (const tPosting& posting : side.Postings) {
    out += std::to_string(posting.Number) + ":";
    AppendExact(out, posting.Sum);
  }
  AppendExact(out, side.Turnover);
  AppendExact(out, side.Closing);
  out += '\n';
}

inline std::string ExactFigures(const ComposedReport& report) {
  std::string out;
  for (std::size_t i = 0; i < report.accounts.OpenedAccounts.size(); ++i) {
    out += report.accounts.OpenedAccounts[i] + "\n";
    AppendSide(out, report.accounts.AccountFigures[i].Debit);
    AppendSide(out, report.accounts.AccountFigures[i].Credit);
  }
  for (const std::string& choice : report.choices) out += "choice " + choice + "\n";
  for (const tScheta& entry : report.objects.ObjectAccounts) {
    out += "objects of " + std::to_string(entry.Account) + "\n";
    for (const auto& object : entry.Objects) {
      out += object.Name + "\n";
      AppendSide(out, object.Debit);
      AppendSide(out, object.Credit);
    }
  }
  for (const auto& row : report.sheet) {
    for (const std::string& cell : row) out += cell + "|";
    out += '\n';
  }
  out += report.check.balance_total + "|" + report.check.half_balance + "|" + report.check.operations_total + "|";
  AppendExact(out, report.check.balance_sum);
  AppendExact(out, report.check.operations_sum);
  return out;
}

}  // namespace osv::test_support
