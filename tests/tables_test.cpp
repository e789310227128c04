// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "toolkit/numbers/locale.h"
#include "toolkit/numbers/numbers.h"
#include "workbook/chart.h"
#include "workbook/tables.h"

namespace osv {
namespace {

using testing::DecimalCommaLocale;
using testing::DocumentTest;
using testing::EngineTest;
using testing::EngineTestWithParam;

// ------------------------------------------------------------------ FormatSum

struct SumCase {
  const char* name;
  double value;
  std::string text;  // with the comma
};

// Lets the test framework print a failing case by its name instead of its bytes.
std::ostream& operator<<(std::ostream& os, const SumCase& c) { return os << c.name; }

// Rounding works on the exact binary value: ties (exactly representable
// halves) go away from zero, everything else to the nearest hundredth.
const SumCase kSumCases[] = {
    {"Zero", 0.0, ""},
    {"NegativeZero", -0.0, ""},
    {"TieUp", 0.125, "0,13"},
    {"NegativeTieAwayFromZero", -0.125, "-0,13"},
    {"TieOnOddHundredth", 0.375, "0,38"},
    {"NegativeTieOnOddHundredth", -0.375, "-0,38"},
    {"TieAboveOne", 1.125, "1,13"},
    {"DoubleBelowTheHalf", 1.005, "1,00"},
    {"DoubleBelowTheHalfToo", 2.675, "2,67"},
    {"NegativeBelowTheHalf", -2.675, "-2,67"},
    {"NineNinetyFiveIsBelow", 9.995, "9,99"},
    {"NinetyNineNinetyFiveIsAbove", 99.995, "100,00"},
    {"DoubleAboveTheHalf", 8.345, "8,35"},
    {"FiveThousandthsIsAbove", 0.005, "0,01"},
    {"FifteenThousandthsIsBelow", 0.015, "0,01"},
    {"RoundsToZero", 0.001, "0,00"},
    {"NegativeRoundsToZeroWithoutMinus", -0.001, "0,00"},
    {"NegativeJustBelowHalfCent", -0.0049, "0,00"},
    {"Whole", 1500, "1500,00"},
    {"Negative", -3.5, "-3,50"},
    {"NoGrouping", 1234567.895, "1234567,90"},
    {"LargeTie", 1e15 + 0.125, "1000000000000000,13"},
    {"LargeBelowHalf", 999999999999.995, "999999999999,99"},
    {"TwoToFiftyThree", 9007199254740992.0, "9007199254740992,00"},
    {"Huge", 1e22, "10000000000000000000000,00"},
    {"Smallest", std::numeric_limits<double>::denorm_min(), "0,00"},
    {"Largest", std::numeric_limits<double>::max(),
     "17976931348623157081452742373170435679807056752584499659891747680315726078002853876058955863276687817154045"
     "89535143824642343213268894641827684675467035375169860499105765512820762454900903893289440758685084551339423"
     "04583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368,00"},
};

class FormatSumCases : public EngineTestWithParam<SumCase> {};

// The two functions differ only at zero: FormatSum leaves the cell empty and FormatSumFull writes
// "0,00". A value that merely rounds to zero, such as 0.001, is written by both.
TEST_P(FormatSumCases, WithCommaAndPoint) {
  const SumCase& c = GetParam();
  EXPECT_EQ(FormatSum(c.value), c.text);
  const std::string full = c.text.empty() ? "0,00" : c.text;
  EXPECT_EQ(FormatSumFull(c.value), full);

  // The separator is changed between two calls on the same value, so it has to be looked up for
  // each call. The texts have no digit grouping, so the one comma in them is the decimal one and
  // can simply be swapped.
  SetSystemDecimalSeparator(".");
  std::string pointed = c.text;
  for (char& ch : pointed) {
    if (ch == ',') ch = '.';
  }
  EXPECT_EQ(FormatSum(c.value), pointed);
}

INSTANTIATE_TEST_SUITE_P(Tables, FormatSumCases, ::testing::ValuesIn(kSumCases),
                         [](const auto& case_info) { return std::string(case_info.param.name); });

class MoneyText : public EngineTest {};

// The exact decimal expansion of the double, rounded by hand at the
// hundredths: an exact tie goes away from zero.
std::string ReferenceMoneyText(double x) {
  // With 1100 digits after the point nothing is rounded here, as the smallest double needs 1074.
  // The largest has 309 digits before the point, so at most 1410 characters are written and the
  // buffer is large enough.
  char buf[2000];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::fixed, 1100);
  const std::string exact(buf, r.ptr);
  const std::size_t point = exact.find('.');
  // The sum as a whole number of hundredths, without its point: 2.675 is stored slightly below its
  // decimal text, so the digits are "267" and the rest begins with 4.
  std::string digits = exact.substr(0, point) + exact.substr(point + 1, 2);
  const std::string rest = exact.substr(point + 3);
  // The expansion is exact, so its first dropped digit alone decides: 5 or more means at least
  // half a hundredth. For 0.125 the digits "012" become "013", which is the tie going away from
  // zero.
  if (rest[0] >= '5') {
    // Carries the one through trailing nines. For 99.995 the digits "9999" turn into "0000", the
    // index reaches 0, and the "1" put in front gives "10000", that is "100,00".
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(digits.begin(), '1');
    } else {
      ++digits[i - 1];
    }
  }
  std::string text = digits.substr(0, digits.size() - 2) + "," + digits.substr(digits.size() - 2);
  // The minus is kept only if a digit other than zero is left after rounding, so -0.001 reads
  // "0,00" and not "-0,00".
  if (std::signbit(x) && text.find_first_of("123456789") != std::string::npos) text = "-" + text;
  return text;
}

