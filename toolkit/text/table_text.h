// SPDX-License-Identifier: GPL-3.0-or-later
// Tables as text that other programs read as cells.
#pragma once

#include <string>
#include <vector>

namespace osv {

// Cells separated by tabs, rows ended by a line feed, as spreadsheets paste
// them. Tabs and line breaks inside a cell become blanks: they would start a
// new cell or row.
std::string TabSeparated(const std::vector<std::vector<std::string>>& rows);

// What a CSV file starts with, so that a spreadsheet reads it as UTF-8
// (Excel and LibreOffice Calc would otherwise take the system's code page).
inline constexpr const char* kCsvByteOrderMark = "\xEF\xBB\xBF";

// One line per row, ended by CR LF, cells separated by ";" and quoted when
// they hold ";", a double quote or a line break: the CSV of the sheets and
// tables, as osv-report writes it.
std::string FormatCsv(const std::vector<std::vector<std::string>>& rows);

}  // namespace osv
