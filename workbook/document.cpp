#include "workbook/document.h"

#include "toolkit/numbers.h"
#include "toolkit/text.h"
#include "workbook/chart.h"

namespace osv {
namespace {

std::string AccountText(std::string_view field) {
  std::int64_t n = TextToInt(field);
  if (n < 1) n = 1;
  if (n > 99) n = 99;
  return IntToZeroPadded(n, 2);
}

// Account number, clamped, then the object's tail as written (at most ten
// characters from the first blank).
std::string ReferenceText(std::string_view field) {
  const std::size_t blank = field.find(' ');
  if (blank == std::string_view::npos) return AccountText(field);
  return AccountText(field.substr(0, blank)) + std::string(CharPrefix(field.substr(blank), 10));
}

void Join(std::string& line, const DocumentTable& table, int row, std::initializer_list<int> columns) {
  bool first = true;
  for (const int c : columns) {
    if (!first) line += '|';
    line += table.Cell(c, row);
    first = false;
  }
}

}  // namespace

StringList WriteDocument(const Document& d) {
  StringList lines;
  lines.reserve(static_cast<std::size_t>(3 + d.balance.DataRowCount() + d.remainders.DataRowCount() +
                                         d.journal.DataRowCount()));
  auto section = [&lines](std::string_view heading, const DocumentTable& table, std::initializer_list<int> columns) {
    lines.emplace_back(heading);
    for (int r = 1; r <= table.DataRowCount(); ++r) {
      std::string line;
      Join(line, table, r, columns);
      lines.push_back(std::move(line));
    }
  };
  using namespace balance_col;
  section(kBalanceHeading, d.balance, {kSide, kAccount, kSum});
  section(kRemaindersHeading, d.remainders,
          {remainders_col::kAccount, remainders_col::kObject, remainders_col::kDebit, remainders_col::kCredit});
  section(kJournalHeading, d.journal,
          {journal_col::kNumber, journal_col::kContent, journal_col::kAmount, journal_col::kDebit, journal_col::kCredit});
  return lines;
}

bool IsDocument(const StringList& lines) { return GetListLine(lines, 0) == kBalanceHeading; }

void ReadDocument(const StringList& lines, Document& d) {
  enum class Section { Balance, Remainders, Journal } section = Section::Balance;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line[0] == '[') {
      section = line == kRemaindersHeading ? Section::Remainders
                : line == kJournalHeading  ? Section::Journal
                                           : Section::Balance;
      continue;
    }
    auto field = [&line](std::uint8_t i) { return FieldView(line, i, '|'); };
    switch (section) {
      case Section::Balance: {
        const int r = d.balance.AppendRow();
        const std::int64_t n = TextToInt(AccountText(field(2)));
        d.balance.SetCell(balance_col::kSide, r,
                          std::string(field(1).starts_with("К") ? kCreditText : kDebitText));
        d.balance.SetCell(balance_col::kAccount, r, IntToZeroPadded(n, 2));
        d.balance.SetCell(balance_col::kName, r, ChartName(n));
        d.balance.SetCell(balance_col::kSum, r, NormalizeSum(field(3)));
        break;
      }
      case Section::Remainders: {
        const int r = d.remainders.AppendRow();
        d.remainders.SetCell(remainders_col::kAccount, r, AccountText(field(1)));
        d.remainders.SetCell(remainders_col::kObject, r, std::string(field(2)));
        d.remainders.SetCell(remainders_col::kDebit, r, NormalizeSum(field(3)));
        d.remainders.SetCell(remainders_col::kCredit, r, NormalizeSum(field(4)));
        break;
      }
      case Section::Journal: {
        const int r = d.journal.AppendRow();
        d.journal.SetCell(journal_col::kNumber, r, NormalizeIntText(field(1)));
        d.journal.SetCell(journal_col::kContent, r, std::string(field(2)));
        d.journal.SetCell(journal_col::kAmount, r, NormalizeSum(field(3)));
        d.journal.SetCell(journal_col::kDebit, r, ReferenceText(field(4)));
        d.journal.SetCell(journal_col::kCredit, r, ReferenceText(field(5)));
        break;
      }
    }
  }
}

bool OpenDocumentFile(std::string_view path, Document& document) {
  StringList lines;
  LoadListFromFile(lines, path);
  if (!IsDocument(lines)) return false;
  document.Clear();
  ReadDocument(lines, document);
  DeriveBalanceRows(document);
  ComputeJournalTotals(document.journal);
  return true;
}

}  // namespace osv
