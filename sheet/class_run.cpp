// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheet/class_run.h"
#include "toolkit/text/table_text.h"

#include <initializer_list>
#include <mutex>
#include <string_view>
#include <utility>

#include "sheet/class_lines.h"
#include "sheet/file_names.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/numbers/locale.h"
#include "toolkit/numbers/numbers.h"
#include "toolkit/text/text.h"
#include "toolkit/work/parallel.h"
#include "workbook/document.h"

namespace osv {
namespace {

// Reports on a list of files: Process opens, analyses and renders one file into a FileResult, and
// Emit writes that result out and adds it to the totals from which Run derives the summary and the
// exit status. ReadKeys has to finish first, because processing picks its key from the list it
// fills. Process and the methods it calls are const and write to their own FileResult, which lets
// files be worked on side by side. The counters and the progress count carry no lock, so calls of
// Emit must not overlap.
constexpr std::size_t kProgressFrom = 50;  // files; fewer finish before a count is worth reading
// Journal rows up to which a JSON report is made on the worker, beside the
// others, rather than written out when its turn comes: a few megabytes.
constexpr int kJsonMadeAheadRows = 1 << 15;

// Carries one file's outcome from Process to Emit. The flags balanced, agrees and sheets_agree
// start true and are cleared only by a comparison that was made, so a file that was not read or
// not checked does not count as differing.
struct FileResult {
  std::vector<std::string> messages;  // for the error stream, in order, each naming the file there
  std::string out;                    // for standard output
  // The JSON report of a large document, written when its turn comes: made
  // whole beforehand, it would take more memory than the document itself.
  ComposedReport json;
  // Index among the report's object choices; -1 stands for the sheet of accounts.
  int json_choice = -1;
  bool read = false;
  bool balanced = true;  // every check holds
  bool agrees = true;    // the sheets equal the key's, and every row of it is booked right
  bool lacks_objects = false;
  std::string error;  // why the file was not read
  // Points into the run's vector of keys, so that vector must not grow once files are being
  // processed.
  const AnswerKey* key = nullptr;
  std::optional<KeyCheck> rows;  // its rows against the key's
  // Kept apart from agrees, which also needs the journal rows to be right: a file can have equal
  // sheets and still not agree.
  bool sheets_agree = true;
  std::vector<CheckResult> checks;
  AnswerDifferences differences;
};

class ClassRun {
 public:
  // Options and sinks are held by reference and must outlive the object. Keys go into the caller's
  // vector when there is one, otherwise into own_keys_, which ends with the run.
  ClassRun(const ClassRunOptions& options, const TextSink& out, const TextSink& err)
      : o_(options), out_(out), err_(err), keys_(options.keys ? options.keys : &own_keys_) {}

  int Run();

 private:
  // Either option turns the output from whole sheets into one result line a file and makes Run
  // write a summary.
  bool Lines() const { return o_.check || o_.answer.has_value(); }
  bool HasKey() const { return !keys_->empty(); }
  bool ReadKeys();
  FileResult Process(const std::string& path) const;
  void Read(const std::string& path, FileResult& r) const;
  void SheetOutput(const std::string& path, const ComposedReport& report, bool large, FileResult& r) const;
  void LineOutput(const std::string& path, const ReportDocument& document, const Analysis& report, FileResult& r) const;
  void AnswerOutput(const std::string& path, const ReportDocument& document, const Analysis& report,
                    FileResult& r) const;
  void Emit(std::size_t index, FileResult& r);
  void WriteMessages(const std::string& path, const std::vector<std::string>& messages);
  void Progress(std::size_t done);
  void ClearProgress();
  std::string Summary() const;

