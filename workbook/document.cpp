#include "workbook/document.h"

#include "toolkit/numbers.h"
#include "toolkit/text.h"
#include "workbook/chart.h"

namespace osv {
namespace {

std::string AccountText(std::string_view field) {
  // "01" to "99" stand as they are.
  if (field.size() == 2 && field[0] >= '0' && field[0] <= '9' && field[1] >= '0' && field[1] <= '9' && field != "00")
    return std::string(field);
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

namespace {

enum class Section { Balance, Remainders, Journal };

Section SectionOf(const std::string& heading) {
  return heading == kRemaindersHeading ? Section::Remainders
         : heading == kJournalHeading  ? Section::Journal
                                       : Section::Balance;
}

// Room for every row up front: growing a table of 100 000 rows step by step
// moved its cells over and over.
void ReserveRows(const StringList& lines, Document& d) {
  int rows[3] = {0, 0, 0};
  Section section = Section::Balance;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line[0] == '[')
      section = SectionOf(line);
    else
      ++rows[static_cast<int>(section)];
  }
  d.balance.Reserve(d.balance.DataRowCount() + rows[0]);
  d.remainders.Reserve(d.remainders.DataRowCount() + rows[1]);
  d.journal.Reserve(d.journal.DataRowCount() + rows[2]);
}

}  // namespace

void ReadDocument(const StringList& lines, Document& d) {
  ReserveRows(lines, d);
  Section section = Section::Balance;
  for (const std::string& line : lines) {
    if (line.empty()) continue;
    if (line[0] == '[') {
      section = SectionOf(line);
      continue;
    }
    // The line split once; FieldView would rescan it from the start for
    // every field. A missing field reads as empty, as there.
    std::string_view fields[5];
    {
      const std::string_view rest(line);
      std::size_t start = 0;
      for (std::string_view& f : fields) {
        const std::size_t bar = rest.find('|', start);
        f = rest.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start);
        if (bar == std::string_view::npos) break;
        start = bar + 1;
      }
    }
    auto field = [&fields](std::uint8_t i) { return fields[i - 1]; };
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
