// SPDX-License-Identifier: GPL-3.0-or-later
// A file's name as osv-report writes it beside the file's results: one file
// is always one line, whatever bytes its name holds.
#pragma once

#include <string>
#include <string_view>

namespace osv {

// For text and CSV: the name with every control character (C0, DEL, C1),
// every line or paragraph separator and direction mark, every byte that is
// not UTF-8 and the backslash itself written as an escape: \n, \r, \t, \\,
// \xFF for a byte, \u2028 for a character. Any other name stands as it is.
// Under a locale whose character set is not UTF-8 (ru_RU.KOI8-R) a name that
// is text of that set is read as such, not as bytes.
std::string ShownFileName(std::string_view name);

// A document's text as osv-report writes it for a person to read (the text
// report, its lines and messages): a student's file cannot move the
// teacher's cursor, clear the screen or pass for another line. Every
// character that could (control characters but the line feed, DEL, C1,
// separators and direction marks) is written as an escape, \x1B or \u202E,
// and a byte that is not UTF-8 as \xFF; the rest, backslashes too, stands
// as it is, so the program's own text is never changed.
std::string ShownText(std::string_view text);

// For JSON: the name as a string, quotes included. UTF-8 stands as it is; a
// byte that is not UTF-8 is written \udcXX (XX its value), the lone surrogate
// by which Python's "surrogateescape" recovers such a byte.
std::string JsonFileName(std::string_view name);

}  // namespace osv