  const ClassRunOptions& o_;
  const TextSink& out_;
  const TextSink& err_;
  std::vector<AnswerKey> own_keys_;
  std::vector<AnswerKey>* keys_;
  std::optional<KeyChoice> choice_;  // among several keys
  ClassScores scores_;
  std::size_t unreadable_ = 0, balanced_ = 0, agreeing_ = 0;
  // The first two only ever turn from false to true, so one file is enough to set the exit status
  // for the whole run.
  bool differ_ = false, lacks_objects_ = false, printed_ = false;
  std::size_t progress_width_ = 0;  // characters of the count on the terminal, 0 when none is shown
};

// Each file is read in a number context of its own: its messages and its
// sums too large to write are its own, whichever files are read beside it.
FileResult ClassRun::Process(const std::string& path) const {
  FileResult r;
  // The separator is read from the context in force before the new one takes its place, so the
  // file's sums are written as the caller's are. The handler refers to r, which therefore has to
  // outlive the context.
  NumberContext numbers(Numbers().Separator(), [&r](const std::string& message) { r.messages.push_back(message); });
  {
    const UseNumbers use(numbers);
    const ConversionErrorLimit limit(kConversionErrorsShownPerFile);
    Read(path, r);
    // Asked while the limit is still in scope, and after Read, so the notice follows the messages
    // that were shown.
    if (limit.Withheld() != 0) r.messages.push_back(WithheldErrorsNotice(limit.Withheld()));
  }
  // The notice appears once a file, however many sums could not be written.
  if (numbers.UnwritableSums() != 0) r.messages.emplace_back(kUnwritableSumNotice);
  return r;
}

void ClassRun::Read(const std::string& path, FileResult& r) const {
  ReportDocument document;
  ReadError read_error;
  if (!OpenReportDocument(path, document, &read_error)) {
    const std::string reason = UnreadableFileText(path, read_error);
    r.error = reason;
    // With text lines the reason takes the place of the file's result on standard output. In the
    // other cases it goes to the error stream, and JSON also gets an error object, so that the
    // output still has a line for this file.
    if (Lines() && o_.format == "text")
      r.out = ShownFileName(path) + ": " + reason + "\n";
    else
      r.messages.push_back(reason);
    if (o_.format == "json") r.out = ErrorLineJson(path, reason);
    return;
  }
  r.read = true;
  // The findings are asked for only with --check, since LineOutput reads them only then.
  const ComposedReport report = ComposeReport(document, o_.plain, o_.check);
  if (Lines())
    LineOutput(path, document, *report, r);
  else
    SheetOutput(path, report, document.journal.Rows() > kJsonMadeAheadRows, r);
}

void ClassRun::SheetOutput(const std::string& path, const ComposedReport& composed, bool large, FileResult& r) const {
  const Analysis& report = *composed;
  int choice = -1;
  // Settled before any format is looked at: a document without the account yields a message and no
  // sheet at all. Without the option, choice stays -1 and the sheet of accounts is shown.
  if (o_.objects_account) {
    choice = ObjectAccountIndex(report.ObjectChoices(), *o_.objects_account);
    if (choice < 0) {
      r.lacks_objects = true;
      r.messages.push_back(NoObjectsText(*o_.objects_account));
      return;
    }
  }
  // Only the shared report is kept here, and Emit writes it straight to the sink. The limit itself
  // still counts as small: 32768 journal rows are rendered here, 32769 are put off.
  if (o_.format == "json" && large) {
    r.json = composed;
    r.json_choice = choice;
    return;
  }
  if (o_.format == "json") {
    WriteReportJson(
        report, choice, [&r](std::string_view piece) { r.out += piece; }, &path);
    return;
  }
  Sheet sheet = choice >= 0 ? report.ObjectSheetOf(choice) : report.AccountSheet();
  if (o_.format == "csv") {
    // The sheet is a local copy, so the extra column does not reach the report. The heading and
    // totals rows get the file name too, which keeps the columns of the table aligned.
    for (auto& row : sheet) row.insert(row.begin(), ShownFileName(path));
    r.out = FormatCsv(sheet);
  } else {
    // The checks belong to the sheet of accounts, so a sheet of objects is formatted without them.
    r.out = "==> " + ShownFileName(path) + " <==\n" + FormatSheetText(sheet, choice >= 0 ? nullptr : &report.Check());
  }
}

void ClassRun::LineOutput(const std::string& path, const ReportDocument& document, const Analysis& report,
                          FileResult& r) const {
  const bool json = o_.format == "json";
  std::string check, findings;
  // A caller with an outcome callback gets the checks even without --check, but balanced is
  // updated only under --check, so the callback does not alter the exit status.
  if (o_.check || o_.outcome) r.checks = CheckAccountSheet(report.AccountSheet(), report.Check());
  if (o_.check) {
    for (const auto& result : r.checks) r.balanced = r.balanced && result.holds;
    if (json) {
      check = CheckJson(report.AccountSheet(), report.Check());
      findings = FindingsJson(report.Findings());
    } else if (o_.format == "text") {
      r.out += CheckLineText(path, r.checks, report.Findings().Count()) + FormatFindingsText(report.Findings());
    }
  }
  // Comes after the check line, because in text format it appends to the same output, and before
  // the JSON, which needs the rows and differences it stores in r.
  if (HasKey()) AnswerOutput(path, document, report, r);
  if (json) {
    // Has to live until ClassLineJson returns, as that takes a pointer to the string. A null
    // pointer stands for a part that was not asked for.
    std::optional<std::string> rows;
    if (r.rows) rows = AnswerRowsJson(*r.rows, r.key->variant);
    r.out = ClassLineJson(path, o_.check ? &check : nullptr, r.rows ? &r.differences : nullptr, rows ? &*rows : nullptr,
                          o_.check ? &findings : nullptr);
  }
}

// Against the key whose amounts the file carries: its sheets, then its rows.
void ClassRun::AnswerOutput(const std::string& path, const ReportDocument& document, const Analysis& report,
                            FileResult& r) const {
  DocumentRows rows = RowsOfDocument(document.document, document.journal);
  // With a single key no choice_ exists and index 0 is taken. Choosing needs the rows, so it must
  // come before they are moved into CheckAgainstKey.
  r.key = &(*keys_)[choice_ ? static_cast<std::size_t>(choice_->Choose(rows)) : 0];
  r.differences = CompareWithKey(ComposeSheetsToCompare(report), r.key->sheets);
  r.sheets_agree = r.differences.Equal();
  r.rows = CheckAgainstKey(std::move(rows), r.key->rows);
  r.agrees = r.sheets_agree && r.rows->comparison.AllRight();
  // Other formats get no text here; the comparison stays in r for LineOutput and Emit to use.
  if (o_.format != "text") return;
  r.out += ShownFileName(path) + ": ";
  if (!r.key->variant.empty()) r.out += ShownFileName(r.key->variant) + ": ";
  r.out += r.agrees ? "совпадает с ключом; " : "расходится с ключом; ";
  r.out += ScoreLineText(r.rows->comparison) + "\n";
  AppendSlipLines(r.out, *r.rows, "  ");
  if (!r.sheets_agree) r.out += FormatAnswerDifferences(r.differences);
}

// A terminal that knows no escape sequences has the count written over with
// blanks instead.
void ClassRun::ClearProgress() {
  // A width of zero means no count is on the line, so repeated calls write nothing.
  if (progress_width_ == 0) return;
  if (o_.progress_escapes)
    err_("\r\033[K");
  else
    err_("\r" + std::string(progress_width_, ' ') + "\r");
  progress_width_ = 0;
}

void ClassRun::Progress(std::size_t done) {
  // The count starts with the 51st file of a run: a list of exactly 50 shows none.
  if (!o_.progress || o_.files.size() <= kProgressFrom) return;
  // Shown at every tenth file and at the last: 57 files give 10, 20, 30, 40, 50 and 57.
  if (done % 10 != 0 && done != o_.files.size()) return;
  const std::string count = "Файлов: " + std::to_string(done) + " из " + std::to_string(o_.files.size());
  // The carriage return writes over the earlier count. The number only grows, so the new text is
  // never shorter and leaves no old characters behind.
  err_("\r" + count);
  // Measured in characters, not bytes: the Cyrillic letters take two bytes each in UTF-8, and
  // ClearProgress writes one blank for each character.
  progress_width_ = CharCount(count);
}

void ClassRun::WriteMessages(const std::string& path, const std::vector<std::string>& messages) {
  if (messages.empty()) return;
  ClearProgress();
  for (const auto& message : messages) err_(FileMessageLine(path, message));
}

// Messages go out before the file's result, and the tallies are taken before the callback, which
// moves the rows, checks and error text out of r.
void ClassRun::Emit(std::size_t index, FileResult& r) {
  WriteMessages(o_.files[index], r.messages);
  if (r.json) {
    if (o_.output_beside_progress) ClearProgress();
    WriteReportJson(*r.json, r.json_choice, out_, &o_.files[index]);
    // Drops this reference at once, so a large report is not held through the rest of the step.
    r.json.reset();
  }
  if (!r.out.empty()) {
    if (o_.output_beside_progress) ClearProgress();
    // Sheets one after another read apart with an empty line between them.
    if (printed_ && !Lines() && o_.format == "text") out_("\n");
    out_(r.out);
    printed_ = true;
  }
  if (r.rows) scores_.Add(*r.rows);
  // A file that was not read still has balanced and agrees at true, so it must be kept out of both
  // counts here.
  if (r.read) {
    if (o_.check && r.balanced) ++balanced_;
    if (HasKey() && r.agrees) ++agreeing_;
  } else {
    ++unreadable_;
  }
  differ_ = differ_ || !r.balanced || !r.agrees;
  lacks_objects_ = lacks_objects_ || r.lacks_objects;
  // Has to stay behind every other use of r, whose members are moved from. The key is passed as a
  // pointer into the run's vector.
  if (o_.outcome)
    o_.outcome({o_.files[index], std::move(r.error), r.key, std::move(r.rows), r.sheets_agree, std::move(r.checks)});
  Progress(index + 1);
}

// Parts appear only for what was asked: 30 files under --check alone, 28 balanced and 1
// unreadable, give "Файлов: 30; сходятся: 28; не прочитаны: 1".
std::string ClassRun::Summary() const {
  std::string line = "Файлов: " + std::to_string(o_.files.size());
  if (o_.check) line += "; сходятся: " + std::to_string(balanced_);
  if (HasKey()) line += "; совпадают с ключом: " + std::to_string(agreeing_);
  line += "; не прочитаны: " + std::to_string(unreadable_);
  if (const std::string scores = scores_.SummaryText(); !scores.empty()) line += "; " + scores;
  return line + "\n";
}

// Each key is read whole, with its operations' texts, for the gradebook's sheet of it.
bool ClassRun::ReadKeys() {
  std::string problem;
  const std::vector<std::string> files = AnswerKeyFiles(*o_.answer, &problem);
  if (files.empty()) {
    WriteMessages(*o_.answer, {problem});
    return false;
  }
  // One file equal to the given path is a plain key and gets an empty variant, which AnswerOutput
  // then leaves out. A folder with a single key still counts as a folder, because the path found
  // differs from the path given.
  const bool folder = files.size() != 1 || files.front() != *o_.answer;
  for (const std::string& path : files) {
    FileResult r;
    bool opened;
    {
      NumberContext numbers(Numbers().Separator(), [&r](const std::string& message) { r.messages.push_back(message); });
      const UseNumbers use(numbers);
      const ConversionErrorLimit limit(kConversionErrorsShownPerFile);
      ReadError read_error;
      Document document;
      opened = OpenWholeDocument(path, document, &read_error);
      if (opened) {
        // Composed with the same plain setting as the documents, so both sides of the comparison
        // are built alike. The rows are shared because the key chooser is given them too.
        keys_->push_back({path, folder ? VariantName(path) : std::string(),
                          ComposeSheetsToCompare(*ComposeReport(document, o_.plain)),
                          std::make_shared<const DocumentRows>(RowsOfDocument(document))});
        if (limit.Withheld() != 0) r.messages.push_back(WithheldErrorsNotice(limit.Withheld()));
      } else {
        r.messages.push_back(UnreadableFileText(path, read_error));
      }
      if (numbers.UnwritableSums() != 0) r.messages.emplace_back(kUnwritableSumNotice);
    }
    WriteMessages(path, r.messages);
    // One unreadable key ends the run, since files could otherwise be set against the wrong
    // variant.
    if (!opened) return false;
  }
  // Built once the list is complete, so that the index it returns fits keys_.
  if (keys_->size() > 1) {
    std::vector<std::shared_ptr<const DocumentRows>> rows;
    for (const AnswerKey& key : *keys_) rows.push_back(key.rows);
    choice_.emplace(rows);
  }
  return true;
}

int ClassRun::Run() {
  // A failure here returns before any document is opened, and without a summary.
  if (o_.answer && !ReadKeys()) return kClassUnreadable;

  ForEachInOrder(
      o_.files.size(), o_.threads, [this](std::size_t i) { return Process(o_.files[i]); },
      [this](std::size_t i, FileResult& r) { Emit(i, r); });
  ClearProgress();

  // In text the summary closes the results; for other formats it goes to the error stream, so
  // standard output holds only data.
  if (Lines()) (o_.format == "text" ? out_ : err_)(Summary());
  // The order of these tests is the order of precedence: unreadable, then lacking objects, then
  // differing.
  if (unreadable_) return kClassUnreadable;
  if (lacks_objects_) return kClassNoObjects;
  return differ_ ? kClassCheckFailed : kClassAllHold;
}

}  // namespace

// An exact spelling is sought through the whole list before numbers are compared: among "06" and
// "6", the account "6" finds index 1, while among "06" and "60" it finds index 0.
int ObjectAccountIndex(const std::vector<std::string>& choices, const std::string& account) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i] == account) return static_cast<int>(i);
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (TextToInt(choices[i]) == TextToInt(account)) return static_cast<int>(i);
  return -1;
}

