// The ".осв" document file: lines of text to the three tables and back.
#pragma once

#include <optional>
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

// The file's lines. A cell holding CR, LF or "|" would split its line in the
// file and come back as other rows: then nothing is written, and `problem`
// names the cell and the character.
std::optional<StringList> WriteDocument(const Document& document, std::string* problem = nullptr);
// Fills the (empty) tables from the lines; does not derive.
void ReadDocument(const StringList& lines, Document& document);
// The first-line test: line 1 must be exactly "[Баланс]".
bool IsDocument(const StringList& lines);

// Loads a file as the window program opens it: reads the lines, tests the
// first one, reads the tables and derives. False for a missing, unreadable or
// foreign file, and then `document` is untouched; `error` then tells an
// unreadable file from the others.
bool OpenDocumentFile(std::string_view path, Document& document, ReadError* error = nullptr);

// What the user is told when a document cannot be opened: a file that is
// there but cannot be read is named with the reason; a missing or foreign
// one gets kForeignFileMessage.
std::string OpenFailureMessage(std::string_view path, const ReadError& error);

}  // namespace osv
