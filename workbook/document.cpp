// SPDX-License-Identifier: GPL-3.0-or-later
#include "workbook/document.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

#include "toolkit/numbers/hooks.h"
#include "toolkit/numbers/numbers.h"
#include "toolkit/text/internal/scan.h"
#include "toolkit/text/text.h"
#include "toolkit/work/parallel.h"
#include "toolkit/work/slice_size.h"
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

// Why a cell cannot be saved: `what` stands in it.
std::string CellProblem(const DocumentTable& table, int column, int row, Table which, std::string_view what) {
  return "Ячейку «" + table.Cell(column, 0).str() + "» строки " + std::to_string(row) + " таблицы " +
         std::to_string(TableNumber(which)) + " нельзя сохранить: в ней стоит " + std::string(what) + ".";
}

// A character that would split the cell's line in the file and bring it
// back as other rows; nullptr when there is none.
const char* SplittingCharacter(std::string_view cell) {
  const std::size_t bad = cell.find_first_of("\r\n|");
  if (bad == std::string_view::npos) return nullptr;
  return cell[bad] == '|' ? "знак «|»" : cell[bad] == '\r' ? "возврат каретки (U+000D)" : "перевод строки (U+000A)";
}

struct FileSection {
  std::string_view heading;
  const DocumentTable& table;
  Table which;
  const int* columns;
  std::size_t column_count;
};

// The file's lines in order: each section's heading (row 0), then its rows,
// each row's cells to be joined by "|". `write` answers false to stop.
template <class Write>
bool ForEachDocumentLine(const Document& d, Write&& write) {
  static constexpr int kBalance[] = {balance_col::kSide, balance_col::kAccount, balance_col::kSum};
  static constexpr int kRemainders[] = {remainders_col::kAccount, remainders_col::kObject, remainders_col::kDebit,
                                        remainders_col::kCredit};
  static constexpr int kJournal[] = {journal_col::kNumber, journal_col::kContent, journal_col::kAmount,
                                     journal_col::kDebit, journal_col::kCredit};
  const FileSection sections[] = {
      {kBalanceHeading, d.balance, Table::kBalance, kBalance, std::size(kBalance)},
      {kRemaindersHeading, d.remainders, Table::kRemainders, kRemainders, std::size(kRemainders)},
      {kJournalHeading, d.journal, Table::kJournal, kJournal, std::size(kJournal)}};
  for (const FileSection& section : sections) {
    if (!write(section, 0)) return false;
    for (int r = 1; r <= section.table.DataRowCount(); ++r)
      if (!write(section, r)) return false;
  }
  return true;
}

// What each byte asks of a cell on its way to the file: nothing (ASCII),
// encoding (a byte of a longer UTF-8 character), or a refusal (a byte that
// would split the cell's line).
enum : std::uint8_t { kAsIs = 0, kEncode = 1, kSplits = 2 };
constexpr std::array<std::uint8_t, 256> kByteNeeds = [] {
  std::array<std::uint8_t, 256> needs{};
  for (int b = 0x80; b < 0x100; ++b) needs[b] = kEncode;
  needs['|'] = needs['\r'] = needs['\n'] = kSplits;
  return needs;
}();

// One pass over the cell, eight bytes at a time, without a branch per byte.
std::uint8_t CellNeeds(std::string_view cell) {
  const char* p = cell.data();
  const char* const end = p + cell.size();
  std::uint64_t high = 0, splits = 0;
  for (; end - p >= 8; p += 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    high |= word;
    splits |= detail::MatchingBytes(word, '|') | detail::MatchingBytes(word, '\r') | detail::MatchingBytes(word, '\n');
  }
  std::uint8_t needs = (high & 0x8080808080808080ULL) ? kEncode : kAsIs;
  if (splits) needs |= kSplits;
  for (; p < end; ++p) needs |= kByteNeeds[static_cast<unsigned char>(*p)];
  return needs;
}

// The document's text in the file's code page, straight into the file: the
// cells are encoded one by one and never gathered into lines.
class FileTextWriter {
 public:
  FileTextWriter(SaveSink& out, std::string& problem) : out_(out), problem_(problem) {}

  bool operator()(const FileSection& section, int row) {
    if (out_.Error() != 0) return false;
    if (row == 0) {
      EncodeCp1251(section.heading, scratch_);
      out_.Append(scratch_);
    } else {
      for (std::size_t i = 0; i < section.column_count; ++i) {
        if (i > 0) out_.Append('|');
        if (!AppendCell(section, section.columns[i], row)) return false;
      }
    }
    out_.Append(std::string_view("\r\n"));
    return true;
  }

