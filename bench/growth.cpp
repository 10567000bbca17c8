// How the costs of a large catalogue grow: the generated catalogue at x1, x10 and x100, one
// table with a column per scale, so that growth can be read off row by row. Medians of several
// runs, in milliseconds unless a row says otherwise.
//
// - search: the filter's searches one by one (the first row is the whole unfiltered list), and
//   the slowest search against the whole list;
// - first start: the app's first start to the selector as a whole process, against a bare
//   importer (pugixml, one prepared insert per table binding every field as text, the same
//   schema and indexes and the same SQLite settings as the first build) as a whole process;
// - re-import: a table file imported as an update imports it, onto the full catalogue and onto
//   an empty one of the same schema, alternately (ratios: the median of the runs' ratios), and
//   the one disk sync that ends an update's imports, after the largest of them;
// - selector: the screen shown with its first frame, and a frame of scrolling the product list
//   while its pictures arrive (every product has a cached picture, none decoded yet), median
//   and 95th percentile;
// - still frame: one drawn frame of every screen at rest.
//
//     ./build/bench_growth [--scales 1,10,100] [--runs N] [--parts start,search,reimport,frames]
//
// Pin it to one core (taskset -c N) on a shared machine.

#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BareImport.h"
#include "BenchSupport.h"
#include "CatalogueGenerator.h"
#include "ScreenCases.h"
#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "platform/Xml.h"
#include "records/AppConstant.h"
#include "records/StringHelpers.h"

namespace quellon {
namespace {

using namespace bench;

// --- The table ------------------------------------------------------------------------------

struct Table {
    std::vector<int> scales;
    std::vector<std::string> order;
    std::map<std::string, std::map<int, double>> cells;

