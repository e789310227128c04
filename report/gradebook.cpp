// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/gradebook.h"

#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "sheet/file_names.h"
#include "toolkit/files/system_errors.h"
#include "toolkit/numbers/number_context.h"
#include "toolkit/numbers/numbers.h"
#include "workbook/document.h"

namespace osv::report {
namespace {

// A workbook made in a file of its own, since libxlsxwriter writes only
// files, and handed over as bytes; the file goes with the object.
class Book {
 public:
  // A failed start leaves book_ null and the reason in error_. The caller sees it through Ready(),
  // and Finish() hands the reason on, so nothing is thrown here.
  Book() {
    const char* folder = std::getenv("TMPDIR");
    path_ = std::string(folder && *folder ? folder : "/tmp") + "/osv-report-XXXXXX";
    // mkstemp both creates the file and replaces the X's in path_ with its real name, which is why
    // it gets the string's own buffer. The descriptor is closed at once, as the library opens the
    // file by name.
    const int fd = ::mkstemp(path_.data());
    if (fd < 0) {
      error_ =
          "не удалось создать временный файл в " + path_.substr(0, path_.rfind('/')) + ": " + SystemErrorText(errno);
      // An empty path_ tells the destructor that there is no file to remove. When workbook_new
      // fails below, path_ is kept, because by then the file exists.
      path_.clear();
      return;
    }
    ::close(fd);
    book_ = workbook_new(path_.c_str());
    if (!book_) {
      error_ = "libxlsxwriter не начал книгу";
      return;
    }
    // Formats belong to the workbook and are freed with it, so these pointers must not be used
    // once Finish() has closed the book.
    bold_ = workbook_add_format(book_);
    format_set_bold(bold_);
    money_ = workbook_add_format(book_);
    format_set_num_format(money_, "#,##0.00");
    marked_ = workbook_add_format(book_);
    format_set_bg_color(marked_, 0xFFC7CE);
    format_set_font_color(marked_, 0x9C0006);
    marked_money_ = workbook_add_format(book_);
    format_set_bg_color(marked_money_, 0xFFC7CE);
    format_set_font_color(marked_money_, 0x9C0006);
    format_set_num_format(marked_money_, "#,##0.00");
    centred_ = workbook_add_format(book_);
    format_set_bold(centred_);
    format_set_align(centred_, LXW_ALIGN_CENTER);
  }
  // Covers a book given up before Finish(): closing is the way to free a workbook. After Finish()
  // book_ is null and just the temporary file is left to remove.
  ~Book() {
    if (book_) workbook_close(book_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  // A copy would close the same workbook and unlink the same file a second time.
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;

  bool Ready() const { return book_ != nullptr; }

  // A sheet of this name, made fit for one: at most 31 characters, none of
  // those a sheet's name cannot hold, and another than those before.
  lxw_worksheet* Sheet(const std::string& wanted) {
    std::string name;
    std::size_t characters = 0;
    // Counts characters while stepping through UTF-8 by the length each lead byte announces, so
    // that a cut at 31 does not split a letter. Cyrillic letters take two bytes and count as one:
    // 31 of them make 62 bytes.
    for (std::size_t i = 0; i < wanted.size() && characters < 31; ++characters) {
      std::size_t length = 1;
      const auto c = static_cast<unsigned char>(wanted[i]);
      if (c >= 0xF0)
        length = 4;
      else if (c >= 0xE0)
        length = 3;
      else if (c >= 0xC0)
        length = 2;
      std::string piece = wanted.substr(i, length);
      // Just the one-byte pieces need the test, since the bytes of longer UTF-8 characters do not
      // coincide with ASCII signs. "Объекты 1/2" becomes "Объекты 1_2".
      if (piece.size() == 1 && std::string_view("[]:*?/\\'").find(piece[0]) != std::string_view::npos) piece = "_";
      name += piece;
      i += length;
    }
    for (int n = 2; !names_.insert(name).second; ++n) name = name.substr(0, 27) + " " + std::to_string(n);
    return workbook_add_worksheet(book_, name.c_str());
  }

  // An empty text leaves the cell untouched, its format included, so a marked format shows nothing
  // there.
  void Text(lxw_worksheet* s, int row, int column, const std::string& text, lxw_format* format = nullptr) {
    if (!text.empty()) worksheet_write_string(s, Row(row), Column(column), text.c_str(), format);
  }
  void Number(lxw_worksheet* s, int row, int column, double value, lxw_format* format = nullptr) {
    worksheet_write_number(s, Row(row), Column(column), value, format);
  }
  // A money cell as the tables show it: a number, or nothing for zero.
  void Money(lxw_worksheet* s, int row, int column, double value, bool marked = false) {
    // A marked zero is still written, as 0.00 in the marked colours; otherwise a wrong amount of
    // zero would leave no trace on the sheet.
    if (value != 0 || marked) Number(s, row, column, value, marked ? marked_money_ : money_);
  }
  // Writes an amount as a number, so that the spreadsheet can calculate with it, and anything else
  // as text. For numbers the format serves just to tell bold from not bold: bold_ turns into its
  // money twin, and another format gives way to money_.
  void MoneyText(lxw_worksheet* s, int row, int column, const std::string& text, lxw_format* format = nullptr) {
    if (text.empty()) return;
    if (const auto value = MoneyValue(text))
      Number(s, row, column, *value, format == bold_ ? bold_money() : money_);
    else
      Text(s, row, column, text, format);
  }
  // The library merges ranges of two cells or more, so last must be greater than first.
  void Heading(lxw_worksheet* s, int row, int first, int last, const std::string& text) {
    worksheet_merge_range(s, Row(row), Column(first), Row(row), Column(last), text.c_str(), centred_);
  }
  // Widths go to the columns from 0 on, in the order given; columns past the list keep the default
  // width.
  void Widths(lxw_worksheet* s, std::initializer_list<double> widths) {
    int c = 0;
    for (const double w : widths) {
      worksheet_set_column(s, Column(c), Column(c), w, nullptr);
      ++c;
    }
  }

  lxw_format* bold() const { return bold_; }
  lxw_format* marked() const { return marked_; }
  // Made on first use, so a book without bold amounts does not carry the format. It needs an open
  // workbook, so it has to be called before Finish().
  lxw_format* bold_money() {
    if (!bold_money_) {
      bold_money_ = workbook_add_format(book_);
      format_set_bold(bold_money_);
      format_set_num_format(bold_money_, "#,##0.00");
    }
    return bold_money_;
  }

  // Closing is what writes the file, so the bytes can be read back just after it. A book that
  // never started reports the constructor's error instead. Call it once, last: the workbook is
  // gone afterwards, whatever the result.
  bool Finish(std::string& bytes, std::string& problem) {
    if (!book_) {
      problem = error_;
      return false;
    }
    const lxw_error closed = workbook_close(book_);
    // Cleared before the result is looked at, because workbook_close frees the workbook on failure
    // too and the destructor would close it again.
    book_ = nullptr;
    if (closed != LXW_NO_ERROR) {
      problem = std::string("не удалось составить книгу: ") + lxw_strerror(closed);
      return false;
    }
    std::ifstream in(path_, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
    // A file that could not be opened has its fail bit set and is reported here, rather than
    // passed on as an empty workbook.
    if (!in.good() && !in.eof()) {
      problem = "не удалось прочитать составленную книгу " + path_;
      return false;
    }
    return true;
  }

 private:
  static lxw_row_t Row(int row) { return static_cast<lxw_row_t>(row); }
  static lxw_col_t Column(int column) { return static_cast<lxw_col_t>(column); }
  // A sheet's money text as a number; nothing for a text that is no amount.
  static std::optional<double> MoneyValue(const std::string& text) {
    // A single character outside this set makes the whole text no amount: "1 250,00" goes on to be
    // converted, "12 шт" does not.
    if (text.find_first_not_of("-0123456789,. ") != std::string::npos) return std::nullopt;
    const QuietNumbers quietly;
    return TextToFloat(text);
  }

  // path_ is empty when there is no temporary file; error_ holds why the constructor failed.
  std::string path_, error_;
  lxw_workbook* book_ = nullptr;
  lxw_format *bold_ = nullptr, *money_ = nullptr, *marked_ = nullptr, *marked_money_ = nullptr, *centred_ = nullptr,
             *bold_money_ = nullptr;
  // Names already given to sheets of this book, since a workbook cannot hold two alike.
  std::set<std::string> names_;
};

// The extension goes only when something stands before it: a file named by the bare extension
// keeps its name, so the result is not emptied.
std::string FileStem(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  if (name.size() > kDocumentExtension.size() && name.ends_with(kDocumentExtension))
    name.resize(name.size() - kDocumentExtension.size());
  return ShownFileName(name);
}

// Joins the labels of the checks that do not hold, separated by commas. An empty list of failures,
// also when there were no checks, reads as "сходится".
std::string CheckVerdict(const ClassFileOutcome& f) {
  std::string failed;
  for (const CheckResult& c : f.checks)
    if (!c.holds) failed += (failed.empty() ? "" : ", ") + c.label;
  return failed.empty() ? "сходится" : "НЕ сходится: " + failed;
}

// Adds up the matches of the compared tables with any verdict but right, so an extra row counts as
// an error just like a wrong one.
int RowsNotRight(const KeyCheck& check) {
  int n = 0;
  for (const Table table : kCompareTables)
    for (const RowMatch& m : check.comparison.Matches(table)) n += m.verdict != RowVerdict::kRight;
  return n;
}

// One row per file in the order given, unread files included. The variant column exists only when
// some key names a variant; headings, widths and cells must all leave it out together, and the
// running column c keeps the cells in step.
void GradesSheet(Book& book, const std::vector<ClassFileOutcome>& files, bool variants) {
  lxw_worksheet* s = book.Sheet("Оценки");
  std::vector<std::string> headings = {"Файл", "Вариант", "Оценка, %", "Верно", "Проверка", "Ключ", "Ошибок"};
  if (!variants) headings.erase(headings.begin() + 1);
  for (std::size_t c = 0; c < headings.size(); ++c) book.Text(s, 0, static_cast<int>(c), headings[c], book.bold());
  if (variants)
    book.Widths(s, {30, 14, 10, 12, 24, 12, 8});
  else
    book.Widths(s, {30, 10, 12, 24, 12, 8});
  worksheet_freeze_panes(s, 1, 0);
  int row = 1;
  for (const ClassFileOutcome& f : files) {
    int c = 0;
    book.Text(s, row, c++, ShownFileName(f.path));
    if (variants) book.Text(s, row, c++, f.key ? f.key->variant : std::string());
    if (!f.error.empty()) {
      // c + 2 passes over the grade and the score and lands under "Проверка" in both layouts:
      // column 4 with variants, column 3 without.
      book.Text(s, row++, c + 2, "не прочитан: " + f.error);
      continue;
    }
    const Score total = f.rows->comparison.Total();
    book.Number(s, row, c++, SharePercent(total.Share()));
    book.Text(s, row, c++, ScoreText(total));
    book.Text(s, row, c++, CheckVerdict(f));
    book.Text(s, row, c++, f.Agrees() ? "совпадает" : "расходится");
    book.Number(s, row++, c, RowsNotRight(*f.rows));
  }
}

// The key's operations in columns 0 to 4, the file's beside them in 5 to 8,
// and the mark in 9, a row per row of either.
void OperationsBeside(Book& book, lxw_worksheet* s, const KeyCheck& check, int row) {
  book.Heading(s, row, 0, 4, "Ключ");
  book.Heading(s, row, 5, 9, "Работа");
  ++row;
  int c = 0;
  for (const char* h : {"№", "Содержание", "Сумма", "Дебет", "Кредит", "№", "Сумма", "Дебет", "Кредит", "Отметка"})
    book.Text(s, row, c++, h, book.bold());
  // Indexed by the file's own journal rows, not by matches, hence the lookup by m.row - 1 below.
  const std::vector<RowMark> marks = RowMarks(check, Table::kJournal);
  for (const RowMatch& m : check.comparison.Matches(Table::kJournal)) {
    ++row;
    // Row numbers in a match count from 1, and 0 means that side has no row; its cells then stay
    // blank.
    if (m.key_row) {
      const OperationEntry& k = check.key->journal[static_cast<std::size_t>(m.key_row - 1)];
      book.Number(s, row, 0, static_cast<double>(k.number));
      book.Text(s, row, 1, k.content);
      book.Money(s, row, 2, k.amount);
      book.Text(s, row, 3, PostingSideText(*check.key, k, 0));
      book.Text(s, row, 4, PostingSideText(*check.key, k, 1));
    }
    if (m.row) {
      const OperationEntry& e = check.document.journal[static_cast<std::size_t>(m.row - 1)];
      const bool extra = m.verdict == RowVerdict::kExtra;
      // Slips are bits: a cell is marked when any of the bits named for it is set. In an extra row
      // every cell with something in it is marked, as nothing in the key answers to it.
      auto marked = [&](unsigned slips) { return extra || (m.slips & slips) ? book.marked() : nullptr; };
      book.Number(s, row, 5, static_cast<double>(e.number), marked(kSlipNumber));
      book.Money(s, row, 6, e.amount, extra || (m.slips & kSlipAmount));
      book.Text(s, row, 7, PostingSideText(check.document, e, 0), marked(kSlipDebitAccount | kSlipDebitObject));
      book.Text(s, row, 8, PostingSideText(check.document, e, 1), marked(kSlipCreditAccount | kSlipCreditObject));
    }
    const bool right = m.verdict == RowVerdict::kRight;
    const std::string mark = m.row ? marks[static_cast<std::size_t>(m.row - 1)].text : "нет проводки";
    book.Text(s, row, 9, mark, right ? nullptr : book.marked());
  }
}

// f.key and f.rows are followed without a test, so MakeGradebook passes over files with an error
// or without rows. The number is the file's place in the whole list, unread ones counted, and it
// keeps files with the same stem apart.
void FileSheet(Book& book, const ClassFileOutcome& f, std::size_t number) {
  lxw_worksheet* s = book.Sheet(std::to_string(number) + ". " + FileStem(f.path));
  book.Widths(s, {6, 40, 12, 22, 22, 6, 12, 22, 22, 50});
  book.Text(s, 0, 0, "Файл", book.bold());
  book.Text(s, 0, 1, ShownFileName(f.path));
  int row = 1;
  if (!f.key->variant.empty()) {
    book.Text(s, row, 0, "Вариант", book.bold());
    book.Text(s, row++, 1, f.key->variant);
  }
  book.Text(s, row, 0, "Оценка", book.bold());
  book.Text(s, row++, 1, ScoreLineText(f.rows->comparison));
  OperationsBeside(book, s, *f.rows, row + 1);
  // Must agree with what OperationsBeside lays out: a blank row, two heading rows, a row per
  // match, then one more blank row. With row at 3 and 10 matches, the headings take 4 and 5, the
  // matches 6 to 15, and row becomes 17.
  row += 3 + static_cast<int>(f.rows->comparison.Matches(Table::kJournal).size()) + 1;
  book.Text(s, row++, 0, "Баланс и остатки", book.bold());
  bool any = false;
  for (const Table table : {Table::kBalance, Table::kRemainders})
    for (const RowMatch& m : f.rows->comparison.Matches(table))
      if (m.verdict != RowVerdict::kRight) {
        book.Text(s, row++, 1, RowMatchLine(*f.rows, table, m), book.marked());
        any = true;
      }
  // Says outright that nothing was wrong, so the heading does not stand over an empty space.
  if (!any) book.Text(s, row, 1, "все строки верны");
}

// Three tables under one another. In each, row stays on the column headings and moves on before an
// entry is written, so it ends on the last row used and adding 2 leaves one blank row. With three
// operations the journal's title is on row 2, its headings on 3, the entries on 4 to 6, and the
// next title on 8.
void KeySheet(Book& book, const AnswerKey& key) {
  lxw_worksheet* s = book.Sheet(key.variant.empty() ? "Ключ" : "Ключ " + key.variant);
  book.Widths(s, {8, 40, 14, 22, 22});
  book.Text(s, 0, 0, "Файл", book.bold());
  book.Text(s, 0, 1, ShownFileName(key.path));
  int row = 2;
  const DocumentRows& rows = *key.rows;
  book.Text(s, row++, 0, "Журнал хозяйственных операций", book.bold());
  int c = 0;
  for (const char* h : {"№", "Содержание", "Сумма", "Дебет", "Кредит"}) book.Text(s, row, c++, h, book.bold());
  for (const OperationEntry& e : rows.journal) {
    ++row;
    book.Number(s, row, 0, static_cast<double>(e.number));
    book.Text(s, row, 1, e.content);
    book.Money(s, row, 2, e.amount);
    book.Text(s, row, 3, PostingSideText(rows, e, 0));
    book.Text(s, row, 4, PostingSideText(rows, e, 1));
  }
  row += 2;
  book.Text(s, row++, 0, "Баланс", book.bold());
  c = 0;
  for (const char* h : {"Операция", "Счет", "Сумма"}) book.Text(s, row, c++, h, book.bold());
  for (const BalanceEntry& e : rows.balance) {
    ++row;
    book.Text(s, row, 0, std::string(e.credit ? kCreditText : kDebitText));
    book.Text(s, row, 1, AccountNumberText(e.account));
    book.Money(s, row, 2, e.sum);
  }
  row += 2;
  book.Text(s, row++, 0, "Остатки", book.bold());
  c = 0;
  for (const char* h : {"Счет", "Объект", "Дебет", "Кредит"}) book.Text(s, row, c++, h, book.bold());
  for (const RemainderEntry& e : rows.remainders) {
    ++row;
    book.Text(s, row, 0, AccountNumberText(e.account));
    book.Text(s, row, 1, e.object);
    book.Money(s, row, 2, e.debit);
    book.Money(s, row, 3, e.credit);
  }
}

// A sheet as the window shows it: the group headings over the column
// pairs, the headers, the rows with their amounts as numbers, the totals bold.
int SheetRows(Book& book, lxw_worksheet* s, const Sheet& sheet) {
  book.Widths(s, {28, 14, 14, 14, 14, 14, 14});
  const auto& groups = SheetGroupHeadings();
  // Group g spans its pair of columns beside the row names: 1 and 2, 3 and 4, 5 and 6.
  for (int g = 0; g < 3; ++g) book.Heading(s, 0, 1 + 2 * g, 2 + 2 * g, groups[static_cast<std::size_t>(g)]);
  int row = 1;
  for (std::size_t r = 0; r < sheet.size(); ++r, ++row) {
    // The last row is the totals unless it is also the first: a sheet of headers alone has no
    // totals.
    const bool heading = r == 0, totals = r + 1 == sheet.size() && r > 0;
    for (std::size_t c = 0; c < sheet[r].size(); ++c) {
      lxw_format* format = heading || totals ? book.bold() : nullptr;
      // The first column stays text even when it looks like a number, so an account number is not
      // turned into an amount.
      if (heading || c == 0)
        book.Text(s, row, static_cast<int>(c), sheet[r][c], format);
      else
        book.MoneyText(s, row, static_cast<int>(c), sheet[r][c], format);
    }
  }
  // Keeps both heading rows and the column of names in view while scrolling. The row returned is
  // the first free one below the table.
  worksheet_freeze_panes(s, 2, 1);
  return row;
}

}  // namespace

bool MakeGradebook(const std::vector<ClassFileOutcome>& files, const std::vector<AnswerKey>& keys, std::string& bytes,
                   std::string& problem) {
  Book book;
  if (!book.Ready()) return book.Finish(bytes, problem);
  bool variants = false;
  for (const AnswerKey& key : keys) variants = variants || !key.variant.empty();
  GradesSheet(book, files, variants);
  // Keys are told apart by address, so each file's key must point into this very keys vector; a
  // pointer to a copy would match nothing and its sheet would be left out.
  std::set<const AnswerKey*> used;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i].error.empty() || !files[i].rows) continue;
    FileSheet(book, files[i], i + 1);
    used.insert(files[i].key);
  }
  // Going through keys rather than the set gives the sheets the keys' order, not that of their
  // addresses; a key that no compared file used gets no sheet.
  for (const AnswerKey& key : keys)
    if (used.count(&key)) KeySheet(book, key);
  return book.Finish(bytes, problem);
}

// A negative object_choice gives the accounts with the check panel and then a sheet for each
// object choice; from 0 on it is an index into ObjectChoices() and selects that one sheet alone.
bool MakeSheetsWorkbook(const Analysis& report, int object_choice, std::string& bytes, std::string& problem) {
  Book book;
  if (!book.Ready()) return book.Finish(bytes, problem);
  if (object_choice < 0) {
    lxw_worksheet* s = book.Sheet("Счета");
    // One past the first free row, to leave a blank row between the table and the check panel.
    int row = SheetRows(book, s, report.AccountSheet()) + 1;
    book.Text(s, row++, 0, kCheckPanelTitle, book.bold());
    for (const auto& [label, text] : CheckPanelLines(report.Check())) {
      book.Text(s, row, 0, label);
      // The balance total's text carries its label ("СБ     = ..."): shown as the window shows it.
      book.Text(s, row++, 1, text);
    }
  }
  const std::vector<std::string>& choices = report.ObjectChoices();
  for (std::size_t i = 0; i < choices.size(); ++i) {
    if (object_choice >= 0 && static_cast<int>(i) != object_choice) continue;
    lxw_worksheet* s = book.Sheet("Объекты " + choices[i]);
    SheetRows(book, s, report.ObjectSheetOf(static_cast<int>(i)));
  }
  return book.Finish(bytes, problem);
}

}  // namespace osv::report