 private:
  bool AppendCell(const FileSection& section, int column, int row) {
    const std::string_view cell = section.table.Cell(column, row);
    const std::uint8_t needs = CellNeeds(cell);
    if (needs == kAsIs) {
      out_.Append(cell);
      return true;
    }
    if (needs & kSplits) {
      problem_ = CellProblem(section.table, column, row, section.which, SplittingCharacter(cell));
      return false;
    }
    EncodeError failure;
    if (cell.size() <= SaveSink::kPieceSize) {
      // Straight into the piece: a failure leaves what it wrote uncommitted.
      if (const char* const end = EncodeCp1251Into(cell, out_.Room(cell.size()), &failure)) {
        out_.Commit(end);
        return true;
      }
    } else if (EncodeCp1251(cell, scratch_, &failure)) {
      out_.Append(scratch_);
      return true;
    }
    problem_ = CellProblem(section.table, column, row, section.which,
                           DescribeCharacter(failure) + ", которого нет в кодировке Windows-1251");
    return false;
  }

  SaveSink& out_;
  std::string& problem_;
  std::string scratch_;
};

}  // namespace

std::optional<StringList> WriteDocument(const Document& d, std::string* problem) {
  StringList lines;
  lines.reserve(
      static_cast<std::size_t>(3 + d.balance.DataRowCount() + d.remainders.DataRowCount() + d.journal.DataRowCount()));
  const bool written = ForEachDocumentLine(d, [&lines, problem](const FileSection& section, int row) {
    if (row == 0) {
      lines.emplace_back(section.heading);
      return true;
    }
    std::string line;
    for (std::size_t i = 0; i < section.column_count; ++i) {
      const int column = section.columns[i];
      const std::string_view cell = section.table.Cell(column, row);
      if (const char* what = SplittingCharacter(cell)) {
        if (problem) *problem = CellProblem(section.table, column, row, section.which, what);
        return false;
      }
      if (i > 0) line += '|';
      line += cell;
    }
    lines.push_back(std::move(line));
    return true;
  });
  if (!written) return std::nullopt;
  return lines;
}

bool SaveDocumentFile(std::string_view path, const Document& document, const DocumentSaving& saving, SaveError* error) {
  const TextProducer produce = [&document](SaveSink& out, std::string& problem) {
    // A sink that failed ends the writing too; the save tells why.
    return ForEachDocumentLine(document, FileTextWriter(out, problem)) || out.Error() != 0;
  };
  SaveOptions options;
  options.expected = saving.expected;
  options.saved = saving.saved;
  SaveError local;
  SaveError& e = error ? *error : local;
  if (SaveTextToFile(path, produce, &e, options)) return true;
  if (!e.changed_on_disk || !saving.overwrite || !saving.overwrite(e.reason)) return false;
  options.expected = nullptr;
  options.replace_link = e.replaced_by_link;
  return SaveTextToFile(path, produce, &e, options);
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
  DecodeCp1251Into(raw, scratch);
  return scratch;
}

