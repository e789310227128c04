// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/class_lines.h"

#include <nlohmann/json.hpp>

#include <initializer_list>

#include "sheet/diagnosis.h"
#include "sheet/file_names.h"

namespace osv {
namespace {

constexpr const char* kHolds = "сходится";
constexpr const char* kFails = "НЕ сходится";

// The handler matters for names taken from files: a byte that is not valid UTF-8 is replaced
// instead of making dump throw and losing the whole line.
std::string Quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Appended piece by piece: a class that differs much builds megabytes of
// these lines, and temporaries for each piece showed in the profile.
void AppendDifferences(std::string& out, const SheetDifferences& d, const std::string& prefix, bool objects) {
  // Writes one indented line with the prefix in front. The pieces are views, appended before the
  // call returns, so they need to live only as long as the call itself.
  auto line = [&out, &prefix](std::initializer_list<std::string_view> pieces) {
    out += "  ";
    out += prefix;
    for (const auto piece : pieces) out += piece;
    out += '\n';
  };
  for (const auto& row : d.missing) {
    if (objects)
      line({"нет объекта «", row, "»"});
    else
      line({"нет счета ", row});
  }
  for (const auto& row : d.extra) {
    if (objects)
      line({"лишний объект «", row, "»"});
    else
      line({"лишний счет ", row});
  }
  for (const auto& cell : d.cells) {
    // Held in a local because the lines below take a view of it.
    const std::string heading = SheetColumnHeading(cell.column);
    // Views of the cells themselves: a ternary with a literal would make a
    // temporary string and leave the view dangling.
    const std::string_view value = cell.value.empty() ? std::string_view("0") : std::string_view(cell.value);
    // An empty cell is shown as 0 on either side, so an amount of 100 that the key does not have
    // reads "100, в ключе 0".
    const std::string_view key = cell.key_value.empty() ? std::string_view("0") : std::string_view(cell.key_value);
    // Tested before `objects`, so a difference in the totals of an object sheet is named as totals
    // too; the prefix then tells which account it belongs to.
    if (cell.totals)
      line({kTotalsText, ", ", heading, ": ", value, ", в ключе ", key});
    else if (objects)
      line({"объект «", cell.row, "», ", heading, ": ", value, ", в ключе ", key});
    else
      line({"счет ", cell.row, ", ", heading, ": ", value, ", в ключе ", key});
  }
}

void AppendNames(std::string& out, const std::vector<std::string>& names) {
  out += '[';
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += ',';
    out += Quoted(names[i]);
  }
  out += ']';
}

// The members of one sheet's differences; a cell names its column by the
// sheet's group and side, and its two amounts are numbers.
void AppendDifferencesJson(std::string& out, const SheetDifferences& d) {
  // Only the members are written, without braces, so that the caller can put them in an object of
  // their own or after other members, as AppendAnswerJson does for the accounts and for each
  // object sheet.
  out += "\"missing\":";
  AppendNames(out, d.missing);
  out += ",\"extra\":";
  AppendNames(out, d.extra);
  out += ",\"cells\":[";
  for (std::size_t i = 0; i < d.cells.size(); ++i) {
    const CellDifference& cell = d.cells[i];
    // Columns count from 1, two to a group with the debit first: column 4 becomes 3, which is
    // group 1, credit. A number outside 1 to 6 is taken as the first column, which keeps the index
    // into kSheetGroupKeys within 0 to 2.
    const int column = cell.column >= 1 && cell.column <= 6 ? cell.column - 1 : 0;
    if (i) out += ',';
    out += "{\"row\":" + Quoted(cell.row) + ",\"totals\":" + (cell.totals ? "true" : "false") + ",\"group\":\"" +
           kSheetGroupKeys[column / 2] + "\",\"side\":\"" + (column % 2 ? "credit" : "debit") +
           "\",\"value\":" + SheetCellJson(cell.value) + ",\"key\":" + SheetCellJson(cell.key_value) + "}";
  }
  out += ']';
}

// `rows` holds members already in JSON, as AnswerRowsJson makes them, and may be null. It must not
// be empty text, since a comma is written in front of it.
void AppendAnswerJson(std::string& out, const AnswerDifferences& d, const std::string* rows) {
  out += std::string("{\"equal\":") + (d.Equal() ? "true" : "false") + ",\"accounts\":{";
  AppendDifferencesJson(out, d.accounts);
  out += "},\"objects\":[";
  for (std::size_t i = 0; i < d.objects.size(); ++i) {
    const ObjectDifferences& entry = d.objects[i];
    if (i) out += ',';
    out +=
        "{\"account\":" + Quoted(entry.account) + ",\"no_objects\":" + (entry.account_missing ? "true" : "false") + ",";
    // Written even when "no_objects" is true, so every element of the array has the same members.
    AppendDifferencesJson(out, entry.differences);
    out += '}';
  }
  out += ']';
  if (rows) {
    out += ',';
    out += *rows;
  }
  out += '}';
}

}  // namespace

// Results and headings are paired by position, and the loop ends with the shorter of the two. A
// finding count of zero adds nothing to the line.
std::string CheckLineText(const std::string& path, const std::vector<CheckResult>& results, std::size_t findings) {
  const auto& headings = SheetGroupHeadings();
  std::string line = ShownFileName(path) + ":";
  for (std::size_t i = 0; i < results.size() && i < headings.size(); ++i)
    line += (i ? "; " : " ") + headings[i] + " — " + (results[i].holds ? kHolds : kFails);
  if (findings > 0) line += "; " + FindingCountText(findings);
  return line + "\n";
}

// Sheets that agree add no line, so equal answers give an empty string. The account sheet has no
// prefix; an object line starts with its account, as in "счет 41, лишний объект «…»".
std::string FormatAnswerDifferences(const AnswerDifferences& differences) {
  std::string out;
  AppendDifferences(out, differences.accounts, "", false);
  for (const auto& entry : differences.objects) {
    const std::string prefix = "счет " + entry.account + ", ";
    // An account without objects in table 2 gets this one line in place of a line for each object
    // it lacks.
    if (entry.account_missing)
      out += "  счет " + entry.account + ": нет объектов в таблице 2\n";
    else
      AppendDifferences(out, entry.differences, prefix, true);
  }
  return out;
}

// Carriage returns are dropped before ShownText gets the message, so a CRLF line end reaches it as
// a single line feed.
std::string FileMessageLine(const std::string& path, std::string_view message) {
  std::string text;
  for (const char c : message)
    if (c != '\r') text += c;
  return ShownFileName(path) + ": " + ShownText(text) + "\n";
}

// Makes one object on a line of its own. A null pointer leaves its member out, and `answer_rows`
// counts only when `answer` is given. `check` and `findings` are put in as they are, so they must
// already be valid JSON.
std::string ClassLineJson(const std::string& path, const std::string* check, const AnswerDifferences* answer,
                          const std::string* answer_rows, const std::string* findings) {
  std::string out = "{\"version\":1,\"file\":" + JsonFileName(path);
  if (check) out += ",\"check\":" + *check;
  if (findings) out += ",\"findings\":" + *findings;
  if (answer) {
    out += ",\"answer\":";
    AppendAnswerJson(out, *answer, answer_rows);
  }
  return out + "}\n";
}

// Unlike the ready JSON that ClassLineJson takes, `reason` is plain text and is quoted here. The
// line opens with the same "version" and "file", so a reader can tell a failed file by its "error"
// member.
std::string ErrorLineJson(const std::string& path, const std::string& reason) {
  return "{\"version\":1,\"file\":" + JsonFileName(path) + ",\"error\":" + Quoted(reason) + "}\n";
}

}  // namespace osv
