// A quote of 10,000 lines: a price list of 10,000 items imported from CSV, and a bill of
// materials of 10,000 models priced from it — the quote built (the items looked up and every line
// priced and summed), and the customer's quote and the internal sheet written as PDF and CSV.
// Each figure is the median of its runs.
//
//     ./build/bench_quote [--runs N] [--lines N]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/ExportSources.h"
#include "BenchSupport.h"
#include "ScreenCases.h"
#include "app/App.h"
#include "export/CsvExport.h"
#include "export/PdfExport.h"
#include "export/QuoteExport.h"
#include "quote/QuoteDataController.h"

namespace quellon {
namespace {

// Gives the key that joins the two sides: priceCsv and projectOf both call it with the same index,
// so each group finds its price row. The number is padded to at least five digits, so 7 gives
// "M-00007". Even the largest int needs 13 bytes with its terminator, which fits the buffer.
std::string modelOf(int i) {
    char text[16];
    std::snprintf(text, sizeof text, "M-%05d", i);
    return text;
}

// The price list as a reseller's CSV file would hold it: semicolons and decimal commas.
std::string priceCsv(int lines) {
    std::string csv = "Model number;Description;Unit price;Currency\n";
    // Row 0 costs "50,10" and row 899 "949,99"; prices repeat after 900 rows. The cents start at
    // 10, so they have two digits without padding. The comma inside the description is plain text
    // because fields are split at semicolons.
    for (int i = 0; i < lines; ++i)
        csv += modelOf(i) + ";Camera " + std::to_string(i) + ", outdoor;" + std::to_string(50 + i % 900) + "," +
               std::to_string(10 + i % 90) + ";EUR\n";
    return csv;
}

// Fills the view in memory, with one group per price row and quantities cycling from 1 to 7. The
// totals come last because they are computed from the finished groups.
ProjectView projectOf(int lines) {
    ProjectView view;
    view.project.name = "Bench site";
    view.project.customer = "Bench customer";
    for (int i = 0; i < lines; ++i) {
        ProjectGroup group;
        group.id = i + 1;
        group.modelNo = modelOf(i);
        group.productName = "Camera " + std::to_string(i);
        group.productClass = "Network Camera";
        group.quantity = 1 + i % 7;
        view.groups.push_back(group);
    }
    view.totals = totalsOf(view.project, view.groups);
    return view;
}

}  // namespace
}  // namespace quellon

// The import has to come before the quotes, which look their items up in the imported list.
// Returns 2 for an unknown flag and 1 when a step fails.
int main(int argc, char** argv) {
    using namespace quellon;
    int runs = 5, lines = 10'000;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        // atoi gives 0 for text that is not a number; the lower bound of 1 keeps at least one
        // sample for each median.
        if (arg == "--runs") runs = std::max(1, std::atoi(argv[i + 1]));
        else if (arg == "--lines") lines = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "usage: bench_quote [--runs N] [--lines N]\n");
            return 2;
        }
    }
    bench::Running running = bench::startRunning(1);
    if (!running.app) return 1;
    App& app = *running.app;
    QuoteDataController& quotes = *app.QuoteDataController;
    if (!quotes.ensureOpen()) return 1;

    // Built once, outside the timed part, so the import figure covers only reading and storing.
    const std::string csv = priceCsv(lines);
    std::vector<double> imports;
    for (int run = 0; run < runs; ++run) {
        const double start = bench::nowMs();
        PriceListRead read = readPriceList(csv);
        PriceOutcome outcome = quotes.prices().import(read.items, PriceImportMode::Replace);
        imports.push_back(bench::nowMs() - start);
        if (!read.ok() || !outcome.ok()) {
            std::fprintf(stderr, "bench_quote: %s%s\n", read.message().c_str(), outcome.problem.c_str());
            return 1;
        }
    }

    const ProjectView view = projectOf(lines);
    QuoteSettings settings;
    settings.year = 2027;
    settings.number = 42;
    settings.date = "2027-01-04";
    // Hundredths: 2500 is 25.00, 500 is 5.00 and 1900 is 19.00.
    settings.marginHundredths = 2500;
    settings.discountHundredths = 500;
    settings.taxHundredths = 1900;
    std::vector<double> builds, pdfs, csvs, internalPdfs;
    int pages = 0;
    // Taken once, so every document of every run carries the same stamp.
    const ExportStamp stamp = exportStamp(app.exportSources(), exportTimeNow());
    for (int run = 0; run < runs; ++run) {
        double start = bench::nowMs();
        PriceBook book;
        book.roles = quotes.prices().roles();
        // The roles must be set first: they shape the quote lines, whose codes decide which items
        // are fetched.
        book.items = quotes.prices().itemsFor(codesOf(quoteLines(view, settings, book.roles)));
        const Quote quote = buildQuote(view, settings, book);
        builds.push_back(bench::nowMs() - start);
        // Every group must yield one line and every line a price; otherwise the run would have
        // timed less work than the figure claims.
        if (quote.lines.size() != static_cast<size_t>(lines) || quote.sums.onRequest != 0) {
            std::fprintf(stderr, "bench_quote: %zu lines, %lld without a price\n", quote.lines.size(), quote.sums.onRequest);
            return 1;
        }
        // Each audience gets its own document and its own list of times, both from the same quote.
        for (QuoteAudience audience : {QuoteAudience::Customer, QuoteAudience::Internal}) {
            std::string problem;
            start = bench::nowMs();
            ExportBuild build = quoteDocumentOf(view.project, quote, audience, stamp);
            std::optional<PdfFile> pdf = documentPdf(app.exportSources(), *build.document, &problem);
            (audience == QuoteAudience::Customer ? pdfs : internalPdfs).push_back(bench::nowMs() - start);
            if (!pdf) {
                std::fprintf(stderr, "bench_quote: %s\n", problem.c_str());
                return 1;
            }
            if (audience == QuoteAudience::Customer) pages = pdf->pages;
        }
        start = bench::nowMs();
        // The document is built again here, so the CSV time includes building it, as the PDF times
        // do.
        const std::string written = documentCsv(*quoteDocumentOf(view.project, quote, QuoteAudience::Customer, stamp).document);
        csvs.push_back(bench::nowMs() - start);
    }
    std::printf("quote of %d lines (%d pages for the customer)\n", lines, pages);
    std::printf("  price list of %d rows read from CSV and imported: median %.0f ms over %d runs\n", lines,
                bench::median(imports), runs);
    std::printf("  quote built (items looked up, lines priced and summed): median %.1f ms\n", bench::median(builds));
    std::printf("  customer's quote: PDF median %.0f ms, CSV median %.1f ms; internal sheet PDF median %.0f ms\n",
                bench::median(pdfs), bench::median(csvs), bench::median(internalPdfs));
    return 0;
}