// Four kinds of values take turns, because uniformly random doubles would hardly ever hit a tie or
// an ordinary sum of money. The seed is fixed, so the index in the trace is enough to find a
// failing value again.
TEST_F(MoneyText, RandomValuesMatchTheExactRounding) {
  std::mt19937_64 random(4242);
  for (int i = 0; i < 20000; ++i) {
    double x = 0;
    switch (i % 4) {
      case 0:
        // Thousandths from -1000 to 1000: those ending in 5 look like ties in decimal, but most
        // are stored a little above or below the half.
        x = static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) / 1000;
        break;
      case 1:
        // Eighths are exact in binary, so an odd number of them, such as 0.125 or 0.375, is a true
        // tie at the hundredths.
        x = static_cast<double>(static_cast<std::int64_t>(random() % 200001) - 100000) / 8;
        break;
      case 2:
        // Whole numbers of up to 53 bits, scaled by a power of two from -70 to 9, which covers
        // values far below a hundredth as well as very large ones.
        x = std::ldexp(static_cast<double>(random() % (1ULL << 53)), static_cast<int>(random() % 80) - 70);
        break;
      default:
        // Any bit pattern at all, which brings in subnormal numbers and the ends of the range, but
        // also infinities and NaN.
        x = std::bit_cast<double>(random());
        break;
    }
    // Zero is left out because FormatSum gives empty text for it while the reference gives "0,00".
    // Values that are not finite have no decimal expansion to compare with.
    if (!std::isfinite(x) || x == 0) continue;
    SCOPED_TRACE(std::to_string(i));
    ASSERT_EQ(FormatSum(x), ReferenceMoneyText(x)) << std::hexfloat << x;
  }
}

// "inf" is no money text and could not be read back: the cell stays empty
// and the count lets the caller say why.
TEST_F(MoneyText, SumsThatAreNotFiniteAreEmptyAndCounted) {
  const double inf = std::numeric_limits<double>::infinity();
  const double big = std::numeric_limits<double>::max();
  for (double v : {inf, -inf, big + big, std::nan(""), -std::nan("")}) {
    SCOPED_TRACE(v);
    const std::size_t before = UnwritableSumCount();
    EXPECT_EQ(FormatSum(v), "");
    EXPECT_EQ(FormatSumFull(v), "");
    // Each of the two calls counts once, so the count rises by two for each value.
    EXPECT_EQ(UnwritableSumCount(), before + 2);
  }
  // Empty text alone is no reason to count: zero gives it too, and the largest finite double is
  // still written in full.
  const std::size_t before = UnwritableSumCount();
  FormatSum(big);
  FormatSum(0);
  FormatSumFull(0);
  EXPECT_EQ(UnwritableSumCount(), before);
}

// The two amounts of entry 1 add up to 2e308, beyond the range of a double, so the total is
// infinite. It is formatted once, for the first row of the entry, and so counted once. Entry 2 in
// row 3 still gets its own total.
TEST_F(DocumentTest, OverflowingEntryTotalStaysEmpty) {
  Journal("1", "1e308", "50", "51");
  Journal("1", "1e308", "50", "51");
  Journal("2", "5", "50", "51");
  const std::size_t before = UnwritableSumCount();
  ComputeJournalTotals(doc.journal);
  EXPECT_EQ(doc.journal.Cell(journal_col::kTotal, 1), "");
  EXPECT_EQ(doc.journal.Cell(journal_col::kTotal, 3), "5,00");
  EXPECT_EQ(UnwritableSumCount(), before + 1);
}

// This separator takes two bytes in UTF-8, so it has to be handled as text and not as a single
// character.
TEST_F(MoneyText, UsesTheSystemSeparatorEvenOutsideCommaAndPoint) {
  SetSystemDecimalSeparator("٫");
  EXPECT_EQ(FormatSum(1500), "1500٫00");
  EXPECT_EQ(FormatSumFull(0), "0٫00");
}

// The C library's own number functions follow the process locale: under a decimal comma they would
// print "1234,50" where a point is asked for, and stop reading "1234.5" at the point. Each
// separator is therefore tried under such a locale, in both formatting and parsing.
TEST_F(MoneyText, IndependentOfTheProcessLocale) {
  DecimalCommaLocale locale;
  if (!locale.Switched()) GTEST_SKIP() << "no locale with a decimal comma is installed";
  SetSystemDecimalSeparator(".");
  const std::string point = FormatSum(1234.5);
  const std::string point_tie = FormatSum(0.125);
  const std::string point_normalized = NormalizeSum("1 234.5");
  SetSystemDecimalSeparator(",");
  const std::string comma = FormatSum(1234.5);
  const std::string comma_normalized = NormalizeSum("1234.5");
  // The results are gathered first and compared only after the locale is back, so the checks
  // themselves do not run under the switched one.
  locale.Restore();
  EXPECT_EQ(point, "1234.50");
  EXPECT_EQ(point_tie, "0.13");
  EXPECT_EQ(point_normalized, "1234.50");
  EXPECT_EQ(comma, "1234,50");
  EXPECT_EQ(comma_normalized, "1234,50");
  EXPECT_TRUE(Messages().empty());
}

