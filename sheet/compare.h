// SPDX-License-Identifier: GPL-3.0-or-later
// A student's sheets set against the answer key's: the rows one has and the
// other lacks, and every money cell whose value differs.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "sheet/sheet.h"

namespace osv {

struct CellDifference {
  std::string row;        // the account text or object name, or "Итог"
  int column = 0;         // 1 to 6
  std::string value;      // the sheet's cell, as shown
  std::string key_value;  // the key's cell, as shown
  bool totals = false;    // of the "Итог" rows
};

struct SheetDifferences {
  std::vector<std::string> missing;  // rows of the key the sheet lacks, in the key's order
  std::vector<std::string> extra;    // rows of the sheet the key lacks, in the sheet's order
  std::vector<CellDifference> cells;
  bool Equal() const { return missing.empty() && extra.empty() && cells.empty(); }
};

// Rows meet by their first cell (the second row of a repeated name meets the
// other's second one); the totals rows meet each other. Money cells agree when
// they hold the same number of kopecks, whichever decimal separator they show;
// a cell that is no number agrees only with the same text.
SheetDifferences CompareSheets(const Sheet& sheet, const Sheet& key);

// The group heading and the column's side: "Обороты, кредит" for column 4.
std::string SheetColumnHeading(int column);

// What of a document the comparison looks at: its sheet of accounts and, for
// every account of its table 2, that account's sheet of objects.
struct ComposedSheets {
  Sheet accounts;
  std::vector<std::pair<std::string, Sheet>> objects;  // account text, sheet of objects
};

struct ObjectDifferences {
  std::string account;
  bool account_missing = false;  // the key lists objects of it, the document none
  SheetDifferences differences;
};

struct AnswerDifferences {
  SheetDifferences accounts;
  std::vector<ObjectDifferences> objects;  // only the accounts that differ, in the key's order
  bool Equal() const { return accounts.Equal() && objects.empty(); }
};

// The sheets of objects are compared only when both documents have them, and
// only for the accounts the key names.
AnswerDifferences CompareWithKey(const ComposedSheets& document, const ComposedSheets& key);

}  // namespace osv
