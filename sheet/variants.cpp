// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/variants.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <unordered_map>
#include <utility>

#include "sheet/class_keys.h"
#include "toolkit/numbers/number_context.h"
#include "toolkit/numbers/numbers.h"
#include "workbook/document.h"

namespace osv {
namespace {

// Turns a key document into variants and the student's exercise, and builds the file names for
// them. Amount cells are parsed to integer kopecks, multiplied by a factor in hundredths, divided
// by this scale and written back as whole roubles. ScaledVariant works on a copy: table 2 is
// scaled first, table 1 is derived from it and its two sides are compared with the key's, and the
// journal follows with its totals last. ChooseFactors supplies the factors and depends only on the
// key's amounts, the count and the seed.
constexpr std::int64_t kScale = 10000;  // kopecks times hundredths of a factor, in roubles

// Beyond this an amount times a factor would not fit the kopecks' integer.
constexpr double kLargestKopecks = 4e16;

// Rounds rather than truncates, because 0,29 * 100 is 28.999999999999996 as a double and must give
// 29. An amount that overflows to infinity counts as zero. The clamp comes before llround, whose
// result is unspecified out of range; at the limit, 4e16 times factor 200 is 8e18, still below the
// 64-bit maximum of about 9.2e18.
std::int64_t Kopecks(std::string_view cell) {
  const double x = TextToFloat(cell) * 100;
  if (!std::isfinite(x)) return 0;
  return std::llround(std::clamp(x, -kLargestKopecks, kLargestKopecks));
}

// C++ division truncates toward zero, so one is taken off when the signs differ and something
// remains: -15000 by 10000 gives -2, not -1. ScaleJournal needs this so that what is left over is
// never negative.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Half away from zero, as the money text rounds.
std::int64_t RoundDiv(std::int64_t a, std::int64_t b) {
  // Expects a positive b. The sign comes from a, not from q, since q may be zero: -5000 by 10000
  // has q = 0 and gives -1.
  const std::int64_t q = a / b, r = a % b;
  if (2 * std::abs(r) >= b) return q + (a < 0 ? -1 : 1);
  return q;
}

std::string Roubles(std::int64_t roubles) { return FormatSum(static_cast<double>(roubles)); }

// A cell that reads as zero keeps its text, so an empty cell stays empty instead of becoming a
// written zero.
void ScaleCell(DocumentTable& table, int column, int row, int factor) {
  const std::int64_t kopecks = Kopecks(table.Cell(column, row));
  if (kopecks != 0) table.SetCell(column, row, Roubles(RoundDiv(kopecks * factor, kScale)));
}

std::vector<std::int64_t> AllAmounts(const Document& d) {
  std::vector<std::int64_t> out;
  auto add = [&out](std::string_view cell) {
    // Zeros are left out because they are whole under every factor and cannot decide anything in
    // ChooseFactors.
    if (const std::int64_t k = Kopecks(cell); k != 0) out.push_back(k);
  };
  for (int r = 1; r <= d.balance.DataRowCount(); ++r) add(d.balance.Cell(balance_col::kSum, r));
  for (int r = 1; r <= d.remainders.DataRowCount(); ++r) {
    add(d.remainders.Cell(remainders_col::kDebit, r));
    add(d.remainders.Cell(remainders_col::kCredit, r));
  }
  for (int r = 1; r <= d.journal.DataRowCount(); ++r) add(d.journal.Cell(journal_col::kAmount, r));
  return out;
}

// Table 1's debit total less its credit total, in kopecks.
std::int64_t BalanceDifference(const Document& d) {
  std::int64_t difference = 0;
  for (int r = 1; r <= d.balance.DataRowCount(); ++r) {
    const std::int64_t k = Kopecks(d.balance.Cell(balance_col::kSum, r));
    // Any side text other than the credit one counts as debit, here and in the functions below, so
    // they agree on each row's side.
    difference += d.balance.Cell(balance_col::kSide, r) == kCreditText ? -k : k;
  }
  return difference;
}

// The rows of table 1 that table 2 writes: the first of each account and
// side whose remainders do not sum to zero.
std::vector<bool> DerivedBalanceRows(const Document& d) {
  // Index 0 holds debit sums and 1 credit sums, keyed by account number rather than by the cell's
  // text.
  std::unordered_map<std::int64_t, std::int64_t> sums[2];
  for (int r = 1; r <= d.remainders.DataRowCount(); ++r) {
    const std::int64_t account = TextToInt(d.remainders.Cell(remainders_col::kAccount, r));
    sums[0][account] += Kopecks(d.remainders.Cell(remainders_col::kDebit, r));
    sums[1][account] += Kopecks(d.remainders.Cell(remainders_col::kCredit, r));
  }
  // Indexed by table row directly; entry 0 stays false because data rows start at 1.
  std::vector<bool> derived(static_cast<std::size_t>(d.balance.RowCount()), false);
  for (int r = 1; r <= d.balance.DataRowCount(); ++r) {
    const int side = d.balance.Cell(balance_col::kSide, r) == kCreditText ? 1 : 0;
    const auto found = sums[side].find(TextToInt(d.balance.Cell(balance_col::kAccount, r)));
    if (found == sums[side].end() || found->second == 0) continue;
    derived[static_cast<std::size_t>(r)] = true;
    found->second = 0;  // only the first such row
  }
  return derived;
}

// Moves table 1's debit total less its credit total by `change` kopecks (a
// whole number of roubles), on its largest row that table 2 does not write,
// or else on table 2's largest remainder, whose row of table 1 follows.
void ShiftBalance(Document& v, std::int64_t change) {
  const std::vector<bool> derived = DerivedBalanceRows(v);
  int best = 0;
  // Starts below zero so that a row with a zero amount can still be chosen; among equal sizes the
  // first row wins.
  std::int64_t best_size = -1;
  for (int r = 1; r <= v.balance.DataRowCount(); ++r) {
    const std::int64_t size = std::abs(Kopecks(v.balance.Cell(balance_col::kSum, r)));
    if (!derived[static_cast<std::size_t>(r)] && size > best_size) best = r, best_size = size;
  }
  if (best != 0) {
    const bool credit = v.balance.Cell(balance_col::kSide, best) == kCreditText;
    // Raising a credit lowers the difference, hence the opposite sign. With debits 101 and credits
    // 100 roubles, the change is -100 kopecks, and a credit row of 100 becomes 101.
    const std::int64_t kopecks = Kopecks(v.balance.Cell(balance_col::kSum, best)) + (credit ? -change : change);
    v.balance.SetCell(balance_col::kSum, best, Roubles(kopecks / 100));
    return;
  }
  int column = 0;
  for (int r = 1; r <= v.remainders.DataRowCount(); ++r)
    for (const int c : {remainders_col::kDebit, remainders_col::kCredit}) {
      const std::int64_t size = std::abs(Kopecks(v.remainders.Cell(c, r)));
      if (size > best_size) best = r, column = c, best_size = size;
    }
  if (best == 0) return;
  const std::int64_t kopecks =
      Kopecks(v.remainders.Cell(column, best)) + (column == remainders_col::kCredit ? -change : change);
  v.remainders.SetCell(column, best, Roubles(kopecks / 100));
  // Carries the changed remainder into table 1; without it the difference there would not move.
  DeriveBalanceRows(v);
}

// Each entry's partial amounts rounded to sum to its total rounded: the
// roubles left over go to the rows whose amounts lost the most in rounding.
void ScaleJournal(Document& v, int factor) {
  // Rows of one entry need not be adjacent, so they are gathered by number before any rounding.
  std::unordered_map<std::int64_t, std::vector<int>> entries;
  std::vector<std::int64_t> order;
  for (int r = 1; r <= v.journal.DataRowCount(); ++r) {
    auto [it, fresh] = entries.try_emplace(TextToInt(v.journal.Cell(journal_col::kNumber, r)));
    if (fresh) order.push_back(it->first);
    it->second.push_back(r);
  }
  for (const std::int64_t number : order) {
    const std::vector<int>& rows = entries[number];
    std::vector<std::int64_t> floors, parts;
    std::int64_t total = 0, floor_sum = 0;
    for (const int r : rows) {
      const std::int64_t scaled = Kopecks(v.journal.Cell(journal_col::kAmount, r)) * factor;
      total += scaled;
      // With factor 50, three rows of 3,00 scale to 1,5 each: floors 1, 1, 1 and parts of 5000.
      // The total 4,5 rounds to 5, so two roubles are left and the rows become 2, 2 and 1.
      floors.push_back(FloorDiv(scaled, kScale));
      parts.push_back(scaled - floors.back() * kScale);
      floor_sum += floors.back();
    }
    std::vector<std::size_t> by_part(rows.size());
    for (std::size_t i = 0; i < by_part.size(); ++i) by_part[i] = i;
    // Stable, so rows with equal parts receive the spare roubles in journal order.
    std::stable_sort(by_part.begin(), by_part.end(),
                     [&parts](std::size_t a, std::size_t b) { return parts[a] > parts[b]; });
    // Lies between zero and the number of rows with a nonzero part, so one pass hands out
    // everything and an empty cell, whose part is zero, never receives a rouble.
    std::int64_t left = RoundDiv(total, kScale) - floor_sum;
    for (std::size_t i = 0; i < by_part.size() && left > 0; ++i, --left) ++floors[by_part[i]];
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (!v.journal.Cell(journal_col::kAmount, rows[i]).empty())
        v.journal.SetCell(journal_col::kAmount, rows[i], Roubles(floors[i]));
  }
}

std::string Numbered(std::size_t number, std::size_t count) {
  // At least two digits, one more for each further power of ten: a count of 99 gives 2 and 100
  // gives 3. The width test below keeps the unsigned subtraction from wrapping when the number is
  // longer.
  std::size_t width = 2;
  for (std::size_t n = count; n >= 100; n /= 10) ++width;
  std::string digits = std::to_string(number);
  return "вариант-" + std::string(width > digits.size() ? width - digits.size() : 0, '0') + digits;
}

}  // namespace

std::vector<int> ChooseFactors(const Document& key, std::size_t count, std::uint64_t seed) {
  if (count > kMostVariants) return {};
  const QuietNumbers quietly;  // the cells were told of when the document was read
  const std::vector<std::int64_t> amounts = AllAmounts(key);
  std::vector<int> exact, other;
  for (int k = kLowestFactor; k <= kHighestFactor; ++k) {
    if (k == 100) continue;
    // An amount of 12,50 is 1250 kopecks and comes out whole only for multiples of 8. A key
    // without nonzero amounts makes every factor exact.
    const bool whole = std::all_of(amounts.begin(), amounts.end(), [k](std::int64_t a) { return a * k % kScale == 0; });
    (whole ? exact : other).push_back(k);
  }
  // mt19937_64's outputs are fixed by the standard; the library's shuffle is not.
  std::mt19937_64 engine(seed);
  // Fisher-Yates from the end. Both lists draw from the one engine, so swapping the two calls or
  // adding a draw changes the factors an existing seed gives.
  auto shuffle = [&engine](std::vector<int>& list) {
    for (std::size_t i = list.size(); i > 1; --i) std::swap(list[i - 1], list[engine() % i]);
  };
  shuffle(exact);
  shuffle(other);
  exact.insert(exact.end(), other.begin(), other.end());
  // Only ever shortens: the two lists together hold 150 factors, which is kMostVariants, and
  // larger counts have returned already.
  exact.resize(count);
  return exact;
}

Document ScaledVariant(const Document& key, int factor) {
  const QuietNumbers quietly;  // the cells were told of when the document was read
  Document v = key;
  for (int r = 1; r <= v.remainders.DataRowCount(); ++r) {
    ScaleCell(v.remainders, remainders_col::kDebit, r, factor);
    ScaleCell(v.remainders, remainders_col::kCredit, r, factor);
  }
  for (int r = 1; r <= v.balance.DataRowCount(); ++r) ScaleCell(v.balance, balance_col::kSum, r, factor);
  // Must follow the scaling of table 2. Two remainders of 3,00 at factor 50 round to 2 each, so
  // their account has to show 4, not its own 6,00 scaled to 3.
  DeriveBalanceRows(v);
  // Rounding can unbalance a balanced key or hide a small imbalance. The first is cancelled
  // exactly; the second is restored as one rouble with the key's sign.
  const std::int64_t key_difference = BalanceDifference(key), difference = BalanceDifference(v);
  if (key_difference == 0 && difference != 0)
    ShiftBalance(v, -difference);
  else if (key_difference != 0 && difference == 0)
    ShiftBalance(v, key_difference > 0 ? 100 : -100);
  ScaleJournal(v, factor);
  ComputeJournalTotals(v.journal);
  return v;
}

Document ExerciseOf(const Document& variant) {
  Document exercise = variant;
  for (int r = 1; r <= exercise.journal.DataRowCount(); ++r) {
    exercise.journal.SetCell(journal_col::kDebit, r, "");
    exercise.journal.SetCell(journal_col::kCredit, r, "");
  }
  return exercise;
}

std::string FactorText(int factor) { return FormatSumFull(factor / 100.0); }

std::string VariantLabel(std::size_t number, std::size_t count) { return Numbered(number, count); }

std::string VariantKeyFileName(std::size_t number, std::size_t count) {
  return Numbered(number, count) + kKeySuffix + std::string(kDocumentExtension);
}

std::string VariantExerciseFileName(std::size_t number, std::size_t count) {
  return Numbered(number, count) + std::string(kDocumentExtension);
}

std::string VariantListFileName() { return "варианты.csv"; }

}  // namespace osv
