// SPDX-License-Identifier: GPL-3.0-or-later
// What the checks of a document mark on the main window's rows: the
// diagnosis' findings, each its sentence, and the rows a check against the
// answer key found not right.
#pragma once

#include <memory>

#include "sheet/diagnosis.h"
#include "sheet/key_rows.h"
#include "workbook/ui/row_marks.h"

namespace osv::ui {

// The rows of a table the findings point at, each marked with
// its findings: "ошибка: В строке 5 журнала счет дебета 30 — ...".
std::shared_ptr<const RowMarkSource> FindingMarks(std::shared_ptr<const Diagnosis> diagnosis, Table table);

// The student's rows of the table that the key check found wrong or extra:
// "неверно: дебет 20, в ответе 26".
std::shared_ptr<const RowMarkSource> KeyMarks(std::shared_ptr<const KeyCheck> check, Table table);

// A finding as a list or a mark says it, its severity first: "ошибка: ...".
QString FindingSentence(const Finding& finding);

}  // namespace osv::ui
