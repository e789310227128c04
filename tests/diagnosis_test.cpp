// SPDX-License-Identifier: GPL-3.0-or-later
// Why a sheet does not balance: each kind of mistake found on a document that
// has only it, none on the bundled example, and each mistake planted in the
// example named by the row changed, whichever road the journal is read by.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "bench/generated_document.h"
#include "sheet/analysis.h"
#include "sheet/class_run.h"
#include "sheet/diagnosis_scan.h"
#include "tests/case_name.h"
#include "tests/engine_fixture.h"
#include "tests/exact_figures.h"
#include "workbook/document.h"

namespace osv {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Both roads of reading start from this one file: OpenDocumentFile for the cells and
// OpenReportDocument for the journal as figures. The rows named in kPlanted count on its contents.
const std::string kExample = std::string(OSV_SOURCE_DIR) + "/examples/romashka-january.осв";
// Spelled as an escape because a no-break space looks like a plain one in the source, and the
// comparisons here tell the two apart.
constexpr const char* kNbsp = "\u00A0";

// The usual road of the report: the objects first when table 2 has rows,
// the accounts corrected by them, and the diagnosis.
AnalysisRequest Diagnosed(const Document& d) {
  // False asks for the corrected figures rather than the plain ones, so balances derived from the
  // objects of table 2 take part in the checks.
  AnalysisRequest request = ReportRequest(d, false);
  request.diagnosis = true;
  return request;
}

// A set, so a test says which kinds were found and not how many findings there are of each.
std::set<FindingKind> KindsOf(const Diagnosis& diagnosis) {
  std::set<FindingKind> kinds;
  for (const Finding& f : diagnosis.All()) kinds.insert(f.kind);
  return kinds;
}

// Every finding as one line: kind, severity, account, text, rows.
std::string Described(const Diagnosis& diagnosis) {
  // Tests compare two roads by this text, so the order of the findings counts as well as their
  // contents. A document without findings gives the verdict line alone.
  std::string text = diagnosis.VerdictLine() + "\n";
  for (const Finding& f : diagnosis.All()) {
    text += std::string(FindingKindKey(f.kind)) + " " + SeverityKey(f.severity) + " [" + f.account + "] " + f.text;
    // A column of -1 stands for the row as a whole, and is printed as such.
    for (const FindingRow& r : f.rows)
      text += " " + std::to_string(TableNumber(r.table)) + ":" + std::to_string(r.row) + ":" + std::to_string(r.column);
    text += "\n";
  }
  return text;
}

// The figures the journal's cells would give, as osv-report reads them: in
// parts of `part_rows` rows, as threads read a long journal.
JournalFigures FiguresOf(const DocumentTable& journal, int part_rows = 1 << 30) {
  // The default of 1 << 30 is over a billion rows, so the journal stays in one part. With
  // part_rows 700, a journal of 3000 rows would be joined from four full parts and a last one of
  // 200.
  JournalFigures figures, part;
  for (int r = 1; r <= journal.DataRowCount(); ++r) {
    part.Append(journal.Cell(journal_col::kNumber, r), journal.Cell(journal_col::kAmount, r),
                journal.Cell(journal_col::kDebit, r), journal.Cell(journal_col::kCredit, r));
    if (part.Rows() == part_rows) {
      figures.Join(std::move(part));
      // The part was moved from, so it is replaced by a new one: the next Append must start from
      // no rows, or Rows() could not be trusted to reach part_rows again.
      part = JournalFigures();
    }
  }
  // Joins the rows left after the last full part, which may be none. With the default size this is
  // the only join.
  figures.Join(std::move(part));
  return figures;
}

// All a scan holds that the findings read, as one text.
std::string Scanned(const diagnosis::JournalScan& scan) {
  std::string text;
  for (const diagnosis::RowGroup& g : scan.groups) {
    // Each group is written with its rows in the order the scan holds them, so slices joined in
    // the wrong order would show up as a different text.
    text += std::to_string(static_cast<int>(g.sort)) + " " + std::to_string(g.account) + " " + std::to_string(g.side) +
            " " + FormatSumFull(g.sum) + " " + g.text + " " + std::to_string(g.object_row) + ":";
    for (const int r : g.rows) text += " " + std::to_string(r);
    text += "\n";
  }
  for (const auto& a : scan.order.apart) {
    text += "apart " + std::to_string(a.number) + ":";
    for (const int r : a.rows) text += " " + std::to_string(r);
    text += "\n";
  }
  for (const auto& b : scan.order.backwards)
    text += "back " + std::to_string(b.row) + " " + std::to_string(b.number) + " " + std::to_string(b.previous) + "\n";
  // The crossings are copied into ordered maps first, so that two equal scans give equal text
  // whatever order their containers are walked in. The objects below are treated the same way.
  std::map<std::int64_t, std::string> accounts;
  for (const auto& [n, c] : scan.account_crossings)
    accounts[n] = std::to_string(c.to_debit) + "/" + std::to_string(c.to_credit) + " " + FormatSumFull(c.net);
  for (const auto& [n, c] : accounts) text += "account " + std::to_string(n) + " " + c + "\n";
  std::map<std::int32_t, std::string> objects;
  for (const auto& [o, c] : scan.object_crossings)
    objects[o] = std::to_string(c.to_debit) + "/" + std::to_string(c.to_credit) + " " + FormatSumFull(c.net);
  for (const auto& [o, c] : objects) text += "object " + std::to_string(o) + " " + c + "\n";
  return text;
}

// The finding of a kind that names a row, if any.
const Finding* Naming(const Diagnosis& diagnosis, FindingKind kind, Table table, int row) {
  // At gives indexes into All(), not findings. The pointer returned leads into the diagnosis, so
  // it may be used only while the analysis that owns it lives.
  for (const std::size_t i : diagnosis.At(table, row))
    if (diagnosis.All()[i].kind == kind) return &diagnosis.All()[i];
  return nullptr;
}

// Declared ahead because the two types need each other: a KindCase holds a function taking the
// fixture, and the fixture takes a KindCase as its parameter.
class DiagnosisKinds;

// One mistake and all that should be found for it. The document is built by fill when the test
// runs, not when the table of cases is made.
struct KindCase {
  const char* name;
  std::function<void(DiagnosisKinds&)> fill;
  FindingKind kind;  // the mistake's own kind
  Severity severity;
  // Must hold the case's own kind too, as it is compared with the whole set found. Whether kCheck
  // is in it also decides if the sheet is expected to balance.
  std::set<FindingKind> kinds;   // every kind found: the mistake's, and the checks it fails
  // Compared in order, with column -1 where the whole row is meant. Empty when no row can be
  // singled out.
  std::vector<FindingRow> rows;  // what its finding points at
  const char* says;              // a part of its text
  // Figures keep what reading a cell gives, not its text: a file's reading
  // writes every amount in money text, so only a cell written by hand can
  // differ.
  bool same_from_figures = true;
};

// The using lines make the helpers of DocumentTest public here: the fill functions are lambdas
// outside the class and could not call them if they were protected.
class DiagnosisKinds : public testing::DocumentTest, public ::testing::WithParamInterface<KindCase> {
 public:
  void Fill() { GetParam().fill(*this); }
  using DocumentTest::Balance;
  using DocumentTest::Journal;
  using DocumentTest::Remainder;
};

using D = DiagnosisKinds;
using K = FindingKind;
constexpr int kSide = balance_col::kSide, kSum = balance_col::kSum;
constexpr int kNumber = journal_col::kNumber, kAmount = journal_col::kAmount;
constexpr int kDebit = journal_col::kDebit, kCredit = journal_col::kCredit;

// A balanced opening: 51 with 1000 on the debit, 80 with 1000 on the credit.
void Opening(D& d) {
  // Both sides come to 1000, so whatever a case adds afterwards is the only thing wrong with the
  // document.
  d.Balance("Дебет", "51", "1000,00");
  d.Balance("Кредит", "80", "1000,00");
}
// The same with supplier "А" of 60 owed 300 in table 2, its balance row
// derived.
void WithSupplier(D& d) {
  // Debit 1000 equals credit 300 + 700. The row of account 60 must stay equal to the 300 owed in
  // table 2, or the cases built on this would also bring the finding of AccountTypedOverTable2.
  d.Remainder("60", "А", "", "300,00");
  d.Balance("Дебет", "51", "1000,00");
  d.Balance("Кредит", "60", "300,00");
  d.Balance("Кредит", "80", "700,00");
}

// The sums are chosen so that a case fails only the checks it lists. Changing one amount can
// unbalance the opening and bring further kinds, so work out both sides again after an edit.
const KindCase kKindCases[] = {
    {"OpeningTotalsDiffer",
     [](D& d) {
       // The two sides add up to 1900, so half is 950, and each total is 50 away from it: the
       // debit above, the credit below. No single row accounts for the difference, so none is
       // named.
       d.Balance("Дебет", "51", "1000,00");
       d.Balance("Кредит", "80", "900,00");
     },
     K::kCheck,
     Severity::kError,
     {K::kCheck, K::kBalanceTotals},
     {},
     "Сальдо начальное: итог по дебету 1\u00A0000,00, а должен быть равен СБ/2 = 950,00 (разница 50,00); итог по "
     "кредиту 900,00 (разница 50,00)."},
    {"BalanceRowOnTheWrongSide",
     [](D& d) {
       // Debit is 1200 + 500 = 1700 against a credit of 700, a difference of 1000. Half of that is
       // the 500 of row 3: moved to the credit, it leaves 1200 on both sides.
       d.Balance("Дебет", "51", "1200,00");
       d.Balance("Кредит", "80", "700,00");
       d.Balance("Дебет", "84", "500,00");
     },
     K::kBalanceTotals,
     Severity::kError,
     {K::kCheck, K::kBalanceTotals},
     {{Table::kBalance, 3, kSide}},
     "не на ту сторону"},
    {"BalanceRowOneTooMany",
     [](D& d) {
       // Debit becomes 1250 against 1000. The difference is the whole sum of row 3, not half of
       // it, so the row is taken as one too many rather than as put on the wrong side.
       Opening(d);
       d.Balance("Дебет", "10", "250,00");
     },
     K::kBalanceTotals,
     Severity::kError,
     {K::kCheck, K::kBalanceTotals},
     {{Table::kBalance, 3, kSum}},
     "равна разнице"},
    {"AccountTypedTwice",
     [](D& d) {
       // The two rows of account 51 add up to the 1000 of the credit, so the totals agree and only
       // the repetition is found.
       d.Balance("Дебет", "51", "600,00");
       d.Balance("Кредит", "80", "1000,00");
       d.Balance("Дебет", "51", "400,00");
     },
     K::kBalanceRepeated,
     Severity::kError,
     {K::kBalanceRepeated},
     {{Table::kBalance, 1, -1}, {Table::kBalance, 3, -1}},
     "записан в таблице 1 несколько раз: строки 1 и 3"},
    {"AccountTypedBesideTable2",
     [](D& d) {
       // The extra 200 stands on both sides, 1200 against 1200, so the totals agree. The check
       // fails all the same, because the objects of account 60 have no debit to match row 4.
       WithSupplier(d);
       d.Balance("Дебет", "60", "200,00");
       d.Balance("Кредит", "83", "200,00");
     },
     K::kBalanceRepeated,
     Severity::kError,
     {K::kCheck, K::kBalanceRepeated},
     {{Table::kBalance, 4, -1}},
     "хотя у его объектов в таблице 2 остатков по дебету нет"},
    {"AccountTypedOverTable2",
     [](D& d) {
       // The totals agree at 1000, since the credit is 400 + 600. What differs is account 60: 300
       // from its object in table 2 against 400 typed in table 1.
       d.Remainder("60", "А", "", "300,00");
       d.Balance("Дебет", "51", "1000,00");
       d.Balance("Кредит", "60", "400,00");
       d.Balance("Кредит", "80", "600,00");
     },
     K::kBalanceRepeated,
     Severity::kError,
     {K::kCheck, K::kBalanceRepeated},
     {{Table::kBalance, 2, kSum}, {Table::kRemainders, 1, -1}},
     "дают 300,00, а в строке 2 таблицы 1 — 400,00 (разница 100,00)"},
    {"UntitledAccount",
     [](D& d) {
       // An account missing from the chart is a mistake of the row alone: both sides of the entry
       // still get their 100, so no check fails.
       Opening(d);
       d.Journal("1", "100,00", "12", "51");
     },
     K::kJournalRow,
     Severity::kError,
     {K::kJournalRow},
     {{Table::kJournal, 1, kDebit}},
     "счет дебета 12 — такого счета в плане счетов нет"},
    {"AccountOutsideTheChart",
     [](D& d) {
       Opening(d);
       d.Journal("1", "100,00", "10", "00");
     },
     K::kJournalRow,
     Severity::kError,
     {K::kJournalRow},
     {{Table::kJournal, 1, kCredit}},
     "счет кредита 00 — такого номера"},
    {"AccountNotANumber",
     [](D& d) {
       // The second character is a letter, not a zero. Only the digit is read, which gives account
       // 01, and the finding quotes both the cell and that reading.
       Opening(d);
       d.Journal("1", "100,00", "1O", "51");
     },
     K::kJournalRow,
     Severity::kError,
     {K::kJournalRow},
     {{Table::kJournal, 1, kDebit}},
     "не номером: «1O»; программа читает его как 01"},
    {"AccountEmpty",
     [](D& d) {
       Opening(d);
       d.Journal("1", "100,00", "10", "");
     },
     K::kJournalRow,
     Severity::kError,
     {K::kJournalRow},
     {{Table::kJournal, 1, kCredit}},
     "не указан счет кредита"},
    {"SameAccountOnBothSides",
     [](D& d) {
       // Neither cell is wrong by itself, so the finding points at the whole row, with column -1.
       Opening(d);
       d.Journal("1", "100,00", "51", "51");
     },
     K::kJournalRow,
     Severity::kError,
     {K::kJournalRow},
     {{Table::kJournal, 1, -1}},
     "стоит и в дебете, и в кредите"},
    {"AmountEmpty",
     [](D& d) {
       Opening(d);
       d.Journal("1", "", "10", "51");
     },
     K::kJournalRow,
     Severity::kError,
     {K::kJournalRow},
     {{Table::kJournal, 1, kAmount}},
     "не указана сумма"},
    {"AmountNotANumber",
     [](D& d) {
       // The letter is dropped in reading and 10,00 remains. Figures keep that number but not the
       // typed text, so the case opts out of the second comparison with its last field.
       Opening(d);
       d.Journal("1", "1O0,00", "10", "51");
     },
     K::kJournalRow,
     Severity::kError,
     {K::kJournalRow},
     {{Table::kJournal, 1, kAmount}},
     "сумма «1O0,00» — не число; программа читает ее как 10,00",
     false},
    {"ObjectRowMissing",
     [](D& d) {
       // Table 2 has a single row here, so row 5 does not exist. The turnover reaches account 60
       // but no object, which is why a check fails as well.
       WithSupplier(d);
       d.Journal("1", "100,00", "60 5", "51");
     },
     K::kObjectReference,
     Severity::kError,
     {K::kCheck, K::kObjectReference},
     {{Table::kJournal, 1, kDebit}},
     "ссылается на строку 5 таблицы 2, а в таблице 2 всего 1 строка"},
    {"ObjectRowOfAnotherAccount",
     [](D& d) {
       // The object of account 62 is row 2 of table 2, while the entry names row 1, which belongs
       // to account 60. Both the journal cell and the row it wrongly leads to are named. The
       // opening stays equal at 1200.
       WithSupplier(d);
       d.Remainder("62", "Б", "200,00", "");
       d.Balance("Дебет", "62", "200,00");
       d.Balance("Кредит", "83", "200,00");
       d.Journal("1", "100,00", "51", "62 1");
     },
     K::kObjectReference,
     Severity::kError,
     {K::kCheck, K::kObjectReference},
     {{Table::kJournal, 1, kCredit}, {Table::kRemainders, 1, -1}},
     "а это объект «А» счета 60"},
    {"ObjectNotNamed",
     [](D& d) {
       // Account 60 is named without a row of table 2, so the account's debit turnover is 100 and
       // that of its objects is 0, which gives the 100,00 in the text.
       WithSupplier(d);
       d.Journal("1", "100,00", "60", "51");
     },
     K::kObjectReference,
     Severity::kError,
     {K::kCheck, K::kObjectReference},
     {{Table::kJournal, 1, kDebit}},
     "обороты объектов счета 60 по дебету меньше оборота самого счета на 100,00"},
    {"EntryRowsApart",
     [](D& d) {
       Opening(d);
       d.Journal("1", "100,00", "10", "51");
       d.Journal("2", "100,00", "10", "51");
       d.Journal("1", "50,00", "10", "51");
     },
     K::kEntryOrder,
     Severity::kNote,
     {K::kEntryOrder},
     {{Table::kJournal, 1, kNumber}, {Table::kJournal, 3, kNumber}},
     "Строки операции 1 стоят врозь: строки 1 и 3 журнала"},
    {"EntryNumbersGoBack",
     [](D& d) {
       // Number 2 occurs once, so no entry is split: the only fault is that row 3 has a lower
       // number than row 2. Both rows are named, the one above first.
       Opening(d);
       d.Journal("1", "100,00", "10", "51");
       d.Journal("3", "100,00", "10", "51");
       d.Journal("2", "50,00", "10", "51");
     },
     K::kEntryOrder,
     Severity::kNote,
     {K::kEntryOrder},
     {{Table::kJournal, 2, kNumber}, {Table::kJournal, 3, kNumber}},
     "В строке 3 журнала номер операции 2 меньше, чем в строке 2 над ней (3)"},
    {"CashOnTheCreditSide",
     [](D& d) {
       // Cash goes from 100 to 20 after row 1 and to -50 after row 2. The finding names row 2,
       // where the balance went over to the credit, not the first payment.
       d.Balance("Дебет", "50", "100,00");
       d.Balance("Кредит", "80", "100,00");
       d.Journal("1", "80,00", "10", "50");
       d.Journal("2", "70,00", "10", "50");
     },
     K::kUnexpectedSide,
     Severity::kLikelyMistake,
     {K::kUnexpectedSide},
     {{Table::kJournal, 2, kCredit}},
     "Счет 50 «Касса» закрылся с кредитовым сальдо 50,00, а сальдо этого счета бывает только дебетовым"},
    {"NegativeBalanceSum",
     [](D& d) {
       // Debit is 1000 - 100 = 900 against 1100. Moved to the credit, the -100 would leave 1000 on
       // both sides, so the totals are reported along with the sign.
       d.Balance("Дебет", "51", "1000,00");
       d.Balance("Кредит", "80", "1100,00");
       d.Balance("Дебет", "84", "-100,00");
     },
     K::kUnexpectedSide,
     Severity::kLikelyMistake,
     {K::kCheck, K::kBalanceTotals, K::kUnexpectedSide},
     {{Table::kBalance, 3, kSum}},
     "сумма отрицательная (-100,00)"},
    {"NegativeJournalAmount",
     [](D& d) {
       // A negative amount lowers both turnovers alike, so the checks still pass. It may be a
       // deliberate reversal, hence a likely mistake and not an error.
       Opening(d);
       d.Journal("1", "-100,00", "51", "84");
     },
     K::kUnexpectedSide,
     Severity::kLikelyMistake,
     {K::kUnexpectedSide},
     {{Table::kJournal, 1, kAmount}},
     "«красное сторно»"},
    {"SupplierAdvance",
     [](D& d) {
       // The supplier was owed 300 and got 500, so 200 is left on the debit. The object comes
       // first in the rows, then the journal row that carried its balance over.
       WithSupplier(d);
       d.Journal("1", "500,00", "60 1", "51");
     },
     K::kObjectSide,
     Severity::kNote,
     {K::kObjectSide},
     {{Table::kRemainders, 1, -1}, {Table::kJournal, 1, kDebit}},
     "Поставщик «А» (счет 60, строка 1 таблицы 2) закончил период с дебетовым сальдо 200,00: это аванс, выданный "
     "поставщику. Если аванса не было, проверьте сумму в строке 1 журнала."},
    {"CustomerAdvanceWithoutObjects",
     [](D& d) {
       // With no objects in table 2 the note is made for account 62 as a whole, and names only the
       // journal row.
       Opening(d);
       d.Journal("1", "500,00", "51", "62");
     },
     K::kObjectSide,
     Severity::kNote,
     {K::kObjectSide},
     {{Table::kJournal, 1, kCredit}},
     "авансы, полученные от покупателей"},
};

// Checks the exact set of kinds first, then the one finding picked by kind and text, and at last
// that reading the journal as figures gives the same findings word for word.
TEST_P(DiagnosisKinds, FindsTheMistakeAndNamesItsRows) {
  const KindCase& c = GetParam();
  Fill();
  const auto analysis = ComposeAnalysis(doc, Diagnosed(doc));
  const Diagnosis& diagnosis = analysis->Findings();
  SCOPED_TRACE(Described(diagnosis));
  EXPECT_EQ(KindsOf(diagnosis), c.kinds);
  const Finding* found = nullptr;
  // The loop does not stop at a match, so if several findings fit, the last is checked.
  for (const Finding& f : diagnosis.All())
    if (f.kind == c.kind && f.text.find(c.says) != std::string::npos) found = &f;
  // ASSERT rather than EXPECT, because the next lines read through the pointer.
  ASSERT_NE(found, nullptr) << c.says;
  EXPECT_EQ(found->severity, c.severity);
  EXPECT_EQ(found->rows, c.rows);
  EXPECT_EQ(diagnosis.Balanced(), !c.kinds.count(K::kCheck));
  // The journal read as figures, as osv-report reads it, finds the same.
  if (!c.same_from_figures) return;
  const JournalFigures figures = FiguresOf(doc.journal);
  EXPECT_EQ(Described(ComposeAnalysis(doc, figures, Diagnosed(doc), 2)->Findings()), Described(diagnosis));
}

// Test names in gtest must be distinct within a suite and made of plain characters, so the names
// in the table have to stay so.
INSTANTIATE_TEST_SUITE_P(EachKind, DiagnosisKinds, ::testing::ValuesIn(kKindCases), test_support::CaseName());

class DiagnosisTest : public testing::DocumentTest {
 protected:
  // The ASSERT returns from this helper only. The calling test records the failure but goes on
  // with the document as it is.
  void OpenExample() { ASSERT_TRUE(OpenDocumentFile(kExample, doc)); }
};

TEST_F(DiagnosisTest, TheExampleBalancesWithoutAFinding) {
  OpenExample();
  // Both the plain and the corrected sheets must come out without findings, so a false alarm in
  // either shows here.
  for (const bool plain : {false, true}) {
    AnalysisRequest request = ReportRequest(doc, plain);
    request.diagnosis = true;
    const auto analysis = ComposeAnalysis(doc, request);
    EXPECT_THAT(analysis->Findings().All(), IsEmpty()) << Described(analysis->Findings());
    EXPECT_TRUE(analysis->Findings().Balanced());
    EXPECT_EQ(analysis->Findings().VerdictLine(), "Ведомость сходится");
  }
  ReportDocument report;
  ASSERT_TRUE(OpenReportDocument(kExample, report, nullptr));
  const auto analysis = ComposeAnalysis(report.document, report.journal, Diagnosed(report.document));
  // Comparing the whole text checks that there are no findings and that the verdict is right at
  // once: one finding would add a line and change the verdict.
  EXPECT_EQ(Described(analysis->Findings()), "Ведомость сходится\n");
}

// A copy of the example with one mistake a student makes, made as the
// window makes it: the cell written, the derived cells derived again.
struct Planted {
  // A column below zero means that a new row is appended; otherwise the cell at the given row and
  // column is overwritten. The row is the one the finding must name in both cases.
  const char* name;
  Table table;  // the table changed
  int row;
  int column;
  const char* text;
  FindingKind kind;            // the finding that names the row
  std::set<FindingKind> also;  // any other kind it brings
};

// Rows and amounts here fit the example as it stands. If rows are added to it or its sums change,
// these cases must be worked out again.
const Planted kPlanted[] = {
    {"AStrayBalanceRow",
     Table::kBalance,
     13,
     -1,
     "Дебет|51|1000,00",
     K::kBalanceTotals,
     {K::kCheck, K::kBalanceRepeated}},
    {"BalanceRowOnTheWrongSide",
     Table::kBalance,
     5,
     kSide,
     "Кредит",
     K::kBalanceTotals,
     {K::kCheck, K::kUnexpectedSide}},
    {"SupplierTypedOverTable2",
     Table::kBalance,
     8,
     kSum,
     "48000,00",
     K::kBalanceRepeated,
     {K::kCheck, K::kBalanceTotals}},
    {"UntitledAccount", Table::kJournal, 4, kDebit, "12", K::kJournalRow, {}},
    {"ObjectRowMissing", Table::kJournal, 1, kDebit, "60 7", K::kObjectReference, {K::kCheck}},
    {"EntryNumberMistyped", Table::kJournal, 6, kNumber, "50", K::kEntryOrder, {}},
    {"CashOverdrawn", Table::kJournal, 12, kAmount, "44000,00", K::kUnexpectedSide, {}},
    {"SupplierOverpaid", Table::kJournal, 1, kAmount, "25000,00", K::kObjectSide, {}},
};

class DiagnosisPlanted : public DiagnosisTest, public ::testing::WithParamInterface<Planted> {};

TEST_P(DiagnosisPlanted, TheFindingNamesTheRowChanged) {
  const Planted& p = GetParam();
  OpenExample();
  DocumentTable& table = doc.TableOf(p.table);
  if (p.column < 0) {
    const int r = table.AppendRow();
    // The number is checked before the cells are filled: if the example no longer had 12 balance
    // rows, the finding would be looked for in the wrong place.
    ASSERT_EQ(r, p.row);
    const std::vector<std::string> cells = {"Дебет", "51", "Расчетные счета", "1000,00"};
    for (int c = 0; c < 4; ++c) table.SetCell(c, r, cells[static_cast<std::size_t>(c)]);
  } else {
    table.SetCell(p.column, p.row, p.text);
  }
  // The edit may have changed an amount, so the journal's totals are computed again before the
  // analysis reads the document.
  ComputeJournalTotals(doc.journal);
  const auto analysis = ComposeAnalysis(doc, Diagnosed(doc));
  const Diagnosis& diagnosis = analysis->Findings();
  SCOPED_TRACE(Described(diagnosis));
  EXPECT_NE(Naming(diagnosis, p.kind, p.table, p.row), nullptr);
  // The kind that names the row is kept apart from the others in the table, so the two are put
  // together here for the exact comparison.
  std::set<FindingKind> kinds = p.also;
  kinds.insert(p.kind);
  EXPECT_EQ(KindsOf(diagnosis), kinds);
  EXPECT_THAT(diagnosis.MarkedRows(p.table), Contains(p.row));
  EXPECT_EQ(diagnosis.Balanced(), !kinds.count(K::kCheck));
  EXPECT_EQ(Described(ComposeAnalysis(doc, FiguresOf(doc.journal), Diagnosed(doc), 3)->Findings()),
            Described(diagnosis));
}

INSTANTIATE_TEST_SUITE_P(InTheExample, DiagnosisPlanted, ::testing::ValuesIn(kPlanted), test_support::CaseName());

TEST_F(DiagnosisTest, FindingsChangeNoFigureAndTellNoMessageTwice) {
  // A generated document with cells that cannot be read cleanly. The same request is composed with
  // and without the diagnosis, and figures and messages must be equal.
  ReadDocument(bench::GenerateDocumentLines(2000), doc);
  DeriveBalanceRows(doc);
  // Cells that speak when read: the analysis tells each once, the
  // diagnosis nothing.
  doc.journal.SetCell(journal_col::kAmount, 7, "1,2,3");
  doc.journal.SetCell(journal_col::kDebit, 9, "6x 1");
  doc.balance.SetCell(balance_col::kSum, 2, "abc");
  for (const bool corrected : {false, true}) {
    AnalysisRequest request = ReportRequest(doc, !corrected);
    const auto plain = ComposeAnalysis(doc, request);
    request.diagnosis = true;
    const auto diagnosed = ComposeAnalysis(doc, request);
    EXPECT_EQ(test_support::ExactFigures(*diagnosed), test_support::ExactFigures(*plain));
    EXPECT_EQ(diagnosed->Messages(), plain->Messages());
    // Makes sure the comparison means something: the diagnosis did find mistakes and still left
    // figures and messages alone.
    EXPECT_FALSE(diagnosed->Findings().All().empty());
  }
  // Reading the bad cells must not send messages to the fixture either; they belong to the
  // analysis.
  EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(DiagnosisTest, FollowsEveryEditAndKeepsWhatStandsAsItWas) {
  OpenExample();
  const AnalysisRequest request = Diagnosed(doc);
  const auto first = ComposeAnalysis(doc, request);
  // Nothing the diagnosis read changed: the very same findings.
  doc.journal.SetCell(journal_col::kContent, 3, "другой текст");
  // The earlier analysis is handed in so that its parts can be taken over. The content column is
  // not read by the diagnosis, so the address must be the same, not just the text.
  const auto same = ComposeAnalysis(doc, request, first.get());
  EXPECT_EQ(&same->Findings(), &first->Findings());
  doc.journal.SetCell(journal_col::kDebit, 4, "12");
  const auto changed = ComposeAnalysis(doc, request, same.get());
  EXPECT_NE(Naming(changed->Findings(), K::kJournalRow, Table::kJournal, 4), nullptr);
  // Puts the example's own account back. The findings must go although the analysis handed in
  // still has them, so nothing stale is carried over.
  doc.journal.SetCell(journal_col::kDebit, 4, "68");
  const auto undone = ComposeAnalysis(doc, request, changed.get());
  EXPECT_THAT(undone->Findings().All(), IsEmpty());
  // Asked for no more, it is gone.
  AnalysisRequest without = request;
  without.diagnosis = false;
  EXPECT_THAT(ComposeAnalysis(doc, without, undone.get())->Findings().All(), IsEmpty());
}

// A long journal is scanned on a thread beside the opening; the findings are
// those of any other road.
TEST_F(DiagnosisTest, ALongJournalFindsWhatAShortReadingFinds) {
  ReadDocument(bench::GenerateDocumentLines(40000), doc);
  DeriveBalanceRows(doc);
  // The three mistakes are planted far down the journal, each of a different kind, so a scan that
  // lost the later rows or their numbering would miss them.
  doc.journal.SetCell(journal_col::kNumber, 30000, "7");
  doc.journal.SetCell(journal_col::kDebit, 35000, "13");
  doc.journal.SetCell(journal_col::kCredit, 36000, "60 99999");
  const auto analysis = ComposeAnalysis(doc, Diagnosed(doc));
  const Diagnosis& cells = analysis->Findings();
  EXPECT_NE(Naming(cells, K::kEntryOrder, Table::kJournal, 30000), nullptr);
  EXPECT_NE(Naming(cells, K::kJournalRow, Table::kJournal, 35000), nullptr);
  EXPECT_NE(Naming(cells, K::kObjectReference, Table::kJournal, 36000), nullptr);
  const JournalFigures figures = FiguresOf(doc.journal);
  EXPECT_EQ(Described(ComposeAnalysis(doc, figures, Diagnosed(doc), 4)->Findings()), Described(cells));
}

// However the journal is cut into slices, and whatever parts its figures
// come in, the scan finds what one reading of it finds: the groups with
// their rows, the order of the entries, and where each balance went over.
TEST_F(DiagnosisTest, TheSlicesFindWhatOneReadingFinds) {
  ReadDocument(bench::GenerateDocumentLines(3000), doc);
  DeriveBalanceRows(doc);
  // Gives row 2500 the number of row 3, so one entry has rows far apart, and no single slice sees
  // both when the journal is cut.
  doc.journal.SetCell(journal_col::kNumber, 2500, doc.journal.Cell(journal_col::kNumber, 3).str());
  doc.journal.SetCell(journal_col::kNumber, 1200, "1");
  doc.journal.SetCell(journal_col::kNumber, 1700, "0");
  // The same mistake near the start, in the middle and near the end must come out as one group.
  // Cut into three equal slices, 3000 rows would start anew at 1001 and 2001, where the next line
  // plants its own.
  for (const int r : {5, 1500, 2999}) doc.journal.SetCell(journal_col::kDebit, r, "12");
  for (const int r : {7, 1001, 2001}) doc.journal.SetCell(journal_col::kCredit, r, "60 99999");
  doc.journal.SetCell(journal_col::kAmount, 1002, "-5,00");
  // One slice is the measure for the rest. The three checks below make sure it holds split
  // entries, a backward number and crossings, so that equal texts are not merely empty ones.
  const std::string whole = Scanned(diagnosis::ScanJournal(doc, nullptr, nullptr, nullptr, 1));
  EXPECT_THAT(whole, HasSubstr("apart")) << whole;
  EXPECT_THAT(whole, HasSubstr("back 1700")) << whole;
  EXPECT_THAT(whole, HasSubstr("object ")) << whole;
  for (const int slices : {2, 3, 7}) {
    SCOPED_TRACE(slices);
    EXPECT_EQ(Scanned(diagnosis::ScanJournal(doc, nullptr, nullptr, nullptr, slices)), whole);
    // Parts of 700 rows do not line up with the slices, so a slice has to read figures across the
    // seams between parts.
    const JournalFigures figures = FiguresOf(doc.journal, 700);
    EXPECT_EQ(Scanned(diagnosis::ScanJournal(doc, &figures, nullptr, nullptr, slices)), whole);
  }
}

// The scan follows the suppliers and customers by itself: its notes name
// every one the sheets of objects show on the side of an advance, with the
// very figure they show.
TEST_F(DiagnosisTest, AdvancesAreThoseTheSheetsOfObjectsShow) {
  ReadDocument(bench::GenerateDocumentLines(20000), doc);
  DeriveBalanceRows(doc);
  AnalysisRequest request = Diagnosed(doc);
  const auto analysis = ComposeAnalysis(doc, request);
  std::vector<std::string> shown;
  for (const ObjectAccount& entry : analysis->Objects().ObjectAccounts)
    for (const ObjectFigures& object : entry.Objects) {
      // An advance is on the side opposite to the usual one: debit for suppliers of account 60,
      // credit for customers of account 62.
      const double closing = entry.Account == 60 ? object.Debit.Closing : object.Credit.Closing;
      // Closings whose printed text is empty are left out, since the sheet shows nothing for them.
      if ((entry.Account == 60 || entry.Account == 62) && closing > 0 && !FormatSum(closing).empty())
        shown.push_back("«" + object.Name + "» (счет " + std::to_string(entry.Account) + ", " + FindingSum(closing));
    }
  std::vector<std::string> told;
  for (const Finding& f : analysis->Findings().All())
    if (f.kind == K::kObjectSide) {
      // Cuts the note down to the form used above. From the text of SupplierAdvance it keeps «А»
      // (счет 60 and 200,00. The sum is found after the last plain space, which works because its
      // thousands are parted by no-break spaces.
      const std::size_t from = f.text.find("«"), to = f.text.find(": это аванс");
      const std::size_t rows = f.text.find(", строк");
      const std::size_t sum = f.text.rfind(" ", to);
      told.push_back(f.text.substr(from, rows - from) + ", " + f.text.substr(sum + 1, to - sum - 1));
    }
  // Guards against two empty lists passing as equal. The comparison after it also requires the
  // notes to come in the order of the sheets.
  EXPECT_GT(shown.size(), 10u);
  EXPECT_EQ(told, shown);
}

TEST_F(DiagnosisTest, CallingOffTheWorkHandsNothingOver) {
  ReadDocument(bench::GenerateDocumentLines(40000), doc);
  DeriveBalanceRows(doc);
  Cancellation cancel;
  // Requested before the work starts, so the outcome does not hang on timing. The call must throw,
  // and so returns no half-made analysis.
  cancel.Request();
  EXPECT_THROW(ComposeAnalysis(doc, Diagnosed(doc), nullptr, &cancel), Cancelled);
}

// The last two digits go first: 11, 12, 14 and 111 take the form of 5. Otherwise the last digit
// decides, so 21 and 101 go like 1, and 22 like 2.
TEST(DiagnosisWords, CountsTakeTheirRussianForms) {
  const std::pair<std::size_t, const char*> cases[] = {
      {0, "0 замечаний"},   {1, "1 замечание"},     {2, "2 замечания"},    {4, "4 замечания"},   {5, "5 замечаний"},
      {11, "11 замечаний"}, {12, "12 замечаний"},   {14, "14 замечаний"},  {21, "21 замечание"}, {22, "22 замечания"},
      {25, "25 замечаний"}, {111, "111 замечаний"}, {101, "101 замечание"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(FindingCountText(n), text);
}

// The verdict follows the flag, and the count follows the list: findings can stand beside a
// balanced sheet, as the notes do. Verdict leaves the count out.
TEST(DiagnosisWords, TheVerdictCountsTheFindings) {
  EXPECT_EQ(Diagnosis().VerdictLine(), "Ведомость сходится");
  EXPECT_EQ(Diagnosis({{}, {}, {}}, false).VerdictLine(), "Ведомость не сходится: 3 замечания");
  EXPECT_EQ(Diagnosis({{}}, true).VerdictLine(), "Ведомость сходится, но есть 1 замечание");
  EXPECT_EQ(Diagnosis({}, false).Verdict(), "Ведомость не сходится");
}

// Kopecks are written out even when zero, and the minus stands directly before the first digit.
// Below a thousand there is no separator.
TEST_F(DiagnosisTest, SumsStandWithTheirThousandsApart) {
  EXPECT_EQ(FindingSum(1300000), std::string("1") + kNbsp + "300" + kNbsp + "000,00");
  EXPECT_EQ(FindingSum(-5000), std::string("-5") + kNbsp + "000,00");
  EXPECT_EQ(FindingSum(999.5), "999,50");
  EXPECT_EQ(FindingSum(0), "0,00");
}

}  // namespace
}  // namespace osv
