// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/class_keys.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "workbook/document.h"

namespace osv {
namespace {

namespace fs = std::filesystem;

// Compares bytes, so case matters. The size test has to come first: with a text shorter than the
// ending, the unsigned subtraction would wrap and substr would throw.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

// Returns the text with its JSON quotes on. File names and cell texts may hold bytes that are not
// valid UTF-8; the replace handler turns those into the replacement character, where the default
// handler would throw.
std::string Quoted(const std::string& text) {
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

const char* TableKey(Table table) {
  switch (table) {
    case Table::kBalance:
      return "balance";
    case Table::kRemainders:
      return "remainders";
    case Table::kJournal:
      return "journal";
  }
  NoSuchTable();
}

// kRight and any value not listed end as "right". AnswerRowsJson skips right rows before it calls
// this, so its rows never carry that word.
const char* VerdictKey(RowVerdict verdict) {
  switch (verdict) {
    case RowVerdict::kWrong:
      return "wrong";
    case RowVerdict::kMissing:
      return "missing";
    case RowVerdict::kExtra:
      return "extra";
    case RowVerdict::kRight:
      break;
  }
  return "right";
}

// Turns the slip bits into a JSON array of names, in the order of kNames whatever the order the
// bits were set in. For example, kSlipSide with kSlipSum gives ["side","sum"] for table 1 and
// ["side","debit"] for table 2; no bits give [].
std::string SlipsJson(Table table, unsigned slips) {
  struct Named {
    unsigned slip;
    const char* name;
  };
  static constexpr Named kNames[] = {
      {kSlipSide, "side"},
      {kSlipAccount, "account"},
      {kSlipObjectName, "object"},
      {kSlipSum, nullptr},  // the sum of table 1, the debit remainder of table 2
      {kSlipCreditSum, "credit"},
      {kSlipDebitAccount, "debit_account"},
      {kSlipCreditAccount, "credit_account"},
      {kSlipDebitObject, "debit_object"},
      {kSlipCreditObject, "credit_object"},
      {kSlipAmount, "amount"},
      {kSlipNumber, "number"},
  };
  std::string out = "[";
  for (const Named& n : kNames) {
    if (!(slips & n.slip)) continue;
    // A length over 1 means a name already follows the opening bracket, so a comma is due.
    if (out.size() > 1) out += ',';
    out += '"';
    out += n.name ? n.name : table == Table::kBalance ? "sum" : "debit";
    out += '"';
  }
  return out + "]";
}

std::string ScoreJson(const Score& score) {
  // Whole per cent, as the text shows it: every JSON number with a fraction is an amount.
  return "{\"right\":" + std::to_string(score.right) + ",\"of\":" + std::to_string(score.of) +
         ",\"percent\":" + std::to_string(SharePercent(score.Share())) + "}";
}

}  // namespace

// The extension goes first, because the key suffix can be seen at the end only once it is off:
// "вариант-01-ключ.осв" becomes "вариант-01-ключ", then "вариант-01". A name without the suffix
// just loses its extension.
std::string VariantName(const std::string& path) {
  std::string name = fs::path(path).filename().string();
  if (EndsWith(name, kDocumentExtension)) name.resize(name.size() - kDocumentExtension.size());
  if (EndsWith(name, kKeySuffix)) name.resize(name.size() - std::string_view(kKeySuffix).size());
  return name;
}

std::vector<std::string> AnswerKeyFiles(const std::string& path, std::string* problem) {
  std::error_code error;
  // A path that does not exist is also no directory, so it is returned as it stands, with
  // `problem` untouched; the failure is left to show when the file is opened.
  if (path == "-" || !fs::is_directory(path, error)) return {path};
  std::vector<std::string> all, keys;
  for (const auto& entry : fs::directory_iterator(path, error)) {
    const std::string name = entry.path().filename().string();
    // front() is reached only for a name that ends in the extension, so the name is not empty
    // there. Hidden files and folders named like documents are passed over.
    if (!EndsWith(name, kDocumentExtension) || name.front() == '.' || entry.is_directory(error)) continue;
    all.push_back(entry.path().string());
    if (EndsWith(name, std::string(kKeySuffix) + std::string(kDocumentExtension))) keys.push_back(all.back());
  }
  // One file with the key suffix is enough to leave out all the others: a folder of ten documents
  // with one "-ключ.осв" among them gives that one alone.
  std::vector<std::string>& chosen = keys.empty() ? all : keys;
  // A directory is listed in no fixed order; sorting makes the order of the keys the same from run
  // to run.
  std::sort(chosen.begin(), chosen.end());
  if (chosen.empty() && problem) *problem = "в папке нет ключей (файлов .осв)";
  return chosen;
}

std::string ScoreLineText(const KeyComparison& comparison) {
  const Score total = comparison.Total();
  std::string line = "верно " + ScoreText(total) + " (" + SharePercentText(total.Share()) + ")";
  if (comparison.AllRight()) return line;
  return line + ": журнал " + ScoreText(comparison.ScoreOf(Table::kJournal)) + ", баланс " +
         ScoreText(comparison.ScoreOf(Table::kBalance)) + ", остатки " +
         ScoreText(comparison.ScoreOf(Table::kRemainders));
}

// The result has neither outer braces nor a leading comma; AppendAnswerJson writes both around it.
std::string AnswerRowsJson(const KeyCheck& check, const std::string& variant) {
  const KeyComparison& c = check.comparison;
  std::string out;
  if (!variant.empty()) out += "\"variant\":" + Quoted(variant) + ",";
  out += "\"score\":{\"journal\":" + ScoreJson(c.ScoreOf(Table::kJournal)) +
         ",\"balance\":" + ScoreJson(c.ScoreOf(Table::kBalance)) +
         ",\"remainders\":" + ScoreJson(c.ScoreOf(Table::kRemainders)) + ",\"total\":" + ScoreJson(c.Total()) +
         "},\"rows\":[";
  // Kept across the tables, not per table, since the rows of all of them share one array and a
  // table may add none.
  bool first = true;
  for (const Table table : kCompareTables) {
    for (const RowMatch& m : c.Matches(table)) {
      if (m.verdict == RowVerdict::kRight) continue;
      if (!first) out += ',';
      first = false;
      out += std::string("{\"table\":\"") + TableKey(table) + "\",\"verdict\":\"" + VerdictKey(m.verdict) +
             "\",\"slips\":" + SlipsJson(table, m.slips) +
             ",\"key_row\":" + (m.key_row ? std::to_string(m.key_row) : "null") +
             ",\"row\":" + (m.row ? std::to_string(m.row) : "null");
      // An extra row has no counterpart in the key, so its entry number and place come from the
      // document; a wrong or missing one takes them from the key. Row numbers count from 1 and 0
      // stands for no row, so row 5 is read at index 4, and the row number used here must not be
      // 0.
      if (table == Table::kJournal) {
        const bool extra = m.verdict == RowVerdict::kExtra;
        const DocumentRows& rows = extra ? check.document : *check.key;
        const auto i = static_cast<std::size_t>((extra ? m.row : m.key_row) - 1);
        out += ",\"entry\":" + std::to_string(rows.journal[i].number) + ",\"place\":" + std::to_string(rows.places[i]);
      }
      out += ",\"text\":" + Quoted(RowMatchLine(check, table, m)) + "}";
    }
  }
  return out + "]";
}

// The counts in slips_ are counts of files only while EntriesWithSlips names an entry once per
// check, however many of its rows are wrong.
void ClassScores::Add(const KeyCheck& check) {
  shares_.push_back(check.comparison.Total().Share());
  for (const std::int64_t entry : EntriesWithSlips(check)) ++slips_[entry];
}

std::string ClassScores::SummaryText(std::size_t shown) const {
  // Beyond giving no text for an empty class, this keeps the median below from reading an empty
  // vector.
  if (shares_.empty()) return {};
  std::vector<double> sorted = shares_;
  std::sort(sorted.begin(), sorted.end());
  const std::size_t n = sorted.size();
  // With an even count the two middle shares are averaged: 0.5, 0.7, 0.8 and 1.0 give 0.75. With
  // three shares the one at index 1 is taken.
  const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
  std::string text = "медиана оценки: " + SharePercentText(median);
  std::vector<std::pair<std::int64_t, int>> most(slips_.begin(), slips_.end());
  // The map yields entries by ascending number and the stable sort keeps that order among equal
  // counts, so of two operations missed equally often the lower number comes first and survives
  // the cut to `shown`.
  std::stable_sort(most.begin(), most.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
  if (most.size() > shown) most.resize(shown);
  for (const auto& [entry, files] : most)
    text += "; операция " + std::to_string(entry) + ": " + std::to_string(files) + " из " + std::to_string(n) +
            " ошибаются";
  return text;
}

}  // namespace osv
