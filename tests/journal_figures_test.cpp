// SPDX-License-Identifier: GPL-3.0-or-later
// A report keeps the journal as figures instead of cells. Whatever a file
// holds, it must compose exactly what reading the cells composes, with the
// same conversion messages in the same order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "accounts/opening.h"
#include "sheet/class_run.h"
#include "sheet/report.h"
#include "tests/document_file_fixture.h"
#include "tests/exact_figures.h"
#include "toolkit/text/text.h"
#include "workbook/document.h"
#include "workbook/journal_figures.h"

namespace osv {
namespace {

class ReportReading : public testing::DocumentFileTest {
 protected:
  // Every figure of the report bit for bit, its JSON, and the messages on
  // the way, from reading to the last figure.
  struct Outcome {
    std::string figures, json;
    std::vector<std::string> messages;
    std::string json_on_threads;   // the long lists of postings written side by side
    std::size_t longest_side = 0;  // postings
  };
  template <class Open>
  Outcome Run(Open open) {
    ClearMessages();
    Outcome o;
    ComposedReport report = open();
    o.figures = test_support::ExactFigures(*report);
    o.json = FormatReportJson(*report);
    WriteReportJson(
        *report, -1, [&o](std::string_view piece) { o.json_on_threads += piece; }, nullptr, 4);
    for (const AccountFigures& figures : report->Accounts().Figures)
      o.longest_side = std::max({o.longest_side, figures.Debit.Postings.size(), figures.Credit.Postings.size()});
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
  Outcome FromFigures(bool plain, unsigned threads = 1) {
    return Run([&] {
      EXPECT_TRUE(OpenReportDocument(path_.string(), figures_, nullptr, threads));
      EXPECT_EQ(figures_.document.journal.DataRowCount(), 0) << "no journal cells kept";
      return ComposeReport(figures_, plain);
    });
  }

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
      ASSERT_EQ(figures.figures, cells.figures);
      ASSERT_EQ(figures.json, cells.json);
      ASSERT_EQ(figures.messages, cells.messages);
    }
  }
}

// A journal long enough for many slices, read on several threads: the same
// figures and the same messages in the same order as on one, the other
// tables' messages among the journal's where their lines stand, whatever
// falls at a slice's edge (a number lower than the row before it, a
// reference read later, a journal broken by other sections).
TEST_F(ReportReading, AJournalReadInSlicesIsTheJournalReadLineByLine) {
  std::mt19937 random(20261225);
  static const char* const kAmounts[] = {"100,00", "0,10", "33.33", "1e999", "x", "1e3", "", "-0", "2,675"};
  static const char* const kReferences[] = {"60", "62 1", "51", "60 2", "6 x", "060", "71 3", "abc"};
  std::vector<std::string> lines = {"[Баланс]", "Дебет|60|1000,00", "[Остатки]", "60|А||3e999",
                                    "60|Б|5|",  "62|В|7|",          "71|Г||2",   "[Журнал]"};
  int number = 1;
  for (int i = 0; i < 70000; ++i) {
    // Other sections here and there, each with an unreadable sum of its own.
    if (i % 23456 == 23455)
      lines.insert(lines.end(), {"[Баланс]", "Кредит|51|" + std::to_string(i) + "e999", "[Журнал]"});
    if (random() % 500 == 0) number -= 3;  // a fall, some at an edge
    number += static_cast<int>(random() % 2);
    const bool odd = random() % 50 == 0;
    std::string line = std::to_string(number) + "|т|" + (odd ? kAmounts[random() % std::size(kAmounts)] : "12,34") +
                       "|" + kReferences[random() % std::size(kReferences)] + "|" +
                       kReferences[random() % std::size(kReferences)];
    // Now and then a line with fewer fields: the ones it lacks are empty,
    // never the line's before.
    if (random() % 200 == 0) {
      const auto keep = 1 + random() % 4;
      std::size_t cut = 0;
      for (unsigned f = 0; f < keep; ++f) cut = line.find('|', cut) + 1;
      line.resize(cut - 1);
    }
    lines.push_back(line);
  }
  Write(lines);
  const Outcome alone = FromFigures(false, 1);
  const bool never_fall = figures_.journal.NumbersNeverFall();
  ASSERT_GT(alone.messages.size(), 40u);
  // Sides long enough to be written in several ranges on several threads.
  ASSERT_GT(alone.longest_side, 2 * 8192u);
  EXPECT_EQ(alone.json_on_threads, alone.json);
  for (const unsigned threads : {2u, 4u, 8u}) {
    SCOPED_TRACE(threads);
    const Outcome sliced = FromFigures(false, threads);
    EXPECT_EQ(sliced.figures, alone.figures);
    EXPECT_EQ(sliced.json, alone.json);
    EXPECT_EQ(sliced.messages, alone.messages);
    EXPECT_EQ(figures_.journal.NumbersNeverFall(), never_fall);
    EXPECT_EQ(figures_.journal.Rows(), 70000);
  }
  // A journal whose numbers fall once, at a row that may begin a slice.
  for (const int fall : {4096, 8192, 16384, 16385, 32768, 49152, 0}) {
    SCOPED_TRACE(fall);
    std::vector<std::string> rows = {"[Баланс]", "[Журнал]"};
    for (int i = 0; i < 70000; ++i) rows.push_back((i < fall ? "1000" : "1") + std::string("|т|1,00|60|51"));
    Write(rows);
    FromFigures(false, 1);
    const bool falls = !figures_.journal.NumbersNeverFall();
    EXPECT_EQ(falls, fall > 0);
    FromFigures(false, 4);
    EXPECT_EQ(!figures_.journal.NumbersNeverFall(), falls);
  }
}

// The sets opened from the figures on several threads: each thread takes
// the sides that are its own from every slice of rows, in order. Whatever
// falls where a slice or a thread's share ends, every figure is the one
// thread's, and the cells'.
TEST_F(ReportReading, TheSetsOpenedOnSeveralThreadsAreTheSetsOpenedOnOne) {
  std::mt19937 random(20261226);
  // "062" is the account of "62" under another text, so both choices share
  // the object "Б"; rows 2 and 3 of table 2 are one object; row 7 names an
  // object of 62 that account 60 does not have.
  const std::vector<std::string> head = {"[Баланс]",  "Дебет|60|1000,00", "Кредит|62|500,00", "Дебет|51|7,00",
                                         "[Остатки]", "60|А||100,00",     "62|Б|200,00|",     "062|Б|5,00|",
                                         "62||1,00|", "71|В|3,00|",       "60|Г||7,00",       "60|Б||2,00",
                                         "[Журнал]"};
  static const char* const kReferences[] = {"60 1", "62 2", "62 3", "62 4", "71 5", "60 6",   "60 7",   "60 2",
                                            "62 1", "51",   "60",   "62 9", "60 x", "62 2 3", "71 1e2", "62 002"};
  static const char* const kAmounts[] = {"12,34", "0,10", "", "-5,00", "33.33", "1e16", "-1e16"};
  for (const bool falls : {false, true}) {
    std::vector<std::string> lines = head;
    int number = 1;
    for (int i = 0; i < 70000; ++i) {
      // One number over many slices, its amounts equal: kept once with their count.
      const bool long_run = i >= 20000 && i < 45000;
      if (!long_run) number += static_cast<int>(random() % 3 == 0);
      if (falls && random() % 400 == 0) number -= 5;
      const std::string amount = long_run ? "1,00" : kAmounts[random() % std::size(kAmounts)];
      lines.push_back(std::to_string(number) + "|т|" + amount + "|" + kReferences[random() % std::size(kReferences)] +
                      "|" + kReferences[random() % std::size(kReferences)]);
    }
    Write(lines);
    const Outcome cells = FromCells(false);
    FromFigures(false, 4);
    ASSERT_EQ(figures_.journal.NumbersNeverFall(), !falls);
    for (const bool plain : {false, true}) {
      for (const bool postings : {true, false}) {
        AnalysisRequest request = ReportRequest(figures_.document, plain);
        request.postings = postings;
        const auto alone = ComposeAnalysis(figures_.document, figures_.journal, request, 1);
        if (!plain && postings) {
          EXPECT_EQ(test_support::ExactFigures(*alone), cells.figures);
        }
        for (const unsigned threads : {2u, 3u, 8u}) {
          SCOPED_TRACE(::testing::Message() << "falls " << falls << ", plain " << plain << ", postings " << postings
                                            << ", threads " << threads);
          const auto shared = ComposeAnalysis(figures_.document, figures_.journal, request, threads);
          EXPECT_EQ(test_support::ExactFigures(*shared), test_support::ExactFigures(*alone));
          EXPECT_EQ(shared->Messages(), alone->Messages());
        }
      }
    }
  }
}

// The journal's bytes go to the slices whole, cut after a line break, and
// only the slices split them into lines: every line must come out as reading
// line by line gives it, whatever ends it, wherever the file's pieces end,
// and a line that begins a section must leave the journal there.
TEST_F(ReportReading, JournalBytesHandedOnWholeAreTheLinesReadOneByOne) {
  const auto encoded = [](const std::string& text) {
    std::string bytes;
    EXPECT_TRUE(EncodeCp1251(text, bytes)) << text;
    return bytes;
  };
  // A section's heading, and its line, near every offset about the end of
  // the file's first piece (61 440 bytes) and, one line on, a line break
  // there: "[" inside a text, an empty line, a section the program does not
  // know (read as table 1), the journal begun again.
  const std::string block = encoded("[Остатки]") + "\n" + encoded("62|Б|10,00|") + "\n\n" + encoded("[Журнал]") + "\n" +
                            encoded("5|[в скобках]|1,00|62 1|51") + "\n";
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    for (int shift = -12; shift <= 12; ++shift) {
      SCOPED_TRACE(::testing::Message() << "line end " << end.size() << (end[0] == '\r' ? " CR" : " LF") << ", shift "
                                        << shift);
      std::string bytes = encoded("[Баланс]") + end + encoded("Дебет|51|100,00") + end + encoded("[Остатки]") + end +
                          encoded("60|А||5,00") + end + encoded("[Журнал]") + end;
      // The block's heading `shift` bytes from the piece's end, the line
      // before it padded to put it there.
      const std::size_t at = static_cast<std::size_t>(61440 + shift);
      for (int i = 1; bytes.size() + 60 < at; ++i) bytes += std::to_string(i) + "|t|1,00|60 1|51" + end;
      const std::string tail = "|1,00|60 1|51" + end;
      bytes += "7|" + std::string(at - bytes.size() - 2 - tail.size(), 't') + tail;
      ASSERT_EQ(bytes.size(), at);
      bytes += block;
      for (int i = 0; i < 3000; ++i) bytes += std::to_string(9000 + i) + "|t|2,50|51|60 1" + end;
      bytes += encoded("[Что-то]") + end + encoded("Кредит|60|1,00") + end + "\r\n" + encoded("[Журнал]") + end;
      // Once, one line longer than a slice of the journal (a quarter megabyte).
      if (shift == 0) bytes += "99999|" + std::string(300000, 'x') + "|3,00|51|62 2" + end;
      bytes += "100000|t|4,00|60|51";
      std::ofstream(path_, std::ios::binary) << bytes;
      const Outcome cells = FromCells(false);
      const Outcome alone = FromFigures(false, 1);
      const int rows = figures_.journal.Rows();
      const Outcome sliced = FromFigures(false, 4);
      EXPECT_EQ(figures_.journal.Rows(), rows);
      EXPECT_EQ(sliced.figures, alone.figures);
      EXPECT_EQ(sliced.figures, cells.figures);
      EXPECT_EQ(sliced.messages, alone.messages);
      if (HasFailure()) return;
    }
  }
}