    void set(const std::string& row, int scale, double value) {
        if (!cells.count(row)) order.push_back(row);
        cells[row][scale] = value;
    }
    void print() const {
        std::printf("\n%-62s", "");
        for (int scale : scales) std::printf(" %10s", ("x" + std::to_string(scale)).c_str());
        std::printf("\n");
        for (const std::string& row : order) {
            std::printf("%-62s", row.c_str());
            for (int scale : scales) {
                auto found = cells.at(row).find(scale);
                if (found == cells.at(row).end()) std::printf(" %10s", "-");
                else std::printf(" %10.3f", found->second);
            }
            std::printf("\n");
        }
    }
};

double medianOf(int runs, const std::function<double()>& once) {
    std::vector<double> figures;
    for (int run = 0; run < runs; ++run) figures.push_back(once());
    return median(figures);
}

// --- Searches -------------------------------------------------------------------------------

struct Search {
    const char* name;
    std::function<void(ProductDataController&)> set;
};

void cameras(ProductDataController& data) { data.setFilterWhenPickOver(DATA_TYPE, "Network Camera", 1); }
void servers(ProductDataController& data) { data.setFilterWhenPickOver(DATA_TYPE, "Video Server", 2); }

const std::vector<Search> kSearches = {
    {"whole list", [](ProductDataController&) {}},
    {"camera: H.264", [](ProductDataController& d) {
         cameras(d);
         d.setFilterItemByCheck(FILTER_H_264, 1);
     }},
    {"camera: MJPEG + MPEG4 + H.264",
     [](ProductDataController& d) {
         cameras(d);
         for (int item : {FILTER_MJPEG, FILTER_MPEG4, FILTER_H_264}) d.setFilterItemByCheck(item, 1);
     }},
    {"camera: category Bullet type",
     [](ProductDataController& d) {
         cameras(d);
         d.setFilterWhenPickOver(FILTER_NC_CATEGORY, "Bullet type", 75);
     }},
    {"camera: WDR", [](ProductDataController& d) {
         cameras(d);
         d.setFilterItemByCheck(FILTER_WDR, 1);
     }},
    {"camera: day and night + outdoor",
     [](ProductDataController& d) {
         cameras(d);
         d.setFilterWhenPickOver(FILTER_DAY_AND_NIGHT, "Day and Night", 135);
         d.setFilterWhenPickOver(FILTER_ENVIRONMENT, "Outdoor", 84);
     }},
    {"camera: 3 compressions + 5 items",
     [](ProductDataController& d) {
         cameras(d);
         for (int item : {FILTER_MJPEG, FILTER_MPEG4, FILTER_H_264, FILTER_WDR, FILTER_PROGRESSIVE_SCAN, FILTER_DI_DO})
             d.setFilterItemByCheck(item, 1);
         d.setFilterWhenPickOver(FILTER_DAY_AND_NIGHT, "Day and Night", 135);
         d.setFilterWhenPickOver(FILTER_ENVIRONMENT, "Outdoor", 84);
     }},
    {"camera: every check item",
     [](ProductDataController& d) {
         cameras(d);
         for (int item : {FILTER_H_264, FILTER_AUDIO_SUPPORT, FILTER_WDR, FILTER_PROGRESSIVE_SCAN, FILTER_VARI_FOCAL,
                          FILTER_AUTO_IRIS, FILTER_REMOTE_FOCUS, FILTER_DI_DO, FILTER_LOCAL_STORAGE, FILTER_RS485})
             d.setFilterItemByCheck(item, 1);
     }},
    {"video server: H.264", [](ProductDataController& d) {
         servers(d);
         d.setFilterItemByCheck(FILTER_VS_H_264, 1);
     }},
    {"video server: 4 channels + audio",
     [](ProductDataController& d) {
         servers(d);
         d.setFilterWhenPickOver(FILTER_VS_NO_OF_CHANNELS, "4", 119);
         d.setFilterItemByCheck(FILTER_VS_AUDIO_SUPPORT, 1);
     }},
};

void measureSearches(Table& table, int scale, App& app, int runs) {
    ProductDataController& data = *app.DataController;
    double wholeList = 0, slowest = 0;
    for (const Search& search : kSearches) {
        data.resetFilter();
        search.set(data);
        data.filteSelector();  // the statements prepared, the pages read once
        const double ms = medianOf(runs * 3, [&] {
            const double start = nowMs();
            data.filteSelector();
            return nowMs() - start;
        });
        table.set(std::string("search ms: ") + search.name, scale, ms);
        if (search.name == kSearches.front().name) {
            wholeList = ms;
            table.set("search: products in the whole list", scale, double(data.getProductListData().size()));
        } else {
            slowest = std::max(slowest, ms);
        }
    }
    data.resetFilter();
    table.set("search: slowest search / whole list", scale, slowest / wholeList);
}

// --- First start, as whole processes ----------------------------------------------------------

// The bare importer's work in this process: the schema's tables, every table file inserted as
// text under one prepared statement in one transaction, then the schema's indexes.
int runBare(const fs::path& resources, const fs::path& schemaDb, const fs::path& target) {
    sqlite3* schema = nullptr;
    sqlite3* db = nullptr;  // closed by the bare importer
    if (sqlite3_open_v2(schemaDb.c_str(), &schema, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return 1;
    if (sqlite3_open(target.c_str(), &db) != SQLITE_OK) return 1;
    sqlite3_exec(db, "PRAGMA synchronous = OFF; PRAGMA journal_mode = MEMORY", nullptr, nullptr, nullptr);
    auto statements = [&](const char* type) {
        std::vector<std::string> sql;
        sqlite3_stmt* read = nullptr;
        sqlite3_prepare_v2(schema, "SELECT sql FROM sqlite_master WHERE type = ? AND sql IS NOT NULL", -1, &read, nullptr);
        sqlite3_bind_text(read, 1, type, -1, SQLITE_STATIC);
        while (sqlite3_step(read) == SQLITE_ROW) sql.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(read, 0)));
        sqlite3_finalize(read);
        return sql;
    };
    for (const std::string& sql : statements("table")) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    Bare bare;
    bare.db = db;
    for (const char* file : DataBaseController::updateFileList())
        bare.importTable(resources / "update_url" / file, removeExtension(file));
    for (const std::string& sql : statements("index")) sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    sqlite3_close(schema);
    return 0;
}

// A first start in this process, from creating the App to the selector showing.
int runFirstStart(const fs::path& resources, const fs::path& root) {
    Site s;
    s.dirs = Directories::defaults();
    s.dirs.resource = resources;
    s.dirs.documents = root / "documents";
    s.dirs.giveTemporary(root / "tmp");
    App app(optionsFor(s));
    const bool shown = startToSelector(app);
    app.onSystemEvent("applicationExit");
    return shown ? 0 : 1;
}

// Runs this program again with `args` and returns its wall-clock milliseconds from start to
// exit; exits when the child fails.
double timedChild(const std::vector<std::string>& args) {
    const std::string self = (executableDir() / "bench_growth").string();
    std::vector<std::string> words = {self};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const double start = nowMs();
    pid_t pid = 0;
    int status = 0;
    const bool ok = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
                    waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const double ms = nowMs() - start;
    posix_spawn_file_actions_destroy(&actions);
    if (!ok) {
        std::fprintf(stderr, "bench_growth: %s %s failed\n", args[0].c_str(), args[1].c_str());
        std::exit(1);
    }
    return ms;
}

void measureFirstStart(Table& table, int scale, const Site& site, int runs) {
    const fs::path scratch = site.dirs.documents.parent_path() / "first-start";
    const fs::path resources = site.dirs.resource, built = site.dirs.documents / DataBaseController::kProductDB;
    auto fresh = [&] {
        fs::remove_all(scratch);
        fs::create_directories(scratch);
    };
    // The two alternate run by run, so that a change in the machine's load falls on both.
    std::vector<double> apps, bares, ratios;
    for (int run = 0; run < runs; ++run) {
        fresh();
        apps.push_back(timedChild({"--first-start", resources.string(), scratch.string()}));
        fresh();
        bares.push_back(timedChild({"--bare", resources.string(), built.string(), (scratch / "bare.db").string()}));
        ratios.push_back(apps.back() / bares.back());
    }
    const double app = median(apps), bare = median(bares);
    fs::remove_all(scratch);
    table.set("first start ms: the app, whole process", scale, app);
    table.set("first start ms: bare importer, whole process", scale, bare);
    table.set("first start: app / bare (median ratio)", scale, median(ratios));
}

// --- Re-import --------------------------------------------------------------------------------

// Imports one table file of `tables` as an update does: read, parsed and imported between the
// update's begin and end of table replacement. The milliseconds of the table's own import, and
// in `syncMs` those of the end, whose one disk sync an update pays once for all its tables.
double importOnce(App& app, const FileSystem& tables, const std::string& file, double& syncMs) {
    DataBaseController& db = *app.DBController;
    const double start = nowMs();
    db.beginTableReplacement();
    auto parsed = file == "ProductSpec.xml"
                      ? xmlParserWithHtml(tables, app.console, "update_url/" + file, BaseDir::Resource)
                      : xmlParser(tables, app.console, "update_url/" + file, BaseDir::Resource);
    const bool imported = parsed && db.insertDataFromXML(parsed->root().child(), removeExtension(file)) == 0;
    const double imports = nowMs();
    const bool synced = db.endTableReplacement();
    syncMs = nowMs() - imports;
    if (!imported || !synced) {
        std::fprintf(stderr, "bench_growth: importing %s failed\n", file.c_str());
        std::exit(1);
    }
    return imports - start;
}

void measureReimport(Table& table, int scale, const Site& site, int runs) {
    // The empty catalogue: the same schema, built over a resource folder without table files.
    const fs::path root = site.dirs.documents.parent_path() / "empty";
    fs::remove_all(root);
    Directories emptyDirs = site.dirs;
    emptyDirs.resource = root / "no-tables";
    emptyDirs.documents = root / "documents";
    emptyDirs.giveTemporary(root / "tmp");
    App empty(AppOptions::forTest(emptyDirs));
    empty.DBController->initDB();  // finds no table file: every table is made and left empty
    App full(AppOptions::forTest(site.dirs));
    full.DBController->initDB();
    std::vector<double> syncs;
    for (const char* file : {"Attribute.xml", "ProductAttribute.xml"}) {
        // The two alternate run by run, so that a change in the machine's load falls on both;
        // the small table's sub-millisecond imports get five times the runs.
        const int pairs = std::string(file) == "Attribute.xml" ? runs * 5 : runs;
        std::vector<double> ontoFull, ontoEmpty, ratios;
        for (int run = 0; run < pairs; ++run) {
            double syncMs = 0;
            ontoFull.push_back(importOnce(full, full.files, file, syncMs));
            if (std::string(file) == "ProductAttribute.xml") syncs.push_back(syncMs);
            empty.DBController->productDB().exec("DELETE FROM \"" + removeExtension(file) + "\"");
            ontoEmpty.push_back(importOnce(empty, full.files, file, syncMs));
            ratios.push_back(ontoFull.back() / ontoEmpty.back());
        }
        table.set(std::string("re-import ms: ") + file + " onto the full catalogue", scale, median(ontoFull));
        table.set(std::string("re-import ms: ") + file + " onto an empty one", scale, median(ontoEmpty));
        table.set(std::string("re-import: ") + file + " full / empty (median ratio)", scale, median(ratios));
    }
    table.set("re-import ms: the one sync after ProductAttribute.xml", scale, median(syncs));
    fs::remove_all(root);
}

// --- Frames -----------------------------------------------------------------------------------

void measureSelectorScroll(Table& table, int scale, int runs) {
    Running r = startRunning(scale);
    if (!r.app) return;
    App& app = *r.app;
    std::vector<double> shows, medians, p95s;
    for (int run = 0; run < runs; ++run) {
        // Every picture decoded afresh, as after a start: they arrive while the list moves.
        for (const Row& product : app.DataController->getProductListData())
            app.images.forget(product.text("ModelNO") + ".png", BaseDir::Documents);
        shows.push_back(showAndDrawMs(app, *r.renderer, "SelectorViewController"));
        settle(app);
        r.renderer->render();
        std::vector<double> frames = selectorScrollFrames(app, *r.renderer, 200);
        medians.push_back(median(frames));
        p95s.push_back(percentile(frames, 0.95));
    }
    table.set("selector ms: shown with its first frame, pictures decoded", scale, median(shows));
    table.set("selector scrolling, pictures arriving: median frame ms", scale, median(medians));
    table.set("selector scrolling, pictures arriving: p95 frame ms", scale, median(p95s));
}

void measureStillFrames(Table& table, int scale, int runs) {
    Running r = startRunning(scale);
    if (!r.app) return;
    App& app = *r.app;
    double slowest = 0;
    for (const ScreenCase& screen : kScreens) {
        if (!prepare(app, screen) || !actToScreen(app, screen)) {
            std::fprintf(stderr, "bench_growth: %s never showed at x%d\n", screen.scenePath, scale);
            continue;
        }
        settle(app);
        r.renderer->render();
        const double ms = medianOf(runs * 20, [&] {
            const double start = nowMs();
            app.driver.advance(1000 / quellon::Clock::kFramesPerSecond);
            r.renderer->render();
            return nowMs() - start;
        });
        table.set(std::string("still frame ms: ") + screen.scenePath, scale, ms);
        slowest = std::max(slowest, ms);
        settle(app);
    }
    table.set("still frame ms: slowest screen", scale, slowest);
}

// Every product gets a cached picture, as after an update that downloaded them all.
void cachePictures(const Site& site, int scale) {
    catalogue::GeneratorOptions options;
    options.scale = scale;
    std::string reason;
    if (!catalogue::writePictures(catalogue::generateCatalogue(options), QUELLON_CATALOGUE_DRAWINGS_DIR,
                                  site.dirs.documents, false, &reason)) {
        std::fprintf(stderr, "bench_growth: %s\n", reason.c_str());
        std::exit(1);
    }
}

}  // namespace
}  // namespace quellon

