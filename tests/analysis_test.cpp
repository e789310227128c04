// SPDX-License-Identifier: GPL-3.0-or-later
// The one analysis every window and osv-report show: the same figures as the
// steps composed by hand, whatever parts it takes over from the analysis
// before, and nothing handed over from work called off.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "accounts/opening.h"
#include "bench/generated_document.h"
#include "sheet/analysis.h"
#include "sheet/report.h"
#include "tests/engine_fixture.h"
#include "tests/exact_figures.h"
#include "toolkit/text/table_text.h"
#include "workbook/document.h"
#include "workbook/references.h"

namespace osv {
namespace {

using ::testing::ElementsAre;

// Everything an analysis holds, as one text: two analyses are alike when
// their texts are.
std::string Whole(const Analysis& a) {
  std::string text = test_support::ExactFigures(a);
  text += FormatCsv(a.ObjectSheet());
  text += std::to_string(a.ObjectChoice());
  if (const KeyCheck* key = a.KeyRows()) {
    text += ScoreText(key->comparison.Total()) + "\n";
    for (const std::string& line : SlipLines(*key)) text += line + "\n";
  }
  return text;
}

// The road as the windows walked it before there was an analysis: the
// object set, the chosen account, the accounts corrected by the object set.
std::string ByHand(const Document& d, const AnalysisRequest& request) {
  ObjectSet objects;
  std::vector<std::string> choices;
  if (request.objects || request.corrected) choices = OpenObjectAccounts(d, objects);
  AccountSet accounts;
  SheetCheck check;
  Sheet sheet = ComposeAccountSheet(AccountSet{});
  if (request.accounts) {
    OpenAccounts(d, request.corrected ? objects : ObjectSet{}, accounts);
    sheet = ComposeAccountSheet(accounts);
    check = ComposeSheetCheck(d);
  }
  int choice = request.object_choice;
  if (!request.objects || choice < 0 || choice >= static_cast<int>(choices.size())) choice = -1;
  std::string text = test_support::ExactFigures(accounts, objects, choices, sheet, check);
  text += FormatCsv(ComposeObjectSheet(ObjectsOfChoice(objects, choice)));
  text += std::to_string(choice);
  return text;
}

class AnalysisTest : public testing::DocumentTest {
 protected:
  void Generated(int rows, std::uint64_t seed = 1) {
    ReadDocument(bench::GenerateDocumentLines(rows, seed), doc);
    DeriveBalanceRows(doc);
    ComputeJournalTotals(doc.journal);
  }
};

AnalysisRequest Road(int choice) { return {true, choice, true, true}; }

TEST_F(AnalysisTest, ComposesWhatTheStepsByHandComposeOnGeneratedDocuments) {
  Generated(3000);
  const AnalysisRequest requests[] = {
      Road(0), Road(1), Road(2), Road(99), {true, 0, false, false}, {false, -1, true, false}, {false, 0, true, true},
      {},
  };
  for (const AnalysisRequest& request : requests) {
    SCOPED_TRACE(::testing::Message() << request.objects << request.object_choice << request.accounts
                                      << request.corrected);
    EXPECT_EQ(Whole(*ComposeAnalysis(doc, request)), ByHand(doc, request));
  }
}

TEST_F(AnalysisTest, ReportRequestReadsTheObjectsOnlyWhenTable2HasRows) {
  EXPECT_EQ(ReportRequest(doc, false), (AnalysisRequest{false, -1, true, false}));
  Remainder("60", "А", "", "500,00");
  EXPECT_EQ(ReportRequest(doc, false), Road(0));
  EXPECT_EQ(ReportRequest(doc, true), (AnalysisRequest{false, -1, true, false}));
}

// Each edit of the window's kinds, and an analysis composed after it from
// the one before it: it must equal one composed afresh.
struct Edit {
  const char* name;
  std::function<void(Document&)> apply;
};

class AfterAnEdit : public AnalysisTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(AfterAnEdit, TakingOverPartsComposesWhatAFreshAnalysisComposes) {
  Generated(2000);
  const auto before = ComposeAnalysis(doc, Road(1));
  GetParam().apply(doc);
  const auto after = ComposeAnalysis(doc, Road(1), before.get());
  EXPECT_EQ(Whole(*after), Whole(*ComposeAnalysis(doc, Road(1))));
}

const Edit kEdits[] = {
    {"BalanceSum", [](Document& d) { d.balance.SetCell(balance_col::kSum, 1, "1234,56"); }},
    {"BalanceRowAdded",
     [](Document& d) {
       const int r = d.balance.AppendRow();
       d.balance.SetCell(balance_col::kSide, r, "Дебет");
       d.balance.SetCell(balance_col::kAccount, r, "51");
       d.balance.SetCell(balance_col::kSum, r, "10,00");
     }},
    {"RemainderObjectRenamed", [](Document& d) { d.remainders.SetCell(remainders_col::kObject, 1, "Новый"); }},
    {"RemainderDeleted", [](Document& d) { DeleteRemaindersRow(d, 1); }},
    {"JournalAmount", [](Document& d) { d.journal.SetCell(journal_col::kAmount, 5, "99,99"); }},
    {"JournalReference", [](Document& d) { d.journal.SetCell(journal_col::kDebit, 7, "62 3"); }},
    {"JournalRowDeleted", [](Document& d) { d.journal.DeleteRow(1); }},
    {"JournalContentOnly", [](Document& d) { d.journal.SetCell(journal_col::kContent, 2, "Текст"); }},
    {"Cleared", [](Document& d) { d.Clear(); }},
};

// Set against a key (the document as it was), the rows compared after an
// edit are those a fresh comparison finds.
TEST_P(AfterAnEdit, TheKeyCheckIsWhatAFreshOneIs) {
  Generated(2000);
  AnalysisRequest request = Road(1);
  request.key = std::make_shared<const DocumentRows>(RowsOfDocument(doc));
  const auto before = ComposeAnalysis(doc, request);
  ASSERT_NE(before->KeyRows(), nullptr);
  EXPECT_TRUE(before->KeyRows()->comparison.AllRight());
  GetParam().apply(doc);
  const auto after = ComposeAnalysis(doc, request, before.get());
  EXPECT_EQ(Whole(*after), Whole(*ComposeAnalysis(doc, request)));
}

INSTANTIATE_TEST_SUITE_P(Edits, AfterAnEdit, ::testing::ValuesIn(kEdits),
                         [](const ::testing::TestParamInfo<Edit>& p) { return std::string(p.param.name); });

TEST_F(AnalysisTest, TakesOverOnlyThePartsWhoseCellsStandAsTheyWere) {
  Generated(500);
  const auto first = ComposeAnalysis(doc, Road(0));
  const auto again = ComposeAnalysis(doc, Road(1), first.get());
  // Another account chosen: every figure is taken over, the sheet of objects is new.
  EXPECT_EQ(&again->Objects(), &first->Objects());
  EXPECT_EQ(&again->Accounts(), &first->Accounts());
  EXPECT_NE(FormatCsv(again->ObjectSheet()), FormatCsv(first->ObjectSheet()));

  // An operation's text is read by no figure.
  doc.journal.SetCell(journal_col::kContent, 1, "Другой текст");
  const auto text_edited = ComposeAnalysis(doc, Road(1), again.get());
  EXPECT_EQ(&text_edited->Objects(), &again->Objects());
  EXPECT_EQ(&text_edited->Accounts(), &again->Accounts());

  // A balance sum: the objects stay, the accounts and the check are new.
  doc.balance.SetCell(balance_col::kSum, 1, "1,00");
  const auto balance_edited = ComposeAnalysis(doc, Road(1), text_edited.get());
  EXPECT_EQ(&balance_edited->Objects(), &text_edited->Objects());
  EXPECT_NE(&balance_edited->Accounts(), &text_edited->Accounts());
  EXPECT_NE(&balance_edited->Check(), &text_edited->Check());

  // Accounts composed plain are not the corrected ones, though no cell changed.
  const auto plain = ComposeAnalysis(doc, {true, 1, true, false}, balance_edited.get());
  EXPECT_NE(&plain->Accounts(), &balance_edited->Accounts());

  // Another document is never taken for this one.
  Document other;
  ReadDocument(bench::GenerateDocumentLines(500, 2), other);
  const auto elsewhere = ComposeAnalysis(other, Road(1), balance_edited.get());
  EXPECT_EQ(Whole(*elsewhere), Whole(*ComposeAnalysis(other, Road(1))));
}

// The key check reads every cell a row is compared by and nothing else:
// another key is another check.
TEST_F(AnalysisTest, TheKeyCheckIsTakenOverWhileItsCellsAndKeyStand) {
  Generated(300);
  AnalysisRequest request = Road(1);
  EXPECT_EQ(ComposeAnalysis(doc, request)->KeyRows(), nullptr);
  request.key = std::make_shared<const DocumentRows>(RowsOfDocument(doc));
  const auto first = ComposeAnalysis(doc, request);
  const auto again = ComposeAnalysis(doc, request, first.get());
  EXPECT_EQ(again->KeyRows(), first->KeyRows());
  doc.journal.SetCell(journal_col::kContent, 1, "Другой текст");
  const auto text_edited = ComposeAnalysis(doc, request, again.get());
  EXPECT_EQ(text_edited->KeyRows(), again->KeyRows());
  doc.journal.SetCell(journal_col::kNumber, 1, "77");
  const auto number_edited = ComposeAnalysis(doc, request, text_edited.get());
  EXPECT_NE(number_edited->KeyRows(), text_edited->KeyRows());
  AnalysisRequest other = request;
  other.key = std::make_shared<const DocumentRows>(*request.key);
  EXPECT_NE(ComposeAnalysis(doc, other, number_edited.get())->KeyRows(), number_edited->KeyRows());
  // Dropped: none, though the cells stand.
  EXPECT_EQ(ComposeAnalysis(doc, Road(1), number_edited.get())->KeyRows(), nullptr);
}

TEST_F(AnalysisTest, MessagesAreThoseOfTheCellsReadThisTimeOnly) {
  Balance("Дебет", "51", "1e999");
  Journal("1", "100,00", "51", "60");
  const auto first = ComposeAnalysis(doc, {false, -1, true, false});
  EXPECT_FALSE(first->Messages().empty());
  EXPECT_TRUE(Messages().empty()) << "the installed display hears nothing of a composition";
  // A journal account changed: the accounts read table 1 again, the check does not.
  doc.journal.SetCell(journal_col::kDebit, 1, "50");
  const auto second = ComposeAnalysis(doc, {false, -1, true, false}, first.get());
  EXPECT_EQ(second->Messages().size(), 1u);
  const auto third = ComposeAnalysis(doc, {false, -1, true, false}, second.get());
  EXPECT_TRUE(third->Messages().empty());
}

// The sets are opened in one pass over the journal, each row read once for
// both: its cells must speak as each set's own reading of them speaks, the
// objects' first, then the accounts', then the check's.
TEST_F(AnalysisTest, OnePassOverTheJournalTellsWhatEachSetsOwnReadingTells) {
  Balance("Дебет", "51", "1e999");
  Balance("Кредит", "99999999999999999991", "5");
  Remainder("60", "А", "1e998", "");
  Remainder("99999999999999999992", "Б", "", "");
  Journal("99999999999999999993", "1e997", "60 1", "51");  // an object's row that speaks
  Journal("2", "1e996", "99999999999999999994", "60 99999999999999999995");
  Journal("3", "1,00", "51", "62");
  ByHand(doc, Road(0));
  const std::vector<std::string> each_alone = Messages();
  const auto together = ComposeAnalysis(doc, Road(0));
  EXPECT_EQ(together->Messages(), each_alone);
  // Table 2: 2; the objects' journal: 4; the choices: 1; the accounts'
  // table 1: 1; their journal: 4; the openings: 2; the accounts: 1; the check: 3.
  EXPECT_EQ(each_alone.size(), 18u);
}

// A report that shows only sheets asks for no postings: the sides hold
// their turnovers alone, which must be those of the postings.
TEST_F(AnalysisTest, WithoutPostingsTheSheetsAreTheSame) {
  Generated(3000);
  AnalysisRequest bare = Road(1);
  bare.postings = false;
  const auto with = ComposeAnalysis(doc, Road(1));
  const auto without = ComposeAnalysis(doc, bare);
  EXPECT_EQ(FormatCsv(without->AccountSheet()), FormatCsv(with->AccountSheet()));
  EXPECT_EQ(FormatCsv(without->ObjectSheet()), FormatCsv(with->ObjectSheet()));
  EXPECT_EQ(without->Check().operations_total, with->Check().operations_total);
  for (std::size_t i = 0; i < with->Accounts().Figures.size(); ++i) {
    const AccountFigures& w = with->Accounts().Figures[i];
    const AccountFigures& o = without->Accounts().Figures[i];
    EXPECT_TRUE(o.Debit.Postings.empty() && o.Credit.Postings.empty());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(o.Debit.Turnover), std::bit_cast<std::uint64_t>(w.Debit.Turnover));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(o.Credit.Closing), std::bit_cast<std::uint64_t>(w.Credit.Closing));
  }
  // Parts without postings are never taken over where postings are asked for.
  const auto again = ComposeAnalysis(doc, Road(1), without.get());
  EXPECT_EQ(Whole(*again), Whole(*with));
}

