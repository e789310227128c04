// SPDX-License-Identifier: GPL-3.0-or-later
// A student's document against the key's, row by row: each kind of slip in
// each table, rows in another order, the score, and the key a file carries.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "sheet/key_rows.h"
#include "toolkit/numbers/numbers.h"
#include "workbook/document.h"

namespace osv {
namespace {

// The key: two suppliers under 60, a customer under 62, five operations, two
// of them of two rows.
const StringList kKey = {
    "[Баланс]",
    "Дебет|50|1000,00",
    "Дебет|51|9000,00",
    "Дебет|62|500,00",
    "Кредит|60|1500,00",
    "Кредит|80|9000,00",
    "[Остатки]",
    "60|Лесторг||1000,00",
    "60|Бумпром||500,00",
    "62|Уют|500,00|",
    "[Журнал]",
    "1|Наличные в кассу|500,00|50|51",
    "2|Оплата Лесторгу|1000,00|60 1|51",
    "3|Материалы от Бумпрома|400,00|10|60 2",
    "3|НДС по материалам|80,00|19|60 2",
    "4|Зарплата начислена|300,00|20|70",
    "4|Зарплата управленцам|200,00|26|70",
    "5|Оплата от Уюта|500,00|51|62 3",
};

// The key with its lines replaced: {line index, new text}; an empty text
// drops the line, and an index past the end appends.
StringList Edited(std::vector<std::pair<std::size_t, std::string>> edits) {
  // Starts from a copy, so the shared key stays as it is for the other cases.
  StringList lines = kKey;
  // Lines to drop are flagged first and removed at the end, so every index in the edits still
  // means a position in kKey, however many lines go: {14, ""} followed by {15, ...} hits the
  // neighbouring row.
  std::vector<bool> dropped(lines.size(), false);
  for (const auto& [i, text] : edits) {
    if (i >= lines.size())
      lines.push_back(text);
    else if (text.empty())
      dropped[i] = true;
    else
      lines[i] = text;
  }
  StringList out;
  // Appended lines lie beyond the end of `dropped`, which keeps the size of the key, so the bound
  // must be tested before the flag is read.
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (i >= dropped.size() || !dropped[i]) out.push_back(lines[i]);
  return out;
}

// Builds the comparison rows in the order the engine needs: read the text, derive table 1, then
// take the rows. The result is shared because CheckAgainstKey and KeyChoice are handed the key's
// rows by shared pointer.
std::shared_ptr<const DocumentRows> Rows(const StringList& lines) {
  Document d;
  ReadDocument(lines, d);
  // Must come between reading and taking the rows. The line of account 60 says 1500,00, but with
  // the remainder of «Бумпром» changed to 5000,00 the row compared is 1000 + 5000 = 6000,00.
  DeriveBalanceRows(d);
  return std::make_shared<const DocumentRows>(RowsOfDocument(d));
}

class KeyRows : public testing::EngineTest {
 protected:
  // The student's rows are a temporary that is gone when this statement ends, while the tests go
  // on asking the returned check for its lines and marks.
  KeyCheck Check(const StringList& lines) { return CheckAgainstKey(*Rows(lines), Rows(kKey)); }
};

TEST_F(KeyRows, EqualToTheKeyAllIsRight) {
  const KeyCheck check = Check(kKey);
  EXPECT_TRUE(check.comparison.AllRight());
  // One point for each row of the key: five of the balance, three of the remainders and seven of
  // the journal.
  EXPECT_EQ(ScoreText(check.comparison.Total()), "15 из 15");
  EXPECT_EQ(ScoreText(check.comparison.ScoreOf(Table::kJournal)), "7 из 7");
  EXPECT_EQ(SharePercentText(check.comparison.Total().Share()), "100 %");
  EXPECT_TRUE(SlipLines(check).empty());
  for (const RowMark& mark : RowMarks(check, Table::kJournal)) EXPECT_EQ(mark.text, "верно");
}

TEST_F(KeyRows, RowsInAnotherOrderAreStillRight) {
  // Both rows of entries 3 and 4 swapped, table 2 in another order (the
  // references following their objects), table 1 shuffled.
  const StringList lines = {
      "[Баланс]",         "Кредит|80|9000,00", "Дебет|62|500,00",     "Дебет|51|9000,00",   "Кредит|60|1500,00",
      "Дебет|50|1000,00", "[Остатки]",         "62|Уют|500,00|",      "60|Бумпром||500,00", "60|Лесторг||1000,00",
      "[Журнал]",         "1|a|500,00|50|51",  "2|b|1000,00|60 3|51", "3|d|80,00|19|60 2",  "3|c|400,00|10|60 2",
      "4|f|200,00|26|70", "4|e|300,00|20|70",  "5|g|500,00|51|62 1",
  };
  // The number after an account in a posting is a row of table 2 counted through all accounts, not
  // within one. Here «Лесторг» moved to the third row, so the key's "60 1" becomes "60 3", and
  // «Уют» goes from "62 3" to "62 1". The descriptions differ from the key's as well, which costs
  // nothing.
  const KeyCheck check = Check(lines);
  EXPECT_TRUE(check.comparison.AllRight()) << ::testing::PrintToString(SlipLines(check));
}

// One slip made in the key and everything the check must say about it.
struct SlipCase {
  const char* name;
  // Positions in kKey count the section headings too: the balance starts at 1, the remainders at
  // 7, the journal at 11.
  std::vector<std::pair<std::size_t, std::string>> edits;
  std::vector<std::string> lines;  // the report's lines of what is not right
  const char* mark;                // the mark of the student's journal row `mark_row`, when given
  // Counted from 1; it is 0 where no mark is given.
  int mark_row;
  const char* score;  // together
};

TEST_F(KeyRows, EachKindOfSlipIsNamedOnceWithWhatWasWrong) {
  // A report line takes its entry and row number from the key, and gives the row number when the
  // entry has several rows; an extra posting goes by the student's own number. A row with two
  // slips costs one point, as a row with one does. A missing row costs its point out of 15, while
  // an extra row raises the total instead, so one of each gives 14 of 16.
  const SlipCase cases[] = {
      {"a debit account",
       {{15, "4|e|300,00|23|70"}},
       {"операция 4, строка 1: дебет 23 вместо 20"},
       "неверно: дебет 23, в ответе 20",
       5,
       "14 из 15"},
      {"a credit account of a one-row entry",
       {{11, "1|a|500,00|50|52"}},
       {"операция 1: кредит 52 вместо 51"},
       "неверно: кредит 52, в ответе 51",
       1,
       "14 из 15"},
      {"the object named",
       {{12, "2|b|1000,00|60 2|51"}},
       {"операция 2: объект по дебету «Бумпром» вместо «Лесторг»"},
       "неверно: объект по дебету «Бумпром», в ответе «Лесторг»",
       2,
       "14 из 15"},
      {"no object named where the key names one",
       {{17, "5|g|500,00|51|62"}},
       {"операция 5: объект по кредиту без объекта вместо «Уют»"},
       nullptr,
       0,
       "14 из 15"},
      {"the amount",
       {{16, "4|f|2000,00|26|70"}},
       {"операция 4, строка 2: сумма 2000,00 вместо 200,00"},
       "неверно: сумма 2000,00, в ответе 200,00",
       6,
       "14 из 15"},
      {"the entry number",
       {{16, "6|f|200,00|26|70"}},
       {"операция 4, строка 2: номер операции 6 вместо 4"},
       "неверно: номер операции 6, в ответе 4",
       6,
       "14 из 15"},
      {"an accounts swap within an entry, met by amount",
       {{13, "3|c|400,00|19|60 2"}, {14, "3|d|80,00|10|60 2"}},
       {"операция 3, строка 1: дебет 19 вместо 10", "операция 3, строка 2: дебет 10 вместо 19"},
       nullptr,
       0,
       "13 из 15"},
      {"two slips in one row",
       {{11, "1|a|50,00|51|51"}},
       {"операция 1: дебет 51 вместо 50; сумма 50,00 вместо 500,00"},
       "неверно: дебет 51, в ответе 50; сумма 50,00, в ответе 500,00",
       1,
       "14 из 15"},
      {"a missing row and an extra one",
       {{14, ""}, {99, "7|h|100,00|91|51"}},
       {"операция 3, строка 2: нет проводки: дебет 19, кредит 60 «Бумпром», 80,00",
        "операция 7: лишняя проводка: дебет 91, кредит 51, 100,00"},
       "лишняя проводка: в ответе ее нет",
       7,
       "14 из 16"},
      {"a balance sum",
       {{2, "Дебет|51|900,00"}},
       {"баланс, дебет 51: сумма 900,00 вместо 9000,00"},
       nullptr,
       0,
       "14 из 15"},
      {"a balance side",
       {{5, "Дебет|80|9000,00"}},
       {"баланс, кредит 80: по дебету вместо кредита"},
       nullptr,
       0,
       "14 из 15"},
      {"a balance account", {{1, "Дебет|52|1000,00"}}, {"баланс, дебет 50: счет 52 вместо 50"}, nullptr, 0, "14 из 15"},
      {"a balance row missing", {{5, ""}}, {"баланс: нет строки: кредит 80, 9000,00"}, nullptr, 0, "14 из 15"},
      // The derived row of 60 follows the remainder, so table 1 errs too.
      {"a remainder",
       {{8, "60|Бумпром||5000,00"}},
       {"баланс, кредит 60: сумма 6000,00 вместо 1500,00", "остатки, счет 60, «Бумпром»: кредит 5000,00 вместо 500,00"},
       nullptr,
       0,
       "13 из 15"},
      // The postings that name the mistyped object stay right: the name errs once.
      {"an object's name mistyped",
       {{7, "60|Лес торг||1000,00"}},
       {"остатки, счет 60, «Лесторг»: объект «Лес торг» вместо «Лесторг»"},
       nullptr,
       0,
       "14 из 15"},
      {"an object under another account",
       {{9, "76|Уют|500,00|"}, {3, ""}},
       {"баланс, дебет 62: счет 76 вместо 62", "остатки, счет 62, «Уют»: счет 76 вместо 62"},
       nullptr,
       0,
       "13 из 15"},
  };
  for (const SlipCase& c : cases) {
    SCOPED_TRACE(c.name);
    const KeyCheck check = Check(Edited(c.edits));
    // The whole list is compared, so a slip reported twice, in another order or in a second table
    // fails the case.
    EXPECT_EQ(SlipLines(check), c.lines);
    EXPECT_EQ(ScoreText(check.comparison.Total()), c.score);
    if (c.mark) {
      const std::vector<RowMark> marks = RowMarks(check, Table::kJournal);
      // Stops the case before the indexing below could run past the end. In the case with a
      // missing and an extra row, six postings remain and the appended one is the seventh.
      ASSERT_GE(marks.size(), static_cast<std::size_t>(c.mark_row));
      EXPECT_EQ(marks[static_cast<std::size_t>(c.mark_row - 1)].text, c.mark);
    }
  }
}

TEST_F(KeyRows, ScoresPerTableAndTheEntriesWithSlips) {
  const KeyCheck check =
      Check(Edited({{2, "Дебет|51|900,00"}, {14, ""}, {15, "4|e|300,00|23|70"}, {99, "9|x|1,00|50|51"}}));
  EXPECT_EQ(ScoreText(check.comparison.ScoreOf(Table::kJournal)), "5 из 8");  // two wrong of seven, one extra
  EXPECT_EQ(ScoreText(check.comparison.ScoreOf(Table::kBalance)), "4 из 5");
  EXPECT_EQ(ScoreText(check.comparison.ScoreOf(Table::kRemainders)), "3 из 3");
  // The tables add up: 5 + 4 + 3 right, out of 8 + 5 + 3 rows.
  EXPECT_EQ(ScoreText(check.comparison.Total()), "12 из 16");
  EXPECT_EQ(SharePercentText(check.comparison.Total().Share()), "75 %");
  // Entry 3 is here for its missing row, 4 for the wrong debit and 9 for the extra posting, in
  // rising order.
  EXPECT_EQ(EntriesWithSlips(check), (std::vector<std::int64_t>{3, 4, 9}));
  // A missing row has no row of the student's to carry a mark, so its text is asked for
  // separately.
  EXPECT_EQ(MissingRowTexts(check, Table::kJournal),
            (std::vector<std::string>{"нет проводки: операция 3, строка 2, дебет 19, кредит 60 «Бумпром», 80,00"}));
  // Marks follow the student's rows: index 0 is account 50, left alone, and index 1 is account 51
  // with the changed sum.
  const std::vector<RowMark> marks = RowMarks(check, Table::kBalance);
  ASSERT_EQ(marks.size(), 5u);
  EXPECT_EQ(marks[1].verdict, RowVerdict::kWrong);
  EXPECT_EQ(marks[1].text, "неверно: сумма 900,00, в ответе 9000,00");
  EXPECT_EQ(marks[0].verdict, RowVerdict::kRight);
}

TEST_F(KeyRows, TheJournalReadAsFiguresComparesAsItsCells) {
  const StringList lines = Edited({{13, "3|c|400,00|19|60 2"}, {17, "5|g|500,00|51|62 7"}});
  Document cells, figures;
  ReadDocument(lines, cells);
  JournalFigures journal;
  // The postings start at index 11, right after the journal's heading.
  for (std::size_t i = 11; i < lines.size(); ++i) {
    // Fields count from 1. Field 2, the description, is not passed on to the figures.
    const auto field = [&](std::uint8_t n) { return std::string(FieldView(lines[i], n, '|')); };
    journal.Append(field(1), field(3), field(4), field(5));
  }
  // Takes indexes 0 to 10, so the heading of the journal is read but none of its postings; those
  // reach the comparison through the figures alone.
  StringList tables12(lines.begin(), lines.begin() + 11);
  ReadDocument(tables12, figures);
  const auto key = Rows(kKey);
  const KeyCheck a = CheckAgainstKey(RowsOfDocument(cells), key);
  const KeyCheck b = CheckAgainstKey(RowsOfDocument(figures, journal), key);
  // Equal lists would also pass if both were empty, so the next check pins the text. The reference
  // "62 7" points past the three rows of table 2 and therefore counts as no object.
  EXPECT_EQ(SlipLines(a), SlipLines(b));
  EXPECT_EQ(SlipLines(a), (std::vector<std::string>{"операция 3, строка 1: дебет 19 вместо 10",
                                                    "операция 5: объект по кредиту без объекта вместо «Уют»"}));
}

TEST_F(KeyRows, EachFileFindsTheKeyWhoseAmountsItCarries) {
  // Every whole amount of the key times the factor.
  auto scaled = [](long factor) {
    StringList lines = kKey;
    for (std::string& line : lines) {
      std::string out;
      // Each pass copies the text before an amount, writes the multiplied amount and goes on after
      // its ",00". With factor 3, "2|Оплата Лесторгу|1000,00|60 1|51" gives the description, then
      // 3000,00, then the rest. Entry numbers and accounts stay, having no ",00" behind them.
      for (std::size_t i = 0; i < line.size();) {
        const std::size_t comma = line.find(",00", i);
        std::size_t start = comma;
        // Walks back over the digits before the comma. The cast is needed because the lines hold
        // UTF-8, whose bytes may be negative as char, and isdigit is undefined for those.
        while (start != std::string::npos && start > i && std::isdigit(static_cast<unsigned char>(line[start - 1])))
          --start;
        // No further amount, or a ",00" without digits before it: the rest of the line is copied
        // as it is.
        if (comma == std::string::npos || start == comma) {
          out += line.substr(i);
          break;
        }
        out += line.substr(i, start - i) + std::to_string(std::stol(line.substr(start, comma - start)) * factor);
        i = comma;
        out += ",00";
        i += 3;
      }
      line = out;
    }
    return lines;
  };
  EXPECT_EQ(scaled(3)[12], "2|Оплата Лесторгу|3000,00|60 1|51");
  std::vector<std::shared_ptr<const DocumentRows>> keys;
  // The position in this list is what Choose returns: factor 2 is at 0, 3 at 1 and 5 at 2.
  for (const long factor : {2, 3, 5}) keys.push_back(Rows(scaled(factor)));
  const KeyChoice choice(keys);
  EXPECT_EQ(choice.Choose(*keys[1]), 1);
  EXPECT_EQ(choice.Choose(*keys[2]), 2);
  // Slips leave most amounts as they were.
  StringList slipped = scaled(2);
  slipped[12] = "2|b|999,00|60 1|51";
  // 3000,00 is what the key with factor 3 has in this very row, so one amount now speaks for a
  // wrong key and the others must outweigh it.
  slipped[1] = "Дебет|50|3000,00";
  EXPECT_EQ(choice.Choose(*Rows(slipped)), 0);
  // With no keys to choose from the answer is -1, not an index.
  EXPECT_EQ(KeyChoice({}).Choose(*keys[0]), -1);
}

}  // namespace
}  // namespace osv
