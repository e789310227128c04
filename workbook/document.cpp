#include "workbook/document.h"

#include <optional>

#include "toolkit/hooks.h"
#include "toolkit/internal/scan.h"
#include "toolkit/numbers.h"
#include "toolkit/parallel.h"
#include "toolkit/text.h"
#include "workbook/chart.h"

namespace osv {
namespace {

std::string AccountText(std::string_view field) {
  // "01" to "99" stand as they are.
  if (field.size() == 2 && field[0] >= '0' && field[0] <= '9' && field[1] >= '0' && field[1] <= '9' && field != "00")
    return std::string(field);
  std::int64_t n = TextToInt(field);
  if (n < 1) n = 1;
  if (n > 99) n = 99;
  return IntToZeroPadded(n, 2);
}

// Account number, clamped, then the object's tail as written (at most ten
// characters from the first blank).
std::string ReferenceText(std::string_view field) {
  const std::size_t blank = field.find(' ');
  if (blank == std::string_view::npos) return AccountText(field);
  return AccountText(field.substr(0, blank)) + std::string(CharPrefix(field.substr(blank), 10));
}

// The row's fields joined by "|". False when a cell holds what would split
// its line in the file; `problem` then names the cell and the character.
bool Join(std::string& line, const DocumentTable& table, int row, std::initializer_list<int> columns, int table_number,
          std::string* problem) {
  bool first = true;
  for (const int c : columns) {
    if (!first) line += '|';
    const std::string_view cell = table.Cell(c, row);
    if (const std::size_t bad = cell.find_first_of("\r\n|"); bad != std::string::npos) {
      if (problem) {
        const char* what = cell[bad] == '|'    ? "знак «|»"
                           : cell[bad] == '\r' ? "возврат каретки (U+000D)"
                                               : "перевод строки (U+000A)";
        *problem = "Ячейку «" + table.Cell(c, 0) + "» строки " + std::to_string(row) + " таблицы " +
                   std::to_string(table_number) + " нельзя сохранить: в ней стоит " + what + ".";
      }
      return false;
    }
    line += cell;
    first = false;
  }
  return true;
}

}  // namespace

std::optional<StringList> WriteDocument(const Document& d, std::string* problem) {
  StringList lines;
  lines.reserve(
      static_cast<std::size_t>(3 + d.balance.DataRowCount() + d.remainders.DataRowCount() + d.journal.DataRowCount()));
  auto section = [&lines, problem](std::string_view heading, const DocumentTable& table, int table_number,
                                   std::initializer_list<int> columns) {
    lines.emplace_back(heading);
    for (int r = 1; r <= table.DataRowCount(); ++r) {
      std::string line;
      if (!Join(line, table, r, columns, table_number, problem)) return false;
      lines.push_back(std::move(line));
    }
    return true;
  };
  using namespace balance_col;
  if (!section(kBalanceHeading, d.balance, 1, {kSide, kAccount, kSum}) ||
      !section(kRemaindersHeading, d.remainders, 2,
               {remainders_col::kAccount, remainders_col::kObject, remainders_col::kDebit, remainders_col::kCredit}) ||
      !section(kJournalHeading, d.journal, 3,
               {journal_col::kNumber, journal_col::kContent, journal_col::kAmount, journal_col::kDebit,
                journal_col::kCredit}))
    return std::nullopt;
  return lines;
}

bool IsDocument(const StringList& lines) { return GetListLine(lines, 0) == kBalanceHeading; }

namespace {

enum class Section { Balance, Remainders, Journal };

Section SectionOf(std::string_view heading) {
  return heading == kRemaindersHeading ? Section::Remainders
         : heading == kJournalHeading  ? Section::Journal
                                       : Section::Balance;
}

// The figures of a journal line whose fields stand in the forms the program
// writes, read without building the texts its cells would hold: the reading
// of the cells gives the same figures. False for any other form, which then
// goes the way of the cells.
bool PlainJournalFigures(const std::string_view (&fields)[5], std::int32_t& number, double& amount,
                         std::uint8_t (&account)[2], std::int32_t (&row)[2]) {
  const std::string_view n = fields[0];
  if (!PlainDigitsValue(n, number) || (n[0] == '0' && n.size() != 1)) return false;
  if (fields[2].empty())
    amount = 0;
  else if (!PlainSumValue(fields[2], amount))
    return false;
  for (int side = 0; side < 2; ++side) {
    const std::string_view f = fields[3 + side];
    // "01" to "99" stand as they are, and a row of up to nine digits after one blank.
    std::int32_t a = 0;
    if (f.size() < 2 || !PlainDigitsValue(f.substr(0, 2), a) || a == 0) return false;
    account[side] = static_cast<std::uint8_t>(a);
    row[side] = 0;
    if (f.size() > 2 && (f[2] != ' ' || !PlainDigitsValue(f.substr(3), row[side]))) return false;
  }
  return true;
}

bool IsAscii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Field `raw` as UTF-8: itself when it is ASCII or already UTF-8, else
// decoded into `scratch`.
std::string_view FieldText(std::string_view raw, bool cp1251, std::string& scratch) {
  if (!cp1251 || IsAscii(raw)) return raw;
  scratch = DecodeCp1251(raw);
  return scratch;
}

// The line split once at "|" into its first five fields; FieldView would
// rescan it from the start for every field. A missing field reads as empty,
// as there.
void SplitFields(std::string_view line, std::string_view (&fields)[5]) {
  const char* p = line.data();
  const char* const end = p + line.size();
  for (std::string_view& f : fields) {
    const char* const bar = FindByte(p, end, '|');
    f = std::string_view(p, static_cast<std::size_t>(bar - p));
    if (bar == end) break;
    p = bar + 1;
  }
}

// A journal line read into figures instead of cells.
class JournalFigureReader {
 public:
  JournalFigureReader(JournalFigures& figures, bool cp1251) : figures_(figures), cp1251_(cp1251) {}