TEST_F(AnalysisTest, TellsOfASumTooLargeToWrite) {
  Balance("Дебет", "51", "1E308");
  Balance("Дебет", "51", "1E308");
  const auto a = ComposeAnalysis(doc, {false, -1, true, false});
  EXPECT_TRUE(a->MetUnwritableSum());
  EXPECT_EQ(a->AccountSheet()[1][1], "");
}

TEST_F(AnalysisTest, WorkCalledOffHandsNothingOver) {
  Generated(10000);
  Cancellation cancel;
  cancel.Request();
  EXPECT_THROW(ComposeAnalysis(doc, Road(0), nullptr, &cancel), Cancelled);
  // What was called off leaves the analysis before it to be taken over whole.
  const auto before = ComposeAnalysis(doc, Road(0));
  doc.journal.SetCell(journal_col::kAmount, 3, "5,00");
  EXPECT_THROW(ComposeAnalysis(doc, Road(0), before.get(), &cancel), Cancelled);
  EXPECT_EQ(Whole(*ComposeAnalysis(doc, Road(0), before.get())), ByHand(doc, Road(0)));
  // The rows read for a key, too long to wait for.
  AnalysisRequest keyed;
  keyed.key = std::make_shared<const DocumentRows>(RowsOfDocument(doc));
  EXPECT_THROW(ComposeAnalysis(doc, keyed, nullptr, &cancel), Cancelled);
}

TEST_F(AnalysisTest, AChoiceOfNoAccountShowsNoObjects) {
  Remainder("60", "А", "", "500,00");
  for (const int choice : {-1, 1, 7}) {
    const auto a = ComposeAnalysis(doc, Road(choice));
    EXPECT_EQ(a->ObjectChoice(), -1);
    EXPECT_TRUE(a->ChosenObjects().empty());
    EXPECT_THAT(a->ObjectSheet().back(), ElementsAre("Итог", "", "", "", "", "", ""));
  }
  EXPECT_EQ(ComposeAnalysis(doc, Road(0))->ChosenObjects().size(), 1u);
}

}  // namespace
}  // namespace osv
