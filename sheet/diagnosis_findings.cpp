// SPDX-License-Identifier: GPL-3.0-or-later
// The findings in words, kind by kind, from the sets the analysis composed
// and the scan of the journal.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <tuple>

#include "sheet/diagnosis_scan.h"
#include "sheet/report.h"
#include "toolkit/numbers/number_context.h"
#include "toolkit/numbers/numbers.h"
#include "workbook/chart.h"

namespace osv::diagnosis {
namespace {

// Rows a sentence names before it says how many more there are.
constexpr std::size_t kNamedRows = 10;
// Notes of one sort told one by one; more are told as one.
constexpr std::size_t kSeparateNotes = 10;

// Kopecks, as a double: a sum beyond any integer's range still compares.
double Cents(double v) { return std::round(v * 100); }
// Compares at whole kopecks, so the noise left by adding doubles does not count as a difference:
// 0.1 + 0.2 and 0.3 both give 30 and are equal. A gap that rounds to different kopecks counts,
// however small it was before rounding.
bool SameSum(double a, double b) { return Cents(a) == Cents(b); }

// "5", "5 и 9", "5, 9 и 12", "5, 9, ... 30 и еще 7".
std::string RowNumbers(std::span<const int> rows) {
  // Gives an empty string for no rows. The numbers are written in the order given, so a caller
  // that wants them ascending sorts them first.
  std::string text;
  const std::size_t named = std::min(rows.size(), kNamedRows);
  for (std::size_t i = 0; i < named; ++i) {
    // The word "и" joins the last number only when every row is named. With 3 rows the text ends
    // in "9 и 12"; with 12 rows the ten named ones are all joined by commas, and the tail "и еще
    // 2" closes the list.
    if (i > 0) text += i + 1 == named && named == rows.size() ? " и " : ", ";
    text += std::to_string(rows[i]);
  }
  if (rows.size() > named) text += " и еще " + std::to_string(rows.size() - named);
  return text;
}

// The genitive follows a row number in the sentences, as in "строки 5 таблицы 2". There is no
// default case, so a value outside the three tables reaches NoSuchTable() rather than getting some
// table's wording.
const char* TableGenitive(Table table) {
  switch (table) {
    case Table::kBalance:
      return "таблицы 1";
    case Table::kRemainders:
      return "таблицы 2";
    case Table::kJournal:
      return "журнала";
  }
  NoSuchTable();
}

// "В строке 5 журнала", "В строках 5 и 9 журнала".
std::string InRows(std::span<const int> rows, Table table) {
  return (rows.size() == 1 ? "В строке " : "В строках ") + RowNumbers(rows) + " " + TableGenitive(table);
}

// "строка 5 таблицы 2", "строки 5 и 9 таблицы 2".
std::string NamedRows(std::span<const int> rows, Table table) {
  return (rows.size() == 1 ? "строка " : "строки ") + RowNumbers(rows) + " " + TableGenitive(table);
}

// The side index k is the same throughout: 0 is debit, 1 is credit. It also indexes the
// two-element arrays of sums and rows, so 1 - k is the opposite side.
const char* SideGenitive(int k) { return k == 0 ? "дебета" : "кредита"; }
const char* SideName(int k) { return k == 0 ? "дебет" : "кредит"; }
const char* SideAdjective(int k) { return k == 0 ? "дебетовым" : "кредитовым"; }

// Pads to the two digits of a chart number, so 5 becomes "05". A number outside 0 to 99, which a
// student may well have typed, is written as it is: 100 stays "100".
std::string AccountNumber(std::int64_t n) { return n >= 0 && n <= 99 ? IntToZeroPadded(n, 2) : std::to_string(n); }

// "50 «Касса»", or the number alone when the chart gives no title.
std::string AccountTitled(std::int64_t n) {
  const std::string number = AccountNumber(n);
  // The range is tested first, so ChartName() is asked only about 1 to 99. Its returning the bare
  // number is how an untitled account is recognised, and this avoids text such as "05 «05»".
  if (n < 1 || n > 99 || ChartName(n) == number) return number;
  return number + " «" + ChartName(n) + "»";
}

// The match is exact, and -1 stands for a cell that holds neither side's text. Callers test for k
// >= 0 before they use the result as an index.
int SideOfText(std::string_view side) { return side == kDebitText ? 0 : side == kCreditText ? 1 : -1; }

// A closing balance the sheet shows: above zero and not written as nothing.
bool Shown(double v) { return v > 0 && !FormatSum(v).empty(); }

// Collects the findings of one diagnosis. Each public method appends to findings_ and none sorts
// it, so the order of the calls is the order of the list; Diagnose() makes them in the order of
// FindingKind. The object keeps references to the document and the scan, which must outlive it,
// and it is spent once HandOverFindings() has moved the list out.
class Findings {
 public:
  // The rows of table 2 are indexed by account once, because AccountRows() asks for them
  // repeatedly. Rows count from 1 in the scan's arrays too, and the upward loop leaves each
  // account's rows ascending.
  Findings(const Document& d, const JournalScan& scan, std::vector<Finding>* notes)
      : d_(d), scan_(scan), notes_(notes) {
    for (int r = 1; r <= scan.table2_rows; ++r)
      table2_accounts_[scan.table2[static_cast<std::size_t>(r)].account].push_back(r);
  }

  void Check(const Sheet& sheet, const SheetCheck& check);
  void BalanceTotals();
  void BalanceAccounts();
  void JournalRows();
  void References();
  void EntryNumbers();
  void Negatives();
  // Balances on a side their account does not have (7) and suppliers and
  // customers on the other side (8), each named with the row where it went
  // over.
  void Balances(const AccountSet& accounts);

  // Moves the list out, so it comes after all the other calls.
  std::vector<Finding> HandOverFindings() { return std::move(findings_); }

