// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/one_file.h"

#include <ctime>

#include "report/gradebook.h"
#include "sheet/class_lines.h"
#include "toolkit/numbers/hooks.h"
#include "toolkit/startup/settings.h"
#include "toolkit/text/table_text.h"

namespace osv::report {
namespace {

// Headed with the document's file name and today's date, as the program prints it.
PrintHeading PdfHeading(const std::string& path, const std::optional<std::string>& objects) {
  const std::time_t now = std::time(nullptr);
  char date[16] = "";
  std::strftime(date, sizeof date, "%d.%m.%Y", std::localtime(&now));
  const std::size_t slash = path.find_last_of('/');
  PrintHeading heading{slash == std::string::npos ? path : path.substr(slash + 1), kApplicationTitle, date};
  if (objects) heading.centre += " к некоторым счетам: счет " + *objects;
  return heading;
}

// The sheet shown, in the format asked for. False when a PDF could not be made.
bool WriteSheet(const Options& o, const PdfMaker& pdf, const OneFileReport& kept, Output& out, const TextSink& err) {
  const Analysis& composed = *kept.composed;
  const Sheet& sheet = o.objects ? kept.object_sheet : composed.AccountSheet();
  const SheetCheck* check = o.objects ? nullptr : &composed.Check();
  switch (o.EffectiveFormat()) {
    case Format::kJson:
      WriteReportJson(
          composed, kept.object_choice, [&out](std::string_view piece) { out.Write(piece); }, nullptr, o.jobs);
      break;
    case Format::kCsv:
      out.Write(FormatCsv(sheet));
      break;
    case Format::kPdf: {
      std::string bytes;
      if (!pdf || !pdf(sheet, check, PdfHeading(o.files.front(), o.objects), bytes)) {
        err("osv-report: не удалось составить PDF\n");
        return false;
      }
      out.Write(bytes);
      break;
    }
    case Format::kXlsx: {
      std::string bytes, problem;
      if (!MakeSheetsWorkbook(composed, o.objects ? kept.object_choice : -1, bytes, problem)) {
        err("osv-report: " + problem + "\n");
        return false;
      }
      out.Write(bytes);
      break;
    }
    case Format::kText:
      out.Write(FormatSheetText(sheet, check));
      break;
  }
  return true;
}

// Whether each check holds, and the findings under: after the sheet in
// text, inside the report in JSON, on the error stream beside a CSV or PDF,
// which have no room for them.
int ReportChecks(const Options& o, const Analysis& composed, Output& out, const TextSink& err) {
  bool all = true;
  const Format format = o.EffectiveFormat();
  std::string lines = format == Format::kText ? "\n" : "";
  for (const auto& result : CheckAccountSheet(composed.AccountSheet(), composed.Check())) {
    lines += result.label + (result.holds ? " — сходится\n" : " — НЕ сходится\n");
    all = all && result.holds;
  }
  lines += FormatFindingsText(composed.Findings());
  if (format == Format::kText)
    out.Write(lines);
  else if (format != Format::kJson)
    err(lines);
  return all ? kExitDone : kExitCheckFailed;
}

}  // namespace

int RunOneFile(const Options& o, const PdfMaker& pdf, Output& out, const TextSink& err, OneFileReport& kept) {
  const std::string& path = o.files.front();
  const std::size_t unwritable = UnwritableSumCount();
  // The file's own messages name it, as in a class run.
  ScopedErrorDisplay display([&err, &path](const std::string& message) { err(FileMessageLine(path, message)); });
  const ConversionErrorLimit limit(kConversionErrorsShownPerFile);
  ReadError read_error;
  if (!OpenReportDocument(path, kept.document, &read_error, o.jobs)) {
    err(FileMessageLine(path, UnreadableFileText(path, read_error)));
    return kExitUnreadable;
  }
  // The usual road: objects first when table 2 has rows, then the accounts
  // corrected by them. Only the JSON shows postings; the sheets need the
  // turnovers alone.
  AnalysisRequest request = ReportRequest(kept.document.document, o.plain);
  request.postings = o.EffectiveFormat() == Format::kJson;
  request.diagnosis = o.check;
  kept.composed = ComposeAnalysis(kept.document.document, kept.document.journal, request, o.jobs);
  // Told as ComposeReport tells it.
  for (const std::string& message : kept.composed->Messages()) ShowConversionError(message);
  if (limit.Withheld() != 0) err(FileMessageLine(path, WithheldErrorsNotice(limit.Withheld())));
  if (kept.composed->MetUnwritableSum()) Numbers().CountUnwritable();
  const Analysis& composed = *kept.composed;
  if (o.objects) {
    kept.object_choice = ObjectAccountIndex(composed.ObjectChoices(), *o.objects);
    if (kept.object_choice < 0) {
      err(FileMessageLine(path, NoObjectsText(*o.objects)));
      return kExitUsage;
    }
    kept.object_sheet = composed.ObjectSheetOf(kept.object_choice);
  }
  if (!WriteSheet(o, pdf, kept, out, err)) return kExitOutputFailed;
  // Such a cell is empty in text and CSV and null in JSON.
  if (UnwritableSumCount() != unwritable) err(FileMessageLine(path, kUnwritableSumNotice));
  return o.check ? ReportChecks(o, composed, out, err) : kExitDone;
}

}  // namespace osv::report
