// Printing a large exercise: laying out the whole journal on pages with the
// real printing font, and making a long sheet of objects into a PDF file.
#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QPdfWriter>

#include "accounts/postings.h"
#include "bench/generated_document.h"
#include "sheet/sheet.h"
#include "sheet/ui/print/sheet_pdf.h"
#include "toolkit/ui/print/page_painter.h"
#include "workbook/document.h"
#include "workbook/table_print.h"

namespace osv::ui {
namespace {

constexpr int kJournalRows = 100000;
constexpr int kObjects = 10000;

// The journal of 100 000 rows, measured and paged as "Печать..." does before
// the preview paints.
void BM_LayoutJournalPrint(benchmark::State& state) {
  Document document;
  ReadDocument(bench::GenerateDocumentLines(kJournalRows), document);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  UseDefaultPage(writer);
  const PrintTable table = DocumentTablePrintTable(document.journal, 3, {"урок.осв", "Журнал", "23.12.2026"});
  std::size_t pages = 0;
  for (auto _ : state) {
    const PrintLayout layout = LayoutPrintTable(table, PageSetupOf(writer), MeasureOn(writer));
    pages = layout.pages.size();
    benchmark::DoNotOptimize(pages);
  }
  state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BM_LayoutJournalPrint)->Unit(benchmark::kMillisecond)->Iterations(5);

// A sheet of 10 000 objects of one account as a PDF file, as
// `osv-report --objects 60 --format pdf` writes it.
void BM_ObjectSheetPdf(benchmark::State& state) {
  Sheet sheet{ObjectSheetHeaders()};
  for (int k = 1; k <= kObjects; ++k)
    sheet.push_back({bench::SupplierName(k), "", bench::MoneyText(100LL * k), "", "", "", bench::MoneyText(100LL * k)});
  sheet.emplace_back(kSheetColumns);
  AddTotalsRow(sheet);
  for (auto _ : state) {
    std::string pdf;
    if (!SheetPdf(pdf, sheet, nullptr, {"урок.осв", "Ведомость", "23.12.2026"})) state.SkipWithError("not written");
    benchmark::DoNotOptimize(pdf.data());
  }
}
BENCHMARK(BM_ObjectSheetPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace osv::ui