 private:
  // The reference returned points into findings_ and may dangle after the next Add(), which can
  // reallocate the vector. Callers fill in figures and rows before they add another finding. A
  // negative account means that none is concerned and leaves the field empty, while account 0 is
  // written "00".
  Finding& Add(FindingKind kind, Severity severity, std::string text, std::int64_t account = -1) {
    findings_.push_back({kind, severity, std::move(text), account >= 0 ? AccountNumber(account) : "", {}, {}});
    return findings_.back();
  }
  // Appends rather than replaces, so several calls on one finding gather rows of different tables
  // or columns. An empty list of rows adds nothing, which lets callers pass one without testing
  // it.
  static void Point(Finding& f, Table table, const std::vector<int>& rows, int column = -1) {
    for (const int r : rows) f.rows.push_back({table, r, column});
  }
  void CheckGroup(const std::string& heading, const std::string& debit, const std::string& credit,
                  const std::optional<double>& expected, const std::string& expected_name);
  // Both arrays are indexed by side: the account's rows in table 1, and the sums of its remainders
  // in table 2.
  void AccountRows(std::int64_t n, const std::vector<int> (&rows)[2], const double (&table2)[2]);
  void JournalGroup(const RowGroup& group);
  void ReferenceGroup(const RowGroup& group);
  // The rows of table 2 of account n, those with a remainder on `side` when
  // it is 0 or 1.
  std::vector<int> Table2Rows(std::int64_t n, int side) const;
  std::vector<int> Table1Rows(std::int64_t n, int side) const;

  struct Closing;
  void Closings(const std::vector<Closing>& closings, const std::vector<Running>& balances);
  void AccountAdvances(const std::vector<Closing>& sides, const std::vector<Running>& balances);

