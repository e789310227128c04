// SPDX-License-Identifier: GPL-3.0-or-later
// What osv-report writes of one file beside its sheet: the line of its
// checks, its differences from the answer key, its messages, and the same as
// one JSON object a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sheet/compare.h"
#include "sheet/report.h"
#include "sheet/sheet.h"

namespace osv {

// "файл: Сальдо начальное — сходится; Обороты — НЕ сходится; ...", one line,
// ending with the count of findings when there are any ("; 3 замечания").
std::string CheckLineText(const std::string& path, const std::vector<CheckResult>& results, std::size_t findings = 0);

// The differences as indented lines, one for each, as the text report shows them.
std::string FormatAnswerDifferences(const AnswerDifferences& differences);

// A message about a file on the error stream: its name, a colon, the
// message with plain LF line breaks (the program's messages carry CR LF).
std::string FileMessageLine(const std::string& path, std::string_view message);

// One JSON line of a class run with --check or --answer: the file, then the
// "check" and "findings" members of the report when given, then "answer",
// which ends with the members `answer_rows` when given.
std::string ClassLineJson(const std::string& path, const std::string* check, const AnswerDifferences* answer,
                          const std::string* answer_rows = nullptr, const std::string* findings = nullptr);
// The JSON line of a file that could not be read.
std::string ErrorLineJson(const std::string& path, const std::string& reason);

}  // namespace osv