int main(int argc, char** argv) {
    using namespace quellon;
    if (argc == 4 && std::string(argv[1]) == "--first-start") return runFirstStart(argv[2], argv[3]);
    if (argc == 5 && std::string(argv[1]) == "--bare") return runBare(argv[2], argv[3], argv[4]);
    Table table;
    table.scales = {1, 10, 100};
    int runs = 5;
    std::string parts = "start,search,reimport,frames";
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string arg = argv[i], value = argv[i + 1];
        if (arg == "--parts") {
            parts = value;
        } else if (arg == "--runs") {
            runs = std::max(1, std::atoi(value.c_str()));
        } else if (arg == "--scales") {
            table.scales.clear();
            for (size_t start = 0; start < value.size();) {
                size_t end = value.find(',', start);
                if (end == std::string::npos) end = value.size();
                table.scales.push_back(std::atoi(value.substr(start, end - start).c_str()));
                start = end + 1;
            }
        } else {
            std::fprintf(stderr, "usage: bench_growth [--scales 1,10,100] [--runs N] [--parts start,search,reimport,frames]\n");
            return 2;
        }
    }
    for (int scale : table.scales) {
        Site& s = site(scale);
        if (!s.ready) return 1;
        std::fprintf(stderr, "bench_growth: x%d\n", scale);
        auto wanted = [&](const char* part) { return parts.find(part) != std::string::npos; };
        if (wanted("start")) measureFirstStart(table, scale, s, runs);
        if (wanted("search")) {
            Running r = startRunning(scale);
            if (!r.app) return 1;
            measureSearches(table, scale, *r.app, runs);
        }
        if (wanted("reimport")) measureReimport(table, scale, s, runs);
        if (wanted("frames")) {
            measureStillFrames(table, scale, runs);
            cachePictures(s, scale);
            measureSelectorScroll(table, scale, runs);
        }
    }
    table.print();
    // The sites' folders go with the process.
    for (int scale : table.scales) {
        std::error_code ec;
        std::filesystem::remove_all(bench::site(scale).dirs.documents.parent_path(), ec);
    }
    return 0;
}