  const Document& d_;
  const JournalScan& scan_;
  // Not owned, and may be null. When it is given, Balances() moves the notes out of it instead of
  // copying those of the scan.
  std::vector<Finding>* notes_;                               // the scan's object notes to take, when given
  std::map<std::int64_t, std::vector<int>> table2_accounts_;  // the rows of table 2 by account
  std::vector<Finding> findings_;
};

// ---- 1. The checks of the sheet ----------------------------------------

void Findings::CheckGroup(const std::string& heading, const std::string& debit, const std::string& credit,
                          const std::optional<double>& expected, const std::string& expected_name) {
  // The totals arrive as the sheet shows them, as text, and are read back into numbers for the
  // sentence and the figures.
  const double d = TextToFloat(debit), c = TextToFloat(credit);
  std::string text = heading + ": ";
  double difference = 0;
  if (expected) {
    const std::string want = FormatSum(*expected);
    bool first = true;
    for (const auto& [name, shown, value] :
         {std::tuple{"итог по дебету ", &debit, d}, std::tuple{"итог по кредиту ", &credit, c}}) {
      // Compares the text with the expected sum written the same way, so the sentence names just
      // the totals that look different to the student. With 1000 expected, a debit of 1000 and a
      // credit of 900, the debit is passed over and the credit is told with a gap of 100.
      if (*shown == want) continue;
      const double gap = std::fabs(value - *expected);
      // When both totals are off, the "difference" figure keeps the gap of the first one, the
      // debit. The credit's gap appears in the text alone.
      if (first) difference = gap;
      text += (first ? "" : "; ") + std::string(name) + FindingSum(value);
      // What the total should equal is spelled out once, with the first wrong total; a second one
      // adds just its own sum and gap.
      text += first ? ", а должен быть равен " + expected_name + " = " + FindingSum(*expected) : std::string();
      text += " (разница " + FindingSum(gap) + ")";
      first = false;
    }
  } else {
    // With no outside figure to compare with, the two totals are measured against each other, and
    // neither is called the wrong one.
    difference = std::fabs(d - c);
    text += "итог по дебету " + FindingSum(d) + ", а по кредиту " + FindingSum(c) + " (разница " +
            FindingSum(difference) + "); они должны быть равны";
  }
  Finding& f = Add(FindingKind::kCheck, Severity::kError, text + ".");
  f.figures = {{"debit", d}, {"credit", c}};
  if (expected) f.figures.push_back({"expected", *expected});
  f.figures.push_back({"difference", difference});
}

// The last row of the sheet holds the totals: columns 1 and 2 are the debit and credit of the
// first group, 3 and 4 of the second, 5 and 6 of the third. The check results and the group
// headings are taken by the same index, 0 to 2, so a change in the order of one must be made in
// the others.
void Findings::Check(const Sheet& sheet, const SheetCheck& check) {
  const std::vector<CheckResult> results = CheckAccountSheet(sheet, check);
  const std::vector<std::string>& totals = sheet.back();
  const std::vector<std::string>& groups = SheetGroupHeadings();
  // balance_sum covers both sides together, so each total is held against half of it: for 2600 in
  // all, debit and credit should each show 1300.
  if (!results[0].holds) CheckGroup(groups[0], totals[1], totals[2], check.balance_sum / 2, "СБ/2");
  if (!results[1].holds) CheckGroup(groups[1], totals[3], totals[4], check.operations_sum, "сумме операций журнала");
  // The third pair has no expected figure, which sends CheckGroup() to its branch that compares
  // the two sides with each other.
  if (!results[2].holds) CheckGroup(groups[2], totals[5], totals[6], std::nullopt, "");
}

// ---- 2. Table 1's totals --------------------------------------------------

void Findings::BalanceTotals() {
  // Adds up table 1 by side, leaving out rows whose side cell is neither debit nor credit, and
  // looks for single rows that would explain the gap. It works from the table itself and not from
  // the sheet's totals.
  const DocumentTable& t = d_.balance;
  double sums[2] = {0, 0};
  for (int r = 1; r <= t.DataRowCount(); ++r)
    if (const int k = SideOfText(t.Cell(balance_col::kSide, r)); k >= 0)
      sums[k] += TextToFloat(t.Cell(balance_col::kSum, r));
  if (SameSum(sums[0], sums[1])) return;
  // Only rows of the heavier side are looked at, since taking a positive sum off the lighter side
  // would widen the gap.
  const int heavier = sums[0] > sums[1] ? 0 : 1;
  const double difference = std::fabs(sums[0] - sums[1]);
  // A row alone equal to the difference may be one too many; one of half of
  // it stands on the wrong side.
  std::vector<int> equal, half;
  for (int r = 1; r <= t.DataRowCount(); ++r) {
    if (SideOfText(t.Cell(balance_col::kSide, r)) != heavier) continue;
    const double cents = Cents(TextToFloat(t.Cell(balance_col::kSum, r)));
    // Take a debit of 1300 and a credit of 1000, a difference of 300. Dropping a debit row of 300
    // leaves 1000 on both sides; moving a debit row of 150 across gives 1150 on both.
    if (cents == Cents(difference)) equal.push_back(r);
    // The row is doubled rather than the difference halved, so whole kopecks are compared: a
    // difference of an odd number of kopecks matches no row.
    if (cents * 2 == Cents(difference)) half.push_back(r);
  }
  std::string text = "Баланс в таблице 1 не сходится: по дебету " + FindingSum(sums[0]) + ", по кредиту " +
                     FindingSum(sums[1]) + " (разница " + FindingSum(difference) + ").";
  const char* side = heavier == 0 ? "дебету" : "кредиту";
  if (!equal.empty())
    text += std::string(" Сумма по ") + side + (equal.size() == 1 ? " в строке " : " в строках ") + RowNumbers(equal) +
            " равна разнице: может быть, " + (equal.size() == 1 ? "эта строка лишняя" : "одна из них лишняя") + ".";
  if (!half.empty())
    text += std::string(" Сумма по ") + side + (half.size() == 1 ? " в строке " : " в строках ") + RowNumbers(half) +
            " — ровно половина разницы: может быть, " + (half.size() == 1 ? "она записана" : "одна из них записана") +
            " не на ту сторону.";
  Finding& f = Add(FindingKind::kBalanceTotals, Severity::kError, text);
  f.figures = {{"debit", sums[0]}, {"credit", sums[1]}, {"difference", difference}};
  // Each guess marks the cell it concerns: the sum of a row that may be superfluous, the side of a
  // row that may be on the wrong one.
  Point(f, Table::kBalance, equal, balance_col::kSum);
  Point(f, Table::kBalance, half, balance_col::kSide);
}

// ---- 3. An account's rows in table 1 ---------------------------------------

std::vector<int> Findings::Table2Rows(std::int64_t n, int side) const {
  // An account absent from table 2 gives an empty list, and so does one with rows but no remainder
  // on the side asked for. Callers tell the two apart by asking with side -1, which returns the
  // rows whatever their sums.
  const auto it = table2_accounts_.find(n);
  if (it == table2_accounts_.end()) return {};
  if (side < 0) return it->second;
  std::vector<int> rows;
  for (const int r : it->second) {
    const auto& sums = scan_.table2_sums[static_cast<std::size_t>(r)];
    if ((side == 0 ? sums.first : sums.second) != 0) rows.push_back(r);
  }
  return rows;
}

// Rows of table 1 for the account on one side, in ascending order. The side is expected to be 0 or
// 1; -1 would pick the rows whose side cell is not recognised, unlike in Table2Rows(), where it
// means both sides.
std::vector<int> Findings::Table1Rows(std::int64_t n, int side) const {
  std::vector<int> rows;
  const DocumentTable& t = d_.balance;
  for (int r = 1; r <= t.DataRowCount(); ++r)
    if (TextToInt(t.Cell(balance_col::kAccount, r)) == n && SideOfText(t.Cell(balance_col::kSide, r)) == side)
      rows.push_back(r);
  return rows;
}

// An account with objects takes its opening from table 2, one row a side
// that holds remainders; any other account has one row in all.
void Findings::AccountRows(std::int64_t n, const std::vector<int> (&rows)[2], const double (&table2)[2]) {
  const std::string account = AccountTitled(n);
  // One row in table 2 makes it an account with objects, even if its remainders are zero, and the
  // stricter per-side rules below then apply.
  const bool objects = !Table2Rows(n, -1).empty();
  if (!objects) {
    // Without objects a debit row and a credit row also count as a repetition, so the two sides
    // are merged. Sorting restores the order of the table: debit row 7 and credit row 3 are told
    // as 3 and 7.
    std::vector<int> all = rows[0];
    all.insert(all.end(), rows[1].begin(), rows[1].end());
    std::sort(all.begin(), all.end());
    if (all.size() < 2) return;
    Finding& f = Add(FindingKind::kBalanceRepeated, Severity::kError,
                     "Счет " + account + " записан в таблице 1 несколько раз: строки " + RowNumbers(all) +
                         ". У счета одно начальное сальдо — оставьте одну строку с общей суммой.",
                     n);
    Point(f, Table::kBalance, all);
    return;
  }
  // With objects the sides are judged apart, since one account may rightly have a row on each:
  // some objects owe while others are owed to.
  for (int k = 0; k < 2; ++k) {
    const std::vector<int>& side = rows[k];
    const std::vector<int> from_table2 = Table2Rows(n, k);
    // No object has a remainder on this side, so any row of table 1 there has nothing behind it.
    // The comparison of sums is skipped, as there is nothing to compare with.
    if (from_table2.empty()) {
      if (side.empty()) continue;
      Finding& f = Add(FindingKind::kBalanceRepeated, Severity::kError,
                       "Счет " + account + " записан в таблице 1 по " + (k == 0 ? "дебету" : "кредиту") + " (" +
                           NamedRows(side, Table::kBalance) + "), хотя у его объектов в таблице 2 остатков по " +
                           (k == 0 ? "дебету" : "кредиту") +
                           " нет. Начальное сальдо счета с объектами складывается из таблицы 2.",
                       n);
      Point(f, Table::kBalance, side);
      continue;
    }
    // The first row of the side is the one compared with table 2; later ones are dealt with
    // further down. A missing row counts as 0, so remainders of 100 and -100, which cancel out,
    // raise no finding for want of a row.
    const double typed = side.empty() ? 0 : TextToFloat(d_.balance.Cell(balance_col::kSum, side[0]));
    if (!SameSum(typed, table2[k])) {
      const std::string in_table1 = side.empty()
                                        ? std::string("в таблице 1 такой строки нет")
                                        : "в строке " + std::to_string(side[0]) + " таблицы 1 — " + FindingSum(typed) +
                                              " (разница " + FindingSum(std::fabs(typed - table2[k])) + ")";
      Finding& f = Add(FindingKind::kBalanceRepeated, Severity::kError,
                       "Счет " + account + ": остатки его объектов в таблице 2 по " + (k == 0 ? "дебету" : "кредиту") +
                           " дают " + FindingSum(table2[k]) + ", а " + in_table1 + ".",
                       n);
      f.figures = {{"amount", typed}, {"table2", table2[k]}, {"difference", std::fabs(typed - table2[k])}};
      // Builds a list of the first row, or an empty one when table 1 has no such row; the rows of
      // table 2 are then the only ones marked.
      Point(f, Table::kBalance, std::vector<int>(side.begin(), side.begin() + (side.empty() ? 0 : 1)),
            balance_col::kSum);
      Point(f, Table::kRemainders, from_table2);
    }
    // Independent of the comparison above: an account may get one finding for a wrong first row
    // and another for the rows that repeat it.
    if (side.size() < 2) continue;
    const std::vector<int> extra(side.begin() + 1, side.end());
    Finding& f = Add(FindingKind::kBalanceRepeated, Severity::kError,
                     "Счет " + account + " записан в таблице 1 по " + (k == 0 ? "дебету" : "кредиту") +
                         " еще раз: строка " + std::to_string(side[0]) + " составлена по остаткам таблицы 2, а " +
                         NamedRows(extra, Table::kBalance) + " " + (extra.size() == 1 ? "набрана" : "набраны") +
                         " вручную. Лишнее удалите: начальное сальдо счета с объектами берется из таблицы 2.",
                     n);
    Point(f, Table::kBalance, side);
  }
}

// Gathers both tables by account before anything is told, because an account's rows may be
// scattered and its sum from table 2 is complete only after the last row.
void Findings::BalanceAccounts() {
  struct Account {
    std::vector<int> rows[2];  // of table 1, by side
    double table2[2] = {0, 0};
  };
  // The map would give the accounts by number. This list keeps them in the order they are first
  // met, table 1 before those found in table 2 alone, so the findings follow the tables.
  std::vector<std::int64_t> order;
  std::map<std::int64_t, Account> accounts;
  // Finds or creates an account and notes its place in the order the first time. References into a
  // std::map stay valid when others are inserted, so the one returned can be held while rows are
  // added.
  auto account = [&](std::int64_t n) -> Account& {
    const auto [it, made] = accounts.try_emplace(n);
    if (made) order.push_back(n);
    return it->second;
  };
  const DocumentTable& t = d_.balance;
  for (int r = 1; r <= t.DataRowCount(); ++r) {
    // The account is entered even when the row's side is not recognised; such a row keeps its
    // place in the order but is not counted among the account's rows.
    Account& a = account(TextToInt(t.Cell(balance_col::kAccount, r)));
    if (const int k = SideOfText(t.Cell(balance_col::kSide, r)); k >= 0) a.rows[k].push_back(r);
  }
  // An account of table 2 that table 1 lacks is told too.
  for (int r = 1; r <= scan_.table2_rows; ++r) {
    const auto at = static_cast<std::size_t>(r);
    Account& a = account(scan_.table2[at].account);
    // In the scan's pairs the first sum is the debit and the second the credit, which matches the
    // side index.
    a.table2[0] += scan_.table2_sums[at].first;
    a.table2[1] += scan_.table2_sums[at].second;
  }
  for (const std::int64_t n : order) AccountRows(n, accounts[n].rows, accounts[n].table2);
}

// ---- 4. A journal row by itself ---------------------------------------------

void Findings::JournalGroup(const RowGroup& g) {
  // Turns one group of journal rows with the same trouble into one finding. JournalRows(),
  // References() and Negatives() all walk the same scan_.groups, and each picks out its own sorts;
  // a new RowSort needs a case in one of them, or it passes without a word.
  const std::string in = InRows(g.rows, Table::kJournal);
  const int k = g.side;
  std::string text;
  // The account cell of the group's side is marked unless a case below chooses another column.
  int column = k == 0 ? journal_col::kDebit : journal_col::kCredit;
  switch (g.sort) {
    case RowSort::kAccountEmpty:
      text = in + " не указан счет " + SideGenitive(k) + ".";
      break;
    case RowSort::kAccountNotNumber:
      text = in + " счет " + SideGenitive(k) + " записан не номером: «" + g.text + "»; программа читает его как " +
             AccountNumber(g.account) + ".";
      break;
    case RowSort::kAccountOutsideChart:
      text = in + " счет " + SideGenitive(k) + " " + g.text +
             " — такого номера в плане счетов нет: счета нумеруются от 01 до 99.";
      break;
    case RowSort::kAccountUntitled:
      text = in + " счет " + SideGenitive(k) + " " + AccountNumber(g.account) +
             " — такого счета в плане счетов нет. Проверьте номер.";
      break;
    case RowSort::kSameAccount:
      text = in + " счет " + AccountNumber(g.account) +
             " стоит и в дебете, и в кредите: такая запись ничего не меняет. Проверьте, какой счет должен стоять "
             "во второй ее части.";
      // Both account cells are involved, so the row is marked as a whole.
      column = -1;
      break;
    case RowSort::kAmountEmpty:
      text = in + " не указана сумма.";
      column = journal_col::kAmount;
      break;
    case RowSort::kAmountNotNumber:
      // For a single row the sentence can say what number the text was read as. For several it
      // quotes the first text only, since a common sum would not show how each was read.
      text = g.rows.size() == 1
                 ? in + " сумма «" + g.text + "» — не число; программа читает ее как " + FindingSum(g.sum) + "."
                 : in + " суммы записаны не числами (первая — «" + g.text + "»).";
      column = journal_col::kAmount;
      break;
    default:
      // Returns before Add(), so a group that belongs to another method leaves no empty finding
      // here.
      return;
  }
  // Troubles with the amount concern no account, so the finding's account stays empty for them.
  // The amount is given as a figure for just three sorts: a number outside the chart, an untitled
  // account, and the same account on both sides.
  const bool accounted = g.sort != RowSort::kAmountEmpty && g.sort != RowSort::kAmountNotNumber;
  Finding& f = Add(FindingKind::kJournalRow, Severity::kError, text, accounted ? g.account : -1);
  if (accounted && g.sort != RowSort::kAccountEmpty && g.sort != RowSort::kAccountNotNumber)
    f.figures = {{"amount", g.sum}};
  Point(f, Table::kJournal, g.rows, column);
}

void Findings::JournalRows() {
  for (const RowGroup& group : scan_.groups) JournalGroup(group);
}

// ---- 5. References to table 2 ------------------------------------------------

void Findings::ReferenceGroup(const RowGroup& g) {
  // Turns a group of rows with a faulty reference to an object into a finding, in the singular or
  // the plural by the number of rows. Sorts that are not about references return before anything
  // is added.
  const std::string in = InRows(g.rows, Table::kJournal);
  const bool one = g.rows.size() == 1;
  const std::string account = AccountNumber(g.account);
  const std::string side = std::string("счет ") + SideGenitive(g.side) + " " + account;
  const std::string lost = (one ? "сумма " : "суммы на ") + FindingSum(g.sum) + (one ? " не попала" : " не попали") +
                           " ни к одному объекту.";
  std::string text;
  // Filled only when the row referred to exists but belongs to another account. In the other cases
  // it stays empty, and the last Point() marks nothing in table 2.
  std::vector<int> table2_rows;
  switch (g.sort) {
    case RowSort::kObjectNotNumber:
      text = in + " после счета " + SideGenitive(g.side) + " " + account + " вместо номера строки таблицы 2 стоит «" +
             g.text + "».";
      break;
    // The number points past the rows there are, so the sentence gives the size of table 2 instead
    // of an object. With 4 rows and a reference to row 9 it says that the table has 4 in all.
    case RowSort::kObjectRowMissing: {
      const int rows = scan_.table2_rows;
      const std::string size = rows == 0
                                   ? "в таблице 2 нет строк"
                                   : "в таблице 2 всего " + std::to_string(rows) + " " +
                                         RussianPlural(static_cast<std::size_t>(rows), "строка", "строки", "строк");
      text = in + " " + side +
             (one ? " ссылается на строку " + std::to_string(g.object_row) + " таблицы 2, а " + size + ": "
                  : " ссылается на строки, которых нет (" + size + ", первая ссылка — на строку " +
                        std::to_string(g.object_row) + "): ") +
             lost;
      break;
    }
    case RowSort::kObjectRowOtherAccount: {
      // Here the row can be quoted, so the object and account found there are named. For a group
      // of several rows, the first reference serves as the example, and that row alone is marked
      // in table 2.
      const int r = static_cast<int>(g.object_row);
      const DocumentTable& t2 = d_.remainders;
      const std::string object = "объект «" + t2.Cell(remainders_col::kObject, r).str() + "» счета " +
                                 t2.Cell(remainders_col::kAccount, r).str();
      text = in + " " + side +
             (one ? " ссылается на строку " + std::to_string(r) + " таблицы 2, а это " + object + "."
                  : " ссылается на строки таблицы 2 других счетов (первая — строка " + std::to_string(r) + ", " +
                        object + ").") +
             (scan_.HasObjects(g.account) ? " Выберите объект счета " + account + " заново."
                                          : " У счета " + account +
                                                " нет объектов в таблице 2: номер строки после "
                                                "счета не нужен.");
      table2_rows.push_back(r);
      break;
    }
    case RowSort::kObjectNotNamed:
      // Explains the gap the student will see: if 500 is posted to an account without naming an
      // object, the turnovers of its objects add up to 500 less than the account's own on that
      // side.
      text = in + " " + side + " записан без объекта, хотя у счета " + account + " есть объекты в таблице 2. " +
             (one ? "Сумма " : "Их сумма ") + FindingSum(g.sum) + (one ? " не попала" : " не попали") +
             " ни к одному объекту, поэтому обороты объектов счета " + account + " по " +
             (g.side == 0 ? "дебету" : "кредиту") + " меньше оборота самого счета на " + FindingSum(g.sum) + ".";
      break;
    default:
      return;
  }
  Finding& f = Add(FindingKind::kObjectReference, Severity::kError, text, g.account);
  // The sentence for a reference that is not a number mentions no sum, so no figure is attached to
  // it.
  if (g.sort != RowSort::kObjectNotNumber) f.figures = {{"amount", g.sum}};
  Point(f, Table::kJournal, g.rows, g.side == 0 ? journal_col::kDebit : journal_col::kCredit);
  Point(f, Table::kRemainders, table2_rows);
}

// A second walk over the groups JournalRows() went through. Kept separate so that the findings on
// references come after all those on journal rows, as the order of kinds demands.
void Findings::References() {
  for (const RowGroup& group : scan_.groups) ReferenceGroup(group);
}

// ---- 6. The order of the entry numbers ---------------------------------------

void Findings::EntryNumbers() {
  // Two independent tests of the entry numbers: rows of one entry with others between them, and a
  // number lower than the one above. Each is told one by one up to ten cases and as a single
  // finding from the eleventh on. All are notes, since neither changes a sum.
  const EntryOrder& order = scan_.order;
  if (order.apart.size() > kSeparateNotes) {
    std::vector<int> numbers, rows;
    for (const EntryOrder::Apart& a : order.apart) {
      numbers.push_back(a.number);
      rows.insert(rows.end(), a.rows.begin(), a.rows.end());
    }
    // The rows of several entries may interleave, so they are sorted after being put together. The
    // entry numbers in the sentence keep the scan's order, and RowNumbers() names the first ten of
    // them.
    std::sort(rows.begin(), rows.end());
    Finding& f =
        Add(FindingKind::kEntryOrder, Severity::kNote,
            "Строки " + std::to_string(order.apart.size()) +
                " операций стоят врозь: между строками одной операции записаны другие (номера " + RowNumbers(numbers) +
                "). Возможно, журнал записан не по порядку или номера набраны с ошибкой.");
    Point(f, Table::kJournal, rows, journal_col::kNumber);
  } else {
    for (const EntryOrder::Apart& a : order.apart) {
      // The first row is taken as the right one, and the rest are suggested as mistyped: for rows
      // 3 and 9 the sentence points at 9. The scan must give each such entry at least one row.
      const std::vector<int> later(a.rows.begin() + 1, a.rows.end());
      Finding& f =
          Add(FindingKind::kEntryOrder, Severity::kNote,
              "Строки операции " + std::to_string(a.number) + " стоят врозь: " + NamedRows(a.rows, Table::kJournal) +
                  ", а между ними записаны другие операции. Возможно, номер " +
                  (later.size() == 1 ? "в строке " : "в строках ") + RowNumbers(later) + " набран с ошибкой.");
      // The false marks a whole number, so that it is not written as money.
      f.figures = {{"number", static_cast<double>(a.number), false}};
      Point(f, Table::kJournal, a.rows, journal_col::kNumber);
    }
  }
  // The return in this branch skips the loop below; without it each case would be told a second
  // time.
  if (order.backwards.size() > kSeparateNotes) {
    std::vector<int> rows;
    for (const EntryOrder::Backwards& b : order.backwards) rows.push_back(b.row);
    Finding& f = Add(FindingKind::kEntryOrder, Severity::kNote,
                     "Номера операций идут назад в " + std::to_string(rows.size()) +
                         " местах: " + NamedRows(rows, Table::kJournal) + ". Возможно, журнал записан не по порядку.");
    Point(f, Table::kJournal, rows, journal_col::kNumber);
    return;
  }
  for (const EntryOrder::Backwards& b : order.backwards) {
    Finding& f = Add(FindingKind::kEntryOrder, Severity::kNote,
                     "В строке " + std::to_string(b.row) + " журнала номер операции " + std::to_string(b.number) +
                         " меньше, чем в строке " + std::to_string(b.row - 1) + " над ней (" +
                         std::to_string(b.previous) + "): номера идут назад. Возможно, один из них набран с ошибкой.");
    f.figures = {{"number", static_cast<double>(b.number), false},
                 {"previous", static_cast<double>(b.previous), false}};
    // Both rows are marked, because the mistake may be in either number. The row above is taken as
    // b.row - 1, so the scan must not report the first row of the journal.
    Point(f, Table::kJournal, {b.row - 1, b.row}, journal_col::kNumber);
  }
}

// ---- 7. Negative amounts, and balances on a side the account never has ---------

void Findings::Negatives() {
  // Goes through table 1, table 2 and the journal in turn, and tells of negative sums as likely
  // mistakes, since a negative journal amount can be a deliberate correcting entry.
  const DocumentTable& t1 = d_.balance;
  for (int r = 1; r <= t1.DataRowCount(); ++r) {
    const double sum = TextToFloat(t1.Cell(balance_col::kSum, r));
    // Judged in kopecks: -0.004 rounds to zero and passes, while -0.01 is told.
    if (Cents(sum) >= 0) continue;
    Finding& f = Add(FindingKind::kUnexpectedSide, Severity::kLikelyMistake,
                     "В строке " + std::to_string(r) + " таблицы 1 сумма отрицательная (" + FindingSum(sum) +
                         "): статья баланса не бывает меньше нуля — запишите сумму без минуса на другую сторону.",
                     TextToInt(t1.Cell(balance_col::kAccount, r)));
    f.figures = {{"amount", sum}};
    Point(f, Table::kBalance, {r}, balance_col::kSum);
  }
  const DocumentTable& t2 = d_.remainders;
  for (int r = 1; r <= t2.DataRowCount(); ++r)
    for (int k = 0; k < 2; ++k) {
      const int column = k == 0 ? remainders_col::kDebit : remainders_col::kCredit;
      // As the scan read it already.
      const auto& sums = scan_.table2_sums[static_cast<std::size_t>(r)];
      // Each side is tested by itself, so a row of table 2 with two negative remainders gives two
      // findings, each marking its own column.
      const double sum = k == 0 ? sums.first : sums.second;
      if (Cents(sum) >= 0) continue;
      Finding& f = Add(FindingKind::kUnexpectedSide, Severity::kLikelyMistake,
                       "В строке " + std::to_string(r) + " таблицы 2 остаток по " + (k == 0 ? "дебету" : "кредиту") +
                           " отрицательный (" + FindingSum(sum) +
                           "): остаток объекта записывают без минуса, в графу другой стороны.",
                       TextToInt(t2.Cell(remainders_col::kAccount, r)));
      f.figures = {{"amount", sum}};
      Point(f, Table::kRemainders, {r}, column);
    }
  for (const RowGroup& g : scan_.groups) {
    // The journal's negative amounts come ready grouped from the scan; g.sum is their total, which
    // the plural sentence states as such. No account is named, as the amount concerns both.
    if (g.sort != RowSort::kNegativeAmount) continue;
    const bool one = g.rows.size() == 1;
    Finding& f = Add(FindingKind::kUnexpectedSide, Severity::kLikelyMistake,
                     InRows(g.rows, Table::kJournal) +
                         (one ? " сумма отрицательная (" : " суммы отрицательные (всего ") + FindingSum(g.sum) +
                         "). Отрицательная сумма бывает только при исправлении способом «красное сторно»; если это "
                         "не сторно, уберите минус.");
    f.figures = {{"amount", g.sum}};
    Point(f, Table::kJournal, g.rows, journal_col::kAmount);
  }
}

// An account that closes on the side it should not have: k.
struct Findings::Closing {
  // Also used for settlement accounts whose balance shows advances. There k is the side of the
  // advances, not a forbidden one, and opening is left empty.
  std::int64_t account;
  std::string text;  // the account as the sheet shows it
  int k;
  double closing;
  std::vector<int> opening;  // rows of table 1 with the balance on that side already
};

// Sorts the accounts that close on a telling side into two lists, then adds the findings in three
// steps: unexpected sides, the scan's notes on objects, advances of whole accounts. This keeps
// kUnexpectedSide ahead of kObjectSide, so the steps should not change places.
void Findings::Balances(const AccountSet& accounts) {
  std::vector<Closing> closings, sides;
  auto on = [](const AccountFigures& f, int k) { return k == 0 ? f.Debit.Closing : f.Credit.Closing; };
  // The account numbers and their figures are parallel lists; the loop stops at the end of the
  // shorter.
  for (std::size_t i = 0; i < accounts.OpenedAccounts.size() && i < accounts.Figures.size(); ++i) {
    const std::int64_t n = TextToInt(accounts.OpenedAccounts[i]);
    const NormalSide normal = NormalBalanceSide(n);
    if (IsSettlementWithObjects(n)) {
      // Without objects in table 2 the account's own balance tells of its
      // advances; the objects' own are the scan's.
      const int k = n == 60 ? 0 : 1;
      // Skipped when the account has objects, because their own notes tell of the same advances
      // and name the partner. The k above is debit for 60, where money was paid ahead to a
      // supplier, and credit for the other, where a customer paid ahead.
      if (!scan_.HasObjects(n) && Shown(on(accounts.Figures[i], k)))
        sides.push_back({n, accounts.OpenedAccounts[i], k, on(accounts.Figures[i], k), {}});
      continue;
    }
    if (normal == NormalSide::kEither) continue;
    // The side to look for is the opposite of the normal one: an account that should close in
    // debit is told when its credit closing balance is above zero.
    const int k = normal == NormalSide::kDebit ? 1 : 0;
    if (Shown(on(accounts.Figures[i], k)))
      closings.push_back({n, accounts.OpenedAccounts[i], k, on(accounts.Figures[i], k), Table1Rows(n, k)});
  }
  // Where each went over, as the scan followed it; one that stood there in
  // table 1 already is told so instead.
  auto crossing = [this](const Closing& c) {
    // Gives an empty Running when the balance stood on that side from the start or the scan
    // followed no crossing. The sentences name a journal row only when its number is above zero.
    const auto it = scan_.account_crossings.find(c.account);
    return c.opening.empty() && it != scan_.account_crossings.end() ? it->second : Running{};
  };
  std::vector<Running> balances;
  // Filled in step with closings, since Closings() pairs the two by index. The same vector is
  // cleared and filled again for the advances below.
  for (const Closing& c : closings) balances.push_back(crossing(c));
  Closings(closings, balances);
  // Moving leaves the caller's notes emptied of their content, so they are not to be read
  // afterwards. The scan is const, and its own notes can just be copied.
  if (notes_)
    findings_.insert(findings_.end(), std::make_move_iterator(notes_->begin()), std::make_move_iterator(notes_->end()));
  else
    findings_.insert(findings_.end(), scan_.object_notes.begin(), scan_.object_notes.end());
  balances.clear();
  for (const Closing& c : sides) balances.push_back(crossing(c));
  AccountAdvances(sides, balances);
}

void Findings::Closings(const std::vector<Closing>& closings, const std::vector<Running>& balances) {
  for (std::size_t i = 0; i < closings.size(); ++i) {
    const Closing& c = closings[i];
    // Takes the crossing towards the side the account closed on: for a cash account that ends in
    // credit, the row where it went into credit.
    const int row = c.k == 0 ? balances[i].to_debit : balances[i].to_credit;
    std::string text = "Счет " + AccountTitled(c.account) + " закрылся с " + SideAdjective(c.k) + " сальдо " +
                       FindingSum(c.closing) + ", а сальдо этого счета бывает только " + SideAdjective(1 - c.k) + ".";
    // Two explanations that exclude each other: a balance already there at the opening is traced
    // to table 1, otherwise the journal row where it crossed over is named. With neither known,
    // the sentence ends at the closing balance.
    if (!c.opening.empty())
      text += " Такое сальдо стоит у него уже в начале периода (" + NamedRows(c.opening, Table::kBalance) + ").";
    else if (row > 0)
      text += std::string(" В ") + SideName(c.k) + " оно ушло в строке " + std::to_string(row) +
              " журнала: проверьте в ней сумму и счета.";
    Finding& f = Add(FindingKind::kUnexpectedSide, Severity::kLikelyMistake, text, c.account);
    // Replaces the number Add() wrote with the account as the sheet shows it, so the finding and
    // the sheet use the same text.
    f.account = c.text;
    f.figures = {{"closing", c.closing}};
    Point(f, Table::kBalance, c.opening, balance_col::kSide);
    if (row > 0) Point(f, Table::kJournal, {row}, c.k == 0 ? journal_col::kDebit : journal_col::kCredit);
  }
}

// Advances are lawful, so these are notes and not mistakes; the journal row is offered just in
// case no advance was meant. The wording tells 60 from the rest, which works because Balances()
// puts nothing but the settlement accounts in this list.
void Findings::AccountAdvances(const std::vector<Closing>& sides, const std::vector<Running>& balances) {
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const Closing& c = sides[i];
    const int row = c.k == 0 ? balances[i].to_debit : balances[i].to_credit;
    std::string text = "Счет " + AccountTitled(c.account) + " закрылся с " + SideAdjective(c.k) + " сальдо " +
                       FindingSum(c.closing) + ": это " +
                       (c.account == 60 ? "авансы, выданные поставщикам." : "авансы, полученные от покупателей.");
    if (row > 0) text += " Если авансов не было, проверьте сумму в строке " + std::to_string(row) + " журнала.";
    Finding& f = Add(FindingKind::kObjectSide, Severity::kNote, text, c.account);
    f.account = c.text;
    f.figures = {{"closing", c.closing}};
    if (row > 0) Point(f, Table::kJournal, {row}, c.k == 0 ? journal_col::kDebit : journal_col::kCredit);
  }
}

}  // namespace

