// The PDF of a specification sheet whose texts are far beyond a data sheet's: a product name of
// 3,000 letters without a space, one of N MiB (default 10), and a sheet row of N/10 and of N MiB
// of words. Time (median of several runs) to build the document and lay out and draw the PDF, in
// this process, with the page count. Every text is cut at kMostCellCharacters, so the time
// should not grow with the text at all: ten times the description, about the same time.
//
// Run: build/bench_export [--mib N] [--runs N]

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "export/ExportSources.h"
#include "BenchSupport.h"
#include "db/DataBaseController.h"
#include "export/ExportDocument.h"
#include "export/PdfExport.h"
#include "platform/Database.h"

using namespace quellon;

namespace {

struct Figures {
    double ms = 0;
    int pages = 0;
};

Figures measure(App& app, const std::string& modelNo, int runs) {
    std::vector<double> times;
    Figures figures;
    for (int run = 0; run < runs; ++run) {
        const double start = bench::nowMs();
        ExportBuild build = sheetDocument(app.exportSources(), {modelNo},
                                          exportStamp(app.exportSources(), "2026-12-25 12:00"));
        auto pdf = build.document ? documentPdf(app.exportSources(), *build.document, nullptr) : std::nullopt;
        times.push_back(bench::nowMs() - start);
        if (!pdf) {
            std::fprintf(stderr, "bench_export: no PDF for %s\n", modelNo.c_str());
            std::exit(1);
        }
        figures.pages = pdf->pages;
    }
    figures.ms = bench::median(times);
    return figures;
}

void setDescription(App& app, size_t bytes) {
    const std::string phrase = "lorem ipsum dolor sit amet consectetur ";
    std::string text;
    while (text.size() + phrase.size() <= bytes) text += phrase;
    app.DBController->productDB().exec("UPDATE ProductSpec SET Contents = ? WHERE ModelNO = 'HB-1101' AND LabelID = 63",
                                       {Value(text)});
}

}  // namespace

int main(int argc, char** argv) {
    size_t mib = 10;
    int runs = 5;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i];
        if (arg == "--mib") mib = std::strtoull(argv[i + 1], nullptr, 10);
        else if (arg == "--runs") runs = std::atoi(argv[i + 1]);
        else mib = 0;
    }
    if (mib == 0 || runs <= 0 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: bench_export [--mib N] [--runs N]\n");
        return 2;
    }
    auto app = bench::makeScratchApp("export");
    if (!app->DBController->initDB()) return 1;
    app->DBController->productDB().exec("UPDATE Product SET ProductName = ? WHERE ModelNO = 'HB-1202'",
                                        {Value(std::string(3000, 'A'))});

    std::printf("%-28s %10s %8s\n", "sheet", "ms", "pages");
    const Figures name = measure(*app, "HB-1202", runs);
    std::printf("%-28s %10.1f %8d\n", "3,000-letter name", name.ms, name.pages);
    app->DBController->productDB().exec("UPDATE Product SET ProductName = ? WHERE ModelNO = 'HB-1202'",
                                        {Value(std::string(mib << 20, 'A'))});
    const Figures hugeName = measure(*app, "HB-1202", runs);
    std::printf("%-28s %10.1f %8d\n", (std::to_string(mib) + " MiB name").c_str(), hugeName.ms, hugeName.pages);
    setDescription(*app, (mib << 20) / 10);
    const Figures tenth = measure(*app, "HB-1101", runs);
    std::printf("%-28s %10.1f %8d\n", (std::to_string(mib / 10.0).substr(0, 4) + " MiB description").c_str(), tenth.ms,
                tenth.pages);
    setDescription(*app, mib << 20);
    const Figures whole = measure(*app, "HB-1101", runs);
    std::printf("%-28s %10.1f %8d\n", (std::to_string(mib) + " MiB description").c_str(), whole.ms, whole.pages);
    std::printf("time 10x / 1x: %.2f\n", whole.ms / tenth.ms);
    return 0;
}
