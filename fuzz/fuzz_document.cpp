// Arbitrary bytes through everything a document file meets: loading,
// reading, deriving, opening the accounts, composing the sheets, saving.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "accounts/postings.h"
#include "sheet/report.h"
#include "sheet/sheet.h"
#include "toolkit/files.h"
#include "toolkit/hooks.h"
#include "toolkit/text.h"
#include "workbook/document.h"

namespace {

const std::string& ScratchPath() {
  static const std::string path = "/tmp/osv-fuzz-" + std::to_string(getpid()) + ".осв";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  osv::SetErrorDisplay([](const std::string&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& in = ScratchPath();
  if (FILE* f = std::fopen(in.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  osv::StringList lines;
  osv::LoadListFromFile(lines, in);

  // Read whatever came, header or not: the reader must never trust its input.
  osv::Document document;
  osv::ReadDocument(lines, document);
  osv::DeriveBalanceRows(document);
  osv::ComputeJournalTotals(document.journal);

  osv::ObjectSet objects;
  const auto choices = osv::OpenObjectAccounts(document, objects);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    osv::ChooseObjectAccount(objects, static_cast<int>(i));
    (void)osv::ComposeObjectSheet(objects);
  }
  osv::ChooseObjectAccount(objects, 0);
  osv::AccountSet accounts;
  osv::OpenAccounts(document, objects, accounts);
  const osv::Sheet sheet = osv::ComposeAccountSheet(accounts);
  const osv::SheetCheck check = osv::ComposeSheetCheck(document);
  (void)osv::FormatSheetText(sheet, &check);
  (void)osv::FormatSheetCsv(sheet);
  (void)osv::FormatReportJson(accounts, objects, choices, sheet, check);
  (void)osv::CheckAccountSheet(sheet, check);

  // Saving is encoding plus a rename; the encoding is what meets the data.
  std::string bytes;
  if (const auto written = osv::WriteDocument(document)) (void)osv::EncodeCp1251(osv::ListText(*written), bytes);
  return 0;
}