// Runs the methods of Findings in the order of FindingKind, which is what groups the list by kind
// as Diagnosis::All() promises. A new kind of finding needs its call at the matching place.
Diagnosis Diagnose(const Document& document, const JournalScan& scan, const AccountSet& accounts,
                   const Sheet& account_sheet, const SheetCheck& check, std::vector<Finding>* notes) {
  // The analysis tells what its cells met; the diagnosis reads them again silently.
  NumberContext silent(Numbers().Separator(), [](const std::string&) {});
  // Must stand before the first cell is read, and lasts until the function returns. It keeps the
  // separator in force, so the numbers read the same, but drops the messages, which would
  // otherwise be given twice. The context is declared first, so it outlives its use.
  const UseNumbers use(silent);
  Findings findings(document, scan, notes);
  findings.Check(account_sheet, check);
  findings.BalanceTotals();
  findings.BalanceAccounts();
  findings.JournalRows();
  findings.References();
  findings.EntryNumbers();
  findings.Negatives();
  findings.Balances(accounts);
  // Depends on the checks of the sheet alone. A sheet may therefore be balanced and still have
  // findings, such as entry numbers that go back, and VerdictLine() words that case differently.
  bool balanced = true;
  for (const CheckResult& result : CheckAccountSheet(account_sheet, check)) balanced = balanced && result.holds;
  return Diagnosis(findings.HandOverFindings(), balanced);
}