  void Read(const std::string_view (&fields)[5]) {
    std::int32_t number, row[2];
    double amount;
    std::uint8_t account[2];
    if (PlainJournalFigures(fields, number, amount, account, row)) {
      figures_.AppendPlain(number, amount, account, row);
      return;
    }
    auto field = [&](std::size_t i) { return FieldText(fields[i - 1], cp1251_, scratch_[i]); };
    // Field by field in the cells' order, so that messages come as they would.
    const std::string number_text = NormalizeIntText(field(1));
    const std::string amount_text = NormalizeSum(field(3));
    const std::string debit = ReferenceText(field(4));
    figures_.Append(number_text, amount_text, debit, ReferenceText(field(5)));
  }

 private:
  JournalFigures& figures_;
  const bool cp1251_;
  std::string scratch_[6];
};

// The journal of a large document read in slices on several threads, for a
// reader that takes it as figures: the lines are only gathered while the
// file is read, then each slice is read on its own and the slices are joined
// in order. The messages of the lines read meanwhile (the other tables') and
// of each slice are told afterwards in the order of the lines, so the reader
// ends with what reading line by line gives, bit for bit.
class JournalInSlices {
 public:
  explicit JournalInSlices(unsigned threads) : threads_(threads) {}

  void Add(std::string_view line) {
    if (!open_ || slices_.back().rows == kSliceRows) {
      slices_.emplace_back();
      slices_.back().told_before.swap(pending_);
      open_ = true;
    }
    Slice& slice = slices_.back();
    slice.lines.append(line);
    slice.lines += '\n';
    ++slice.rows;
  }
  // A line of another kind: the next journal line starts a slice of its own.
  void Close() { open_ = false; }
  void Message(const std::string& message) { pending_.push_back(message); }