// Journals broken into many sections, as a file may be: headings one after
// another with no rows, a journal row between every two rows of table 1, and
// sections on either side of the length worth a thread of their own, mixed.
// Read on several threads they give what one thread gives, and under a bound
// on the messages the same first ones and the same count of the rest.
TEST_F(ReportReading, AJournalBrokenIntoManySectionsReadsOnThreadsAsOnOne) {
  std::mt19937 random(20270104);
  int sum = 0;  // each unreadable sum its own, so that their order shows
  const auto journal_row = [&](int number) {
    return std::to_string(number) + "|т|" + (random() % 7 == 0 ? std::to_string(++sum) + "e999" : "1,25") + "|60 " +
           std::to_string(1 + random() % 3) + "|51";
  };
  const auto balance_row = [&] { return "Дебет|51|" + (random() % 3 == 0 ? std::to_string(++sum) + "e999" : "2,00"); };
  struct Shape {
    const char* name;
    std::function<void(std::vector<std::string>&)> fill;
  };
  const Shape shapes[] = {
      {"bare headings",
       [&](std::vector<std::string>& lines) {
         for (int i = 0; i < 30000; ++i) {
           lines.insert(lines.end(), {"[Баланс]", "[Остатки]", "[Журнал]"});
           if (i % 1000 == 0) lines.push_back(std::to_string(i) + "|т|" + std::to_string(++sum) + "e999|51|60");
         }
       }},
      {"a row of each table in turn",
       [&](std::vector<std::string>& lines) {
         for (int i = 0; i < 20000; ++i)
           lines.insert(lines.end(), {journal_row(i), "[Баланс]", balance_row(), "[Журнал]"});
       }},
      {"sections of every length",
       [&](std::vector<std::string>& lines) {
         for (int section = 0, number = 0; section < 60; ++section) {
           // From a few rows to a few slices: about 24 bytes a row.
           const int rows = section % 3 == 0 ? 1300 + static_cast<int>(random() % 200)
                                             : static_cast<int>(random() % (section % 3 == 1 ? 40 : 30000));
           for (int r = 0; r < rows; ++r) lines.push_back(journal_row(++number));
           lines.insert(lines.end(), {"[Баланс]", balance_row(), "", "[Журнал]"});
         }
       }},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    std::vector<std::string> lines = {"[Баланс]", "[Остатки]", "60|А||1,00", "60|Б|2,00|", "60|В||3,00", "[Журнал]"};
    shape.fill(lines);
    Write(lines);
    const Outcome alone = FromFigures(false, 1);
    const int rows = figures_.journal.Rows();
    ASSERT_GT(alone.messages.size(), 3u);
    const Outcome sliced = FromFigures(false, 4);
    EXPECT_EQ(figures_.journal.Rows(), rows);
    EXPECT_EQ(sliced.figures, alone.figures);
    EXPECT_EQ(sliced.messages, alone.messages);
    for (const unsigned threads : {1u, 4u}) {
      SCOPED_TRACE(threads);
      const ConversionErrorLimit limit(3);
      const Outcome bounded = FromFigures(false, threads);
      EXPECT_EQ(bounded.messages, std::vector<std::string>(alone.messages.begin(), alone.messages.begin() + 3));
      EXPECT_EQ(limit.Withheld(), alone.messages.size() - 3);
      EXPECT_EQ(bounded.figures, alone.figures);
    }
  }
}

// Work called off while several threads read the figures: every thread
// leaves, none waiting for a slice that will never be read, and the call
// throws.
TEST_F(ReportReading, SetsCalledOffOnSeveralThreadsLeaveNoThreadWaiting) {
  std::vector<std::string> lines = {"[Баланс]", "[Остатки]", "60|А||5,00", "[Журнал]"};
  for (int i = 0; i < 100000; ++i) lines.push_back(std::to_string(i / 3 + 1) + "|т|1,00|60 1|51");
  Write(lines);
  FromFigures(false, 1);
  Cancellation cancel;
  cancel.Request();
  for (const unsigned threads : {2u, 8u}) {
    OpeningRequest request;
    request.objects = request.accounts = true;
    request.threads = threads;
    request.cancel = &cancel;
    OpenedSets opened;
    EXPECT_THROW(OpenAccountsAndObjects(figures_.document, JournalSource(figures_.journal), request, opened),
                 Cancelled);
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
