// SPDX-License-Identifier: GPL-3.0-or-later
// The sentences of the row-by-row comparison: one line of a report per row
// not right, and what a window says of each of the student's rows. Written
// piece by piece into one text: a class far from its key has thousands of
// these lines, and a string for each piece showed in the profile.
#include <cmath>
#include <cstdio>
#include <string_view>

#include "sheet/key_rows.h"
#include "toolkit/numbers/number_context.h"
#include "toolkit/numbers/numbers.h"

namespace osv {
namespace {

// Turns row matches into Russian text for a report line or a window mark. The functions that
// return text start a string and hand it to a Writer, which holds only a reference and appends
// straight to it, so the string must outlive the Writer, and text appended directly in between
// keeps its place. A report line is the row's name, a colon and a verdict: for a wrong row the
// differences, written through Parts, for a missing or extra one the row in full. Row numbers in a
// match count from 1, and 0 means no row, so the verdict decides which of the two may be used as
// an index.
class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}

  Writer& operator<<(std::string_view text) {
    out_ += text;
    return *this;
  }
  Writer& Number(std::int64_t n) {
    // The longest 64-bit value takes 20 characters with its sign, so 24 leaves room for the
    // terminating null as well.
    char digits[24];
    const int length = std::snprintf(digits, sizeof digits, "%lld", static_cast<long long>(n));
    out_.append(digits, static_cast<std::size_t>(length));
    return *this;
  }
  // A money text, "0" for zero.
  Writer& Money(double x) {
    // Negative zero compares equal to 0 too, so it never shows a sign.
    if (x == 0) return *this << "0";
    // Infinities and NaN go through FormatSum instead of the fixed buffer below; should it give an
    // empty text, "0" stands in, so the sentence keeps a value here.
    if (!std::isfinite(x)) {
      const std::string text = FormatSum(x);  // counted as a sum too large to show
      return *this << (text.empty() ? std::string_view("0") : std::string_view(text));
    }
    // Formatted on the stack and appended by length: WriteMoneyText returns the end of what it
    // wrote, and the difference from the start is the count.
    char text[kMoneyTextRoom];
    out_.append(text, static_cast<std::size_t>(WriteMoneyText(text, x, Numbers().Separator()) - text));
    return *this;
  }
  // Accounts 1 to 99 get exactly two digits: 7 gives '0' and '7', 60 gives '6' and '0'. Zero,
  // negative numbers and those from 100 up are written as plain numbers.
  Writer& Account(std::int64_t n) {
    if (n >= 1 && n <= 99) {
      out_ += static_cast<char>('0' + n / 10);
      out_ += static_cast<char>('0' + n % 10);
      return *this;
    }
    return Number(n);
  }
  Writer& Quoted(std::string_view name) { return *this << "«" << name << "»"; }
  // A null name is spelled out as "без объекта", because this text stands alone as one side of a
  // comparison and would otherwise be blank.
  Writer& Object(const DocumentRows& rows, std::int64_t row) {
    const std::string* name = rows.ObjectAt(row);
    return name ? Quoted(*name) : *this << "без объекта";
  }
  // Unlike Object, says nothing when the reference names no object: the account alone is already a
  // complete text.
  Writer& Reference(const DocumentRows& rows, const OperationEntry& e, int side) {
    Account(e.account[side]);
    if (const std::string* name = rows.ObjectAt(e.object_row[side]))
      *this << " "
            << "«" << *name << "»";
    return *this;
  }

 private:
  std::string& out_;
};

// Also takes BalanceEntry's credit flag, since true converts to 1, the credit side.
const char* SideWord(int side) { return side ? "кредит" : "дебет"; }

// The parts of a wrong row's sentence, each what differs, the student's
// value and the key's: "дебет 20 вместо 26" in a report, "дебет 20, в
// ответе 26" in a window, "; " between them.
class Parts {
 public:
  Parts(Writer& w, bool window) : w_(w), window_(window) {}

