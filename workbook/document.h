// The ".осв" document file: lines of text to the three tables and back.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "toolkit/files.h"
#include "workbook/tables.h"

namespace osv {

inline constexpr std::string_view kBalanceHeading = "[Баланс]";
inline constexpr std::string_view kRemaindersHeading = "[Остатки]";
inline constexpr std::string_view kJournalHeading = "[Журнал]";
inline constexpr std::string_view kForeignFileMessage = "Извините, этот файл не соответствует программе!";
inline constexpr std::string_view kDocumentExtension = ".осв";

StringList WriteDocument(const Document& document);
// Fills the (empty) tables from the lines; does not derive.
void ReadDocument(const StringList& lines, Document& document);
// The first-line test: line 1 must be exactly "[Баланс]".
bool IsDocument(const StringList& lines);

// The one road into a document, for the window, osv-report and the fuzzer:
// reads the file, tests its first line, then calls `accepted` (the window
// empties itself and pauses its grids there), empties the tables, reads them
// and derives. False for a missing, unreadable or foreign file, and then
// neither `accepted` has run nor `document` changed.
bool OpenDocumentFile(std::string_view path, Document& document, const std::function<void()>& accepted = {});

// What a reader that never shows them may go without; the rest of the
// document is read exactly as above.
struct ReportReading {
  bool operation_texts = false;  // journal column 1, left empty
  bool journal_totals = false;   // journal column 3, left empty
};
bool OpenDocumentFile(std::string_view path, Document& document, const ReportReading& reading);

}  // namespace osv
