// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "accounts/opening.h"
#include "accounts/postings.h"
#include "engine_fixture.h"
#include "sheet/class_run.h"
#include "sheet/report.h"
#include "sheet/sheet.h"
#include "workbook/tables.h"

namespace osv {
namespace {

using testing::DocumentTest;
using testing::EngineTest;
using Row = std::vector<std::string>;

// Composes sheets, check figures and the JSON report in process and compares their texts with
// expected ones. The SheetTest cases fill account or object figures by hand, so each shows one
// rule of the text cells or of the totals row. The SheetCheckTest cases fill the document's tables
// instead, and let the engine work out the figures where a sheet is needed. Sheets share one
// layout: a header row, one row per account or object with a name and six amounts, and a totals
// row at the end.
const Row kEmptyTotals = {"Итог", "", "", "", "", "", ""};

// Flat and zero by default, so a test names just the amounts it needs; designated initializers
// must follow the order of declaration here.
struct Figures {
  double debit_opening = 0, credit_opening = 0, debit_turnover = 0, credit_turnover = 0, debit_closing = 0,
         credit_closing = 0;
};

AccountFigures Account(const Figures& f) {
  AccountFigures s;
  s.Debit.Opening = f.debit_opening;
  s.Credit.Opening = f.credit_opening;
  s.Debit.Turnover = f.debit_turnover;
  s.Credit.Turnover = f.credit_turnover;
  s.Debit.Closing = f.debit_closing;
  s.Credit.Closing = f.credit_closing;
  return s;
}

class SheetTest : public EngineTest {
 protected:
  // Names and figures are parallel lists matched by index, so both have to grow together.
  void Add(const std::string& account, const Figures& f) {
    accounts.OpenedAccounts.push_back(account);
    accounts.Figures.push_back(Account(f));
  }
  AccountSet accounts;
};

TEST_F(SheetTest, Headers) {
  EXPECT_EQ(AccountSheetHeaders(), (Row{"Счет", "Дебет", "Кредит", "Дебет", "Кредит", "Дебет", "Кредит"}));
  EXPECT_EQ(ObjectSheetHeaders(),
            (Row{"Наименование объекта", "Дебет", "Кредит", "Дебет", "Кредит", "Дебет", "Кредит"}));
  EXPECT_EQ(SheetGroupHeadings(), (Row{"Сальдо начальное", "Обороты", "Сальдо конечное"}));
}

TEST_F(SheetTest, NoAccountsGiveHeaderAndEmptyTotals) {
  const Sheet sheet = ComposeAccountSheet(accounts);
  ASSERT_EQ(sheet.size(), 2u);
  EXPECT_EQ(sheet[0], AccountSheetHeaders());
  EXPECT_EQ(sheet[1], kEmptyTotals);
}

// The rows stay in the order of opening, 62, 05, 1, and an account without amounts still gets its
// row.
TEST_F(SheetTest, RowsFollowTheAccountsUnsorted) {
  Add("62", {.debit_opening = 5000, .credit_opening = 1000, .debit_closing = 4000, .credit_closing = -4000});
  Add("05", {.debit_opening = -3.5, .credit_turnover = 0.125, .debit_closing = -0.001, .credit_closing = 0.001});
  Add("1", {});
  const Sheet sheet = ComposeAccountSheet(accounts);
  ASSERT_EQ(sheet.size(), 5u);
  EXPECT_EQ(sheet[0], AccountSheetHeaders());
  EXPECT_EQ(sheet[1], (Row{"62", "5000,00", "1000,00", "", "", "4000,00", ""}));
  EXPECT_EQ(sheet[2], (Row{"05", "-3,50", "", "", "0,13", "", "0,00"}))
      << "openings show a minus; closings only when greater than 0";
  EXPECT_EQ(sheet[3], (Row{"1", "", "", "", "", "", ""}));
  // The openings 5000,00 and -3,50 give 4996,50. The hidden credit closing of -4000 does not
  // count, and the "0,00" under it adds zero, which a totals cell shows as empty.
  EXPECT_EQ(sheet[4], (Row{"Итог", "4996,50", "1000,00", "", "0,13", "4000,00", ""}));
}

// The two closings are not set off against each other: 5000 on debit and 1000 on credit both stay
// in their columns.
TEST_F(SheetTest, BothClosingColumnsOfACorrectedAccount) {
  Add("62", {.debit_opening = 3000, .credit_opening = 1000, .debit_closing = 5000, .credit_closing = 1000});
  const Sheet sheet = ComposeAccountSheet(accounts);
  EXPECT_EQ(sheet[1], (Row{"62", "3000,00", "1000,00", "", "", "5000,00", "1000,00"}));
}

TEST_F(SheetTest, TotalsAddTheShownTexts) {
  struct Case {
    const char* name;
    std::vector<double> values;  // the debit turnovers of the rows
    std::string total;
  };
  // In the first case each 0.004 is shown as 0,00, so the total is empty although the raw sum
  // 0.012 would show 0,01. In RowOrder, 1e16 + 1 is again 1e16 in a double; -1e16 then brings
  // zero, and the last 1 gives 1,00. Adding in another order could give a different total.
  const Case cases[] = {
      {"ShownAsZeroAddsZero", {0.004, 0.004, 0.004}, ""},
      {"ShownRoundedUp", {0.005, 0.005}, "0,02"},
      {"RowOrder", {1e16, 1, -1e16, 1}, "1,00"},
      {"CancelsToEmpty", {10, -10}, ""},
      {"Cents", {0.1, 0.2}, "0,30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Add only appends, so without this the rows of the case before would enter the total.
    accounts = {};
    for (double v : c.values) Add("10", {.debit_turnover = v});
    const Sheet sheet = ComposeAccountSheet(accounts);
    EXPECT_EQ(sheet.back()[3], c.total);
  }
}

TEST_F(SheetTest, AddTotalsRowReadsTheTexts) {
  // The last row is an empty one for AddTotalsRow to fill in place; it does not append. Cells are
  // read as they stand: 1,005 + 2,004 = 3,009 becomes 3,01, "x" counts as zero, and a decimal
  // point or an exponent is read as well.
  Sheet sheet = {
      AccountSheetHeaders(), {"a", "1,005", "x", "", "1.5", "-2", "1e3"}, {"b", "2,004", "", "", "", "", ""}, Row(7)};
  AddTotalsRow(sheet);
  EXPECT_EQ(sheet[3], (Row{"Итог", "3,01", "", "", "1,50", "-2,00", "1000,00"}));
}

TEST_F(SheetTest, ObjectSheetShowsTheObjectsOfTheChosenAccount) {
  ObjectSet objects;
  objects.ObjectAccounts.resize(2);
  objects.ObjectAccounts[0].Account = 60;
  // An object of the other account, which would turn up in the sheet if the choice were taken
  // wrongly.
  objects.ObjectAccounts[0].Objects.push_back({"не этот", {}, {}});
  objects.ObjectAccounts[1].Account = 62;
  // The object with an empty name has to keep its row and its share of the total, 3 × 100 =
  // 300,00.
  for (const char* name : {"Альфа", "", "Гамма"}) {
    ObjectFigures o;
    o.Name = name;
    o.Debit.Opening = 100;
    o.Debit.Closing = 100;
    o.Credit.Closing = -100;
    objects.ObjectAccounts[1].Objects.push_back(o);
  }
  // The choice is a position in ObjectAccounts, not an account number: 1 picks account 62.
  const Sheet sheet = ComposeObjectSheet(ObjectsOfChoice(objects, 1));
  ASSERT_EQ(sheet.size(), 5u);
  EXPECT_EQ(sheet[0], ObjectSheetHeaders());
  EXPECT_EQ(sheet[1], (Row{"Альфа", "100,00", "", "", "", "100,00", ""}));
  EXPECT_EQ(sheet[2][0], "");
  EXPECT_EQ(sheet[3][0], "Гамма");
  EXPECT_EQ(sheet[4], (Row{"Итог", "300,00", "", "", "", "300,00", ""}));
}

// Position 0 does not exist in an empty set; the result is a sheet without objects, not a failure.
TEST_F(SheetTest, ObjectSheetOfNothing) {
  const ObjectSet objects;
  const Sheet sheet = ComposeObjectSheet(ObjectsOfChoice(objects, 0));
  ASSERT_EQ(sheet.size(), 2u);
  EXPECT_EQ(sheet[0], ObjectSheetHeaders());
  EXPECT_EQ(sheet[1], kEmptyTotals);
}

// ----------------------------------------------------------- check figures

class SheetCheckTest : public DocumentTest {};

TEST_F(SheetCheckTest, Texts) {
  struct Case {
    const char* name;
    std::vector<std::string> balance_sums, journal_amounts;
    std::string balance, half, operations;
  };
  // An exact zero leaves the amount empty, while 0,004 is not zero and shows as 0,00. Half of 0,01
  // is 0,005 and rounds up to 0,01. In the last case both ones vanish beside 1e16 and the balance
  // ends at zero, but the journal's second 1 comes after -1e16 and remains.
  const Case cases[] = {
      {"Empty", {}, {}, "СБ     = ", "СБ/2 = ", ""},
      {"Balanced", {"10000,00", "10000,00"}, {"3000,00", "4000,00"}, "СБ     = 20000,00", "СБ/2 = 10000,00", "7000,00"},
      {"HalfOfACent", {"0,01"}, {"0,004"}, "СБ     = 0,01", "СБ/2 = 0,01", "0,00"},
      {"RowOrder", {"1e16", "1", "1", "-1e16"}, {"1e16", "1", "-1e16", "1"}, "СБ     = ", "СБ/2 = ", "1,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows of the case before would otherwise be added to the sums of this one.
    doc.Clear();
    for (const auto& s : c.balance_sums) Balance("Дебет", "01", s);
    for (const auto& a : c.journal_amounts) Journal("1", a, "01", "02");
    const SheetCheck check = ComposeSheetCheck(doc);
    EXPECT_EQ(check.balance_total, c.balance);
    EXPECT_EQ(check.half_balance, c.half);
    EXPECT_EQ(check.operations_total, c.operations);
  }
  EXPECT_TRUE(Messages().empty());
}

TEST_F(SheetCheckTest, UnreadableCellShowsTheMessageAndCountsZero) {
  Balance("Дебет", "01", "1e999");
  // The sum counts although "x" is neither debit nor credit: the balance total adds the amounts of
  // both sides without looking at the side.
  Balance("x", "01", "4");
  const SheetCheck check = ComposeSheetCheck(doc);
  EXPECT_EQ(check.balance_total, "СБ     = 4,00");
  EXPECT_EQ(Messages().size(), 1u);
}

// The usual road: objects first, then the accounts corrected by them; the
// totals row then agrees with the check figures.
TEST_F(SheetCheckTest, TotalsAgreeWithTheCheckFigures) {
  // Debit 6000 + 4000 and credit 8000 + 2000 are 10000 each, so the total is 20000 and its half
  // equals each opening total below.
  Balance("Дебет", "01", "6000,00");
  Balance("Дебет", "62", "4000,00");
  Balance("Кредит", "80", "8000,00");
  Balance("Кредит", "60", "2000,00");
  // The openings of the objects add up to the balance of their account: 1500 + 500 = 2000 for 60,
  // and 4000 for 62.
  for (const auto& [account, name, debit, credit] :
       std::vector<std::tuple<std::string, std::string, std::string, std::string>>{
           {"60", "Поставщик А", "", "1500,00"},
           {"60", "Поставщик Б", "", "500,00"},
           {"62", "Покупатель В", "4000,00", ""}}) {
    const int r = doc.remainders.AppendRow();
    doc.remainders.SetCell(0, r, account);
    doc.remainders.SetCell(1, r, name);
    doc.remainders.SetCell(2, r, debit);
    doc.remainders.SetCell(3, r, credit);
  }
  // The number after an account is a row of table 2 counted over the whole table, not within the
  // account: "62 3" is Покупатель В, the first object of 62 but the third row.
  Journal("1", "1500,00", "60 1", "51");
  Journal("2", "2500,00", "51", "62 3");
  Journal("2", "1000,00", "51", "62 3");
  Journal("3", "2000,00", "10", "60 2");
  ObjectSet objects;
  // The objects have to be opened first, because OpenAccounts takes them as input.
  OpenObjectAccounts(doc, objects);
  AccountSet accounts;
  OpenAccounts(doc, objects, accounts);

  const Sheet sheet = ComposeAccountSheet(accounts);
  const SheetCheck check = ComposeSheetCheck(doc);
  EXPECT_EQ(check.balance_total, "СБ     = 20000,00");
  EXPECT_EQ(check.half_balance, "СБ/2 = 10000,00");
  EXPECT_EQ(check.operations_total, "7000,00");
  const Row& totals = sheet.back();
  EXPECT_EQ(totals[0], "Итог");
  EXPECT_EQ(totals[1], "10000,00");
  EXPECT_EQ(totals[2], "10000,00");
  EXPECT_EQ(totals[3], "7000,00");
  EXPECT_EQ(totals[4], "7000,00");
  // By hand, debit is 6000 for 01, 2000 for 10, 2000 for 51 and 500 for 62; credit is 8000 for 80
  // and 2500 for 60. Both sides make 10500.
  EXPECT_EQ(totals[5], totals[6]);

  const Sheet object_sheet = ComposeObjectSheet(ObjectsOfChoice(objects, 0));
  ASSERT_EQ(object_sheet.size(), 4u);
  // The opening credit of 1500 is paid in full, so both closing cells are empty; the other
  // supplier goes from 500 to 2500.
  EXPECT_EQ(object_sheet[1], (Row{"Поставщик А", "", "1500,00", "1500,00", "", "", ""}));
  EXPECT_EQ(object_sheet[2], (Row{"Поставщик Б", "", "500,00", "", "2000,00", "", "2500,00"}));
  EXPECT_EQ(object_sheet[3], (Row{"Итог", "", "2000,00", "1500,00", "2000,00", "", "2500,00"}));
}

}  // namespace
}  // namespace osv

namespace osv {
namespace {

// Every amount of the JSON report is the money text the sheet would show for
// it, with a point: two decimals, rounded exactly as the sheet rounds, on
// whole hundredths, ties, sums that miss a hundredth and values beyond 2^53;
// and the sheet's rows and totals are its cells.
TEST_F(SheetCheckTest, JsonAmountsAreTheSheetsMoneyTextWithAPoint) {
  // The fixed seed gives the same journal on every run, so a failure can be repeated.
  std::mt19937_64 random(20261224);
  const char* const odd[] = {"2,675", "1,005", "0,125", "-0,005",           "0,1", "0,2", "1e16", "123456789012345678",
                             "0,07",  "-2,5",  "1e-3",  "99999999999999,98"};
  const char* const accounts[] = {"50", "51", "60", "62", "71"};
  for (int i = 0; i < 400; ++i) {
    std::string amount = odd[random() % std::size(odd)];
    if (random() % 2) {
      const auto cents = static_cast<std::int64_t>(random() % 100000000) - 50000000;
      // Adding 100 and cutting the first digit keeps the leading zero of the hundredths: 1205
      // gives "12" and "105", hence "12,05".
      amount = std::to_string(cents / 100) + "," + std::to_string(100 + std::abs(cents % 100)).substr(1);
    }
    // Three rows in a row share a journal number: i = 0, 1, 2 give 1, and i = 3 gives 2.
    Journal(std::to_string(i / 3 + 1), amount, accounts[random() % 5], accounts[random() % 5]);
  }
  Balance("Дебет", "50", "0,1");
  Balance("Дебет", "50", "0,2");
  const ComposedReport report = ComposeReport(doc, false);
  const std::string json = FormatReportJson(*report);

  auto pointed = [](std::string text) {
    // The sheet leaves a zero cell empty where the JSON writes a number, so the two are brought to
    // one form. Other texts must hold a comma, or replace would throw.
    if (text.empty()) return std::string("0.00");
    text.replace(text.find(','), 1, ".");
    return text;
  };
  // The amounts after `key` in the order they stand.
  auto amounts = [&json](const std::string& key) {
    std::vector<std::string> found;
    for (std::size_t at = 0; (at = json.find("\"" + key + "\":", at)) != std::string::npos;) {
      // Past the key, its two quotes and the colon, to the first character of the value; this
      // relies on the JSON having no space there.
      at += key.size() + 3;
      const std::size_t end = json.find_first_of(",}", at);
      // The same key can also name an object, a list or a string; only bare numbers are collected.
      if (json[at] == '{' || json[at] == '[' || json[at] == '"') continue;
      found.push_back(json.substr(at, end - at));
    }
    return found;
  };
  std::vector<std::string> sums;
  // Account by account, debit before credit, in posting order: the comparison covers the order of
  // the JSON as well as the amounts.
  for (const AccountFigures& figures : report->Accounts().Figures)
    for (const AccountSide* side : {&figures.Debit, &figures.Credit})
      for (const Posting& posting : side->Postings) sums.push_back(pointed(FormatSumFull(posting.Sum)));
  EXPECT_EQ(amounts("sum"), sums);

  // The sheet: the cells as shown, row by row, then the totals.
  std::vector<std::string> cells;
  const Sheet& sheet = report->AccountSheet();
  // Row 0 and column 0 hold headings and names; the totals row is included.
  for (std::size_t r = 1; r < sheet.size(); ++r)
    for (std::size_t c = 1; c < 7; ++c) cells.push_back(pointed(sheet[r][c]));
  // Cut here so that debit and credit members standing before the sheet are not matched. The text
  // needs a variable of its own, because the regex iterator keeps pointing into it.
  const std::string sheet_json = json.substr(json.find("\"sheet\":"));
  std::vector<std::string> shown;
  const std::regex side("\"(debit|credit)\":([^,}]*)");
  // Stops once there are as many values as cells, so later members with these names do not count.
  for (auto it = std::sregex_iterator(sheet_json.begin(), sheet_json.end(), side);
       it != std::sregex_iterator() && shown.size() < cells.size(); ++it)
    shown.push_back((*it)[2]);
  EXPECT_EQ(shown, cells);
  EXPECT_NE(json.find("\"balance_total\":0.30,"), std::string::npos) << "0,1 + 0,2 is shown as 0,30";
}

}  // namespace
}  // namespace osv
