// SPDX-License-Identifier: GPL-3.0-or-later
// A document that is one long value and little else, written once a run:
// reading it must take time in proportion to its size, in the window as in
// osv-report.
#pragma once

#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/scratch_files.h"

namespace osv::bench {

// Where the value stands: a sum of table 1 (a number that cannot be read,
// so a message quotes it), an object of table 2, an operation text.
enum class LongValue { kSum = 0, kObject = 1, kContent = 2 };

inline const std::string& LongValueDocument(LongValue where, int megabytes) {
  static ScratchFiles files("osv-long");
  const std::string name = "long-" + std::to_string(static_cast<int>(where)) + "-" + std::to_string(megabytes) + ".osv";
  if (const std::string* made = files.Made(name)) return *made;
  const std::string& path = files.Add(name);
  const std::string value(static_cast<std::size_t>(megabytes) << 20, where == LongValue::kSum ? '7' : '\xE0');
  // [Баланс], [Остатки], [Журнал] in Windows-1251.
  const std::string balance = "[\xC1\xE0\xEB\xE0\xED\xF1]\r\n", remainders = "[\xCE\xF1\xF2\xE0\xF2\xEA\xE8]\r\n",
                    journal = "[\xC6\xF3\xF0\xED\xE0\xEB]\r\n";
  std::ofstream out(path, std::ios::binary);
  out << balance;
  if (where == LongValue::kSum) out << "\xC4\xE5\xE1\xE5\xF2|01|" << value << "\r\n";
  if (where == LongValue::kObject) out << remainders << "60|" << value << "|100|\r\n";
  if (where == LongValue::kContent) out << journal << "1|" << value << "|100|60|51\r\n";
  if (!out) throw std::runtime_error("cannot write " + path);
  return path;
}

}  // namespace osv::bench
