// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "tests/case_name.h"
#include "toolkit/files/files.h"
#include "toolkit/text/text.h"
#include "workbook/document.h"
#include "workbook/tables.h"

namespace osv {
namespace {

using test_support::PrintTo;

using testing::EngineTest;
using V = std::vector<std::string>;

// Feeds lines and file bytes to the document reader, writer, opener and saver, and compares the
// resulting tables, lines, messages and bytes with fixed expectations. The first fixture keeps one
// Document and works on lines in memory, where reading fills the tables and derived figures need
// separate calls. DocumentOnDisk adds a temporary directory, so that opening, which also derives,
// and saving run on real files. Both inherit a comma as decimal separator and a recorder of error
// messages from EngineTest. Tests that loop over cases share the one Document, so they clear it or
// put a changed cell back between cases.
class DocumentFile : public EngineTest {
 protected:
  // Data rows count from 1, so callers pass 1 for the first. All columns are copied, also those
  // the file does not hold, such as the account name, so a comparison covers what the reader
  // filled in by itself.
  static V Row(const DocumentTable& table, int row) {
    V cells;
    for (int c = 0; c < table.ColumnCount(); ++c) cells.emplace_back(table.Cell(c, row));
    return cells;
  }
  // Parses only. A test that wants derived balance sums or operation totals calls
  // DeriveBalanceRows and ComputeJournalTotals afterwards.
  void Read(const StringList& lines) { ReadDocument(lines, doc); }
  Document doc;
};

// The side is credit when the field starts with a Cyrillic К, as "Кто-то" does, and debit
// otherwise. Accounts are held to 01..99: 150 becomes 99, while 0 and -7 become 01. Blanks inside
// a number are ignored (" 5 0 " is 50), a point serves as well as a comma, and 0,125 rounds to
// 0,13. A sum that does not parse is left empty, and 06 shows its number in place of a name.
TEST_F(DocumentFile, BalanceLines) {
  struct {
    std::string line;
    V row;
  } const cases[] = {
      {"К|5|100", {"Кредит", "05", "Амортизация нематериальных активов", "100,00"}},
      {"Кредит|80|50000,00", {"Кредит", "80", "Уставный капитал", "50000,00"}},
      {"Кто-то|62|1.5", {"Кредит", "62", "Расчеты с покупателями и заказчиками", "1,50"}},
      {"Дебет|150|1", {"Дебет", "99", "Прибыли и убытки", "1,00"}},
      {"x|0|abc", {"Дебет", "01", "Основные средства", ""}},
      {"K|5|1", {"Дебет", "05", "Амортизация нематериальных активов", "1,00"}},  // Latin K
      {"|-7|", {"Дебет", "01", "Основные средства", ""}},
      {"Дебет|06", {"Дебет", "06", "06", ""}},
      {"   ", {"Дебет", "01", "Основные средства", ""}},
      {"Дебет| 5 0 |0,125", {"Дебет", "50", "Касса", "0,13"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The cases share one document; clearing it lets the row count below be exactly 1 whatever the
    // previous case left.
    doc.Clear();
    Read({"[Баланс]", c.line});
    // Stops the test here if the row is absent, since the next line reads row 1.
    ASSERT_EQ(doc.balance.DataRowCount(), 1);
    EXPECT_EQ(Row(doc.balance, 1), c.row);
  }
  // Unreadable sums and accounts out of range are corrected silently: none of the cases above may
  // produce a message.
  EXPECT_TRUE(Messages().empty());
}

// The four fields are account, name, debit and credit. The name keeps its outer blanks, while the
// account is forced into 01..99 (100 becomes 99) and amounts are reformatted, so "x" gives an
// empty cell. Missing trailing fields read as empty.
TEST_F(DocumentFile, RemaindersLines) {
  struct {
    std::string line;
    V row;
  } const cases[] = {
      {"60|поставщик А||1200,00", {"60", "поставщик А", "", "1200,00"}},
      {"60|поставщик А", {"60", "поставщик А", "", ""}},
      {"7| имя с блоками |1.5|2,25", {"07", " имя с блоками ", "1,50", "2,25"}},
      {"100||x|", {"99", "", "", ""}},
      {"", {}},  // skipped
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    doc.Clear();
    Read({"[Баланс]", "[Остатки]", c.line});
    // An empty expected row stands for a line that must add nothing to the table.
    if (c.row.empty()) {
      EXPECT_EQ(doc.remainders.DataRowCount(), 0);
      continue;
    }
    ASSERT_EQ(doc.remainders.DataRowCount(), 1);
    EXPECT_EQ(Row(doc.remainders, 1), c.row);
  }
}

// Five fields fill columns 0, 1, 2, 4 and 5; column 3, the total, stays empty. The number wraps at
// 32 bits: 4294967297 is 2^32 + 1 and reads as 1. A reference gets a two-digit account and keeps
// its tail, cut to 12 characters in all: "7 abcdefghijkl" becomes "07 abcdefghi". The Cyrillic
// case shows that characters are counted, not bytes.
TEST_F(DocumentFile, JournalLines) {
  struct {
    std::string line;
    V row;
  } const cases[] = {
      {"1|Оплата|1000|60 2|51", {"1", "Оплата", "1000,00", "", "60 2", "51"}},
      {"007|a|0|5|6", {"7", "a", "", "", "05", "06"}},
      {"|||", {"0", "", "", "", "01", "01"}},
      {"4294967297|x|1|1|1", {"1", "x", "1,00", "", "01", "01"}},
      {"1|x|1|7 abcdefghijkl|7 abc", {"1", "x", "1,00", "", "07 abcdefghi", "07 abc"}},
      {"1|x|1|7 абвгдежзийкл|51 абвгдежзи", {"1", "x", "1,00", "", "07 абвгдежзи", "51 абвгдежзи"}},
      {"1|x|1|60  2| 3", {"1", "x", "1,00", "", "60  2", "01 3"}},
      {"1|x|1|600 2|5x 3", {"1", "x", "1,00", "", "99 2", "05 3"}},
      {"1|x|1|62 3 4|62 ", {"1", "x", "1,00", "", "62 3 4", "62 "}},
      {"1|a|b|100|60|51", {"1", "a", "", "", "99", "60"}},  // a "|" in the content shifts the fields
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    doc.Clear();
    Read({"[Баланс]", "[Журнал]", c.line});
    ASSERT_EQ(doc.journal.DataRowCount(), 1);
    EXPECT_EQ(Row(doc.journal, 1), c.row);
  }
}

// A repeated heading goes on filling its table instead of starting it anew. Both "[Прочее]" and a
// lone "[" switch to the balance, which is how accounts 80 and 50 land there between 01 and 10.
// The empty line adds no row.
TEST_F(DocumentFile, SectionsRepeatAndUnknownHeadingsMeanBalance) {
  Read({"[Баланс]", "Дебет|01|1", "", "[Остатки]", "60|A||1", "[Журнал]", "1|x|1|60 1|51", "[Прочее]", "Кредит|80|1",
        "[Остатки]", "62|B|2|", "[", "Дебет|50|3", "[Журнал]", "2|y|2|62 2|90", "[Баланс]", "Дебет|10|4"});
  ASSERT_EQ(doc.balance.DataRowCount(), 4);
  EXPECT_EQ(doc.balance.Cell(1, 1), "01");
  EXPECT_EQ(doc.balance.Cell(1, 2), "80");
  EXPECT_EQ(doc.balance.Cell(1, 3), "50");
  EXPECT_EQ(doc.balance.Cell(1, 4), "10");
  ASSERT_EQ(doc.remainders.DataRowCount(), 2);
  EXPECT_EQ(doc.remainders.Cell(1, 1), "A");
  EXPECT_EQ(doc.remainders.Cell(1, 2), "B");
  ASSERT_EQ(doc.journal.DataRowCount(), 2);
  EXPECT_EQ(doc.journal.Cell(4, 2), "62 2");
  EXPECT_EQ(doc.journal.Cell(3, 1), "") << "reading does not derive";
}

// The remainder of account 60 has a credit of 100 but no balance line, so the balance stays empty
// after reading and gains its row only when DeriveBalanceRows runs.
TEST_F(DocumentFile, ReadingDoesNotDerive) {
  Read({"[Баланс]", "[Остатки]", "60|A||100", "[Журнал]", "1|x|5|60 1|51"});
  EXPECT_EQ(doc.balance.DataRowCount(), 0);
  EXPECT_EQ(doc.journal.Cell(3, 1), "");
  DeriveBalanceRows(doc);
  ComputeJournalTotals(doc.journal);
  // The derived row takes its side from the column holding the remainder, here credit, and its
  // name from the account number.
  EXPECT_EQ(Row(doc.balance, 1), (V{"Кредит", "60", "Расчеты с поставщиками и подрядчиками", "100,00"}));
  EXPECT_EQ(doc.journal.Cell(3, 1), "5,00");
}

// Only the first line decides, and it must equal the heading exactly: case, blanks and a byte
// order mark all count, and what follows is not looked at. "п»ї" is what the three bytes EF BB BF
// become when read as Windows-1251.
TEST_F(DocumentFile, FirstLineTest) {
  struct {
    const char* name;
    StringList lines;
    bool accepted;
  } const cases[] = {
      {"Heading", {"[Баланс]"}, true},
      {"HeadingThenMore", {"[Баланс]", "garbage"}, true},
      {"NoLines", {}, false},
      {"EmptyFirstLine", {"", "[Баланс]"}, false},
      {"LowerCase", {"[баланс]"}, false},
      {"LeadingBlank", {" [Баланс]"}, false},
      {"TrailingBlank", {"[Баланс] "}, false},
      {"ByteOrderMark", {"\xEF\xBB\xBF[Баланс]"}, false},
      {"ByteOrderMarkReadAsCp1251", {"п»ї[Баланс]"}, false},
      {"OtherHeading", {"[Остатки]"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsDocument(c.lines), c.accepted);
  }
}

// The headings are written even for empty tables, so an empty document still begins with the line
// IsDocument asks for.
TEST_F(DocumentFile, WriteEmptyDocument) {
  EXPECT_EQ(WriteDocument(doc), (StringList{"[Баланс]", "[Остатки]", "[Журнал]"}));
}

// The writer neither checks nor reformats numbers: "abc" goes out as an amount. Unset cells become
// empty fields, so each line keeps its full number of bars. The balance name and the journal total
// are left out, which is why their texts do not appear in the expected lines.
TEST_F(DocumentFile, WriteTakesCellsAsTheyStand) {
  const int b = doc.balance.AppendRow();
  doc.balance.SetCell(0, b, "Дебет");
  doc.balance.SetCell(1, b, "01");
  doc.balance.SetCell(2, b, "не пишется");
  const int r = doc.remainders.AppendRow();
  doc.remainders.SetCell(1, r, "a b");
  const int j = doc.journal.AppendRow();
  doc.journal.SetCell(0, j, "1");
  doc.journal.SetCell(2, j, "abc");
  doc.journal.SetCell(3, j, "не пишется");
  doc.journal.SetCell(4, j, "60 1");
  EXPECT_EQ(WriteDocument(doc),
            (StringList{"[Баланс]", "Дебет|01|", "[Остатки]", "|a b||", "[Журнал]", "1||abc|60 1|"}));
}

// A cell that would split its line in the file would come back as other
// rows; the writer refuses the whole document and names the cell.
struct UnwritableCellCase {
  // Becomes part of the test's name through the lambda at the instantiation, so it may hold only
  // letters, digits and underscores.
  const char* name;
  Table table;
  int column;
  const char* text;
  // The complete expected message. Tables are numbered 1 for the balance, 2 for the remainders and
  // 3 for the journal, and rows are counted from 1.
  const char* problem;
};

// WithParamInterface is added alone because DocumentFile already derives from ::testing::Test;
// TestWithParam would bring in a second Test base.
class UnwritableCell : public DocumentFile, public ::testing::WithParamInterface<UnwritableCellCase> {};

TEST_P(UnwritableCell, RefusesTheDocumentAndNamesTheCell) {
  const UnwritableCellCase& c = GetParam();
  DocumentTable& table = doc.TableOf(c.table);
  table.AppendRow();
  // The first row stays empty and the second gets the bad text, so the "строки 2" in the expected
  // messages proves that the row is really counted.
  const int row = table.AppendRow();
  table.SetCell(c.column, row, c.text);
  std::string problem;
  EXPECT_EQ(WriteDocument(doc, &problem), std::nullopt);
  EXPECT_EQ(problem, c.problem);
  EXPECT_EQ(WriteDocument(doc), std::nullopt) << "without a place for the reason too";
}

// The cases cover the three characters with a meaning in the file, line feed, carriage return and
// bar, and at least one column of each table.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnwritableCell,
    ::testing::Values(
        UnwritableCellCase{"LineFeedInOperation", Table::kJournal, journal_col::kContent, "Строка1\nСтрока2",
                           "Ячейку «Содержание операции» строки 2 таблицы 3 нельзя сохранить: в ней стоит перевод "
                           "строки (U+000A)."},
        UnwritableCellCase{"CarriageReturnInObject", Table::kRemainders, remainders_col::kObject, "ООО\rРомашка",
                           "Ячейку «Наименование объектов» строки 2 таблицы 2 нельзя сохранить: в ней стоит возврат "
                           "каретки (U+000D)."},
        UnwritableCellCase{"BarInObject", Table::kRemainders, remainders_col::kObject, "a|b",
                           "Ячейку «Наименование объектов» строки 2 таблицы 2 нельзя сохранить: в ней стоит знак «|»."},
        UnwritableCellCase{"BarInBalanceSum", Table::kBalance, balance_col::kSum, "1|2",
                           "Ячейку «Сумма, руб.» строки 2 таблицы 1 нельзя сохранить: в ней стоит знак «|»."},
        UnwritableCellCase{"LineFeedInReference", Table::kJournal, journal_col::kCredit, "60\n1",
                           "Ячейку «кредит» строки 2 таблицы 3 нельзя сохранить: в ней стоит перевод строки "
                           "(U+000A)."}),
    [](const auto& case_info) { return std::string(case_info.param.name); });

// The check for breaking characters covers only columns that go to the file; the balance name and
// the journal total cannot split a line there.
TEST_F(DocumentFile, CellsThatAreNotWrittenMayHoldAnything) {
  const int b = doc.balance.AppendRow();
  doc.balance.SetCell(balance_col::kName, b, "a|b\n");
  const int j = doc.journal.AppendRow();
  doc.journal.SetCell(journal_col::kTotal, j, "\r\n|");
  EXPECT_NE(WriteDocument(doc), std::nullopt);
}

// The lines are already in the form the reader produces (two-digit accounts, two decimals,
// references of at most 12 characters), so reading and writing must change nothing. Repeated rows
// and rows with empty fields have to survive as well.
TEST_F(DocumentFile, RoundTripGivesTheSameLines) {
  const StringList lines = {
      "[Баланс]",
      "Дебет|01|50000,00",
      "Кредит|80|50000,00",
      "Кредит|60|1200,00",
      "Дебет|62|",
      "[Остатки]",
      "60|поставщик А||1200,00",
      "62|||",
      "62| покупатель Б |0,50|",
      "[Журнал]",
      "1|Оплата поставщику|1200,00|60 1|51",
      "1|Оплата поставщику|0,01|60 1|51",
      "2|Продажа \"в кредит\"|300,00|62 3|90 абвгдежзи",
      "0|||01|01",
  };
  Read(lines);
  EXPECT_EQ(WriteDocument(doc), lines);
  DeriveBalanceRows(doc);
  ComputeJournalTotals(doc.journal);
  StringList derived = lines;
  // Index 4 is "Дебет|62|". The remainders of 62 hold a debit of 0,50, so deriving fills in that
  // sum. Account 60 already agrees with its 1200,00, and journal totals are not written, so no
  // other line changes.
  derived[4] = "Дебет|62|0,50";
  EXPECT_EQ(WriteDocument(doc), derived);
  // Writing and reading the derived document once more must give the same lines, so nothing drifts
  // over repeated saves.
  Document again;
  ReadDocument(*WriteDocument(doc), again);
  EXPECT_EQ(WriteDocument(again), derived);
}

// Each test gets a fresh directory of its own, removed with all its contents afterwards, so files
// and extra hard links need no clean-up in the tests.
class DocumentOnDisk : public DocumentFile {
 protected:
  // mkdtemp replaces the X's in the buffer it is given, hence the writable string. ASSERT macros
  // cannot be used in a constructor, so a failure is kept as an empty dir_ and the tests assert on
  // that first; otherwise their paths would begin at the root directory.
  DocumentOnDisk() {
    std::string pattern = (std::filesystem::temp_directory_path() / "osv-document-XXXXXX").string();
    dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~DocumentOnDisk() override {
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  // Binary mode keeps CR LF and all other bytes as given. The temporary stream closes at the end
  // of its statement, so the bytes are in the file on return. An existing file is truncated and
  // rewritten in place, which keeps its hard links and reaches descriptors already open on it.
  std::string WriteBytes(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // A file that cannot be opened reads as an empty string.
  static std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Uses EXPECT because ASSERT is not allowed in a function that returns a value; a text that
  // cannot be encoded fails the test but lets it run on.
  static std::string Cp1251(const std::string& utf8) {
    std::string out;
    EXPECT_TRUE(EncodeCp1251(utf8, out));
    return out;
  }
  std::string dir_;
};

TEST_F(DocumentOnDisk, OpenReadsAndDerives) {
  ASSERT_FALSE(dir_.empty());
  const std::string path = WriteBytes(
      "урок.осв", Cp1251("[Баланс]\r\nДебет|01|50000,00\r\nКредит|60|1,00\r\n[Остатки]\r\n"
                         "60|поставщик А||1200,00\r\n[Журнал]\r\n1|Оплата|700|60 1|51\r\n1|Оплата|500|60 1|51\r\n"));
  ASSERT_TRUE(OpenDocumentFile(path, doc));
  EXPECT_EQ(Row(doc.balance, 2), (V{"Кредит", "60", "Расчеты с поставщиками и подрядчиками", "1200,00"}))
      << "the derived sum replaces the file's";
  // Both journal rows belong to operation 1, so 700 + 500 = 1200,00 stands on its first row and
  // the second row's total stays empty.
  EXPECT_EQ(doc.journal.Cell(3, 1), "1200,00");
  EXPECT_EQ(doc.journal.Cell(3, 2), "");
}

// The window empties itself in `accepted`: it must run once, before the
// tables are filled, and never for a file that is refused.
TEST_F(DocumentOnDisk, AcceptedRunsOnceBeforeReadingAndNeverForAForeignFile) {
  ASSERT_FALSE(dir_.empty());
  const std::string good = WriteBytes("good.осв", Cp1251("[Баланс]\r\nДебет|01|5\r\n[Журнал]\r\n1|Оплата|5|01|51\r\n"));
  const std::string foreign = WriteBytes("foreign.осв", Cp1251("[баланс]\r\nДебет|01|5\r\n"));
  int calls = 0;
  int rows_seen = -1;
  DocumentOpening opening;
  // The callback notes how many balance rows exist at the moment it runs. The row appended below
  // must still be there, which tells a call before clearing from one after it.
  opening.accepted = [&] {
    ++calls;
    rows_seen = doc.balance.DataRowCount();
  };
  const int r = doc.balance.AppendRow();
  doc.balance.SetCell(1, r, "50");
  EXPECT_FALSE(OpenDocumentFile(foreign, doc, opening));
  EXPECT_EQ(calls, 0);
  ASSERT_TRUE(OpenDocumentFile(good, doc, opening));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(rows_seen, 1) << "called before the old rows went";
  // Row 1 now holds account 01 and not the 50 put in beforehand: opening replaces the old rows and
  // does not append to them.
  EXPECT_EQ(Row(doc.balance, 1), (V{"Дебет", "01", "Основные средства", "5,00"}));
  EXPECT_EQ(doc.journal.Cell(journal_col::kContent, 1), "Оплата");
  EXPECT_EQ(doc.journal.Cell(journal_col::kTotal, 1), "5,00");

  // What a report never shows may be left out; the rest reads the same.
  DocumentOpening report;
  report.operation_texts = false;
  report.journal_totals = false;
  // A separate document keeps doc intact for the comparison of balance rows at the end.
  Document bare;
  ASSERT_TRUE(OpenDocumentFile(good, bare, report));
  EXPECT_EQ(bare.journal.Cell(journal_col::kContent, 1), "");
  EXPECT_EQ(bare.journal.Cell(journal_col::kTotal, 1), "");
  EXPECT_EQ(bare.journal.Cell(journal_col::kAmount, 1), "5,00");
  EXPECT_EQ(Row(bare.balance, 1), Row(doc.balance, 1));
}

TEST_F(DocumentOnDisk, ForeignOrMissingFileLeavesTheDocumentAlone) {
  ASSERT_FALSE(dir_.empty());
  // A row with account 50 marks the document; each failed opening must leave exactly this row
  // behind.
  const int r = doc.balance.AppendRow();
  doc.balance.SetCell(1, r, "50");
  const std::string cases[] = {
      WriteBytes("lower.осв", Cp1251("[баланс]\r\nДебет|01|1\r\n")),
      WriteBytes("blank.осв", Cp1251("\r\n[Баланс]\r\n")),
      WriteBytes("bom.осв", "\xEF\xBB\xBF" + Cp1251("[Баланс]\r\n")),
      WriteBytes("empty.осв", ""),
      WriteBytes("utf8.осв", "[Баланс]\r\n"),  // the heading in UTF-8 is not the heading in Windows-1251
      dir_ + "/missing.осв",
      dir_,
  };
  for (const std::string& path : cases) {
    SCOPED_TRACE(path);
    EXPECT_FALSE(OpenDocumentFile(path, doc));
    ASSERT_EQ(doc.balance.DataRowCount(), 1);
    EXPECT_EQ(doc.balance.Cell(1, 1), "50");
  }
}

// A file that is not there, or is a folder, is told so in osv-report's
// words; only a file that is there and no document is a foreign one.
TEST_F(DocumentOnDisk, OpenFailureMessageSaysWhyTheFileDidNotOpen) {
  ASSERT_FALSE(dir_.empty());
  struct Case {
    const char* name;
    std::string path;
    std::string message;
  };
  // On Linux /proc/self/mem can be opened, but a read at its start fails with an input/output
  // error because address 0 is not mapped. That gives a read failure without a faulty disk.
  const Case cases[] = {
      {"missing", dir_ + "/missing.осв", "Не удалось открыть файл «" + dir_ + "/missing.осв»: нет такого файла."},
      {"a folder", dir_, "Не удалось открыть файл «" + dir_ + "»: это папка, а не файл."},
      {"foreign", WriteBytes("lower.осв", Cp1251("[баланс]\r\n")), std::string(kForeignFileMessage)},
      {"unreadable", "/proc/self/mem",
       "Не удалось прочитать файл «/proc/self/mem»: ошибка ввода-вывода: диск не смог прочитать или записать "
       "данные"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new error for each case, so that a reason from the previous file cannot leak into the next
    // message.
    ReadError error;
    EXPECT_FALSE(OpenDocumentFile(c.path, doc, &error));
    EXPECT_EQ(OpenFailureMessage(c.path, error), c.message);
  }
}

// A document another program rewrites while it is opened is read again
// from the start: its tables hold the new text alone, and the window hears
// of the opening once.
TEST_F(DocumentOnDisk, RewrittenWhileOpenedIsReadAgainFromTheStart) {
  ASSERT_FALSE(dir_.empty());
  std::string old_text = Cp1251("[Баланс]\r\n");
  // About 309 KB of old text against 54 bytes of new text, so any mixture of the two would show in
  // the row count.
  for (int i = 0; i < 20000; ++i) old_text += Cp1251("Дебет|01|" + std::to_string(i) + "\r\n");
  const std::string path = WriteBytes("урок.осв", old_text);
  const std::string new_text = Cp1251("[Баланс]\r\nКредит|80|5,00\r\n[Журнал]\r\n1|Оплата|5|80|51\r\n");
  int reads = 0;
  // Stands in for the real read and still performs it, so the second piece handed back is old text
  // and the file changes just after it. Testing for exactly 2 rewrites the file once; otherwise
  // each new attempt could be disturbed again.
  const ReadFunction previous =
      SetReadFunctionForTesting([&](int fd, void* buffer, std::size_t size, off_t offset) -> ssize_t {
        const ssize_t n = ::pread(fd, buffer, size, offset);
        if (++reads == 2) WriteBytes("урок.осв", new_text);
        return n;
      });
  int accepted = 0;
  DocumentOpening opening;
  opening.accepted = [&accepted] { ++accepted; };
  const bool opened = OpenDocumentFile(path, doc, opening);
  // The hook refers to local variables, so it is taken out before the first ASSERT, which would
  // leave the test at once. For the same reason the result of opening is only stored above.
  SetReadFunctionForTesting(previous);
  ASSERT_TRUE(opened);
  EXPECT_EQ(accepted, 1);
  ASSERT_EQ(doc.balance.DataRowCount(), 1);
  EXPECT_EQ(Row(doc.balance, 1), (V{"Кредит", "80", "Уставный капитал", "5,00"}));
  EXPECT_EQ(doc.journal.DataRowCount(), 1);
}

// A document of one value of 100 MB: the message it makes quotes 60
// characters of it and "…", so the window shows a message of a few lines,
// and the row holds what the rules make of the value.
TEST_F(DocumentOnDisk, HundredMegabyteValueMakesAShortMessage) {
  ASSERT_FALSE(dir_.empty());
  const std::string path =
      WriteBytes("long.осв", Cp1251("[Баланс]\r\nДебет|01|") + std::string(100 << 20, '7') + "\r\n");
  ASSERT_TRUE(OpenDocumentFile(path, doc));
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_LT(Messages()[0].size(), 2000u);
  // The quote marks on both sides pin the cut to exactly 60 digits, no more and no fewer.
  EXPECT_NE(Messages()[0].find("'" + std::string(60, '7') + "…'"), std::string::npos) << Messages()[0];
  ASSERT_EQ(doc.balance.DataRowCount(), 1);
  EXPECT_EQ(doc.balance.Cell(balance_col::kSum, 1), "") << "a number too large reads as 0";
}

// A file written on Windows comes back byte for byte, whatever bytes its
// free texts hold (0x98 included, which the code page leaves undefined).
TEST_F(DocumentOnDisk, EveryByteOfAFreeTextSurvivesOpenAndSave) {
  ASSERT_FALSE(dir_.empty());
  std::string names;
  // Starts at 0x20 to keep control characters such as CR and LF out, and skips the bar, since
  // these would split the line or the field. That leaves 223 different bytes.
  for (int b = 0x20; b < 0x100; ++b) {
    if (b != '|') names += static_cast<char>(b);
  }
  // The raw bytes are joined on outside Cp1251, which expects UTF-8 and could not take them.
  const std::string bytes = Cp1251("[Баланс]\r\n[Остатки]\r\n60|") + names + "||1,00\r\n" + Cp1251("[Журнал]\r\n1|") +
                            names + "|1,00|60 1|51\r\n";
  const std::string path = WriteBytes("bytes.осв", bytes);
  ASSERT_TRUE(OpenDocumentFile(path, doc));
  doc.balance.Clear();  // the derived row is not in the file
  const std::string saved = dir_ + "/saved.осв";
  // Checks both ways of saving against the same bytes: first the finished list of lines, then the
  // document itself over the file just written.
  ASSERT_TRUE(SaveListToFile(*WriteDocument(doc), saved));
  EXPECT_EQ(ReadBytes(saved), bytes);
  ASSERT_TRUE(SaveDocumentFile(saved, doc, {}));
  EXPECT_EQ(ReadBytes(saved), bytes);
}

// A document with rows enough to fill many pieces of the file, its texts in
// Russian and Latin.
void FillLarge(Document& doc, int rows) {
  // The three tables grow in step, so row i holds entry i in each of them when the document starts
  // empty.
  for (int i = 1; i <= rows; ++i) {
    const int b = doc.balance.AppendRow();
    doc.balance.SetCell(balance_col::kSide, b, i % 2 ? "Дебет" : "Кредит");
    doc.balance.SetCell(balance_col::kAccount, b, "60");
    doc.balance.SetCell(balance_col::kSum, b, std::to_string(i) + ",00");
    const int r = doc.remainders.AppendRow();
    doc.remainders.SetCell(remainders_col::kAccount, r, "62");
    doc.remainders.SetCell(remainders_col::kObject, r, "покупатель " + std::to_string(i));
    const int j = doc.journal.AppendRow();
    doc.journal.SetCell(journal_col::kNumber, j, std::to_string(i));
    doc.journal.SetCell(journal_col::kContent, j, i % 3 ? "Оплата поставщику за январь" : "Payment");
    doc.journal.SetCell(journal_col::kAmount, j, "1200,50");
    doc.journal.SetCell(journal_col::kDebit, j, "60 " + std::to_string(i));
    doc.journal.SetCell(journal_col::kCredit, j, "51");
  }
}

// What the window saves is byte for byte the text of WriteDocument's lines,
// made as it goes to the file, along each road.
TEST_F(DocumentOnDisk, SavedFileHoldsTheLinesOfWriteDocument) {
  ASSERT_FALSE(dir_.empty());
  FillLarge(doc, 30000);
  const std::string expected = Cp1251(ListText(*WriteDocument(doc)));
  // Guards the test's own premise: the text must exceed 614,400 bytes, so a smaller FillLarge
  // fails here and does not quietly weaken the comparison.
  ASSERT_GT(expected.size(), 10 * 61440u);
  // The old file is 100,000 bytes longer than the new text, so a tail that was not cut off would
  // show.
  const std::string path = WriteBytes("урок.осв", std::string(expected.size() + 100000, 'x'));
  SaveError error;
  ASSERT_TRUE(SaveDocumentFile(path, doc, {}, &error)) << error.reason;
  // Compares inside EXPECT_TRUE so that a failure does not print two very large strings, as
  // EXPECT_EQ would.
  EXPECT_TRUE(ReadBytes(path) == expected);
  // A second name makes the save write in place, over a longer old text.
  WriteBytes("урок.осв", std::string(expected.size() + 100000, 'x'));
  ASSERT_EQ(::link(path.c_str(), (dir_ + "/второе имя.осв").c_str()), 0);
  ASSERT_TRUE(SaveDocumentFile(path, doc, {}, &error)) << error.reason;
  EXPECT_TRUE(ReadBytes(path) == expected);
  // The second name sees the new text only if the same file was written; a replacement under the
  // first name would leave the x's here.
  EXPECT_TRUE(ReadBytes(dir_ + "/второе имя.осв") == expected);
  Document empty;
  // The file shrinks to 31 bytes of headings, again in place because the second name still exists.
  ASSERT_TRUE(SaveDocumentFile(path, empty, {}));
  EXPECT_EQ(ReadBytes(path), Cp1251("[Баланс]\r\n[Остатки]\r\n[Журнал]\r\n"));
}

// A cell the file cannot hold, found after many pieces have gone to the new
// file, leaves the old one as it was on every road, and the reason names the
// file and the cell.
TEST_F(DocumentOnDisk, UnsavableCellLeavesTheFileAsItWas) {
  ASSERT_FALSE(dir_.empty());
  FillLarge(doc, 30000);
  struct Case {
    const char* name;
    int column;
    const char* text;
    std::string problem;
  };
  const Case cases[] = {
      {"line feed", journal_col::kContent, "a\nb",
       "Ячейку «Содержание операции» строки 29000 таблицы 3 нельзя сохранить: в ней стоит перевод строки "
       "(U+000A)."},
      {"bar deep in a Russian text", journal_col::kContent, "Оплата поставщику за январь|и февраль",
       "Ячейку «Содержание операции» строки 29000 таблицы 3 нельзя сохранить: в ней стоит знак «|»."},
      {"return deep in a Latin text", journal_col::kContent, "Payment for January\rand more",
       "Ячейку «Содержание операции» строки 29000 таблицы 3 нельзя сохранить: в ней стоит возврат каретки "
       "(U+000D)."},
      {"not in the code page", journal_col::kContent, "смайл 😀",
       "Ячейку «Содержание операции» строки 29000 таблицы 3 нельзя сохранить: в ней стоит символ «😀» (U+1F600), "
       "которого нет в кодировке Windows-1251."},
  };
  const std::string old_text = "old text\r\n";
  // With one name the save may put a new file in place of the old; with a hard link it must write
  // into the existing one. Both have to keep the old text on failure.
  for (const bool second_name : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (second_name ? ", in place" : ""));
      // A fresh directory for each case makes the count of entries at the end exact.
      std::filesystem::remove_all(dir_);
      std::filesystem::create_directory(dir_);
      const std::string path = WriteBytes("урок.осв", old_text);
      if (second_name) {
        ASSERT_EQ(::link(path.c_str(), (dir_ + "/второе имя.осв").c_str()), 0);
      }
      // Takes a copy as a string of its own, because the next line overwrites the cell.
      const std::string before = doc.journal.Cell(c.column, 29000).str();
      doc.journal.SetCell(c.column, 29000, c.text);
      SaveError error;
      EXPECT_FALSE(SaveDocumentFile(path, doc, {}, &error));
      // Put back before the checks, so that the next case has a single bad cell in a document that
      // is filled only once.
      doc.journal.SetCell(c.column, 29000, before);
      EXPECT_EQ(error.reason, "Не удалось сохранить файл «" + path + "»: " + c.problem);
      EXPECT_EQ(ReadBytes(path), old_text);
      // Only the file and its second name, if there is one, may remain: a failed save leaves no
      // temporary file behind.
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), second_name ? 2 : 1);
    }
  }
}

// The file another program changed since it was read is replaced only when
// the question is answered yes; one that nobody changed is saved unasked.
TEST_F(DocumentOnDisk, ChangedFileIsReplacedOnlyWithConsent) {
  ASSERT_FALSE(dir_.empty());
  const std::string path = WriteBytes("урок.осв", Cp1251("[Баланс]\r\nДебет|01|100,00\r\n"));
  // Sets the file's times to 1000 seconds after the epoch, so the later rewrite gets a different
  // time even where the file system's clock is coarse.
  const struct timespec long_ago[2] = {{1000, 0}, {1000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), long_ago, 0), 0);
  FileStamp stamp;
  DocumentOpening opening;
  opening.stamp = &stamp;
  ASSERT_TRUE(OpenDocumentFile(path, doc, opening));
  std::vector<std::string> questions;
  bool consent = false;
  DocumentSaving saving;
  saving.expected = &stamp;
  // Captures consent by reference, so changing the variable below changes the answer without
  // setting up the saving again.
  saving.overwrite = [&](const std::string& question) {
    questions.push_back(question);
    return consent;
  };
  FileStamp saved;
  saving.saved = &saved;
  const std::string theirs = Cp1251("[Баланс]\r\nКредит|80|5,00\r\n");
  WriteBytes("урок.осв", theirs);
  SaveError error;
  EXPECT_FALSE(SaveDocumentFile(path, doc, saving, &error));
  EXPECT_TRUE(error.changed_on_disk);
  EXPECT_EQ(ReadBytes(path), theirs);
  consent = true;
  EXPECT_TRUE(SaveDocumentFile(path, doc, saving, &error)) << error.reason;
  EXPECT_EQ(ReadBytes(path), Cp1251(ListText(*WriteDocument(doc))));
  const std::string question = "Файл «" + path + "» изменен другой программой. Перезаписать его?";
  // One question for each attempt: the refusal is not remembered, and the second save asks again.
  EXPECT_EQ(questions, (std::vector<std::string>{question, question}));
  // Saved once more from the stamp of its own save: nobody else changed it.
  stamp = saved;
  EXPECT_TRUE(SaveDocumentFile(path, doc, saving, &error)) << error.reason;
  EXPECT_EQ(questions.size(), 2u);
}

// Hostile input must be read without a crash or a hang; the content is
// whatever the rules make of it.
TEST_F(DocumentFile, HostileInput) {
  // A fixed seed gives the same garbage on each run, so a failure can be repeated.
  std::mt19937 random(20240601);
  StringList garbage = {"[Баланс]"};
  for (int i = 0; i < 200; ++i) {
    std::string line;
    const int length = static_cast<int>(random() % 300);
    // Any byte may occur, NUL, CR, LF and broken UTF-8 included. Nothing is checked about these
    // rows except that reading them ends.
    for (int k = 0; k < length; ++k) line += static_cast<char>(random() % 256);
    garbage.push_back(line);
  }
  Read(garbage);
  doc.Clear();

  std::string fields;
  for (int i = 0; i < 200000; ++i) fields += "1|";
  const std::string ten_mb(10 * 1024 * 1024, '7');
  const std::string ten_mb_reference = "5 " + std::string(10 * 1024 * 1024, 'z');
  // The NULs are added as single characters, because a string literal holding them would be cut at
  // the first one when converted.
  const std::string nul = std::string("Дебет|6") + '\0' + "2|1" + '\0' + "0";
  Read({"[Баланс]", nul, fields, ten_mb, "x|" + ten_mb, "x|1|" + ten_mb + ",5", "Дебет|1e999|1e999",
        "Дебет|" + std::string(400, '9') + "|" + std::string(400, '9'), "[Журнал]", fields,
        "1|" + ten_mb + "|1|" + ten_mb_reference + "|" + ten_mb_reference,
        "1|x|" + std::string(400, '1') + "," + std::string(400, '1') + "|60|51", "[Остатки]", fields,
        std::string(10 * 1024 * 1024, '|'), std::string(10 * 1024 * 1024, '['), "[Журнал]", "1|" + ten_mb});
  // Seven lines follow the first heading and each gives one row, however long or malformed. The
  // line of 10 MB of "[" counts as a heading and not as a row, so it adds neither a balance row
  // nor a remainder.
  EXPECT_EQ(doc.balance.DataRowCount(), 7);
  EXPECT_EQ(doc.journal.DataRowCount(), 4);
  EXPECT_EQ(doc.remainders.DataRowCount(), 2);
  // The tail of 10 MB is cut to the usual 12 characters: the account, a blank and nine letters.
  EXPECT_EQ(doc.journal.Cell(4, 2), "05 zzzzzzzzz");
  EXPECT_EQ(doc.balance.Cell(1, 1), "62") << "the digits after the NUL still count";
  EXPECT_EQ(doc.balance.Cell(3, 1), "10,00");
  // Of the 200,000 fields only the first three are used: account 1 becomes 01 and the sum 1
  // becomes 1,00.
  EXPECT_EQ(doc.balance.Cell(1, 2), "01");
  EXPECT_EQ(doc.balance.Cell(3, 2), "1,00");
  // As an account the text 1e999 ends at the upper limit of 99, while as a sum the same text
  // leaves the cell empty.
  EXPECT_EQ(doc.balance.Cell(1, 6), "99");
  EXPECT_EQ(doc.balance.Cell(3, 6), "") << "1e999 reads as 0";
  // 400 digits before the comma exceed the range of a double, so the amount is left empty.
  EXPECT_EQ(doc.journal.Cell(2, 3), "");
  EXPECT_FALSE(Messages().empty());
  DeriveBalanceRows(doc);
  ComputeJournalTotals(doc.journal);
  // The result is dropped: after deriving from such rows, it only matters that the writer returns.
  WriteDocument(doc);
}

}  // namespace
}  // namespace osv
