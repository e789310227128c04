// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/sheet_print.h"

#include <utility>

namespace osv {

// Turns a composed sheet into a table for printing and gives the page size to start from. The
// sheet's first row becomes the headers, the rest the body, and a check, when given, adds the
// panel.
PrintTable SheetPrintTable(const Sheet& sheet, const SheetCheck* check, PrintHeading heading) {
  PrintTable table;
  table.heading = std::move(heading);
  const auto& groups = SheetGroupHeadings();
  for (std::size_t g = 0; g < groups.size(); ++g)
    table.groups.push_back(PrintColumnGroup{1 + 2 * static_cast<int>(g), 2, groups[g]});
  if (!sheet.empty()) table.headers = sheet.front();
  table.headers.resize(kSheetColumns);
  // An empty sheet gives no rows, since begin() + 1 would pass its end.
  table.rows.assign(sheet.size() > 1 ? sheet.begin() + 1 : sheet.end(), sheet.end());
  table.right_aligned.assign(kSheetColumns, true);
  table.right_aligned[0] = false;
  table.last_row_bold = !table.rows.empty();
  if (check) {
    table.panel_title = kCheckPanelTitle;
    table.panel = CheckPanelLines(*check);
  }
  return table;
}

PageSetup DefaultPageSetup() {
  constexpr double kPointsPerMm = 72 / 25.4;
  PageSetup page;
  // 180 mm are left between the margins, about 510 points.
  page.width = (210 - 2 * 15) * kPointsPerMm;
  page.height = (297 - 2 * 15) * kPointsPerMm;
  return page;
}

}  // namespace osv
