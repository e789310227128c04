// SPDX-License-Identifier: GPL-3.0-or-later
// Variants of a key: amounts scaled to whole roubles with the key's
// relations kept, the factors drawn from a seed, and the files saved.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bench/generated_document.h"
#include "sheet/analysis.h"
#include "sheet/report.h"
#include "sheet/variants.h"
#include "tests/engine_fixture.h"
#include "tests/file_fixture.h"
#include "toolkit/files/file_save.h"
#include "toolkit/numbers/locale.h"
#include "toolkit/numbers/numbers.h"
#include "workbook/document.h"

namespace osv {
namespace {

// Builds scaled variants of several keys and checks them against the key they came from. Lines
// become a document through Read, ScaledVariant multiplies it by a factor in hundredths, and Holds
// lists which checks are met, so that key and variant can be compared. Amounts are compared as
// whole kopecks, which keeps the sums exact. Later tests cover how ChooseFactors draws factors
// from a seed, and the files written for a variant and for its exercise.
class Variants : public testing::EngineTest {};

// Rounding is needed because a product in floating point can fall just short: 0.29 * 100 gives
// 28.999..., which cutting off would turn into 28.
std::int64_t Kopecks(const CellText& cell) { return std::llround(TextToFloat(cell) * 100); }

// The derived balance rows and the journal totals are computed from the rows just read, so both
// steps have to come after ReadDocument.
Document Read(const StringList& lines) {
  Document d;
  ReadDocument(lines, d);
  DeriveBalanceRows(d);
  ComputeJournalTotals(d.journal);
  return d;
}

// The results keep the order of the checks, so comparing two of these lists compares check with
// check and not just how many hold.
std::vector<bool> Holds(const Document& d) {
  const auto analysis = ComposeAnalysis(d, ReportRequest(d, false));
  std::vector<bool> holds;
  for (const CheckResult& r : CheckAccountSheet(analysis->AccountSheet(), analysis->Check())) holds.push_back(r.holds);
  return holds;
}

// Keys of several kinds: round amounts (every factor exact), amounts in
// kopecks, a key whose balance does not balance, one without table 2.
struct KeyCase {
  const char* name;
  StringList lines;
};

// The order is relied on elsewhere: other tests take element 0 as the key with round amounts and
// element 1 as the key in kopecks.
std::vector<KeyCase> Keys() {
  StringList example;
  {
    Document d;
    EXPECT_TRUE(OpenDocumentFile(OSV_SOURCE_DIR "/examples/romashka-january.осв", d));
    // The file is turned back into lines so that the example goes through Read like the generated
    // keys.
    example = *WriteDocument(d);
  }
  StringList unbalanced = bench::GenerateDocumentLines(60, 5);
  // Replacing the credit of account 80 by a fixed sum upsets the balance, which gives a key with a
  // failing check for the variants to reproduce.
  for (std::string& line : unbalanced)
    if (line.starts_with("Кредит|80|")) line = "Кредит|80|10000,01";
  return {
      {"the bundled example", example},
      {"a generated key in kopecks", bench::GenerateDocumentLines(200, 3)},
      {"a key that does not balance", unbalanced},
      {"no table 2, odd amounts in one entry",
       {"[Баланс]", "Дебет|51|1000,33", "Кредит|80|1000,33", "[Остатки]", "[Журнал]", "1|a|100,11|50|51",
        "1|b|100,11|20|51", "1|c|100,11|26|51", "2|d|0,49|50|51"}},
  };
}

TEST_F(Variants, EveryRelationOfTheKeyHoldsAndTheFiguresAreTheKeysScaled) {
  for (const KeyCase& c : Keys()) {
    const Document key = Read(c.lines);
    const std::vector<bool> key_holds = Holds(key);
    for (const int factor : {50, 73, 117, 150, 199}) {
      SCOPED_TRACE(std::string(c.name) + ", factor " + std::to_string(factor));
      const Document v = ScaledVariant(key, factor);
      EXPECT_EQ(Holds(v), key_holds) << "a variant's checks hold exactly when the key's do";
      // Whole roubles, near the key's times the factor, the rest as it was.
      auto near = [factor](const CellText& key_cell, const CellText& cell, double slack) {
        // The slack is in kopecks. Rounding to the nearest rouble moves an amount by at most 50; a
        // slack of 100 leaves room for a part that takes an extra rouble so that its entry's total
        // comes out right.
        const std::int64_t k = Kopecks(cell);
        EXPECT_EQ(k % 100, 0) << cell.str();
        EXPECT_LE(std::abs(k - Kopecks(key_cell) * factor / 100.0), slack) << key_cell.str() << " -> " << cell.str();
      };
      // The loop reads both tables by the same row number, so a difference in length has to stop
      // the test here.
      ASSERT_EQ(v.remainders.DataRowCount(), key.remainders.DataRowCount());
      for (int r = 1; r <= v.remainders.DataRowCount(); ++r) {
        EXPECT_EQ(v.remainders.Cell(1, r), key.remainders.Cell(1, r));
        near(key.remainders.Cell(2, r), v.remainders.Cell(2, r), 50);
        near(key.remainders.Cell(3, r), v.remainders.Cell(3, r), 50);
      }
      ASSERT_EQ(v.journal.DataRowCount(), key.journal.DataRowCount());
      std::map<std::int64_t, std::pair<std::int64_t, std::int64_t>> entries;  // number: key's total, variant's
      for (int r = 1; r <= v.journal.DataRowCount(); ++r) {
        for (const int col : {0, 1, 4, 5}) EXPECT_EQ(v.journal.Cell(col, r), key.journal.Cell(col, r));
        near(key.journal.Cell(2, r), v.journal.Cell(2, r), 100);
        // The first row of an entry creates its pair with zeros and later rows add to it, so the
        // rows of one entry need not stand together.
        auto& [key_total, total] = entries[TextToInt(v.journal.Cell(0, r))];
        key_total += Kopecks(key.journal.Cell(2, r));
        total += Kopecks(v.journal.Cell(2, r));
      }
      // Dividing by 10000 undoes both the hundredths of the factor and the kopecks. Three parts of
      // 100,11 at factor 199 total 300,33 * 1,99 = 597,66, so 598 roubles; rounding each part
      // alone gives 199 * 3 = 597, so one part has to take the missing rouble.
      for (const auto& [number, totals] : entries)
        EXPECT_EQ(totals.second, std::llround(totals.first * factor / 10000.0) * 100)
            << "entry " << number << ": its partial amounts sum to its total scaled and rounded";
      // Table 2's objects still sum to their accounts' rows of table 1.
      std::map<std::pair<std::int64_t, int>, std::int64_t> objects;
      // Side 0 is column 2 and side 1 is column 3. Both sides get an entry for an account, even
      // where one of them adds up to zero.
      for (int r = 1; r <= v.remainders.DataRowCount(); ++r)
        for (const int side : {0, 1})
          objects[{TextToInt(v.remainders.Cell(0, r)), side}] += Kopecks(v.remainders.Cell(2 + side, r));
      ASSERT_EQ(v.balance.DataRowCount(), key.balance.DataRowCount());
      for (int r = 1; r <= v.balance.DataRowCount(); ++r) {
        const int side = v.balance.Cell(0, r) == kCreditText ? 1 : 0;
        const auto found = objects.find({TextToInt(v.balance.Cell(1, r)), side});
        // A zero sum means that the objects have nothing on this side, so the row is then held to
        // the scaled key instead. That bound is one rouble per balance row, 400 kopecks for four
        // rows, far looser than for a single rounded amount.
        if (found != objects.end() && found->second != 0)
          EXPECT_EQ(Kopecks(v.balance.Cell(3, r)), found->second) << "row " << r;
        else
          near(key.balance.Cell(3, r), v.balance.Cell(3, r), 100.0 * v.balance.DataRowCount());
      }
    }
  }
}

TEST_F(Variants, RoundAmountsScaleExactly) {
  const Document key = Read(Keys()[0].lines);
  for (const int factor : ChooseFactors(key, 20, 7)) {
    const Document v = ScaledVariant(key, factor);
    // The integer division loses nothing for whole roubles: 22000,00 is 2200000 kopecks, and times
    // 120 / 100 that is 2640000, or 26400,00.
    for (int r = 1; r <= v.journal.DataRowCount(); ++r)
      EXPECT_EQ(Kopecks(v.journal.Cell(2, r)), Kopecks(key.journal.Cell(2, r)) * factor / 100);
    for (int r = 1; r <= v.balance.DataRowCount(); ++r)
      EXPECT_EQ(Kopecks(v.balance.Cell(3, r)), Kopecks(key.balance.Cell(3, r)) * factor / 100);
    // The accounts that the key closes to nothing close to nothing here.
    const auto analysis = ComposeAnalysis(v, ReportRequest(v, false));
    // A rouble gained or lost by rounding in one of the entries would show up as a remainder in
    // these two cells.
    for (const auto& row : analysis->AccountSheet())
      if (row[0] == "26" || row[0] == "19") {
        EXPECT_TRUE(row[5].empty() && row[6].empty()) << row[0];
      }
  }
}

TEST_F(Variants, FactorsComeFromTheSeed) {
  const Document round = Read(Keys()[0].lines), kopecks = Read(Keys()[1].lines);
  const std::vector<int> first = ChooseFactors(round, 30, 42);
  // The same seed has to give the same factors in the same order, so that a set of variants can be
  // made again.
  EXPECT_EQ(ChooseFactors(round, 30, 42), first);
  EXPECT_NE(ChooseFactors(round, 30, 43), first);
  ASSERT_EQ(first.size(), 30u);
  const std::set<int> distinct(first.begin(), first.end());
  EXPECT_EQ(distinct.size(), 30u);
  for (const int k : first) {
    // A factor of 100 would give back the key's own amounts.
    EXPECT_NE(k, 100);
    EXPECT_GE(k, kLowestFactor);
    EXPECT_LE(k, kHighestFactor);
  }
  // A key in kopecks still gets as many as asked, up to the last one.
  EXPECT_EQ(ChooseFactors(kopecks, kMostVariants, 1).size(), kMostVariants);
  // Asking for one more than can be had gives an empty list, not a shorter one.
  EXPECT_TRUE(ChooseFactors(kopecks, kMostVariants + 1, 1).empty());
  // The factors that scale 4,00 to whole roubles (0,50, 0,75, 1,25 ... 2,00) come first.
  const Document small = Read({"[Баланс]", "Дебет|51|4,00", "Кредит|80|4,00", "[Остатки]", "[Журнал]"});
  const std::vector<int> factors = ChooseFactors(small, 10, 9);
  // The factors are hundredths: 4,00 at 75 is 3,00, but at 60 it is 2,40. Between 50 and 200
  // without 100, six multiples of 25 remain, so the first six of the ten are these, in any order,
  // and the other four are not.
  for (std::size_t i = 0; i < factors.size(); ++i) EXPECT_EQ(factors[i] % 25 == 0, i < 6) << factors[i];
}

class VariantFiles : public file_test::TempFolderTest {
 protected:
  // The separator is a setting of the whole process, so the old one is kept before the comma is
  // set, and the destructor puts it back even after a failed assertion.
  VariantFiles() : saved_(SystemDecimalSeparator()) { SetSystemDecimalSeparator(","); }
  ~VariantFiles() override { SetSystemDecimalSeparator(saved_); }