  void Finish(JournalFigures& into) {
    struct Read {
      JournalFigures figures;
      std::vector<std::string> messages;
    };
    ForEachInOrder(
        slices_.size(), threads_,
        [this](std::size_t i) {
          Read r;
          ScopedErrorDisplay capture([&r](const std::string& message) { r.messages.push_back(message); });
          JournalFigureReader reader(r.figures, true);
          std::string_view fields[5];
          ForEachSliceLine(slices_[i].lines, [&](std::string_view line) {
            SplitFields(line, fields);
            reader.Read(fields);
          });
          return r;
        },
        [this, &into](std::size_t i, Read& r) {
          for (const std::string& message : slices_[i].told_before) ShowConversionError(message);
          for (const std::string& message : r.messages) ShowConversionError(message);
          into.Join(std::move(r.figures));
          Slice().lines.swap(slices_[i].lines);
        });
    for (const std::string& message : pending_) ShowConversionError(message);
    slices_.clear();
    pending_.clear();
  }

 private:
  // Four blocks of figures a slice: whole blocks join without a copy.
  static constexpr int kSliceRows = 1 << 14;
  struct Slice {
    std::string lines;  // each followed by LF
    int rows = 0;
    std::vector<std::string> told_before;  // messages of the other lines before it
  };
  template <class Line>
  static void ForEachSliceLine(std::string_view lines, Line line) {
    for (std::size_t start = 0, end; start < lines.size(); start = end + 1) {
      end = lines.find('\n', start);
      line(lines.substr(start, end - start));
    }
  }

  const unsigned threads_;
  std::vector<Slice> slices_;
  std::vector<std::string> pending_;
  bool open_ = false;
};

// Reads the rows of one document's text, given as lines already in UTF-8 or
// as the file's Windows-1251 bytes. "|", the blank, the digits and the
// brackets are the same bytes in both, so the bytes split as the decoded
// text would and only the fields that hold other characters are decoded.
class RowReader {
 public:
  RowReader(Document& d, bool cp1251, bool operation_texts = true, JournalFigures* figures = nullptr,
            JournalInSlices* slices = nullptr)
      : d_(d), cp1251_(cp1251), operation_texts_(operation_texts), slices_(slices) {
    if (figures) figures_.emplace(*figures, cp1251);
  }

  // Room for every row up front: growing a table of 100 000 rows step by
  // step moved its cells over and over.
  void Count(std::string_view line) {
    if (line.empty()) return;
    if (line[0] == '[')
      section_ = SectionOf(Text(line, 0));
    else
      ++rows_[static_cast<int>(section_)];
  }
  void Reserve() {
    d_.balance.Reserve(d_.balance.DataRowCount() + rows_[0]);
    d_.remainders.Reserve(d_.remainders.DataRowCount() + rows_[1]);
    d_.journal.Reserve(d_.journal.DataRowCount() + rows_[2]);
    section_ = Section::Balance;
  }

  void Read(std::string_view line) {
    if (line.empty()) return;
    if (slices_ && (section_ != Section::Journal || line[0] == '[')) slices_->Close();
    if (line[0] == '[') {
      section_ = SectionOf(Text(line, 0));
      return;
    }
    if (slices_ && section_ == Section::Journal) {
      slices_->Add(line);
      return;
    }
    std::string_view fields[5];
    SplitFields(line, fields);
    // Field i (from 1) as UTF-8; each field decodes into its own scratch.
    auto field = [&](std::uint8_t i) { return Text(fields[i - 1], i); };
    auto copy = [&](std::uint8_t i) { return cp1251_ ? DecodeCp1251(fields[i - 1]) : std::string(fields[i - 1]); };
    switch (section_) {
      case Section::Balance: {
        DocumentTable& t = d_.balance;
        const int r = t.AppendRow();
        const std::int64_t n = TextToInt(AccountText(field(2)));
        t.SetCell(balance_col::kSide, r, std::string(field(1).starts_with("К") ? kCreditText : kDebitText));
        t.SetCell(balance_col::kAccount, r, IntToZeroPadded(n, 2));
        t.SetCellText(balance_col::kName, r, ChartName(n));
        t.SetCell(balance_col::kSum, r, NormalizeSum(field(3)));
        t.ShareIfRepeated(r, recent_[0]);
        break;
      }
      case Section::Remainders: {
        DocumentTable& t = d_.remainders;
        const int r = t.AppendRow();
        t.SetCell(remainders_col::kAccount, r, AccountText(field(1)));
        t.SetCellText(remainders_col::kObject, r, copy(2));
        t.SetCell(remainders_col::kDebit, r, NormalizeSum(field(3)));
        t.SetCell(remainders_col::kCredit, r, NormalizeSum(field(4)));
        t.ShareIfRepeated(r, recent_[1]);
        break;
      }
      case Section::Journal: {
        if (figures_) {
          figures_->Read(fields);
          break;
        }
        DocumentTable& t = d_.journal;
        const int r = t.AppendRow();
        t.SetCell(journal_col::kNumber, r, NormalizeIntText(field(1)));
        if (operation_texts_) t.SetCellText(journal_col::kContent, r, copy(2));
        t.SetCell(journal_col::kAmount, r, NormalizeSum(field(3)));
        t.SetCell(journal_col::kDebit, r, ReferenceText(field(4)));
        t.SetCell(journal_col::kCredit, r, ReferenceText(field(5)));
        t.ShareIfRepeated(r, recent_[2]);
        break;
      }
    }
  }