// The text is parsed and formatted again, so the rules of FormatSum show here: "0" and "abc" give
// empty text, while "0,001" is not zero and gives "0,00". Either separator is accepted, spaces
// between digits are skipped, and text after the number is ignored.
TEST_F(MoneyText, NormalizeSum) {
  struct {
    std::string input, expected;
  } const cases[] = {
      {"", ""},
      {"0", ""},
      {"-0", ""},
      {"abc", ""},
      {"1 500,5", "1500,50"},
      {"1500.5", "1500,50"},
      {"0,125", "0,13"},
      {"-,5", "-5,00"},
      {"1e3", "1000,00"},
      {"100", "100,00"},
      {"0,001", "0,00"},
      {"12,345 руб.", "12,35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(NormalizeSum(c.input), c.expected);
  }
  EXPECT_TRUE(Messages().empty());
  // A number too large for a double is reported to the user, exactly once, whereas the inputs
  // above, "abc" among them, pass in silence.
  EXPECT_EQ(NormalizeSum("1e999"), "");
  EXPECT_EQ(Messages().size(), 1u);
}

// ------------------------------------------------------------ DocumentTable

class RecordingListener : public TableListener {
 public:
  // One list for all calls, so a test checks their order as well as their content. A question mark
  // stands for the call made before a change, the past tense for the one made after it.
  std::vector<std::string> events;
  void RowsAboutToBeAppended(int first, int last) override {
    events.push_back("append? " + std::to_string(first) + ".." + std::to_string(last));
  }
  void RowsAppended() override { events.push_back("appended"); }
  void RowAboutToBeDeleted(int row) override { events.push_back("delete? " + std::to_string(row)); }
  void RowDeleted() override { events.push_back("deleted"); }
  void AboutToClear() override { events.push_back("clear?"); }
  void Cleared() override { events.push_back("cleared"); }
  void RowAboutToBeInserted(int row) override { events.push_back("insert? " + std::to_string(row)); }
  void RowInserted() override { events.push_back("inserted"); }
  void CellChanged(int column, int row) override {
    events.push_back("cell " + std::to_string(column) + "," + std::to_string(row));
  }
};

class Tables : public EngineTest {
 protected:
  // Fills the leading columns and leaves the rest empty, then returns the new row's number. A
  // listener hears the append and then each cell whose text changes, so an empty text in the list
  // produces no event.
  static int AddRow(DocumentTable& table, const std::vector<std::string>& cells) {
    const int row = table.AppendRow();
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) table.SetCell(c, row, cells[c]);
    return row;
  }
  // Copies the texts, so a row taken before an edit can still be compared after it.
  static std::vector<std::string> Row(const DocumentTable& table, int row) {
    std::vector<std::string> cells;
    for (int c = 0; c < table.ColumnCount(); ++c) cells.emplace_back(table.Cell(c, row));
    return cells;
  }
  Document doc;
};

// Row 0 holds the headers and is not counted as data, which is why a new table has no data rows
// and the first appended row is number 1.
TEST_F(Tables, Headers) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Row(doc.balance, 0), (V{"Операция", "Счет", "Наименование статьи", "Сумма, руб."}));
  EXPECT_EQ(Row(doc.remainders, 0), (V{"Счет", "Наименование объектов", "Дебет", "Кредит"}));
  EXPECT_EQ(Row(doc.journal, 0), (V{"№", "Содержание операции", "частная, руб.", "общая, руб.", "дебет", "кредит"}));
  EXPECT_EQ(doc.balance.DataRowCount(), 0);
}

TEST_F(Tables, RowsArePositions) {
  DocumentTable& t = doc.remainders;
  EXPECT_EQ(AddRow(t, {"60", "A"}), 1);
  EXPECT_EQ(AddRow(t, {"60", "B"}), 2);
  EXPECT_EQ(AddRow(t, {"62", "C"}), 3);
  EXPECT_EQ(t.Cell(2, 3), "") << "a new row's cells are empty";
  // Rows have no lasting number: with row 1 gone, "B" and "C" move up to 1 and 2. Anything that
  // keeps a row number across a deletion has to adjust it.
  t.DeleteRow(1);
  EXPECT_EQ(t.DataRowCount(), 2);
  EXPECT_EQ(t.Cell(1, 1), "B");
  EXPECT_EQ(t.Cell(1, 2), "C");
  // Returns the first of the new rows: two are there, so the three appended ones are 3 to 5.
  EXPECT_EQ(t.AppendRows(3), 3);
  EXPECT_EQ(t.DataRowCount(), 5);
  t.Clear();
  EXPECT_EQ(t.DataRowCount(), 0);
  EXPECT_EQ(t.Cell(0, 0), "Счет");
  doc.journal.AppendRow();
  doc.Clear();
  EXPECT_EQ(doc.journal.DataRowCount(), 0);
  EXPECT_EQ(doc.journal.Cell(0, 0), "№");
}

