// The sentences of the row-by-row comparison: one line of a report per row
// not right, and what a window says of each of the student's rows.
#include <cmath>

#include "sheet/key_rows.h"
#include "toolkit/numbers.h"

namespace osv {
namespace {

std::string Money(double x) {
  std::string text = FormatSum(x);
  return text.empty() ? "0" : text;
}

std::string AccountText(std::int64_t n) { return AccountNumberText(n); }

std::string Quoted(const std::string& name) { return "«" + name + "»"; }

const char* SideWord(int side) { return side ? "кредит" : "дебет"; }

std::string ReferenceText(const DocumentRows& rows, const OperationEntry& e, int side) {
  return PostingSideText(rows, e, side);
}

std::string ObjectText(const DocumentRows& rows, std::int64_t row) {
  const std::string* name = rows.ObjectAt(row);
  return name ? Quoted(*name) : "без объекта";
}

std::string PostingText(const DocumentRows& rows, const OperationEntry& e) {
  return "дебет " + ReferenceText(rows, e, 0) + ", кредит " + ReferenceText(rows, e, 1) + ", " + Money(e.amount);
}

std::string BalanceRowText(const BalanceEntry& e) {
  return std::string(SideWord(e.credit)) + " " + AccountText(e.account) + ", " + Money(e.sum);
}

std::string RemainderRowText(const RemainderEntry& e) {
  std::string text = "счет " + AccountText(e.account) + ", " + Quoted(e.object);
  if (e.debit != 0) text += ", дебет " + Money(e.debit);
  if (e.credit != 0) text += ", кредит " + Money(e.credit);
  if (e.debit == 0 && e.credit == 0) text += ", без остатка";
  return text;
}

// One thing a wrong row got wrong: what, the student's value and the key's.
// `line` replaces the report's "what value вместо key" where Russian wants
// another turn.
struct SlipPart {
  std::string what, value, key, line;
};

std::vector<SlipPart> JournalParts(const KeyCheck& check, const RowMatch& m) {
  const OperationEntry& k = check.key->journal[static_cast<std::size_t>(m.key_row - 1)];
  const OperationEntry& s = check.document.journal[static_cast<std::size_t>(m.row - 1)];
  std::vector<SlipPart> parts;
  for (int side = 0; side < 2; ++side) {
    const unsigned account_slip = side ? kSlipCreditAccount : kSlipDebitAccount;
    const unsigned object_slip = side ? kSlipCreditObject : kSlipDebitObject;
    if (m.slips & account_slip)
      parts.push_back({SideWord(side), ReferenceText(check.document, s, side), ReferenceText(*check.key, k, side), {}});
    else if (m.slips & object_slip)
      parts.push_back({side ? "объект по кредиту" : "объект по дебету",
                       ObjectText(check.document, s.object_row[side]),
                       ObjectText(*check.key, k.object_row[side]),
                       {}});
  }
  if (m.slips & kSlipAmount) parts.push_back({"сумма", Money(s.amount), Money(k.amount), {}});
  if (m.slips & kSlipNumber)
    parts.push_back({"номер операции", std::to_string(s.number), std::to_string(k.number), {}});
  return parts;
}

std::vector<SlipPart> BalanceParts(const KeyCheck& check, const RowMatch& m) {
  const BalanceEntry& k = check.key->balance[static_cast<std::size_t>(m.key_row - 1)];
  const BalanceEntry& s = check.document.balance[static_cast<std::size_t>(m.row - 1)];
  std::vector<SlipPart> parts;
  if (m.slips & kSlipSide)
    parts.push_back({"", s.credit ? "по кредиту" : "по дебету", k.credit ? "по кредиту" : "по дебету",
                     s.credit ? "по кредиту вместо дебета" : "по дебету вместо кредита"});
  if (m.slips & kSlipAccount) parts.push_back({"счет", AccountText(s.account), AccountText(k.account), {}});
  if (m.slips & kSlipSum) parts.push_back({"сумма", Money(s.sum), Money(k.sum), {}});
  return parts;
}

std::vector<SlipPart> RemainderParts(const KeyCheck& check, const RowMatch& m) {
  const RemainderEntry& k = check.key->remainders[static_cast<std::size_t>(m.key_row - 1)];
  const RemainderEntry& s = check.document.remainders[static_cast<std::size_t>(m.row - 1)];
  std::vector<SlipPart> parts;
  if (m.slips & kSlipAccount) parts.push_back({"счет", AccountText(s.account), AccountText(k.account), {}});
  if (m.slips & kSlipObjectName) parts.push_back({"объект", Quoted(s.object), Quoted(k.object), {}});
  if (m.slips & kSlipSum) parts.push_back({"дебет", Money(s.debit), Money(k.debit), {}});
  if (m.slips & kSlipCreditSum) parts.push_back({"кредит", Money(s.credit), Money(k.credit), {}});
  return parts;
}

std::vector<SlipPart> PartsOf(const KeyCheck& check, int table, const RowMatch& m) {
  if (table == 1) return BalanceParts(check, m);
  if (table == 2) return RemainderParts(check, m);
  return JournalParts(check, m);
}

std::string Joined(const std::vector<SlipPart>& parts, bool window) {
  std::string out;
  for (const SlipPart& p : parts) {
    if (!out.empty()) out += "; ";
    if (!window && !p.line.empty()) {
      out += p.line;
      continue;
    }
    if (!p.what.empty()) out += p.what + " ";
    out += p.value + (window ? ", в ответе " : " вместо ") + p.key;
  }
  return out;
}

// "операция 5, строка 2": the row's entry and, when the entry has several
// rows, its place there.
std::string EntryPlace(const DocumentRows& rows, int row) {
  const auto i = static_cast<std::size_t>(row - 1);
  std::string text = "операция " + std::to_string(rows.journal[i].number);
  if (rows.entry_sizes[i] > 1) text += ", строка " + std::to_string(rows.places[i]);
  return text;
}

// The row's name in a line of the report, from the key's row or, for an
// extra one, the student's.
std::string LinePrefix(const KeyCheck& check, int table, const RowMatch& m) {
  const bool extra = m.verdict == RowVerdict::kExtra;
  if (table == 3) return EntryPlace(extra ? check.document : *check.key, extra ? m.row : m.key_row);
  if (extra || m.verdict == RowVerdict::kMissing) return table == 1 ? "баланс" : "остатки";
  if (table == 1) {
    const BalanceEntry& k = check.key->balance[static_cast<std::size_t>(m.key_row - 1)];
    return std::string("баланс, ") + SideWord(k.credit) + " " + AccountText(k.account);
  }
  const RemainderEntry& k = check.key->remainders[static_cast<std::size_t>(m.key_row - 1)];
  return "остатки, счет " + AccountText(k.account) + ", " + Quoted(k.object);
}

std::string RowText(const DocumentRows& rows, int table, int row) {
  const auto i = static_cast<std::size_t>(row - 1);
  if (table == 1) return BalanceRowText(rows.balance[i]);
  if (table == 2) return RemainderRowText(rows.remainders[i]);
  return PostingText(rows, rows.journal[i]);
}

}  // namespace

std::string AccountNumberText(std::int64_t n) { return n >= 1 && n <= 99 ? IntToZeroPadded(n, 2) : std::to_string(n); }

std::string PostingSideText(const DocumentRows& rows, const OperationEntry& e, int side) {
  std::string text = AccountNumberText(e.account[side]);
  if (const std::string* name = rows.ObjectAt(e.object_row[side])) text += " " + Quoted(*name);
  return text;
}

std::string ScoreText(const Score& score) { return std::to_string(score.right) + " из " + std::to_string(score.of); }

int SharePercent(double share) { return static_cast<int>(std::floor(share * 100 + 1e-9)); }

std::string SharePercentText(double share) { return std::to_string(SharePercent(share)) + " %"; }

std::string RowMatchLine(const KeyCheck& check, int table, const RowMatch& m) {
  const std::string prefix = LinePrefix(check, table, m) + ": ";
  const char* row_word = table == 3 ? "проводка" : "строка";
  switch (m.verdict) {
    case RowVerdict::kRight:
      return prefix + "верно";
    case RowVerdict::kWrong:
      return prefix + Joined(PartsOf(check, table, m), false);
    case RowVerdict::kMissing:
      return prefix + (table == 3 ? "нет проводки: " : "нет строки: ") + RowText(*check.key, table, m.key_row);
    case RowVerdict::kExtra:
      return prefix + "лишняя " + row_word + ": " + RowText(check.document, table, m.row);
  }
  return prefix;
}

std::vector<std::string> SlipLines(const KeyCheck& check) {
  std::vector<std::string> lines;
  for (const int table : kCompareTables)
    for (const RowMatch& m : check.comparison.Table(table))
      if (m.verdict != RowVerdict::kRight) lines.push_back(RowMatchLine(check, table, m));
  return lines;
}

std::vector<RowMark> RowMarks(const KeyCheck& check, int table) {
  const std::size_t rows = table == 1   ? check.document.balance.size()
                           : table == 2 ? check.document.remainders.size()
                                        : check.document.journal.size();
  std::vector<RowMark> marks(rows, RowMark{RowVerdict::kRight, "верно"});
  for (const RowMatch& m : check.comparison.Table(table)) {
    if (m.row == 0) continue;
    RowMark& mark = marks[static_cast<std::size_t>(m.row - 1)];
    mark.verdict = m.verdict;
    if (m.verdict == RowVerdict::kWrong)
      mark.text = "неверно: " + Joined(PartsOf(check, table, m), true);
    else if (m.verdict == RowVerdict::kExtra)
      mark.text = table == 3 ? "лишняя проводка: в ответе ее нет" : "лишняя строка: в ответе ее нет";
  }
  return marks;
}

std::vector<std::string> MissingRowTexts(const KeyCheck& check, int table) {
  std::vector<std::string> out;
  for (const RowMatch& m : check.comparison.Table(table)) {
    if (m.verdict != RowVerdict::kMissing) continue;
    if (table == 3)
      out.push_back("нет проводки: " + EntryPlace(*check.key, m.key_row) + ", " +
                    RowText(*check.key, table, m.key_row));
    else
      out.push_back("нет строки: " + RowText(*check.key, table, m.key_row));
  }
  return out;
}

}  // namespace osv