 private:
  std::string_view Text(std::string_view raw, std::size_t slot) { return FieldText(raw, cp1251_, scratch_[slot]); }

  Document& d_;
  const bool cp1251_;
  const bool operation_texts_;
  std::optional<JournalFigureReader> figures_;
  JournalInSlices* const slices_;
  Section section_ = Section::Balance;
  int rows_[3] = {0, 0, 0};
  DocumentTable::RecentRows recent_[3];  // of the three tables
  std::string scratch_[6];
};

}  // namespace

void ReadDocument(const StringList& lines, Document& d) {
  RowReader reader(d, false);
  for (const std::string& line : lines) reader.Count(line);
  reader.Reserve();
  for (const std::string& line : lines) reader.Read(line);
}

std::string OpenFailureMessage(std::string_view path, const ReadError& error) {
  if (error.kind != ReadError::Kind::kUnreadable) return std::string(kForeignFileMessage);
  return "Не удалось прочитать файл «" + std::string(path) + "»: " + error.reason;
}

bool OpenDocumentFile(std::string_view path, Document& document, const DocumentOpening& opening) {
  // Parsed as it is read, piece by piece: the file is never held whole, and
  // a foreign one is left after its first line.
  enum class State { kFirstLine, kReading, kForeign } state = State::kFirstLine;
  std::optional<JournalInSlices> slices;
  if (opening.journal_figures && opening.threads > 1) slices.emplace(opening.threads);
  RowReader reader(document, true, opening.operation_texts, opening.journal_figures, slices ? &*slices : nullptr);
  auto empty = [&] {
    document.Clear();
    if (opening.journal_figures) opening.journal_figures->Clear();
  };
  auto line = [&](std::string_view text) {
    if (state == State::kFirstLine) {
      if (DecodeCp1251(text) != kBalanceHeading) {
        state = State::kForeign;
        return;
      }
      state = State::kReading;
      if (opening.accepted) opening.accepted();
      empty();
    }
    if (state == State::kReading) reader.Read(text);
  };
  ListLineSplitter splitter;
  bool read;
  {
    // The other tables' messages wait for the journal's that come before them.
    std::optional<ScopedErrorDisplay> held;
    if (slices) held.emplace([&slices](const std::string& message) { slices->Message(message); });
    read = ReadFilePieces(
        path,
        [&](std::string_view piece) {
          splitter.Feed(piece, line);
          return state != State::kForeign;
        },
        opening.error);
    if (read && state != State::kForeign) splitter.Finish(line);
  }
  if (slices && state == State::kReading) slices->Finish(*opening.journal_figures);
  if (!read) {
    // Failed part way: what was read is no document.
    if (state == State::kReading) empty();
    return false;
  }
  if (state != State::kReading) return false;
  DeriveBalanceRows(document);
  if (opening.journal_totals) ComputeJournalTotals(document.journal);
  return true;
}

bool OpenDocumentFile(std::string_view path, Document& document, ReadError* error) {
  DocumentOpening opening;
  opening.error = error;
  return OpenDocumentFile(path, document, opening);
}

}  // namespace osv