// Works from the scan alone, apart from the Findings class, and returns one note for each supplier
// or customer that ended with an advance. Those that closed on the usual side or at zero are left
// out.
std::vector<Finding> ObjectSideNotes(const JournalScan& scan) {
  // In the order the sheets of objects list them: by account, as table 2
  // first names each, then by object.
  std::vector<std::pair<int, std::size_t>> order;
  std::map<std::int64_t, int> first_row;
  for (std::size_t o = 0; o < scan.objects.size(); ++o) {
    const JournalScan::Object& object = scan.objects[o];
    // Keeps the row of the first object met for each account, so all objects of an account share
    // one sorting key.
    first_row.try_emplace(object.name.account, object.rows.front());
    order.emplace_back(first_row[object.name.account], o);
  }
  // The sort must be stable, as objects of one account have equal keys and keep the scan's order.
  // If row 1 is an object of 62, row 2 of 60 and row 3 of 62, the keys are 1, 2, 1, and the notes
  // come as rows 1, 3, 2.
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Finding> notes;
  for (const auto& [account_row, o] : order) {
    const JournalScan::Object& object = scan.objects[o];
    const std::int64_t n = object.name.account;
    const bool supplier = n == 60;
    const int k = supplier ? 0 : 1;
    // The net balance is positive in debit, so the sign is turned for a customer, whose advance is
    // a credit: a net of -500 gives a closing of 500 and is told, while a net of 500 gives -500
    // and is passed over.
    const double closing = supplier ? object.net : -object.net;
    if (!Shown(closing)) continue;
    // Crossings are keyed by the object's index in scan.objects, so the index kept through the
    // sort is used, not the place in the sorted list.
    const auto crossing = scan.object_crossings.find(static_cast<std::int32_t>(o));
    const int row = crossing == scan.object_crossings.end() ? 0
                    : k == 0                                ? crossing->second.to_debit
                                                            : crossing->second.to_credit;
    std::string text = std::string(supplier ? "Поставщик" : "Покупатель") + " «" + std::string(object.name.name) +
                       "» (счет " + AccountNumber(n) + ", " + NamedRows(object.rows, Table::kRemainders) +
                       ") закончил период с " + SideAdjective(k) + " сальдо " + FindingSum(closing) + ": это аванс, " +
                       (supplier ? "выданный поставщику." : "полученный от покупателя.");
    // No crossing row means the object did not go over during the journal, so its advance is said
    // to date from the start of the period.
    text += row > 0 ? " Если аванса не было, проверьте сумму в строке " + std::to_string(row) + " журнала."
                    : std::string(" Аванс был уже в начале периода.");
    Finding f{FindingKind::kObjectSide, Severity::kNote, std::move(text), AccountNumber(n), {{"closing", closing}}, {}};
    for (const int r : object.rows) f.rows.push_back({Table::kRemainders, r, -1});
    // The table 2 rows come before the journal row, in the order the sentence names them.
    if (row > 0) f.rows.push_back({Table::kJournal, row, k == 0 ? journal_col::kDebit : journal_col::kCredit});
    notes.push_back(std::move(f));
  }
  return notes;
}

}  // namespace osv::diagnosis
