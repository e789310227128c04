// SPDX-License-Identifier: GPL-3.0-or-later
// The journal is read two ways: the window's analysis reads its cells, a
// report its figures, on one thread or in slices on several. On every
// generated document, whatever is asked, both roads must come to the same
// figures, the same diagnosis and the same messages in the same order.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "sheet/analysis.h"
#include "sheet/class_run.h"
#include "sheet/report.h"
#include "tests/document_file_fixture.h"
#include "tests/exact_figures.h"
#include "workbook/document.h"

namespace osv {
namespace {

// A document of random tables: mostly the forms the program writes, now and
// then any other a file may hold; a journal broken by other sections, its
// numbers rising or falling; one seed in six long enough for the threads.
class GeneratedDocument {
 public:
  explicit GeneratedDocument(std::uint64_t seed) : random_(seed) {
    lines.emplace_back("[Баланс]");
    for (int i = Below(7); i > 0; --i)
      lines.push_back(Pick(kSides) + "|" + Mostly(kPlainAccounts, kAccounts) + "|н|" + Mostly(kPlainSums, kSums));
    lines.emplace_back("[Остатки]");
    const int remainders = Below(14);
    for (int i = remainders; i > 0; --i)
      lines.push_back(Mostly(kObjectAccounts, kAccounts) + "|" + Pick(kNames) + "|" + Mostly(kPlainSums, kSums) + "|" +
                      Mostly(kPlainSums, kSums));
    lines.emplace_back("[Журнал]");
    const int rows = seed % 6 == 5 ? 16384 + Below(30000) : Below(300);
    const bool falls = Below(2) == 0;
    int number = 1;
    for (int i = 0; i < rows; ++i) {
      if (Below(5000) == 0) lines.insert(lines.end(), {"[Баланс]", "Дебет|51|н|1,00", "[Журнал]"});
      number += Below(3) == 0 ? 1 : 0;
      if (falls && Below(300) == 0) number -= 4;
      const std::string entry = Below(40) == 0 ? Pick(kNumbers) : std::to_string(number);
      lines.push_back(entry + "|т|" + Mostly(kPlainSums, kSums) + "|" + Reference(remainders) + "|" +
                      Reference(remainders));
    }
  }

  std::vector<std::string> lines;

  // What a window or a report may ask.
  AnalysisRequest Request() {
    AnalysisRequest request;
    request.objects = Below(4) != 0;
    request.object_choice = Below(5) - 1;
    request.accounts = Below(4) != 0;
    request.corrected = Below(2) == 0;
    request.postings = Below(3) != 0;
    request.diagnosis = Below(2) == 0;
    return request;
  }

 private:
  static constexpr const char* kSides[] = {"Дебет", "Дебет", "Кредит", "Кредит", "", "x"};
  static constexpr const char* kPlainAccounts[] = {"50", "51", "60", "62", "71", "80", "90", "01", "99"};
  static constexpr const char* kObjectAccounts[] = {"60", "62", "71", "60", "62"};
  static constexpr const char* kAccounts[] = {"", "6", "060", "abc", "0", "100", " 60", "62 x", "1e2"};
  static constexpr const char* kPlainSums[] = {"100,00", "0,10", "33.33", "1234567,89", "-50,00", ""};
  static constexpr const char* kSums[] = {"abc", "1e999", "-1e999", "2,675", "1 000", "-0", "0,125", "1e16"};
  static constexpr const char* kNumbers[] = {"", "07", "-1", "x", "4294967297", "12 3", "1,5"};
  static constexpr const char* kNames[] = {"А", "Б", "", "А ", "ООО \"Лесторг\""};
  static constexpr const char* kTails[] = {" x", " 2 3", " -1", " 1e2", " Б", " 12345678901", " +1", "  1"};

  int Below(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
  template <class Choices>
  std::string Pick(const Choices& choices) {
    return choices[random_() % std::size(choices)];
  }
  template <class Plain, class Any>
  std::string Mostly(const Plain& plain, const Any& any) {
    return Below(8) != 0 ? Pick(plain) : Pick(any);
  }
  // An account, alone or with a row of table 2 (some beyond it), in the
  // program's form or another.
  std::string Reference(int remainders) {
    std::string account = Mostly(kPlainAccounts, kAccounts);
    if (Below(10) == 0) return account + Pick(kTails);
    if (Below(3) == 0) return account;
    return account + " " + std::to_string(Below(remainders + 3));
  }

  std::mt19937_64 random_;
};

class JournalRoads : public testing::DocumentFileTest {
 protected:
  // Every figure bit for bit, the sheet of the chosen account's objects, the
  // findings, and the messages from reading to the last figure.
  struct Outcome {
    std::string figures, object_sheet, findings;
    std::vector<std::string> messages;
  };
  static Outcome Of(const Analysis& analysis, std::vector<std::string> messages) {
    Outcome o{test_support::ExactFigures(analysis), {}, FindingsJson(analysis.Findings()), std::move(messages)};
    for (const auto& row : analysis.ObjectSheet())
      for (const std::string& cell : row) o.object_sheet += cell + "|";
    o.messages.insert(o.messages.end(), analysis.Messages().begin(), analysis.Messages().end());
    return o;
  }

  Outcome FromCells(const AnalysisRequest& request) {
    ClearMessages();
    Document cells;
    DocumentOpening opening;
    opening.operation_texts = false;
    opening.journal_totals = false;
    EXPECT_TRUE(OpenDocumentFile(path_.string(), cells, opening));
    return Of(*ComposeAnalysis(cells, request), Messages());
  }
  Outcome FromFigures(const AnalysisRequest& request, unsigned threads) {
    ClearMessages();
    ReportDocument figures;
    EXPECT_TRUE(OpenReportDocument(path_.string(), figures, nullptr, threads));
    return Of(*ComposeAnalysis(figures.document, figures.journal, request, threads), Messages());
  }
};

// OSV_ROAD_SEEDS=FIRST:COUNT runs other seeds than the usual ones.
std::pair<std::uint64_t, int> Seeds() {
  if (const char* asked = std::getenv("OSV_ROAD_SEEDS")) {
    const std::string text = asked;
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos) return {std::stoull(text.substr(0, colon)), std::stoi(text.substr(colon + 1))};
  }
  return {1, 60};
}

TEST_F(JournalRoads, CellsAndFiguresComposeAlikeOnEveryGeneratedDocument) {
  const auto [first, count] = Seeds();
  for (std::uint64_t seed = first; seed < first + static_cast<std::uint64_t>(count); ++seed) {
    GeneratedDocument document(seed);
    Write(document.lines);
    for (int ask = 0; ask < 3; ++ask) {
      const AnalysisRequest request = document.Request();
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " (OSV_ROAD_SEEDS=" << seed << ":1), request " << ask
                                        << ": objects " << request.objects << ", choice " << request.object_choice
                                        << ", accounts " << request.accounts << ", corrected " << request.corrected
                                        << ", postings " << request.postings << ", diagnosis " << request.diagnosis);
      const Outcome cells = FromCells(request);
      for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        const Outcome figures = FromFigures(request, threads);
        ASSERT_EQ(figures.figures, cells.figures);
        ASSERT_EQ(figures.object_sheet, cells.object_sheet);
        ASSERT_EQ(figures.findings, cells.findings);
        // A report reads every amount and reference as it reads the file;
        // the cells are read only as far as the sets asked for read them,
        // which is every cell once the account set is asked for.
        if (request.accounts) {
          ASSERT_EQ(figures.messages, cells.messages);
        }
      }
    }
  }
}

}  // namespace
}  // namespace osv
