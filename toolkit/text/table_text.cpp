// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkit/text/table_text.h"

namespace osv {

std::string TabSeparated(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) out += '\t';
      for (const char ch : row[c]) out += ch == '\t' || ch == '\n' || ch == '\r' ? ' ' : ch;
    }
    out += '\n';
  }
  return out;
}

namespace {
std::string QuoteCsv(const std::string& field) {
  if (field.find_first_of(";\"\r\n") == std::string::npos) return field;
  std::string out = "\"";
  for (const char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}
}  // namespace

std::string FormatCsv(const std::vector<std::vector<std::string>>& rows) {
  std::string out;
  for (const auto& row : rows) {
    for (std::size_t c = 0; c < row.size(); ++c) {
      if (c) out += ';';
      out += QuoteCsv(row[c]);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace osv