TEST_F(Tables, ListenerHearsEveryChange) {
  RecordingListener listener;
  doc.balance.AddListener(&listener);
  AddRow(doc.balance, {"Дебет", "01"});
  doc.balance.SetCell(1, 1, "01");  // the same text: nothing to tell
  // Several rows appended in one call are announced once, as the span 2..3.
  doc.balance.AppendRows(2);
  doc.balance.DeleteRow(2);
  doc.balance.Clear();
  using V = std::vector<std::string>;
  EXPECT_EQ(listener.events, (V{"append? 1..1", "appended", "cell 0,1", "cell 1,1", "append? 2..3", "appended",
                                "delete? 2", "deleted", "clear?", "cleared"}));

  // Filling the remainders adds nothing to the list, because the listener is attached to the
  // balance only. The derivation is heard like any edit: one append, then the four cells it
  // writes.
  listener.events.clear();
  AddRow(doc.remainders, {"60", "A", "", "100,00"});
  DeriveBalanceRows(doc);
  EXPECT_EQ(listener.events, (V{"append? 1..1", "appended", "cell 0,1", "cell 1,1", "cell 2,1", "cell 3,1"}));
  // The listener is local to the test while the document belongs to the fixture and outlives it,
  // so it has to be detached before it goes.
  doc.balance.RemoveListener(&listener);
}

// Only the first row of the entry gets the total, 150,00. The total cell of the second row was
// empty and stays so, and an unchanged cell is not announced.
TEST_F(Tables, ListenerHearsJournalTotals) {
  RecordingListener listener;
  AddRow(doc.journal, {"1", "", "100"});
  AddRow(doc.journal, {"1", "", "50"});
  doc.journal.AddListener(&listener);
  ComputeJournalTotals(doc.journal);
  EXPECT_EQ(listener.events, (std::vector<std::string>{"cell 3,1"}));
  doc.journal.RemoveListener(&listener);
}

// Counting the rows of a long table reads it in slices: each row is counted
// once, the first and the last included, whichever slice it falls in.
TEST_F(Tables, CountingALongTableCountsEveryRowOnce) {
  DocumentTable table({"a"});
  constexpr int kRows = 600000;
  table.AppendRows(kRows);
  // The first and last rows and pairs of neighbours, such as 449999 and 450000, are marked so that
  // a row lost or counted twice where two slices meet would change the result.
  const std::vector<int> marked = {1, 2, 131072, 131073, 150000, 300001, 449999, 450000, kRows - 1, kRows};
  for (const int r : marked) table.SetCell(0, r, "x");
  // Atomic because slices may be counted at the same time. Relaxed order is enough, since the
  // value is read only after CountRows has returned.
  std::atomic<int> seen = 0;
  const int counted = table.CountRows([&](int r) {
    seen.fetch_add(1, std::memory_order_relaxed);
    return table.Cell(0, r) == "x";
  });
  EXPECT_EQ(counted, static_cast<int>(marked.size()));
  EXPECT_EQ(seen.load(), kRows);
  // The predicate accepts any row, so a count of 0 shows that the header row is not passed to it.
  EXPECT_EQ(DocumentTable({"a"}).CountRows([](int) { return true; }), 0);
}

// A long table is rewritten in slices on threads of their own: every cell
// is seen once, whichever slice it falls in, and a view still hears one span
// per column that changed, from the first changed row to the last.
TEST_F(Tables, RewritingALongTableSeesEveryCellOnceAndTellsOneSpanPerColumn) {
  // Takes over the call for a whole span, so these reports are kept apart from the single-cell
  // events.
  struct Spans final : RecordingListener {
    std::vector<std::pair<int, std::pair<int, int>>> spans;
    void CellsChanged(int column, int first, int last) override { spans.push_back({column, {first, last}}); }
  };
  DocumentTable table({"a", "b", "c"});
  constexpr int kRows = 600000;
  table.AppendRows(kRows);
  const std::vector<int> marked = {2, 131073, 150000, 300001, 449999, 450000, kRows - 1};
  for (const int r : marked) {
    table.SetCell(0, r, "x");
    // Column 1 gets the same marks but is not named in the rewrite, so any "y" in it would mean
    // the wrong column was touched.
    table.SetCell(1, r, "x");
  }
  Spans listener;
  table.AddListener(&listener);
  // Column 2 is visited but none of its cells match, and a column without a change has to keep its
  // version.
  const std::uint64_t untouched = table.ColumnVersion(2);
  std::atomic<int> seen = 0;
  // The function returns whether it changed the cell, and the spans and versions are worked out
  // from that answer. It runs on several threads at once, hence the atomic counter.
  table.RewriteColumns({0, 2}, [&seen](CellText& cell) {
    seen.fetch_add(1, std::memory_order_relaxed);
    if (cell != "x") return false;
    cell = "y";
    return true;
  });
  // Two columns of 600000 data rows make 1200000 calls, so the headers are not offered for
  // rewriting.
  EXPECT_EQ(seen.load(), 2 * kRows);
  for (const int r : marked) {
    EXPECT_EQ(table.Cell(0, r), "y") << r;
    EXPECT_EQ(table.Cell(1, r), "x") << r << ": a column not asked for stays";
  }
  EXPECT_EQ(table.Cell(0, 3), "");
  // One span from row 2 to row 599999, although only seven rows changed. Rows 1 and 600000 hold no
  // mark and lie outside it, and column 2 has no span at all.
  EXPECT_EQ(listener.spans, (decltype(listener.spans){{0, {2, kRows - 1}}}));
  EXPECT_EQ(table.ColumnVersion(2), untouched);

  // A failure in any slice reaches the caller, and nobody hears of a change.
  listener.spans.clear();
  table.SetCell(0, kRows - 2, "boom");
  // The listener is still attached when "boom" is written, so that write's own event is thrown
  // away here.
  listener.events.clear();
  // The exception starts in the slice that holds row 599998 and has to be carried over to the
  // calling thread. The function changes no cell before it throws, so there is no change to tell
  // of.
  EXPECT_THROW(table.RewriteColumns({0},
                                    [](CellText& cell) -> bool {
                                      if (cell == "boom") throw std::runtime_error("boom");
                                      return false;
                                    }),
               std::runtime_error);
  EXPECT_TRUE(listener.spans.empty());
  table.RemoveListener(&listener);
}

