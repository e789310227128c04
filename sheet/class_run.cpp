#include "sheet/class_run.h"
#include "toolkit/table_text.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <initializer_list>
#include <mutex>
#include <shared_mutex>
#include <string_view>
#include <utility>

#include "sheet/file_names.h"
#include "toolkit/hooks.h"
#include "toolkit/locale.h"
#include "toolkit/numbers.h"
#include "toolkit/parallel.h"
#include "workbook/document.h"

namespace osv {
namespace {

constexpr std::size_t kProgressFrom = 50;  // files; fewer finish before a count is worth reading
constexpr const char* kHolds = "сходится";
constexpr const char* kFails = "НЕ сходится";

struct FileResult {
  std::vector<std::string> messages;  // for the error stream, in order, each naming the file there
  std::string out;                    // for standard output
  bool read = false;
  bool balanced = true;  // every check holds
  bool agrees = true;    // the sheets equal the key's
  bool lacks_objects = false;
};

std::string Dump(const nlohmann::ordered_json& value) {
  return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// A result's object with the file's name first, its bytes kept (JsonFileName).
std::string FileJson(const std::string& path, const nlohmann::ordered_json& members) {
  const std::string rest = Dump(members);
  return "{\"file\":" + JsonFileName(path) + (rest.size() > 2 ? "," + rest.substr(1) : "}");
}

// Appended piece by piece: a class that differs much builds megabytes of
// these lines, and temporaries for each piece showed in the profile.
void AppendDifferences(std::string& out, const SheetDifferences& d, const std::string& prefix, bool objects) {
  auto line = [&out, &prefix](std::initializer_list<std::string_view> pieces) {
    out += "  ";
    out += prefix;
    for (const auto piece : pieces) out += piece;
    out += '\n';
  };
  for (const auto& row : d.missing) {
    if (objects)
      line({"нет объекта «", row, "»"});
    else
      line({"нет счета ", row});
  }
  for (const auto& row : d.extra) {
    if (objects)
      line({"лишний объект «", row, "»"});
    else
      line({"лишний счет ", row});
  }
  for (const auto& cell : d.cells) {
    const std::string heading = SheetColumnHeading(cell.column);
    // Views of the cells themselves: a ternary with a literal would make a
    // temporary string and leave the view dangling.
    const std::string_view value = cell.value.empty() ? std::string_view("0") : std::string_view(cell.value);
    const std::string_view key = cell.key_value.empty() ? std::string_view("0") : std::string_view(cell.key_value);
    if (cell.totals)
      line({kTotalsText, ", ", heading, ": ", value, ", в ключе ", key});
    else if (objects)
      line({"объект «", cell.row, "», ", heading, ": ", value, ", в ключе ", key});
    else
      line({"счет ", cell.row, ", ", heading, ": ", value, ", в ключе ", key});
  }
}

nlohmann::ordered_json DifferencesJson(const SheetDifferences& d) {
  nlohmann::ordered_json cells = nlohmann::ordered_json::array();
  for (const auto& cell : d.cells)
    cells.push_back({{"row", cell.row},
                     {"totals", cell.totals},
                     {"column", SheetColumnHeading(cell.column)},
                     {"value", cell.value},
                     {"key", cell.key_value}});
  return {{"missing", d.missing}, {"extra", d.extra}, {"cells", std::move(cells)}};
}

nlohmann::ordered_json AnswerJson(const AnswerDifferences& d) {
  nlohmann::ordered_json objects = nlohmann::ordered_json::array();
  for (const auto& entry : d.objects) {
    nlohmann::ordered_json o = {{"account", entry.account}, {"no_objects", entry.account_missing}};
    o.update(DifferencesJson(entry.differences));
    objects.push_back(std::move(o));
  }
  return {{"equal", d.Equal()}, {"accounts", DifferencesJson(d.accounts)}, {"objects", std::move(objects)}};
}

class ClassRun {
 public:
  ClassRun(const ClassRunOptions& options, const TextSink& out, const TextSink& err)
      : o_(options), out_(out), err_(err) {}

  int Run();

 private:
  bool Lines() const { return o_.check || key_.has_value(); }
  FileResult Process(const std::string& path) const;
  FileResult Read(const std::string& path) const;
  void SheetOutput(const std::string& path, const Analysis& report, FileResult& r) const;
  void LineOutput(const std::string& path, const Analysis& report, FileResult& r) const;
  void Emit(std::size_t index, FileResult& r);
  void WriteMessages(const std::string& path, const std::vector<std::string>& messages);
  void Progress(std::size_t done);
  void ClearProgress();
  std::string Summary() const;

  const ClassRunOptions& o_;
  const TextSink& out_;
  const TextSink& err_;
  std::optional<ComposedSheets> key_;
  // Held shared while a file is read, alone while one is read again to tell
  // whether a sum it could not write was its own.
  mutable std::shared_mutex reading_;
  std::size_t unreadable_ = 0, balanced_ = 0, agreeing_ = 0;
  bool differ_ = false, lacks_objects_ = false, printed_ = false, progress_shown_ = false;
};

// The count of sums too large to write is one for the whole process: when it
// moves while other files are read beside this one, the sum may be theirs,
// so the file is read once more with the others held off. That happens only
// in a class that has such a sum.
FileResult ClassRun::Process(const std::string& path) const {
  {
    std::shared_lock beside(reading_);
    const std::size_t before = UnwritableSumCount();
    FileResult r = Read(path);
    if (UnwritableSumCount() == before) return r;
  }
  std::unique_lock alone(reading_);
  const std::size_t before = UnwritableSumCount();
  FileResult r = Read(path);
  if (UnwritableSumCount() != before) r.messages.emplace_back(kUnwritableSumNotice);
  return r;
}

FileResult ClassRun::Read(const std::string& path) const {
  FileResult r;
  ScopedThreadErrorDisplay display([&r](const std::string& message) { r.messages.push_back(message); });
  ReportDocument document;
  ReadError read_error;
  if (!OpenReportDocument(path, document, &read_error)) {
    const std::string reason = UnreadableFileText(path, read_error);
    if (Lines() && o_.format == "text")
      r.out = ShownFileName(path) + ": " + reason + "\n";
    else
      r.messages.push_back(reason);
    if (o_.format == "json") r.out = FileJson(path, {{"error", reason}}) + "\n";
    return r;
  }
  r.read = true;
  const ComposedReport report = ComposeReport(document, o_.plain);
  if (Lines())
    LineOutput(path, *report, r);
  else
    SheetOutput(path, *report, r);
  return r;
}

void ClassRun::SheetOutput(const std::string& path, const Analysis& report, FileResult& r) const {
  Sheet sheet;
  if (o_.objects_account) {
    const int index = ObjectAccountIndex(report.ObjectChoices(), *o_.objects_account);
    if (index < 0) {
      r.lacks_objects = true;
      r.messages.push_back("у счета " + *o_.objects_account + " нет объектов в таблице 2");
      return;
    }
    sheet = report.ObjectSheetOf(index);
  } else {
    sheet = report.AccountSheet();
  }
  if (o_.format == "json") {
    // The report's own object, opened with the file's name.
    r.out = "{\"file\":" + JsonFileName(path) + ",";
    bool first = true;
    WriteReportJson(report.Accounts(), report.Objects(), report.ObjectChoices(), sheet, report.Check(),
                    [&r, &first](std::string_view piece) {
                      if (first && !piece.empty() && piece.front() == '{') piece.remove_prefix(1);
                      first = false;
                      r.out += piece;
                    });
  } else if (o_.format == "csv") {
    for (auto& row : sheet) row.insert(row.begin(), ShownFileName(path));
    r.out = FormatCsv(sheet);
  } else {
    r.out = "==> " + ShownFileName(path) + " <==\n" +
            FormatSheetText(sheet, o_.objects_account ? nullptr : &report.Check());
  }
}

void ClassRun::LineOutput(const std::string& path, const Analysis& report, FileResult& r) const {
  const bool json = o_.format == "json";
  const std::string name = ShownFileName(path);
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  if (o_.check) {
    const auto results = CheckAccountSheet(report.AccountSheet(), report.Check());
    const auto& headings = SheetGroupHeadings();
    static const char* const kNames[] = {"opening", "turnovers", "closing"};
    std::string line = name + ":";
    nlohmann::ordered_json checks = nlohmann::ordered_json::object();
    for (std::size_t i = 0; i < results.size() && i < headings.size(); ++i) {
      line += (i ? "; " : " ") + headings[i] + " — " + (results[i].holds ? kHolds : kFails);
      checks[kNames[i]] = results[i].holds;
      r.balanced = r.balanced && results[i].holds;
    }
    r.out += line + "\n";
    object["checks"] = std::move(checks);
    object["balanced"] = r.balanced;
  }
  if (key_) {
    const AnswerDifferences differences = CompareWithKey(ComposeSheetsToCompare(report), *key_);
    r.agrees = differences.Equal();
    if (json)
      object.update(AnswerJson(differences));
    else if (r.agrees)
      r.out += name + ": совпадает с ключом\n";
    else
      r.out += name + ": расходится с ключом\n" + FormatAnswerDifferences(differences);
  }
  if (json) r.out = FileJson(path, object) + "\n";
}

void ClassRun::ClearProgress() {
  if (!progress_shown_) return;
  err_("\r\033[K");
  progress_shown_ = false;
}

void ClassRun::Progress(std::size_t done) {
  if (!o_.progress || o_.files.size() <= kProgressFrom) return;
  if (done % 10 != 0 && done != o_.files.size()) return;
  err_("\rФайлов: " + std::to_string(done) + " из " + std::to_string(o_.files.size()));
  progress_shown_ = true;
}

// Each message on the error stream after its file's name; the messages carry
// CR LF line breaks, a terminal wants plain LF.
void ClassRun::WriteMessages(const std::string& path, const std::vector<std::string>& messages) {
  if (messages.empty()) return;
  ClearProgress();
  for (const auto& message : messages) {
    std::string text = ShownFileName(path) + ": ";
    for (const char c : message)
      if (c != '\r') text += c;
    err_(text + "\n");
  }
}

void ClassRun::Emit(std::size_t index, FileResult& r) {
  WriteMessages(o_.files[index], r.messages);
  if (!r.out.empty()) {
    if (o_.output_beside_progress) ClearProgress();
    // Sheets one after another read apart with an empty line between them.
    if (printed_ && !Lines() && o_.format == "text") out_("\n");
    out_(r.out);
    printed_ = true;
  }
  if (r.read) {
    if (o_.check && r.balanced) ++balanced_;
    if (key_ && r.agrees) ++agreeing_;
  } else {
    ++unreadable_;
  }
  differ_ = differ_ || !r.balanced || !r.agrees;
  lacks_objects_ = lacks_objects_ || r.lacks_objects;
  Progress(index + 1);
}

std::string ClassRun::Summary() const {
  std::string line = "Файлов: " + std::to_string(o_.files.size());
  if (o_.check) line += "; сходятся: " + std::to_string(balanced_);
  if (key_) line += "; совпадают с ключом: " + std::to_string(agreeing_);
  return line + "; не прочитаны: " + std::to_string(unreadable_) + "\n";
}

int ClassRun::Run() {
  // Settled before the workers start: they only read it.
  (void)SystemDecimalSeparator();
  if (o_.answer) {
    FileResult r;
    ReportDocument document;
    bool opened;
    {
      ScopedThreadErrorDisplay display([&r](const std::string& message) { r.messages.push_back(message); });
      ReadError read_error;
      const std::size_t unwritable = UnwritableSumCount();  // no other file is read yet
      opened = OpenReportDocument(*o_.answer, document, &read_error);
      if (opened) {
        key_ = ComposeSheetsToCompare(*ComposeReport(document, o_.plain));
      } else {
        r.messages.push_back(UnreadableFileText(*o_.answer, read_error));
      }
      if (UnwritableSumCount() != unwritable) r.messages.emplace_back(kUnwritableSumNotice);
    }
    WriteMessages(*o_.answer, r.messages);
    if (!opened) return kClassUnreadable;
  }

  ForEachInOrder(
      o_.files.size(), o_.threads, [this](std::size_t i) { return Process(o_.files[i]); },
      [this](std::size_t i, FileResult& r) { Emit(i, r); });
  ClearProgress();

  if (Lines()) (o_.format == "text" ? out_ : err_)(Summary());
  if (unreadable_) return kClassUnreadable;
  if (lacks_objects_) return kClassNoObjects;
  return differ_ ? kClassCheckFailed : kClassAllHold;
}

}  // namespace

int ObjectAccountIndex(const std::vector<std::string>& choices, const std::string& account) {
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (choices[i] == account) return static_cast<int>(i);
  for (std::size_t i = 0; i < choices.size(); ++i)
    if (TextToInt(choices[i]) == TextToInt(account)) return static_cast<int>(i);
  return -1;
}

namespace {

ComposedReport Told(ComposedReport report) {
  for (const std::string& message : report->Messages()) ShowConversionError(message);
  return report;
}

}  // namespace

ComposedReport ComposeReport(const Document& document, bool plain) {
  return Told(ComposeAnalysis(document, ReportRequest(document, plain)));
}

ComposedReport ComposeReport(const ReportDocument& document, bool plain) {
  return Told(ComposeAnalysis(document.document, document.journal, ReportRequest(document.document, plain)));
}

bool OpenReportDocument(const std::string& path, ReportDocument& into, ReadError* error) {
  DocumentOpening opening;
  opening.error = error;
  opening.operation_texts = false;
  opening.journal_totals = false;
  opening.journal_figures = &into.journal;
  return OpenDocumentFile(path, into.document, opening);
}

ComposedSheets ComposeSheetsToCompare(const Analysis& report) {
  ComposedSheets sheets;
  sheets.accounts = report.AccountSheet();
  const std::vector<std::string>& choices = report.ObjectChoices();
  for (std::size_t i = 0; i < choices.size(); ++i)
    sheets.objects.emplace_back(choices[i], report.ObjectSheetOf(static_cast<int>(i)));
  return sheets;
}

std::string UnreadableFileText(const std::string& path, const ReadError& read_error) {
  if (read_error.kind == ReadError::Kind::kUnreadable) return "не удалось прочитать файл: " + read_error.reason;
  std::error_code error;
  if (std::filesystem::status(std::filesystem::path(path), error).type() == std::filesystem::file_type::not_found)
    return "нет такого файла";
  return std::string(kForeignFileMessage);
}

std::string FormatAnswerDifferences(const AnswerDifferences& differences) {
  std::string out;
  AppendDifferences(out, differences.accounts, "", false);
  for (const auto& entry : differences.objects) {
    const std::string prefix = "счет " + entry.account + ", ";
    if (entry.account_missing)
      out += "  счет " + entry.account + ": нет объектов в таблице 2\n";
    else
      AppendDifferences(out, entry.differences, prefix, true);
  }
  return out;
}

int RunClass(const ClassRunOptions& options, const TextSink& out, const TextSink& err) {
  return ClassRun(options, out, err).Run();
}

}  // namespace osv
