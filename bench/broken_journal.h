// SPDX-License-Identifier: GPL-3.0-or-later
// Documents whose journal is broken into many sections, as a file may be,
// written once a run: osv-report reads a long journal in slices on several
// threads, and none of these may make that slower than one thread by more
// than a small factor.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/scratch_files.h"

namespace osv::bench {

enum class BrokenJournal {
  kBareHeadings = 0,   // 1.6 million times "[Баланс]", "[Остатки]", "[Журнал]" and nothing else
  kRowsInTurn = 1,     // a journal row, then a row of table 1, 800 000 times
  kLongSections = 2,   // sections of 33 KB, a little longer than is worth a thread of its own
  kShortSections = 3,  // sections of 31 KB, a little shorter
};

inline const std::string& BrokenJournalDocument(BrokenJournal shape) {
  static ScratchFiles files("osv-broken");
  const std::string name = "broken-" + std::to_string(static_cast<int>(shape)) + ".osv";
  if (const std::string* made = files.Made(name)) return *made;
  const std::string& path = files.Add(name);
  // [Баланс], [Остатки], [Журнал], "Дебет" in Windows-1251.
  const std::string balance = "[\xC1\xE0\xEB\xE0\xED\xF1]\r\n", remainders = "[\xCE\xF1\xF2\xE0\xF2\xEA\xE8]\r\n",
                    journal = "[\xC6\xF3\xF0\xED\xE0\xEB]\r\n", debit = "\xC4\xE5\xE1\xE5\xF2";
  std::ofstream out(path, std::ios::binary);
  out << balance;
  switch (shape) {
    case BrokenJournal::kBareHeadings:
      for (int i = 0; i < 1600000; ++i) out << balance << remainders << journal;
      break;
    case BrokenJournal::kRowsInTurn:
      for (int i = 0; i < 800000; ++i) out << journal << i << "|t|1,00|50|51\r\n" << balance << debit << "|50|1,00\r\n";
      break;
    case BrokenJournal::kLongSections:
    case BrokenJournal::kShortSections: {
      // Rows of 24 bytes.
      const int rows = shape == BrokenJournal::kLongSections ? 33 * 1024 / 24 : 31 * 1024 / 24;
      for (int section = 0, number = 100000; section < 1500; ++section) {
        out << journal;
        for (int r = 0; r < rows; ++r) out << ++number << "|t|12,50|60 1|51\r\n";
        out << remainders << "60|x||1,00\r\n";
      }
      break;
    }
  }
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace osv::bench