namespace {

// What the composition met is the caller's to tell, as if met where it stands.
ComposedReport Told(ComposedReport report) {
  // Both reports go to the number context in force in the calling thread, so a caller that wants
  // them for itself installs its context first, as Process does.
  for (const std::string& message : report->Messages()) ShowConversionError(message);
  if (report->MetUnwritableSum()) Numbers().CountUnwritable();
  return report;
}

}  // namespace

ComposedReport ComposeReport(const Document& document, bool plain, bool diagnosis) {
  AnalysisRequest request = ReportRequest(document, plain);
  request.diagnosis = diagnosis;
  return Told(ComposeAnalysis(document, request));
}

ComposedReport ComposeReport(const ReportDocument& document, bool plain, bool diagnosis) {
  AnalysisRequest request = ReportRequest(document.document, plain);
  request.diagnosis = diagnosis;
  return Told(ComposeAnalysis(document.document, document.journal, request));
}

bool OpenReportDocument(const std::string& path, ReportDocument& into, ReadError* error, unsigned threads) {
  DocumentOpening opening;
  opening.error = error;
  // Operation texts and totals are skipped, and the journal goes into the figures that the second
  // ComposeReport reads. That pointer leads into the caller's object, which has to last through
  // the opening.
  opening.operation_texts = false;
  opening.journal_totals = false;
  opening.journal_figures = &into.journal;
  opening.threads = threads;
  opening.streams = true;
  // "-" is standard input, whatever it is: a file, a pipe or the terminal.
  return OpenDocumentFile(path == "-" ? "/dev/stdin" : path, into.document, opening);
}

bool OpenWholeDocument(const std::string& path, Document& into, ReadError* error) {
  DocumentOpening opening;
  opening.error = error;
  opening.streams = true;
  return OpenDocumentFile(path == "-" ? "/dev/stdin" : path, into, opening);
}

// The position in ObjectChoices is also the index ObjectSheetOf takes, so the list must be walked
// unfiltered and in its own order.
ComposedSheets ComposeSheetsToCompare(const Analysis& report) {
  ComposedSheets sheets;
  sheets.accounts = report.AccountSheet();
  const std::vector<std::string>& choices = report.ObjectChoices();
  for (std::size_t i = 0; i < choices.size(); ++i)
    sheets.objects.emplace_back(choices[i], report.ObjectSheetOf(static_cast<int>(i)));
  return sheets;
}

std::string NoObjectsText(const std::string& account) { return "у счета " + account + " нет объектов в таблице 2"; }

// The run object ends with this call. Key pointers handed to the outcome callback stay usable
// afterwards only when the caller supplied options.keys.
int RunClass(const ClassRunOptions& options, const TextSink& out, const TextSink& err) {
  return ClassRun(options, out, err).Run();
}

}  // namespace osv