 private:
  std::string saved_;
};

TEST_F(VariantFiles, SavedAsTheProgramSavesADocumentAndTheExerciseHasNoAccounts) {
  const Document key = Read(Keys()[0].lines);
  const Document v = ScaledVariant(key, 120);
  const Document exercise = ExerciseOf(v);
  for (int r = 1; r <= exercise.journal.DataRowCount(); ++r) {
    EXPECT_TRUE(exercise.journal.Cell(4, r).empty() && exercise.journal.Cell(5, r).empty());
    EXPECT_EQ(exercise.journal.Cell(2, r), v.journal.Cell(2, r));
  }
  // The exercise has to come last: both documents are saved under the same name, and the search
  // after the loop reads the file that the last pass leaves.
  for (const Document* d : {&v, &exercise}) {
    ASSERT_TRUE(SaveDocumentFile(In("variant.осв"), *d, {}));
    ASSERT_TRUE(SaveListToFile(*WriteDocument(*d), In("lines.осв")));
    EXPECT_EQ(file_test::ReadFile(In("variant.осв")), file_test::ReadFile(In("lines.осв")));
  }
  EXPECT_NE(file_test::ReadFile(In("variant.осв")).find("|26400,00||\r\n"), std::string::npos)
      << "the first operation, 22000,00 times 1,20, in Windows-1251 with its accounts empty";
  // The number is padded to the width of the count: 3 of 30 becomes 03, and 7 of 120 becomes 007,
  // so the names sort in order.
  EXPECT_EQ(VariantKeyFileName(3, 30), "вариант-03-ключ.осв");
  EXPECT_EQ(VariantExerciseFileName(7, 120), "вариант-007.осв");
  EXPECT_EQ(FactorText(115), "1,15");
}

}  // namespace
}  // namespace osv