// The line split once at "|" into its first five fields; FieldView would
// rescan it from the start for every field. A missing field reads as empty,
// as there, whatever `fields` held from the line before.
void SplitFields(std::string_view line, std::string_view (&fields)[5]) {
  for (std::string_view& f : fields) f = {};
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
// reader that takes it as figures. The journal's bytes are handed over as the
// file is read, a slice of about a quarter megabyte at a time cut after a line
// break, without looking at its lines here; each slice is read on a worker
// while the file is read on, and the slices' figures are joined in order. A
// section too short to be worth a thread is read here, at once. So the reader
// ends with what reading line by line gives, bit for bit, messages included:
// those of the lines read here wait in `held` (the context in use here while
// the file is read) for the slices before them, and every message reaches
// `caller` in the order of the lines, as soon as the slices before it are
// taken, never more of them than `caller` tells.
class JournalInSlices {
 public:
  JournalInSlices(unsigned threads, JournalFigures& into, NumberContext& caller, NumberContext& held)
      : into_(into),
        caller_(caller),
        held_(held),
        work_(threads, std::size_t{threads} * 2),
        here_(here_figures_, true) {}

  // Journal bytes from the start of a line, up to a line that begins a
  // section: the rest, from that line on, is handed back for reading line by
  // line (empty when every byte was a journal's).
  std::string_view Add(std::string_view bytes) {
    const std::size_t heading = HeadingAt(bytes);
    if (!open_) {
      // Headings one after another open no slices.
      if (heading == 0 || bytes.empty()) return bytes;
      open_ = true;
      if (lines_.capacity() < kSliceBytes) lines_ = SpareBuffer();
    }
    lines_.append(bytes.substr(0, heading));
    if (lines_.size() >= kSliceBytes) Cut();
    if (heading == std::string_view::npos) {
      at_line_start_ = !bytes.empty() ? IsBreak(bytes.back()) : at_line_start_;
      return {};
    }
    Close();
    return bytes.substr(heading);
  }
  // A line of another kind: the next journal bytes start a slice of their own.
  void Close() {
    if (open_) {
      if (lines_.size() < kReadHereBelow)
        ReadHere();
      else
        Give(std::move(lines_));
    }
    open_ = false;
    at_line_start_ = true;
  }

  void Finish() {
    Close();
    work_.Finish([this](Read& r) { JoinSlice(r); });
    into_.Join(std::exchange(here_figures_, {}));
    caller_.Absorb(held_);
  }

 private:
  static constexpr std::size_t kSliceBytes = SliceSize(std::size_t{1} << 18, 96);
  // A thread is woken for a section at least this long; shorter ones cost
  // more to hand over than to read.
  static constexpr std::size_t kReadHereBelow = SliceSize(std::size_t{1} << 15, 48);
  struct Read {
    JournalFigures before;              // of the short sections read here before the slice
    JournalFigures figures;             // the slice's own
    std::vector<std::string> messages;  // of the lines read here before the slice, then its own
    std::string lines;                  // the slice's bytes, for the next slice to reuse
  };

  static bool IsBreak(char c) { return c == '\r' || c == '\n'; }
  static void ReadLines(std::string_view lines, JournalFigureReader& reader) {
    std::string_view fields[5];
    ForEachListLine(lines, [&](std::string_view line) {
      if (line.empty()) return;
      SplitFields(line, fields);
      reader.Read(fields);
    });
  }
  // Where a line that begins with "[" starts, npos when none does.
  std::size_t HeadingAt(std::string_view bytes) const {
    for (std::size_t at = 0; (at = bytes.find('[', at)) != std::string_view::npos; ++at)
      if (at == 0 ? at_line_start_ : IsBreak(bytes[at - 1])) return at;
    return std::string_view::npos;
  }
  // Hands over the slice up to its last line break; the line under way
  // starts the next one.
  void Cut() {
    std::size_t end = lines_.size();
    while (end > scanned_ && !IsBreak(lines_[end - 1])) --end;
    if (end == scanned_) {
      // One line longer than the slice so far: look again at the next bytes.
      scanned_ = lines_.size();
      return;
    }
    std::string next = SpareBuffer();
    next.assign(lines_, end);
    lines_.resize(end);
    Give(std::move(lines_));
    lines_ = std::move(next);
  }
  // The lines read here, among the other tables' lines: their messages go
  // where those go.
  void ReadHere() {
    const UseNumbers use(held_);
    ReadLines(lines_, here_);
    lines_.clear();
    scanned_ = 0;
  }
  void Give(std::string lines) {
    scanned_ = 0;
    auto slice = std::make_shared<Read>();
    slice->before = std::exchange(here_figures_, {});
    slice->messages = held_.TakeMessages();
    slice->lines = std::move(lines);
    work_.Give(
        [slice] {
          Read r = std::move(*slice);
          ScopedErrorDisplay capture([&r](const std::string& message) { r.messages.push_back(message); });
          JournalFigureReader reader(r.figures, true);
          ReadLines(r.lines, reader);
          return r;
        },
        [this](Read& r) { JoinSlice(r); });
  }
  void JoinSlice(Read& r) {
    into_.Join(std::move(r.before));
    into_.Join(std::move(r.figures));
    for (const std::string& message : r.messages) caller_.Tell(message);
    r.lines.clear();
    spare_.push_back(std::move(r.lines));
  }
  // A buffer of a slice already read: its pages are the process's already.
  std::string SpareBuffer() {
    if (spare_.empty()) {
      std::string fresh;
      fresh.reserve(kSliceBytes + kSliceBytes / 4);
      return fresh;
    }
    std::string buffer = std::move(spare_.back());
    spare_.pop_back();
    return buffer;
  }

  JournalFigures& into_;
  NumberContext& caller_;
  NumberContext& held_;
  OrderedWork<Read> work_;
  JournalFigures here_figures_;  // of the short sections read here since the last slice given
  JournalFigureReader here_;
  std::string lines_;        // the slice being gathered
  std::size_t scanned_ = 0;  // of lines_, found without a line break
  bool open_ = false;
  bool at_line_start_ = true;
  std::vector<std::string> spare_;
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

  // Whether the journal's lines go to the slices.
  bool InSlicedJournal() const { return slices_ && section_ == Section::Journal; }

  void Read(std::string_view line) {
    if (line.empty()) return;
    if (slices_ && (section_ != Section::Journal || line[0] == '[')) slices_->Close();
    if (line[0] == '[') {
      section_ = SectionOf(Text(line, 0));
      return;
    }
    if (slices_ && section_ == Section::Journal) {
      slices_->Add(line);
      slices_->Add("\n");
      return;
    }
    std::string_view fields[5];
    SplitFields(line, fields);
    // Field i (from 1) as UTF-8; each field decodes into its own scratch.
    auto field = [&](std::uint8_t i) { return Text(fields[i - 1], i); };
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
        t.SetCellText(remainders_col::kObject, r, field(2));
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
        if (operation_texts_) t.SetCellText(journal_col::kContent, r, field(2));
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

namespace {

// Why there is no file to read at `path`, or nothing when there is one.
std::optional<std::string> AbsentFileText(const std::string& path) {
  std::error_code error;
  switch (std::filesystem::status(std::filesystem::path(path), error).type()) {
    case std::filesystem::file_type::not_found:
      return "нет такого файла";
    case std::filesystem::file_type::directory:
      return "это папка, а не файл";
    default:
      return std::nullopt;
  }
}

}  // namespace

std::string UnreadableFileText(const std::string& path, const ReadError& read_error) {
  if (read_error.kind == ReadError::Kind::kUnreadable) return "не удалось прочитать файл: " + read_error.reason;
  return AbsentFileText(path == "-" ? "/dev/stdin" : path).value_or(std::string(kForeignFileMessage));
}

std::string OpenFailureMessage(std::string_view path, const ReadError& error) {
  const std::string name(path);
  if (error.kind == ReadError::Kind::kUnreadable) return "Не удалось прочитать файл «" + name + "»: " + error.reason;
  if (const std::optional<std::string> absent = AbsentFileText(name))
    return "Не удалось открыть файл «" + name + "»: " + *absent + ".";
  return std::string(kForeignFileMessage);
}

bool OpenDocumentFile(std::string_view path, Document& document, const DocumentOpening& opening) {
  // Parsed as it is read, piece by piece: the file is never held whole, and
  // a foreign one is left after its first line.
  enum class State { kFirstLine, kReading, kForeign } state = State::kFirstLine;
  bool accepted = false;
  NumberContext& caller = Numbers();
  // The other tables' messages wait here for the journal's that come before them.
  std::optional<NumberContext> held;
  if (opening.journal_figures && opening.threads > 1) held.emplace(caller.ForOtherThreads());
  std::optional<JournalInSlices> slices;
  auto fresh_slices = [&] {
    if (!held) return;
    held->TakeMessages();
    held->SetBound({held->Bound().shown, 0, 0});
    slices.emplace(opening.threads, *opening.journal_figures, caller, *held);
  };
  fresh_slices();
  std::optional<RowReader> reader;
  ListLineSplitter splitter;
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
      if (!accepted && opening.accepted) opening.accepted();
      accepted = true;
      empty();
      reader.emplace(document, true, opening.operation_texts, opening.journal_figures, slices ? &*slices : nullptr);
    }
    if (state == State::kReading) reader->Read(text);
  };
  // In the journal the bytes go to the slices whole, unsplit, from the start
  // of a line.
  auto sliced = [&] {
    return slices && state == State::kReading && reader && reader->InSlicedJournal() && !splitter.Holding();
  };
  PieceReader pieces;
  pieces.piece = [&](std::string_view piece) {
    while (!piece.empty() && state != State::kForeign) {
      // What the slices hand back starts with a heading, which is read as a line.
      if (sliced() && (piece = slices->Add(piece)).empty()) break;
      piece = splitter.FeedUntil(piece, [&](std::string_view text) {
        line(text);
        return !sliced();
      });
    }
    return state != State::kForeign;
  };
  // Read again from the start: what the changed file gave so far goes.
  pieces.restart = [&] {
    if (state == State::kReading) empty();
    state = State::kFirstLine;
    splitter = ListLineSplitter();
    fresh_slices();
  };
  bool read;
  {
    std::optional<UseNumbers> use_held;
    if (held) use_held.emplace(*held);
    ReadOptions options;
    options.streams = opening.streams;
    read = ReadFilePieces(path, pieces, opening.error, opening.stamp, options);
    if (read && state != State::kForeign) splitter.Finish(line);
  }
  if (slices && state == State::kReading) slices->Finish();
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