  // Value and key are callables that take the Writer, so both sides are written in place without
  // temporary strings. An empty `what` leaves out the name together with its space.
  template <class Value, class Key>
  void Add(std::string_view what, Value value, Key key) {
    Begin();
    if (!what.empty()) w_ << what << " ";
    value(w_);
    w_ << (window_ ? ", в ответе " : " вместо ");
    key(w_);
  }
  // Where the report wants another turn than "вместо".
  template <class Value, class Key>
  void Add(std::string_view what, Value value, Key key, std::string_view report) {
    if (window_) return Add(what, value, key);
    Begin();
    w_ << report;
  }

 private:
  // The separator goes before a part and not after it, so a row with one slip has no stray "; ".
  // This needs one Parts object per row, as first_ is never reset.
  void Begin() {
    if (!first_) w_ << "; ";
    first_ = false;
  }
  Writer& w_;
  bool window_;
  bool first_ = true;
};

// Captures by value, so the returned writer does not depend on the argument's lifetime; a string
// literal is held as a pointer.
template <class T>
auto Of(T value) {
  return [value](Writer& w) { w << value; };
}
auto MoneyOf(double x) {
  return [x](Writer& w) { w.Money(x); };
}
auto AccountOf(std::int64_t n) {
  return [n](Writer& w) { w.Account(n); };
}

// Needs a match with both rows set: either number at 0 would wrap round to a huge index. The same
// holds for the two functions after it.
void JournalParts(const KeyCheck& check, const RowMatch& m, Parts& parts) {
  const OperationEntry& k = check.key->journal[static_cast<std::size_t>(m.key_row - 1)];
  const OperationEntry& s = check.document.journal[static_cast<std::size_t>(m.row - 1)];
  for (int side = 0; side < 2; ++side) {
    // A differing account is written with its object on both sides, so an object slip on the same
    // side gets no part of its own; the object alone is named only when the account agrees.
    if (m.slips & (side ? kSlipCreditAccount : kSlipDebitAccount))
      parts.Add(
          SideWord(side), [&](Writer& w) { w.Reference(check.document, s, side); },
          [&](Writer& w) { w.Reference(*check.key, k, side); });
    else if (m.slips & (side ? kSlipCreditObject : kSlipDebitObject))
      parts.Add(
          side ? "объект по кредиту" : "объект по дебету",
          [&](Writer& w) { w.Object(check.document, s.object_row[side]); },
          [&](Writer& w) { w.Object(*check.key, k.object_row[side]); });
  }
  if (m.slips & kSlipAmount) parts.Add("сумма", MoneyOf(s.amount), MoneyOf(k.amount));
  if (m.slips & kSlipNumber)
    parts.Add(
        "номер операции", [&](Writer& w) { w.Number(s.number); }, [&](Writer& w) { w.Number(k.number); });
}

void BalanceParts(const KeyCheck& check, const RowMatch& m, Parts& parts) {
  const BalanceEntry& k = check.key->balance[static_cast<std::size_t>(m.key_row - 1)];
  const BalanceEntry& s = check.document.balance[static_cast<std::size_t>(m.row - 1)];
  // With only two sides, a side slip means the key has the opposite one, so the student's flag
  // alone picks the report's phrase. The name is empty because the values already read as "по
  // кредиту" or "по дебету".
  if (m.slips & kSlipSide)
    parts.Add("", Of(s.credit ? "по кредиту" : "по дебету"), Of(k.credit ? "по кредиту" : "по дебету"),
              s.credit ? "по кредиту вместо дебета" : "по дебету вместо кредита");
  if (m.slips & kSlipAccount) parts.Add("счет", AccountOf(s.account), AccountOf(k.account));
  if (m.slips & kSlipSum) parts.Add("сумма", MoneyOf(s.sum), MoneyOf(k.sum));
}

void RemainderParts(const KeyCheck& check, const RowMatch& m, Parts& parts) {
  const RemainderEntry& k = check.key->remainders[static_cast<std::size_t>(m.key_row - 1)];
  const RemainderEntry& s = check.document.remainders[static_cast<std::size_t>(m.row - 1)];
  if (m.slips & kSlipAccount) parts.Add("счет", AccountOf(s.account), AccountOf(k.account));
  if (m.slips & kSlipObjectName)
    parts.Add(
        "объект", [&](Writer& w) { w.Quoted(s.object); }, [&](Writer& w) { w.Quoted(k.object); });
  if (m.slips & kSlipSum) parts.Add("дебет", MoneyOf(s.debit), MoneyOf(k.debit));
  if (m.slips & kSlipCreditSum) parts.Add("кредит", MoneyOf(s.credit), MoneyOf(k.credit));
}

