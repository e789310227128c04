// SPDX-License-Identifier: GPL-3.0-or-later
// The ".осв" document file: lines of text to the three tables and back.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "toolkit/files/files.h"
#include "workbook/journal_figures.h"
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
// How the window saves a document, beyond its path.
struct DocumentSaving {
  // The file as the window last read or saved it. When another program has
  // changed it since, `overwrite` is asked first, with the question.
  const FileStamp* expected = nullptr;
  std::function<bool(const std::string& question)> overwrite;
  // Receives the saved file's stamp.
  FileStamp* saved = nullptr;
};

// Saves the document as WriteDocument's lines would be saved, but writes
// them to the file as they are made, never holding the text whole. False
// when a cell cannot be saved (the reason names it), when the save fails, or
// when the file changed on disk and `overwrite` declined (then
// SaveError::changed_on_disk is set and nothing is to be shown).
bool SaveDocumentFile(std::string_view path, const Document& document, const DocumentSaving& saving,
                      SaveError* error = nullptr);

// Fills the (empty) tables from the lines; does not derive.
void ReadDocument(const StringList& lines, Document& document);
// The first-line test: line 1 must be exactly "[Баланс]".
bool IsDocument(const StringList& lines);

// How a document is opened, beyond its path.
struct DocumentOpening {
  // Tells an unreadable file from the others when opening fails.
  ReadError* error = nullptr;
  // Called once the first line has passed, before the tables are emptied
  // and filled (the window empties itself and pauses its grids there).
  std::function<void()> accepted;
  // A reader that never shows them may go without the journal's operation
  // texts (column 1) and totals (column 3), which then stay empty.
  bool operation_texts = true;
  bool journal_totals = true;
  // A reader that only opens the accounts may take the journal as figures
  // (see JournalFigures) instead of cells: its table then stays empty.
  JournalFigures* journal_figures = nullptr;
  // Threads that read the journal in slices when it is taken as figures; the
  // figures and messages are those of reading it on one.
  unsigned threads = 1;
  // Receives the state of the file that was read, for the save to tell
  // whether another program changed it since.
  FileStamp* stamp = nullptr;
  // A pipe or another stream is read as it comes (osv-report's input);
  // otherwise only a regular file is, and anything else is refused at once
  // with its reason: a window waiting for a pipe's writer would freeze.
  bool streams = false;
};

// The one road into a document, for the window, osv-report and the fuzzer:
// reads the file piece by piece, tests its first line, then empties the
// tables, reads them and derives. False for a missing, unreadable or foreign
// file: then `accepted` has not run and `document` is untouched, unless the
// file failed to read part way (or changed while read and no longer is a
// document), which leaves the tables empty. `accepted` runs at most once,
// however often a changing file is read again.
bool OpenDocumentFile(std::string_view path, Document& document, const DocumentOpening& opening);
bool OpenDocumentFile(std::string_view path, Document& document, ReadError* error = nullptr);

// Why a file could not be opened as a document, in the words osv-report
// prints after its name: "нет такого файла", "это папка, а не файл", the
// reason from `error` for one that is there but cannot be read, otherwise
// kForeignFileMessage. "-" is standard input.
std::string UnreadableFileText(const std::string& path, const ReadError& error = {});

// What the window tells when a document cannot be opened: a missing file, a
// folder and a file that cannot be read are named with the reason, in the
// words of UnreadableFileText; a foreign one gets kForeignFileMessage.
std::string OpenFailureMessage(std::string_view path, const ReadError& error);

}  // namespace osv
