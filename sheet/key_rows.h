// SPDX-License-Identifier: GPL-3.0-or-later
// A student's document set against the answer key's row by row: each row of
// the key's three tables right, wrong (and in what) or missing, each row of
// the student's with no counterpart extra, and the score that follows.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/work/cancellation.h"
#include "workbook/journal_figures.h"
#include "workbook/tables.h"

namespace osv {

// The rows of a document as they are compared: the figures each cell reads as.
struct BalanceEntry {
  bool credit = false;
  std::int64_t account = 0;
  double sum = 0;
};
struct RemainderEntry {
  std::int64_t account = 0;
  std::string object;
  double debit = 0, credit = 0;
};
struct OperationEntry {
  std::int64_t number = 0;
  double amount = 0;
  std::int64_t account[2] = {0, 0};     // debit, credit
  std::int64_t object_row[2] = {0, 0};  // the row of table 2 each names; 0 for none
  std::string content;                  // the operation's text, when the journal was read as cells
};
struct DocumentRows {
  std::vector<BalanceEntry> balance;
  std::vector<RemainderEntry> remainders;
  std::vector<OperationEntry> journal;
  // Per journal row: its place within its entry number (from 1), and how
  // many rows that entry has.
  std::vector<int> places, entry_sizes;
  // The name of the object a reference's row names; empty for none or a row
  // beyond table 2.
  const std::string* ObjectAt(std::int64_t row) const;
  std::size_t RowCount(Table table) const;
};

// Reads the three tables; the journal from its cells, or from its figures
// when a report read it so. Nothing read here is told again. `cancel` may
// stop the reading part way (Cancelled is thrown); the operations' texts,
// which only a gradebook shows, are left out without `operation_texts`.
DocumentRows RowsOfDocument(const Document& document, const Cancellation* cancel = nullptr,
                            bool operation_texts = true);
DocumentRows RowsOfDocument(const Document& document, const JournalFigures& journal);

enum class RowVerdict { kRight, kWrong, kMissing, kExtra };

// What a wrong row got wrong.
enum RowSlip : unsigned {
  kSlipSide = 1u << 0,           // table 1: the side
  kSlipAccount = 1u << 1,        // tables 1 and 2: the account
  kSlipObjectName = 1u << 2,     // table 2: the object's name
  kSlipSum = 1u << 3,            // table 1: the sum; table 2: the debit remainder
  kSlipCreditSum = 1u << 4,      // table 2: the credit remainder
  kSlipDebitAccount = 1u << 5,   // the journal's debit account
  kSlipCreditAccount = 1u << 6,  // the journal's credit account
  kSlipDebitObject = 1u << 7,    // the object the debit names
  kSlipCreditObject = 1u << 8,   // the object the credit names
  kSlipAmount = 1u << 9,         // the partial amount
  kSlipNumber = 1u << 10,        // the entry number
};

struct RowMatch {
  RowVerdict verdict = RowVerdict::kRight;
  unsigned slips = 0;  // for a wrong row
  int key_row = 0;     // the key's row of its table, from 1; 0 for an extra row
  int row = 0;         // the student's row, from 1; 0 for a missing one
};

// The key's rows booked right, of the key's rows and the student's extra
// ones: an extra row counts against the score as a wrong one does.
struct Score {
  int right = 0;
  int of = 0;
  double Share() const { return of == 0 ? 1.0 : static_cast<double>(right) / of; }
  Score& operator+=(const Score& other) {
    right += other.right;
    of += other.of;
    return *this;
  }
};

// The journal first, as a teacher reads the result.
inline constexpr Table kCompareTables[] = {Table::kJournal, Table::kBalance, Table::kRemainders};

struct KeyComparison {
  // Per table, in kTables' order: the key's rows in the key's order, then
  // the extra rows in the student's.
  std::vector<RowMatch> tables[std::size(kTables)];
  const std::vector<RowMatch>& Matches(Table table) const { return tables[TableIndex(table)]; }
  Score ScoreOf(Table table) const;
  Score Total() const;
  bool AllRight() const;
};

// Rows of table 1 meet by side, account and sum; failing that by side and
// account (the sum wrong), by account (the side wrong), by side and sum (the
// account wrong). Rows of table 2 the same way by account, name and the two
// remainders. Rows of the journal meet within their entry number: the same
// posting in any order, then by amount, then the same posting under another
// number, then what is left of an entry by order. An object is the name its
// row of table 2 holds; the student's rows of table 2 speak for the key's
// they met, so a name mistyped there counts once, not again at every posting.
KeyComparison CompareRowsWithKey(const DocumentRows& document, const DocumentRows& key);

// A document's rows against a key's, kept together for the texts below.
struct KeyCheck {
  std::shared_ptr<const DocumentRows> key;
  DocumentRows document;
  KeyComparison comparison;
};
KeyCheck CheckAgainstKey(DocumentRows document, std::shared_ptr<const DocumentRows> key);

// "14 из 17".
std::string ScoreText(const Score& score);
// The share in whole per cent, rounded down, so 100 is all right; "82 %".
int SharePercent(double share);
std::string SharePercentText(double share);

// A side of a posting as a sentence names it: the account ("60"), and after
// it the object its row of table 2 names ("60 «ООО "Лесторг"»"); side 0 the
// debit, 1 the credit.
std::string PostingSideText(const DocumentRows& rows, const OperationEntry& entry, int side);
// An account as the tables write it: "07", "60".
std::string AccountNumberText(std::int64_t account);

// One line of a wrong, missing or extra row, as a teacher reads it:
// "операция 5, строка 2: дебет 20 вместо 26" (the row's place within the
// entry only when the key's entry has several).
std::string RowMatchLine(const KeyCheck& check, Table table, const RowMatch& match);
// Every row not right, one line each: the journal, then tables 1 and 2.
std::vector<std::string> SlipLines(const KeyCheck& check);
// The same lines appended to `out`, each after `indent` and ended by a line feed.
void AppendSlipLines(std::string& out, const KeyCheck& check, std::string_view indent);

// What a window marks on a row of the student's table.
struct RowMark {
  RowVerdict verdict = RowVerdict::kRight;
  std::string text;  // "верно", "неверно: дебет 20, в ответе 26", "лишняя строка: в ответе ее нет"
};
// Per row of the student's table, index 0 for row 1.
std::vector<RowMark> RowMarks(const KeyCheck& check, Table table);
// The mark of the student's row a match of the table holds.
RowMark MarkOf(const KeyCheck& check, Table table, const RowMatch& match);
// The key's rows the student lacks, each as a sentence: "нет проводки: операция 7, дебет 26, кредит 02, 5000,00".
std::vector<std::string> MissingRowTexts(const KeyCheck& check, Table table);

// The entry numbers of the key in which the student slipped: a row of it
// wrong or missing, or an extra row of theirs under that number. Rising, each once.
std::vector<std::int64_t> EntriesWithSlips(const KeyCheck& check);

// The key whose amounts a document carries: the index of the one sharing
// the most distinct amounts with it, the first of equals; -1 without keys.
class KeyChoice {
 public:
  explicit KeyChoice(const std::vector<std::shared_ptr<const DocumentRows>>& keys);
  int Choose(const DocumentRows& document) const;

 private:
  std::size_t keys_ = 0;
  std::vector<std::pair<std::int64_t, std::vector<std::uint32_t>>> owners_;  // amount in kopecks, the keys holding it
};

}  // namespace osv
