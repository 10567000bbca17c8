// The table import: builds product.db from a folder of table files and reports, per table, the
// rows, milliseconds and rows per second, and the total, at scales x1, x10 and x100 of the
// generated catalogue (x1 is the shipped one).
//
// Three figures per scale, each the median of several runs:
// - "first start": initDB on fresh folders, the whole first build (schema, sixteen tables,
//   AppInformation, history.db), as the app does it;
// - "import": per table, reading the file (xmlParser / xmlParserWithHtml) and insertDataFromXML;
// - "bare": per table, pugixml parsing the file and one reused prepared insert binding every
//   field as text, in one transaction: the least any import must do. The ratio import / bare is
//   the import's overhead (number detection, column checks, HTML cleaning, console lines).
//
// Peak memory, per scale: the whole first build and the bare minimum each run once in a fresh
// process of this program (`--peak first-start|bare DIR`), and the peak resident set sizes are
// compared; the largest table file sets both peaks.
//
// Run: build/bench_import [--scales 1,10,100] [--runs N] [--folder DIR]
//   --folder DIR imports DIR/update_url/ instead of generating catalogues.

#include <pugixml.hpp>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "BareImport.h"
#include "BenchSupport.h"
#include "CatalogueGenerator.h"
#include "db/DataBaseController.h"
#include "platform/Xml.h"
#include "app/App.h"
#include "records/StringHelpers.h"

namespace fs = std::filesystem;
using namespace quellon;
using bench::Bare;

namespace {

const char* const kFiles[] = {
    "Attribute.xml",         "Label.xml",          "Product.xml",            "ProductAndAccessory.xml",
    "ProductAttribute.xml",  "ProductClass.xml",   "ProductCompression.xml", "ProductDescription.xml",
    "ProductFPS.xml",        "ProductLens.xml",    "ProductPower.xml",       "ProductRecommend.xml",
    "ProductResolution.xml", "ProductSpec.xml",    "RecordingMode.xml",      "SystemSelector.xml",
};

struct TempFolder {
    fs::path path;
    explicit TempFolder(const std::string& name) {
        path = fs::temp_directory_path() / ("quellon-bench-import-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

std::unique_ptr<App> makeApp(const fs::path& root, const fs::path& resources) {
    Directories dirs;
    dirs.resource = resources;
    dirs.documents = root / "documents";
    dirs.temporary = root / "tmp";
    return std::make_unique<App>(AppOptions::forTest(dirs));
}

bool anyFailure(const Console& console) {
    for (const auto& line : console.lines())
        if (line.find("failed!!!") != std::string::npos || line.find("xmlParser") != std::string::npos) return true;
    return false;
}

struct TableFigures {
    size_t rows = 0;
    std::vector<double> importMs, bareMs;
};

struct ScaleFigures {
    std::string name;
    long firstStartPeakKib = 0, barePeakKib = 0;
    std::vector<double> firstStartMs;
    std::map<std::string, TableFigures> tables;
};

ScaleFigures measure(const std::string& name, const fs::path& resources, int runs) {
    ScaleFigures figures;
    figures.name = name;
    for (int run = 0; run < runs; ++run) {
        TempFolder root("run");
        auto app = makeApp(root.path, resources);
        double t0 = bench::nowMs();
        if (!app->DBController->initDB()) std::abort();
        figures.firstStartMs.push_back(bench::nowMs() - t0);
        if (anyFailure(app->console)) {
            for (const auto& line : app->console.lines()) std::fprintf(stderr, "%s\n", line.c_str());
            std::fprintf(stderr, "the first build of %s reported a failure\n", name.c_str());
            std::exit(1);
        }

        // Each table again, through the same calls as the first build.
        DataBaseController& db = *app->DBController;
        for (const char* file : kFiles) {
            const std::string fileName = file;
            const std::string path = "update_url/" + fileName;
            double start = bench::nowMs();
            auto table = fileName == "ProductSpec.xml" ? xmlParserWithHtml(app->files, app->console, path, BaseDir::Resource)
                                                      : xmlParser(app->files, app->console, path, BaseDir::Resource);
            if (!table || db.insertDataFromXML(table->root().child(), removeExtension(fileName)) != 0) std::abort();
            TableFigures& figure = figures.tables[fileName];
            figure.importMs.push_back(bench::nowMs() - start);
            figure.rows = table->root().child().size();
        }

        // The bare minimum on a copy of the same schema, with SQLite's same default settings.
        Bare bare;
        std::string dbPath = (root.path / "bare.db").string();
        if (sqlite3_open(dbPath.c_str(), &bare.db) != SQLITE_OK) std::abort();
        for (const Row& row : db.productDB().query("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL"))
            sqlite3_exec(bare.db, row.text("sql").c_str(), nullptr, nullptr, nullptr);
        for (const char* file : kFiles) {
            const std::string fileName = file;
            double start = bench::nowMs();
            bare.importTable(resources / "update_url" / fileName, removeExtension(fileName));
            figures.tables[fileName].bareMs.push_back(bench::nowMs() - start);
        }
    }
    return figures;
}

// The schema of a first build, as statements, for the bare minimum's own database: a build over
// an empty resource folder, which creates every table and fills none (and so reports a failure).
std::vector<std::string> schema() {
    TempFolder root("schema");
    auto app = makeApp(root.path, root.path / "no-resources");
    app->DBController->initDB();
    std::vector<std::string> statements;
    for (const Row& row : app->DBController->productDB().query("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL"))
        statements.push_back(row.text("sql"));
    if (statements.empty()) std::abort();
    return statements;
}

// Runs one import in this process, prints its peak resident set size in KiB and exits.
[[noreturn]] void runPeakChild(const std::string& kind, const fs::path& resources) {
    bool ok = true;
    {
        TempFolder root("peak-" + kind);
        if (kind == "first-start") {
            auto app = makeApp(root.path, resources);
            ok = app->DBController->initDB() && !anyFailure(app->console);
        } else {
            Bare bare;
            if (sqlite3_open((root.path / "bare.db").c_str(), &bare.db) != SQLITE_OK) std::exit(1);
            for (const std::string& statement : schema())
                sqlite3_exec(bare.db, statement.c_str(), nullptr, nullptr, nullptr);
            for (const char* file : kFiles) bare.importTable(resources / "update_url" / file, removeExtension(file));
        }
    }
    std::printf("%ld\n", bench::ownPeakKib());
    std::exit(ok ? 0 : 1);
}

// The peak resident set size in KiB of `--peak kind resources` run as a fresh process.
long peakKib(const char* self, const std::string& kind, const fs::path& resources) {
    long kib = bench::numberFromChild(self, {"--peak", kind, resources.string()});
    if (kib < 0) {
        std::fprintf(stderr, "bench_import: the %s run over %s failed\n", kind.c_str(), resources.c_str());
        std::exit(1);
    }
    return kib;
}

void report(const ScaleFigures& f) {
    std::printf("\n%s: first start (schema, 16 tables, AppInformation, history.db) %.1f ms (median of %zu)\n",
                f.name.c_str(), bench::median(f.firstStartMs), f.firstStartMs.size());
    std::printf("  %-24s %9s %10s %12s %10s %8s\n", "table", "rows", "import ms", "rows/s", "bare ms", "ratio");
    size_t rows = 0;
    double importMs = 0, bareMs = 0;
    for (const char* file : kFiles) {
        const TableFigures& t = f.tables.at(file);
        double im = bench::median(t.importMs), bm = bench::median(t.bareMs);
        rows += t.rows;
        importMs += im;
        bareMs += bm;
        std::printf("  %-24s %9zu %10.2f %12.0f %10.2f %8.2f\n", file, t.rows, im, t.rows / (im / 1000), bm, im / bm);
    }
    std::printf("  %-24s %9zu %10.2f %12.0f %10.2f %8.2f\n", "total", rows, importMs, rows / (importMs / 1000), bareMs,
                importMs / bareMs);
    std::printf("  peak RSS: first start %.1f MiB, bare %.1f MiB, ratio %.2f\n", f.firstStartPeakKib / 1024.0,
                f.barePeakKib / 1024.0, static_cast<double>(f.firstStartPeakKib) / f.barePeakKib);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string(argv[1]) == "--peak") runPeakChild(argv[2], argv[3]);
    std::vector<int> scales = {1, 10, 100};
    int runs = 0;
    std::string folder;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--runs") {
            runs = std::atoi(value.c_str());
        } else if (arg == "--folder") {
            folder = value;
        } else if (arg == "--scales") {
            scales.clear();
            for (size_t start = 0; start < value.size();) {
                size_t end = value.find(',', start);
                if (end == std::string::npos) end = value.size();
                scales.push_back(std::atoi(value.substr(start, end - start).c_str()));
                start = end + 1;
            }
        } else {
            std::fprintf(stderr, "usage: bench_import [--scales 1,10,100] [--runs N] [--folder DIR]\n");
            return 2;
        }
    }