void WriteParts(Writer& w, const KeyCheck& check, Table table, const RowMatch& m, bool window) {
  Parts parts(w, window);
  switch (table) {
    case Table::kBalance:
      return BalanceParts(check, m, parts);
    case Table::kRemainders:
      return RemainderParts(check, m, parts);
    case Table::kJournal:
      return JournalParts(check, m, parts);
  }
}

// "операция 5, строка 2": the row's entry and, when the entry has several
// rows, its place there.
void EntryPlace(Writer& w, const DocumentRows& rows, int row) {
  const auto i = static_cast<std::size_t>(row - 1);
  w << "операция ";
  w.Number(rows.journal[i].number);
  // The comma operator keeps both writes under the one condition; a semicolon there would print
  // the place for single-row entries too.
  if (rows.entry_sizes[i] > 1) w << ", строка ", w.Number(rows.places[i]);
}

// The row's name in a line of the report, from the key's row or, for an
// extra one, the student's.
void LinePrefix(Writer& w, const KeyCheck& check, Table table, const RowMatch& m) {
  const bool extra = m.verdict == RowVerdict::kExtra;
  // True when the name should carry the key's account. An extra row has no key row, and a missing
  // one is about to be written in full by RowText, so its account would appear twice.
  const bool key_row = !extra && m.verdict != RowVerdict::kMissing;
  switch (table) {
    case Table::kJournal:
      // Both choices are const lvalues of the same type, so this picks a reference and copies no
      // tables.
      return EntryPlace(w, extra ? check.document : *check.key, extra ? m.row : m.key_row);
    case Table::kBalance:
      w << "баланс";
      if (key_row) {
        const BalanceEntry& k = check.key->balance[static_cast<std::size_t>(m.key_row - 1)];
        (w << ", " << SideWord(k.credit) << " ").Account(k.account);
      }
      return;
    case Table::kRemainders:
      w << "остатки";
      if (key_row) {
        const RemainderEntry& k = check.key->remainders[static_cast<std::size_t>(m.key_row - 1)];
        (w << ", счет ").Account(k.account) << ", ";
        w.Quoted(k.object);
      }
      return;
  }
}

// A row in full: "дебет 26, кредит 02, 5000,00", "кредит 80, 9000,00",
// "счет 60, «ООО "Лесторг"», кредит 22000,00".
void RowText(Writer& w, const DocumentRows& rows, Table table, int row) {
  // The row counts from 1 within `rows`, so the caller must pair them rightly: key_row with the
  // key, row with the student's document.
  const auto i = static_cast<std::size_t>(row - 1);
  switch (table) {
    case Table::kBalance: {
      const BalanceEntry& e = rows.balance[i];
      (w << SideWord(e.credit) << " ").Account(e.account) << ", ";
      w.Money(e.sum);
      return;
    }
    case Table::kRemainders: {
      const RemainderEntry& e = rows.remainders[i];
      (w << "счет ").Account(e.account) << ", ";
      w.Quoted(e.object);
      // Zero remainders are left out, and two non-zero ones are both shown; when neither is there,
      // "без остатка" keeps the text from ending at the name.
      if (e.debit != 0) (w << ", дебет ").Money(e.debit);
      if (e.credit != 0) (w << ", кредит ").Money(e.credit);
      if (e.debit == 0 && e.credit == 0) w << ", без остатка";
      return;
    }
    case Table::kJournal: {
      const OperationEntry& e = rows.journal[i];
      (w << "дебет ").Reference(rows, e, 0) << ", кредит ";
      w.Reference(rows, e, 1) << ", ";
      w.Money(e.amount);
      return;
    }
  }
}

