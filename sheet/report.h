// The sheets as osv-report prints them: an aligned text table, CSV and JSON.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "accounts/postings.h"
#include "sheet/sheet.h"

namespace osv {

// The group headings above the column pairs, the sheet, then the check lines
// when `check` is given.
std::string FormatSheetText(const Sheet& sheet, const SheetCheck* check);
std::string FormatReportJson(const AccountSet& accounts, const ObjectSet& objects,
                             const std::vector<std::string>& object_choices, const Sheet& sheet,
                             const SheetCheck& check);

// Receives a long text piece by piece, in order.
using TextSink = std::function<void(std::string_view piece)>;
// The same JSON text as FormatReportJson, handed over in pieces: a large
// document's report need not be held whole.
void WriteReportJson(const AccountSet& accounts, const ObjectSet& objects,
                     const std::vector<std::string>& object_choices, const Sheet& sheet, const SheetCheck& check,
                     const TextSink& sink);

struct CheckResult {
  std::string label;
  bool holds;
};
// Compares the "Итог" row of the sheet of accounts with the check figures.
std::vector<CheckResult> CheckAccountSheet(const Sheet& sheet, const SheetCheck& check);

}  // namespace osv