    std::vector<ScaleFigures> all;
    if (!folder.empty()) {
        all.push_back(measure(folder, folder, runs > 0 ? runs : 3));
        all.back().firstStartPeakKib = peakKib(argv[0], "first-start", folder);
        all.back().barePeakKib = peakKib(argv[0], "bare", folder);
    } else {
        for (int scale : scales) {
            TempFolder catalogueFolder("x" + std::to_string(scale));
            catalogue::GeneratorOptions options;
            options.scale = scale;
            std::string reason;
            if (!catalogue::writeCatalogue(catalogue::generateCatalogue(options), catalogueFolder.path / "update_url",
                                           &reason)) {
                std::fprintf(stderr, "bench_import: %s\n", reason.c_str());
                return 1;
            }
            all.push_back(measure("x" + std::to_string(scale), catalogueFolder.path,
                                  runs > 0 ? runs : scale >= 100 ? 3 : 5));
            all.back().firstStartPeakKib = peakKib(argv[0], "first-start", catalogueFolder.path);
            all.back().barePeakKib = peakKib(argv[0], "bare", catalogueFolder.path);
        }
    }
    for (const auto& figures : all) report(figures);

    if (all.size() > 1) {
        std::printf("\nrows per second of the whole import, relative to %s:", all.front().name.c_str());
        auto rate = [](const ScaleFigures& f) {
            size_t rows = 0;
            double ms = 0;
            for (const auto& [file, t] : f.tables) {
                rows += t.rows;
                ms += bench::median(t.importMs);
            }
            return rows / ms;
        };
        for (const auto& figures : all) std::printf("  %s %.2f", figures.name.c_str(), rate(figures) / rate(all.front()));
        std::printf("\n");
    }
    return 0;
}