// Writes no indent or line feed, which are the caller's. A debit balance row with account 20
// against the key's 26 gives "баланс, дебет 26: счет 20 вместо 26": the prefix names the key's
// row, the part gives the student's value first.
void AppendLine(std::string& out, const KeyCheck& check, Table table, const RowMatch& m) {
  Writer w(out);
  LinePrefix(w, check, table, m);
  w << ": ";
  switch (m.verdict) {
    case RowVerdict::kRight:
      w << "верно";
      break;
    case RowVerdict::kWrong:
      WriteParts(w, check, table, m, false);
      break;
    case RowVerdict::kMissing:
      w << (table == Table::kJournal ? "нет проводки: " : "нет строки: ");
      RowText(w, *check.key, table, m.key_row);
      break;
    case RowVerdict::kExtra:
      w << (table == Table::kJournal ? "лишняя проводка: " : "лишняя строка: ");
      RowText(w, check.document, table, m.row);
      break;
  }
}

}  // namespace

std::string AccountNumberText(std::int64_t n) {
  std::string text;
  Writer(text).Account(n);
  return text;
}

std::string PostingSideText(const DocumentRows& rows, const OperationEntry& e, int side) {
  std::string text;
  Writer(text).Reference(rows, e, side);
  return text;
}

std::string ScoreText(const Score& score) { return std::to_string(score.right) + " из " + std::to_string(score.of); }

// The small addition makes up for binary fractions before rounding down: 0.29 * 100 comes out just
// under 29 and would give 28. It is far too small to lift a real shortfall, so 14 of 17, about
// 82.35, stays 82.
int SharePercent(double share) { return static_cast<int>(std::floor(share * 100 + 1e-9)); }

std::string SharePercentText(double share) { return std::to_string(SharePercent(share)) + " %"; }

std::string RowMatchLine(const KeyCheck& check, Table table, const RowMatch& m) {
  std::string line;
  AppendLine(line, check, table, m);
  return line;
}

void AppendSlipLines(std::string& out, const KeyCheck& check, std::string_view indent) {
  for (const Table table : kCompareTables)
    for (const RowMatch& m : check.comparison.Matches(table)) {
      // Skipped before the indent is written, so a right row leaves no trace in the output.
      if (m.verdict == RowVerdict::kRight) continue;
      out += indent;
      AppendLine(out, check, table, m);
      out += '\n';
    }
}

std::vector<std::string> SlipLines(const KeyCheck& check) {
  std::vector<std::string> lines;
  for (const Table table : kCompareTables)
    for (const RowMatch& m : check.comparison.Matches(table))
      if (m.verdict != RowVerdict::kRight) lines.push_back(RowMatchLine(check, table, m));
  return lines;
}

// Uses the window wording, where the key's value follows "в ответе". An extra row's contents are
// not repeated, unlike in the report line.
RowMark MarkOf(const KeyCheck& check, Table table, const RowMatch& match) {
  RowMark mark{match.verdict, "верно"};
  if (match.verdict == RowVerdict::kWrong) {
    mark.text = "неверно: ";
    Writer w(mark.text);
    WriteParts(w, check, table, match, true);
  } else if (match.verdict == RowVerdict::kExtra) {
    mark.text = table == Table::kJournal ? "лишняя проводка: в ответе ее нет" : "лишняя строка: в ответе ее нет";
  }
  return mark;
}

std::vector<RowMark> RowMarks(const KeyCheck& check, Table table) {
  // Starts with a right mark for the whole table, so the result has one element per student row
  // even where no match names it.
  std::vector<RowMark> marks(check.document.RowCount(table), RowMark{RowVerdict::kRight, "верно"});
  for (const RowMatch& m : check.comparison.Matches(table))
    if (m.row != 0) marks[static_cast<std::size_t>(m.row - 1)] = MarkOf(check, table, m);
  return marks;
}

std::vector<std::string> MissingRowTexts(const KeyCheck& check, Table table) {
  std::vector<std::string> out;
  for (const RowMatch& m : check.comparison.Matches(table)) {
    if (m.verdict != RowVerdict::kMissing) continue;
    std::string text = table == Table::kJournal ? "нет проводки: " : "нет строки: ";
    Writer w(text);
    // The place is written only for the journal, whose RowText does not give the entry number; the
    // comma operator keeps the ", " under the same condition.
    if (table == Table::kJournal) EntryPlace(w, *check.key, m.key_row), w << ", ";
    RowText(w, *check.key, table, m.key_row);
    // `w` still refers to `text`, so nothing may be written through it after this move.
    out.push_back(std::move(text));
  }
  return out;
}

}  // namespace osv
