// A report keeps the journal as figures instead of cells. Whatever a file
// holds, it must compose exactly what reading the cells composes, with the
// same conversion messages in the same order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "sheet/class_run.h"
#include "sheet/report.h"
#include "toolkit/text.h"
#include "workbook/document.h"
#include "workbook/journal_figures.h"

namespace osv {
namespace {

class ReportReading : public testing::EngineTest {
 protected:
  void SetUp() override {
    path_ = std::filesystem::temp_directory_path() / ("osv-figures-" + std::to_string(::getpid()) + ".осв");
  }
  void TearDown() override { std::filesystem::remove(path_); }

  void Write(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
      std::string encoded;
      ASSERT_TRUE(EncodeCp1251(line, encoded)) << line;
      bytes += encoded + "\r\n";
    }
    std::ofstream(path_, std::ios::binary) << bytes;
  }

  // The whole JSON report, which writes every figure in its shortest exact
  // form, and the messages on the way, from reading to the last figure.
  struct Outcome {
    std::string json;
    std::vector<std::string> messages;
  };
  template <class Open>
  Outcome Run(Open open) {
    ClearMessages();
    Outcome o;
    ComposedReport report = open();
    WriteReportJson(report->Accounts(), report->Objects(), report->ObjectChoices(), report->AccountSheet(),
                    report->Check(), [&o](std::string_view piece) { o.json += piece; });
    o.messages = Messages();
    return o;
  }

  Outcome FromCells(bool plain) {
    return Run([&] {
      DocumentOpening opening;
      opening.operation_texts = false;
      opening.journal_totals = false;
      EXPECT_TRUE(OpenDocumentFile(path_.string(), cells_, opening));
      return ComposeReport(cells_, plain);
    });
  }
  Outcome FromFigures(bool plain) {
    return Run([&] {
      EXPECT_TRUE(OpenReportDocument(path_.string(), figures_, nullptr));
      EXPECT_EQ(figures_.document.journal.DataRowCount(), 0) << "no journal cells kept";
      return ComposeReport(figures_, plain);
    });
  }

  std::filesystem::path path_;
  Document cells_;
  ReportDocument figures_;
};

TEST_F(ReportReading, FiguresComposeWhatTheCellsComposeOnAnyJournal) {
  // Fields in the program's own forms and in every other form a file may hold.
  static const char* const kNumbers[] = {"1",  "2", "3",          "2",    "07",  "",
                                         "-1", "x", "4294967297", "12 3", "1,5", "99999999999999999999"};
  static const char* const kAmounts[] = {"100,00", "0,1",   "2,675", "-50",   "",   "1e3",
                                         "abc",    "1e999", "33.33", "0,125", "-0", "1 000"};
  static const char* const kAccounts[] = {"60", "62", "51", "6", "060", "", "abc", "0", "100", " 60"};
  static const char* const kTails[] = {"",     "",    " 1",   " 2", " 3",         " 9",           " 0",  "  1", " x",
                                       " 2 3", " -1", " 1e2", " Б", " 123456789", " 12345678901", " +1", " 1Б"};
  static const char* const kNames[] = {"А", "Б", "", "А "};
  // Mostly the forms the program writes, which a report reads by a shorter way.
  static const char* const kPlainNumbers[] = {"1", "2", "3", "10", "123456789"};
  static const char* const kPlainAmounts[] = {"100,00", "0,10", "-50,00", "33.33", "1234567890123,45", ""};
  static const char* const kPlainAccounts[] = {"60", "62", "51", "01", "99"};
  static const char* const kPlainTails[] = {"", " 1", " 2", " 3", " 4", " 04", " 999999999"};
  std::mt19937 random(20261224);
  auto pick = [&random](const auto& choices) { return std::string(choices[random() % std::size(choices)]); };
  auto mostly = [&](const auto& plain, const auto& any) { return random() % 4 != 0 ? pick(plain) : pick(any); };
  for (int round = 0; round < 300; ++round) {
    std::vector<std::string> lines = {"[Баланс]", "Дебет|60|1000,00", "Кредит|51|abc", "[Остатки]"};
    for (int i = static_cast<int>(random() % 5); i > 0; --i)
      lines.push_back(mostly(kPlainAccounts, kAccounts) + "|" + pick(kNames) + "|" + pick(kAmounts) + "|" +
                      pick(kAmounts));
    lines.emplace_back("[Журнал]");
    // Every other round a journal whose numbers never fall, as most are,
    // which a report sums run by run as it reads.
    int rising = 1;
    for (int i = static_cast<int>(random() % 20); i > 0; --i)
      lines.push_back(
          (round % 2 ? std::to_string(rising += static_cast<int>(random() % 2)) : mostly(kPlainNumbers, kNumbers)) +
          "|текст|" + mostly(kPlainAmounts, kAmounts) + "|" + mostly(kPlainAccounts, kAccounts) +
          mostly(kPlainTails, kTails) + "|" + mostly(kPlainAccounts, kAccounts) + mostly(kPlainTails, kTails));
    Write(lines);
    for (const bool plain : {false, true}) {
      std::string shown;
      for (const std::string& line : lines) shown += line + "\n";
      SCOPED_TRACE("round " + std::to_string(round) + (plain ? ", plain" : "") + "\n" + shown);
      const Outcome cells = FromCells(plain);
      const Outcome figures = FromFigures(plain);
      ASSERT_EQ(figures.json, cells.json);
      ASSERT_EQ(figures.messages, cells.messages);
    }
  }
}

TEST_F(ReportReading, AnotherDocumentReadIntoTheSameFiguresReplacesThem) {
  Write({"[Баланс]", "[Журнал]", "1|a|10|60|51", "2|b|20|62 1|51"});
  ASSERT_TRUE(OpenReportDocument(path_.string(), figures_, nullptr));
  Write({"[Баланс]", "[Журнал]", "5|a|7,50|51|60"});
  ASSERT_TRUE(OpenReportDocument(path_.string(), figures_, nullptr));
  ASSERT_EQ(figures_.journal.Rows(), 1);
  EXPECT_EQ(figures_.journal.Number(1), 5);
  EXPECT_EQ(figures_.journal.Amount(1), 7.5);
  EXPECT_EQ(figures_.journal.AccountText(0, 1), "51");
  EXPECT_EQ(figures_.journal.Ref(1, 1).account, 60);
}

}  // namespace
}  // namespace osv
