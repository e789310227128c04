// SPDX-License-Identifier: GPL-3.0-or-later
// The document bench/gen_document.py writes, built in-process: the same
// random numbers in the same order give the same lines, so the benchmarks
// measure exactly the files the ledger comparison uses. Keep the two in step.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "toolkit/files/files.h"

namespace osv::bench {

// Builds a synthetic ledger as text lines from one seeded generator that is passed by reference
// through every step, so each draw shifts all later ones. GenerateDocumentLines first draws the
// table 2 remainders, then derives the table 1 balance partly from their sums, then draws journal
// entries until the row count is reached. Names depend only on an index and cost no draw, so a
// journal row can repeat a counterparty's name exactly. Amounts stay integer kopecks until
// MoneyText formats them.
class SplitMix64 {
 public:
  explicit SplitMix64(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    state_ += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state_;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Both ends are included, and hi must not be below lo: with hi equal to lo - 1 the divisor would
  // be zero. Each call costs exactly one Next().
  std::int64_t Uniform(std::int64_t lo, std::int64_t hi) {
    return lo + static_cast<std::int64_t>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  // An amount in kopecks.
  std::int64_t Money(std::int64_t lo_roubles, std::int64_t hi_roubles) {
    // Scaling the bounds rather than the result lets the kopecks vary too: Money(1, 2) gives
    // anything from 100 to 200 kopecks.
    return Uniform(lo_roubles * 100, hi_roubles * 100);
  }

 private:
  std::uint64_t state_;
};

// A formatting error, which snprintf reports as a negative count, gives an empty string.
inline std::string Printf(const char* format, auto... args) {
  char buf[256];
  const int n = std::snprintf(buf, sizeof buf, format, args...);
  return std::string(buf, static_cast<std::size_t>(n < 0 ? 0 : n));
}

// The form and the word repeat every eight indexes; the number at the end keeps names distinct.
// Index 1 gives АО "Металлснаб-1".
inline std::string SupplierName(int i) {
  static const char* const forms[] = {"ООО", "АО", "ЗАО", "ООО"};
  static const char* const words[] = {"Лесторг", "Металлснаб", "Стройресурс", "Техносервис",
                                      "Полимер", "Энергосбыт", "Бумпром",     "Агроснаб"};
  return Printf("%s \"%s-%d\"", forms[i % 4], words[i % 8], i);
}
inline std::string CustomerName(int i) {
  static const char* const forms[] = {"ЗАО", "ООО", "АО", "ООО"};
  static const char* const words[] = {"Уют",     "Мебель-Сервис", "Интерьер", "Домострой",
                                      "Комфорт", "Мастер",        "Гарант",   "Восток"};
  return Printf("%s \"%s-%d\"", forms[i % 4], words[i % 8], i);
}
inline std::string PersonName(int i) {
  static const char* const names[] = {"Иванов И. И.",    "Петрова А. С.", "Сидоров П. К.",
                                      "Кузнецова Е. В.", "Смирнов А. В.", "Попов Д. Н."};
  return Printf("%s, таб. № %d", names[i % 6], i);
}

inline std::string MoneyText(std::int64_t kopecks) {
  // Zero becomes an empty field, which is how the unused side of a remainder is written.
  if (kopecks == 0) return {};
  // The sign is printed apart from the digits, because -5 / 100 is 0 and would lose it: -5 gives
  // "-0,05".
  const std::int64_t k = kopecks < 0 ? -kopecks : kopecks;
  return Printf("%s%lld,%02lld", kopecks < 0 ? "-" : "", static_cast<long long>(k / 100),
                static_cast<long long>(k % 100));
}

// One row of table 2, sums in kopecks; the generator fills one side and leaves the other zero. A
// row's 1-based position in the vector is the number journal references use.
struct GeneratedRemainder {
  int account;
  std::string name;
  std::int64_t debit, credit;
};

// Table 2: the suppliers', the customers' and the accountable persons' remainders.
inline std::vector<GeneratedRemainder> GeneratedRemainders(SplitMix64& rng, int suppliers, int customers, int persons) {
  std::vector<GeneratedRemainder> remainders;
  for (int i = 1; i <= suppliers; ++i) {
    const std::int64_t amount = rng.Money(5000, 200000);
    // Every eighth supplier stands on the opposite side, so with eight or more of them account 60
    // has both a debit and a credit total.
    if (i % 8 == 0)
      remainders.push_back({60, SupplierName(i), amount, 0});
    else
      remainders.push_back({60, SupplierName(i), 0, amount});
  }
  for (int i = 1; i <= customers; ++i) {
    const std::int64_t amount = rng.Money(5000, 250000);
    if (i % 8 == 0)
      remainders.push_back({62, CustomerName(i), 0, amount});
    else
      remainders.push_back({62, CustomerName(i), amount, 0});
  }
  for (int i = 1; i <= persons; ++i) remainders.push_back({71, PersonName(i), rng.Money(1000, 20000), 0});
  return remainders;
}

// One row of table 1: the sum is in kopecks and not negative, and the flag tells its side.
struct GeneratedBalanceRow {
  bool debit;
  int account;
  std::int64_t sum;
};

// Table 1, balanced by account 84.
inline std::vector<GeneratedBalanceRow> GeneratedBalance(SplitMix64& rng,
                                                         const std::vector<GeneratedRemainder>& remainders,
                                                         std::int64_t scale) {
  std::vector<GeneratedBalanceRow> balance;
  // Each draw in its own statement: the order of the draws is the script's.
  auto add = [&](bool debit, int account, std::int64_t sum) { balance.push_back({debit, account, sum}); };
  add(true, 1, rng.Money(300000, 900000) * scale);
  add(false, 2, rng.Money(50000, 250000) * scale);
  add(true, 10, rng.Money(50000, 200000) * scale);
  add(true, 43, rng.Money(20000, 100000) * scale);
  add(true, 50, rng.Money(1000, 20000));
  add(true, 51, rng.Money(100000, 500000) * scale);
  // These accounts are summed from the remainders, not drawn, so table 1 agrees with table 2. The
  // sides are not netted: an account with both gets two rows.
  for (const int account : {60, 62, 71}) {
    std::int64_t debit = 0, credit = 0;
    for (const auto& r : remainders)
      if (r.account == account) debit += r.debit, credit += r.credit;
    if (debit) add(true, account, debit);
    if (credit) add(false, account, credit);
  }
  add(false, 68, rng.Money(10000, 50000) * scale);
  add(false, 70, rng.Money(20000, 80000) * scale);
  add(false, 80, 10000 * 100);
  std::int64_t debit = 0, credit = 0;
  // The conditional picks which of the two totals the sum is added to.
  for (const auto& b : balance) (b.debit ? debit : credit) += b.sum;
  // Retained earnings or uncovered loss closes the balance.
  if (debit > credit) add(false, 84, debit - credit);
  // The totals were taken before either closing row was added, so at most one of the two is
  // written, and none when the sides are already equal.
  if (credit > debit) add(true, 84, credit - debit);

  return balance;
}

using GeneratedRow = std::tuple<std::string, std::int64_t, std::string, std::string>;

// The rows of one entry of a kind; references name table 2's rows, the
// suppliers' first, then the customers', then the persons'.
inline void DrawEntry(SplitMix64& rng, int kind, int suppliers, int customers, int persons,
                      std::vector<GeneratedRow>& entry) {
  const auto supplier_ref = [](int s) { return Printf("60 %d", s); };
  // Customers follow the suppliers in table 2, hence the offset. With 4 suppliers and 4 customers,
  // customer 2 is "62 6" and person 1 is "71 9".
  const auto customer_ref = [&](int c) { return Printf("62 %d", suppliers + c); };
  const auto person_ref = [&](int p) { return Printf("71 %d", suppliers + customers + p); };
  // Rows are appended as text, amount, debit account, credit account. No call below holds more
  // than one draw, since C++ leaves the evaluation order of function arguments open.
  switch (kind) {
    case 0: {
      const int s = static_cast<int>(rng.Uniform(1, suppliers));
      const std::int64_t a = rng.Money(1000, 300000);
      entry.emplace_back("Поступили материалы от " + SupplierName(s), a, "10", supplier_ref(s));
      // The tax is a fifth on top of the amount, rounded down to a kopeck: 100003 gives 20000.
      entry.emplace_back("НДС по материалам от " + SupplierName(s), a / 5, "19", supplier_ref(s));
      break;
    }
    case 1: {
      const int s = static_cast<int>(rng.Uniform(1, suppliers));
      entry.emplace_back("Оплачено поставщику " + SupplierName(s), rng.Money(1000, 360000), supplier_ref(s), "51");
      break;
    }
    case 2: {
      const int c = static_cast<int>(rng.Uniform(1, customers));
      const std::int64_t a = rng.Money(2000, 600000);
      entry.emplace_back("Отгружена продукция " + CustomerName(c), a, customer_ref(c), "90");
      // Here the tax is contained in the amount, so it is a sixth: 120000 includes 20000.
      entry.emplace_back("Начислен НДС с выручки", a / 6, "90", "68");
      // Multiplying before dividing keeps the precision; 6 / 10 alone would be zero in integers.
      entry.emplace_back("Списана себестоимость отгруженной продукции", a * 6 / 10, "90", "43");
      break;
    }
    case 3: {
      const int c = static_cast<int>(rng.Uniform(1, customers));
      entry.emplace_back("Поступила оплата от " + CustomerName(c), rng.Money(2000, 600000), "51", customer_ref(c));
      break;
    }
    case 4: {
      // Both wages are drawn before any row is made, because the contributions row needs their
      // sum: 30 percent of it.
      const std::int64_t a1 = rng.Money(20000, 300000);
      const std::int64_t a2 = rng.Money(10000, 150000);
      entry.emplace_back("Начислена заработная плата рабочим", a1, "20", "70");
      entry.emplace_back("Начислена заработная плата управленческому персоналу", a2, "26", "70");
      entry.emplace_back("Начислены страховые взносы", (a1 + a2) * 3 / 10, "20", "69");
      break;
    }
    case 5: {
      // One draw serves both rows, so the cash taken in is paid out in full.
      const std::int64_t a = rng.Money(10000, 300000);
      entry.emplace_back("Получены наличные в кассу с расчетного счета", a, "50", "51");
      entry.emplace_back("Выплачена заработная плата из кассы", a, "70", "50");
      break;
    }
    case 6: {
      const int p = static_cast<int>(rng.Uniform(1, persons));
      entry.emplace_back("Выдано под отчет " + PersonName(p), rng.Money(500, 30000), person_ref(p), "50");
      break;
    }
    case 7: {
      const int p = static_cast<int>(rng.Uniform(1, persons));
      entry.emplace_back("Авансовый отчет " + PersonName(p), rng.Money(500, 30000), "26", person_ref(p));
      break;
    }
    case 8:
      entry.emplace_back("Отпущены материалы в основное производство", rng.Money(5000, 400000), "20", "10");
      break;
    case 9:
      entry.emplace_back("Начислена амортизация основных средств", rng.Money(1000, 50000), "26", "02");
      break;
    case 10:
      entry.emplace_back("Списаны общехозяйственные расходы на основное производство", rng.Money(5000, 200000), "20",
                         "26");
      break;
    case 11:
      entry.emplace_back("Выпущена готовая продукция", rng.Money(10000, 500000), "43", "20");
      break;
    case 12:
      entry.emplace_back("Перечислен НДС в бюджет", rng.Money(5000, 200000), "68", "51");
      break;
    // Takes kind 13, the last in the caller's table, and any other number.
    default:
      entry.emplace_back("Принят к вычету НДС по материалам", rng.Money(1000, 60000), "68", "19");
      break;
  }
}

// The lines of the .осв file (UTF-8) with `rows` journal rows.
inline StringList GenerateDocumentLines(int rows, std::uint64_t seed = 1) {
  SplitMix64 rng(seed);
  // Counts grow with the rows but have a floor, so that small documents still have someone to
  // refer to: 10000 rows give 40 suppliers, 40 customers, 5 persons and a scale of 10, while 100
  // rows give 3, 3, 2 and 1.
  const int suppliers = std::max(3, rows / 250);
  const int customers = std::max(3, rows / 250);
  const int persons = std::max(2, rows / 2000);
  const std::int64_t scale = std::max(1, rows / 1000);

  const std::vector<GeneratedRemainder> remainders = GeneratedRemainders(rng, suppliers, customers, persons);
  const std::vector<GeneratedBalanceRow> balance = GeneratedBalance(rng, remainders, scale);

  StringList lines;
  // The 3 stands for the section headings.
  lines.reserve(static_cast<std::size_t>(rows) + remainders.size() + balance.size() + 3);
  lines.emplace_back("[Баланс]");
  for (const auto& b : balance)
    lines.push_back(Printf("%s|%02d|", b.debit ? "Дебет" : "Кредит", b.account) + MoneyText(b.sum));
  lines.emplace_back("[Остатки]");
  for (const auto& r : remainders)
    lines.push_back(Printf("%02d|", r.account) + r.name + "|" + MoneyText(r.debit) + "|" + MoneyText(r.credit));
  lines.emplace_back("[Журнал]");

  // Kinds 0 to 3 are listed twice, so each comes up about twice as often as any other.
  static constexpr int kinds[] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};
  constexpr int kind_count = static_cast<int>(std::size(kinds));
  std::vector<GeneratedRow> entry;
  int written = 0;
  for (int number = 1; written < rows; ++number) {
    // DrawEntry only appends; without this, earlier entries would be written again.
    entry.clear();
    DrawEntry(rng, kinds[rng.Uniform(0, kind_count - 1)], suppliers, customers, persons, entry);
    for (const auto& [content, amount, debit_ref, credit_ref] : entry) {
      // An entry may have up to three rows, so the last one is cut short to give exactly the
      // requested number.
      if (written == rows) break;
      // All rows of an entry carry the same number.
      lines.push_back(std::to_string(number) + "|" + content + "|" + MoneyText(amount) + "|" + debit_ref + "|" +
                      credit_ref);
      ++written;
    }
  }
  return lines;
}

}  // namespace osv::bench