// Rows live in blocks and are reused after a deletion; whatever the order of
// appends, deletions, writes, copies and clearing, the table must read as a
// plain list of rows would.
TEST_F(Tables, RandomEditsReadAsAPlainListOfRows) {
  // The seed is fixed, so the step number in a failure message leads back to the same edits.
  std::mt19937 random(7);
  DocumentTable table = MakeJournalTable();
  // The model keeps the header at index 0, so the row numbers of the table serve as its indexes
  // too.
  std::vector<std::vector<std::string>> plain = {Row(table, 0)};
  std::string last_stored;
  auto check = [&](const DocumentTable& t, int step) {
    ASSERT_EQ(t.RowCount(), static_cast<int>(plain.size())) << "step " << step;
    for (int r = 0; r < t.RowCount(); ++r)
      ASSERT_EQ(Row(t, r), plain[static_cast<std::size_t>(r)]) << "step " << step << " row " << r;
  };
  // Short rows, some of them repeated, as reading shares them.
  const std::vector<std::vector<std::string>> kShortRows = {
      {"1", "", "", "", "01", "01"}, {"0", "", "", "", "01", "01"}, {"1", "", "5,00", "", "60 1", "51"}};
  for (int step = 0; step < 4000; ++step) {
    const int rows = table.DataRowCount();
    // The weights let the table grow and shrink: three cases append, four write and three delete,
    // while copying, sharing and rewriting have one each. The value left over, 11, goes to the
    // default.
    switch (random() % 14) {
      case 12: {
        // The memory of recent rows lasts for one batch, and no row is deleted or changed by
        // another edit while it is in use.
        DocumentTable::RecentRows recent;
        for (int i = static_cast<int>(random() % 6); i > 0; --i) {
          const int r = table.AppendRow();
          // About a third of the rows repeat one already in the table, the others a short row from
          // the list. The row count was taken before the batch, and adding 1 skips the header.
          const std::vector<std::string>& texts = rows > 0 && random() % 3 == 0
                                                      ? plain[random() % static_cast<unsigned>(rows) + 1]
                                                      : kShortRows[random() % kShortRows.size()];
          for (int c = 0; c < 6; ++c) table.SetCell(c, r, texts[static_cast<std::size_t>(c)]);
          // Called once the row has all its texts. Sharing may change how the row is stored but
          // not what it reads, and later writes to one such row must not show in another.
          table.ShareIfRepeated(r, recent);
          // The reference may point into this same vector; push_back copes with that even when it
          // has to move its elements.
          plain.push_back(texts);
        }
        break;
      }
      case 13: {
        // As re-pointing rewrites: every cell of two columns that starts
        // with a digit, in place.
        auto rewrite = [](std::string& text) {
          if (text.empty() || text[0] < '0' || text[0] > '9') return false;
          // Texts grow by one character until they reach 20 and then fall back to their first
          // digit, so repeated rewrites cross between short and long storage in both directions:
          // "01" becomes "01!", and a text of 20 characters becomes "0".
          text = text.size() < 20 ? text + "!" : text.substr(0, 1);
          return true;
        };
        // The rule works on a copy and the cell is assigned only if the text changed, so the same
        // rule can be run on the table and on the model.
        table.RewriteColumns({0, 4}, [&rewrite](CellText& cell) {
          std::string text(cell);
          if (!rewrite(text)) return false;
          cell = std::string_view(text);
          return true;
        });
        for (std::size_t r = 1; r < plain.size(); ++r)
          for (const std::size_t c : {0u, 4u}) rewrite(plain[r][c]);
        break;
      }
      case 0:
      case 1:
      case 2: {
        // Usually 0 to 4 rows, and about once in fifty times 300 more, so that several blocks are
        // filled in one call. A count of 0 has to leave the table as it is.
        const int count = static_cast<int>(random() % 5) + (random() % 50 == 0 ? 300 : 0);
        table.AppendRows(count);
        plain.resize(plain.size() + static_cast<std::size_t>(count), std::vector<std::string>(6));
        break;
      }
      case 3:
      case 4:
      case 5:
      case 6: {
        if (rows == 0) break;
        const int r = static_cast<int>(random() % static_cast<unsigned>(rows)) + 1;
        const int c = static_cast<int>(random() % 6);
        // Long texts too, which live on the heap rather than in the cell.
        std::string text = std::to_string(step) + std::string(random() % 3 == 0 ? 40 : 0, 'x');
        // Written as the editing commands write, or into the table's store of
        // texts as reading a document does; there a text repeated from the
        // write before shares the stored bytes.
        if (random() % 2) {
          table.SetCell(c, r, text);
        } else {
          // Half of these writes repeat the text stored last, so one stored copy is used by
          // several cells and a later write to one of them must leave the others alone.
          if (random() % 2 && !last_stored.empty()) text = last_stored;
          table.SetCellText(c, r, text);
          last_stored = text;
        }
        plain[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = text;
        break;
      }
      case 7:
      case 8:
      case 9: {
        if (rows == 0) break;
        const int r = static_cast<int>(random() % static_cast<unsigned>(rows)) + 1;
        table.DeleteRow(r);
        plain.erase(plain.begin() + r);
        break;
      }
      case 10: {
        // The copy is checked by itself, then assigned back and destroyed at the end of the case.
        // The check after the switch therefore reads a table that must not depend on the copy
        // still being there.
        const DocumentTable copy = table;
        check(copy, step);
        table = copy;  // and back, from a table of one block
        break;
      }
      default:
        // Clearing happens in about one step in 112. More often would keep the table too small to
        // reach a second block.
        if (random() % 8 == 0) {
          table.Clear();
          plain.resize(1);
        } else {
          // Reserving room must not change the row count or any text, so the model is left alone
          // here.
          table.Reserve(table.DataRowCount() + static_cast<int>(random() % 100));
        }
    }
    check(table, step);
  }
}

// --------------------------------------------------------- DeriveBalanceRows

TEST_F(Tables, DeriveOnEmptyRemaindersChangesNothing) {
  // With no remainders there is no account to derive, so a row typed by hand stays and no row
  // number is returned.
  AddRow(doc.balance, {"Дебет", "01", "Основные средства", "5,00"});
  EXPECT_EQ(DeriveBalanceRows(doc), std::nullopt);
  EXPECT_EQ(doc.balance.DataRowCount(), 1);
  EXPECT_EQ(doc.balance.Cell(3, 1), "5,00");
}

TEST_F(Tables, DeriveAppendsOnlyNonZeroSides) {
  AddRow(doc.remainders, {"60", "объект А", "", "100,00"});
  AddRow(doc.remainders, {"60", "объект Б", "", "50,00"});
  // The result is the number of the row written. The credits of 100 and 50 make one row of 150,00,
  // and the debit side adds up to zero and gets none.
  EXPECT_EQ(DeriveBalanceRows(doc), 1);
  ASSERT_EQ(doc.balance.DataRowCount(), 1);
  EXPECT_EQ(Row(doc.balance, 1),
            (std::vector<std::string>{"Кредит", "60", "Расчеты с поставщиками и подрядчиками", "150,00"}));
}

TEST_F(Tables, DeriveWritesTheFirstMatchingRow) {
  AddRow(doc.balance, {"Дебет", "60", "", "1,00"});
  AddRow(doc.balance, {"Кредит", "60", "", "2,00"});
  AddRow(doc.balance, {"Кредит ", "60", "", "3,00"});  // not the side's text
  AddRow(doc.balance, {"Кредит", "1", "", "4,00"});
  AddRow(doc.balance, {"Кредит", "60", "", "5,00"});
  // "060" is read as 60, so this sum of 70 belongs to the credit row of account 60. Row 2 is the
  // first that fits in both side and account, so row 5, which fits as well, keeps its 5,00. The
  // row's empty name is filled in from the chart.
  AddRow(doc.remainders, {"060", "А", "", "70"});
  EXPECT_EQ(DeriveBalanceRows(doc), 2);
  EXPECT_EQ(doc.balance.DataRowCount(), 5);
  EXPECT_EQ(Row(doc.balance, 2),
            (std::vector<std::string>{"Кредит", "60", "Расчеты с поставщиками и подрядчиками", "70,00"}));
  EXPECT_EQ(doc.balance.Cell(3, 1), "1,00") << "a zero debit sum leaves the debit row alone";
  EXPECT_EQ(doc.balance.Cell(3, 3), "3,00");
  EXPECT_EQ(doc.balance.Cell(3, 5), "5,00");
}

// A sum that has become zero writes nothing, so the row derived earlier is neither cleared nor
// removed. That holds both when the amount is emptied and when the row of the remainders is
// deleted.
TEST_F(Tables, DeriveKeepsTheOldSumWhenRemaindersAreGone) {
  AddRow(doc.remainders, {"60", "А", "", "100,00"});
  DeriveBalanceRows(doc);
  doc.remainders.SetCell(3, 1, "");
  EXPECT_EQ(DeriveBalanceRows(doc), std::nullopt);
  EXPECT_EQ(doc.balance.Cell(3, 1), "100,00");
  doc.remainders.DeleteRow(1);
  EXPECT_EQ(DeriveBalanceRows(doc), std::nullopt);
  EXPECT_EQ(doc.balance.Cell(3, 1), "100,00");
}

// Accounts 62, 5 and 76 appear in this order, with "05" counted as 5. Account 62 gives 10 and 3,
// account 5 gives a debit of 1 and a credit of 5 - 5 = 0, and 76 gives nothing. That leaves three
// rows, and the account is written with two digits, as "05".
TEST_F(Tables, DeriveOrderAccountsByFirstAppearanceDebitBeforeCredit) {
  AddRow(doc.remainders, {"62", "покупатель", "10", ""});
  AddRow(doc.remainders, {"5", "a", "", "5"});
  AddRow(doc.remainders, {"62", "другой", "", "3"});
  AddRow(doc.remainders, {"05", "b", "1", "-5"});  // credit of 5 adds up to zero
  AddRow(doc.remainders, {"76", "c", "", ""});
  EXPECT_EQ(DeriveBalanceRows(doc), 3) << "the row written last, not the last row";
  using V = std::vector<std::string>;
  ASSERT_EQ(doc.balance.DataRowCount(), 3);
  EXPECT_EQ(Row(doc.balance, 1), (V{"Дебет", "62", "Расчеты с покупателями и заказчиками", "10,00"}));
  EXPECT_EQ(Row(doc.balance, 2), (V{"Кредит", "62", "Расчеты с покупателями и заказчиками", "3,00"}));
  EXPECT_EQ(Row(doc.balance, 3), (V{"Дебет", "05", "Амортизация нематериальных активов", "1,00"}));
}

TEST_F(Tables, DeriveSumsInRowOrder) {
  // 0.1 + 0.2 + 0.3 and 0.3 + 0.2 + 0.1 differ in the last bit; only the
  // texts show, so use values where the order shows in the hundredths.
  AddRow(doc.remainders, {"60", "a", "1e16", ""});
  // Near 1e16 doubles are 2 apart, so adding 1 to it leaves it unchanged, both times. Adding the
  // two ones first would leave 2 and create a row, so the additions must not be reordered or split
  // into partial sums.
  AddRow(doc.remainders, {"60", "b", "1", ""});
  AddRow(doc.remainders, {"60", "c", "1", ""});
  AddRow(doc.remainders, {"60", "d", "-1e16", ""});
  DeriveBalanceRows(doc);
  EXPECT_EQ(doc.balance.DataRowCount(), 0) << "1e16 + 1 + 1 - 1e16 is exactly 0 in row order";
}

// ------------------------------------------------------- ComputeJournalTotals

TEST_F(Tables, JournalTotals) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> rows;  // entry number, amount
    std::vector<std::string> totals;
  };
  // The total goes to the first row with the number, even if the others are not next to it. An
  // empty number counts as 0, so 4 and 8 make 12,00. Rounding comes after adding: 0,004 twice is
  // 0,008 and gives 0,01, while rounding each amount first would give nothing.
  const Case cases[] = {
      {"SharedNumberNotAdjacent", {{"1", "100"}, {"2", "50"}, {"1", "30"}}, {"130,00", "50,00", ""}},
      {"ZeroTotalIsEmpty", {{"3", "100"}, {"3", "-100"}, {"4", ""}}, {"", "", ""}},
      {"NumbersCompareAsIntegers", {{"01", "1"}, {"1", "2"}, {"", "4"}, {"0", "8"}}, {"3,00", "", "12,00", ""}},
      {"HundredthsOfTheSum", {{"7", "0,004"}, {"7", "0,004"}}, {"0,01", ""}},
      {"RowOrderOfTheSum", {{"5", "1e16"}, {"5", "1"}, {"5", "1"}, {"5", "-1e16"}}, {"", "", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc.journal.Clear();
    // The total column starts with old text, so a cell that ought to be empty passes only if it is
    // really overwritten.
    for (const auto& [number, amount] : c.rows) AddRow(doc.journal, {number, "", amount, "стало"});
    ComputeJournalTotals(doc.journal);
    std::vector<std::string> totals;
    for (int r = 1; r <= doc.journal.DataRowCount(); ++r) totals.emplace_back(doc.journal.Cell(3, r));
    EXPECT_EQ(totals, c.totals);
  }
}

// The derivations as plain rescans, to compare with on random tables.
namespace reference {

// Gathers the accounts in order of first appearance and reads the whole table again for each side.
// It is slow but plain enough to check by eye, which is what makes it fit to compare with.
std::optional<int> DeriveBalanceRows(Document& doc) {
  std::vector<std::int64_t> accounts;
  for (int r = 1; r <= doc.remainders.DataRowCount(); ++r) {
    const std::int64_t a = TextToInt(doc.remainders.Cell(0, r));
    if (std::find(accounts.begin(), accounts.end(), a) == accounts.end()) accounts.push_back(a);
  }
  std::optional<int> written;
  for (const std::int64_t a : accounts) {
    for (const std::string side : {"Дебет", "Кредит"}) {
      const int c = side == "Дебет" ? 2 : 3;
      double sum = 0;
      for (int r = 1; r <= doc.remainders.DataRowCount(); ++r) {
        if (TextToInt(doc.remainders.Cell(0, r)) == a) sum += TextToFloat(doc.remainders.Cell(c, r));
      }
      // Only an exact zero is skipped. A sum that overflows to infinity is not zero, so its row is
      // written, with an empty amount.
      if (sum == 0) continue;
      // Row 0 is the header, so 0 can stand for "not found". The loop stops at the first row that
      // fits, and a row appended for one account is already there when the next is looked up.
      int row = 0;
      for (int r = 1; r <= doc.balance.DataRowCount() && row == 0; ++r) {
        if (TextToInt(doc.balance.Cell(1, r)) == a && doc.balance.Cell(0, r) == side) row = r;
      }
      if (row == 0) row = doc.balance.AppendRow();
      doc.balance.SetCell(0, row, side);
      doc.balance.SetCell(1, row, IntToZeroPadded(a, 2));
      doc.balance.SetCell(2, row, ChartName(a));
      doc.balance.SetCell(3, row, FormatSum(sum));
      written = row;
    }
  }
  return written;
}

void ComputeJournalTotals(DocumentTable& journal) {
  const int n = journal.DataRowCount();
  for (int r = 1; r <= n; ++r) {
    // Emptied before anything else, so a row whose number already occurred above ends up empty
    // whatever it held.
    journal.SetCell(3, r, "");
    const std::int64_t k = TextToInt(journal.Cell(0, r));
    bool above = false;
    for (int q = 1; q < r; ++q) above = above || TextToInt(journal.Cell(0, q)) == k;
    if (above) continue;
    double total = 0;
    // Adding can start at this row, because the check above has shown that no earlier row has the
    // same number. The amounts are added from top to bottom, in the order the tested code has to
    // follow.
    for (int q = r; q <= n; ++q) {
      if (TextToInt(journal.Cell(0, q)) == k) total += TextToFloat(journal.Cell(2, q));
    }
    journal.SetCell(3, r, FormatSum(total));
  }
}

}  // namespace reference

// Brackets mark where each cell ends, so "Дебет " and "Дебет" differ in the text and an empty cell
// still shows.
std::string Dump(const DocumentTable& t) {
  std::string out;
  for (int r = 0; r <= t.DataRowCount(); ++r) {
    for (int c = 0; c < t.ColumnCount(); ++c) out += "[" + t.Cell(c, r) + "]";
    out += "\n";
  }
  return out;
}

TEST_F(Tables, RandomDerivationsMatchTheRescans) {
  // The choices are near misses and awkward values: a side with a trailing blank, one account in
  // several spellings, amounts whose sum depends on the order, and 1e308, which overflows when
  // added to itself.
  static const char* const kSides[] = {"Дебет", "Кредит", "Дебет ", ""};
  static const char* const kAccounts[] = {"5", "05", "60", "62", "", "abc", "99", "060"};
  static const char* const kSums[] = {"", "1e16", "1", "-1e16", "0,1", "0,2", "-0,3", "0,005", "-1", "1e308"};
  static const char* const kNumbers[] = {"1", "2", "01", "", "x", "-1", "3"};
  std::mt19937 random(99);
  auto pick = [&random](const auto& choices) { return std::string(choices[random() % std::size(choices)]); };
  for (int iteration = 0; iteration < 1000; ++iteration) {
    Document actual;
    // The number of rows is drawn once and then counted down. It may be 0, so empty tables are
    // tried too, and with so few rows the same accounts and numbers meet often.
    for (int i = static_cast<int>(random() % 5); i > 0; --i) {
      const int r = actual.balance.AppendRow();
      actual.balance.SetCell(0, r, pick(kSides));
      actual.balance.SetCell(1, r, pick(kAccounts));
      actual.balance.SetCell(3, r, pick(kSums));
    }
    for (int i = static_cast<int>(random() % 7); i > 0; --i) {
      const int r = actual.remainders.AppendRow();
      actual.remainders.SetCell(0, r, pick(kAccounts));
      actual.remainders.SetCell(2, r, pick(kSums));
      actual.remainders.SetCell(3, r, pick(kSums));
    }
    for (int i = static_cast<int>(random() % 9); i > 0; --i) {
      const int r = actual.journal.AppendRow();
      actual.journal.SetCell(0, r, pick(kNumbers));
      actual.journal.SetCell(2, r, pick(kSums));
      actual.journal.SetCell(3, r, pick(kSums));
    }
    // Copied before anything is derived, so both versions start from the same tables, and each
    // then changes only its own document.
    Document expected = actual;
    // The trace is built from the input tables, before the derivations overwrite them, so a
    // failure shows what led to it.
    SCOPED_TRACE("iteration " + std::to_string(iteration) + "\n" + Dump(actual.balance) + Dump(actual.remainders) +
                 Dump(actual.journal));
    EXPECT_EQ(DeriveBalanceRows(actual), reference::DeriveBalanceRows(expected));
    ComputeJournalTotals(actual.journal);
    reference::ComputeJournalTotals(expected.journal);
    // The whole tables are compared, not just the derived cells, so a change to a row or column
    // that should have been left alone is caught as well.
    ASSERT_EQ(Dump(actual.balance), Dump(expected.balance));
    ASSERT_EQ(Dump(actual.journal), Dump(expected.journal));
  }
  // Neither unreadable numbers nor overflowing totals put a message before the user, in any of the
  // 1000 rounds.
  EXPECT_TRUE(Messages().empty());
}

}  // namespace
}  // namespace osv
