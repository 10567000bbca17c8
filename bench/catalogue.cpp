// The product list and the filter's search on large catalogues: initSelectorData and a heavy
// camera filter (three compressions and five other items) at scales x10 and x100.
//
// The catalogue is the one the generator writes (build/tools/quellon-catalogue), imported
// through the app's own first build, when that tool sits in the build folder; otherwise a
// synthetic catalogue of the same shape is written here with SQL (per scale unit 40 cameras,
// 8 video servers and 4 lenses, every camera with the full set of attribute rows).
//
// Run: build/bench_catalogue --benchmark_repetitions=5 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "BenchSupport.h"
#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "platform/Database.h"
#include "app/App.h"
#include "records/AppConstant.h"

namespace fs = std::filesystem;
using namespace quellon;

namespace {

// Writes the generator's catalogue of `scale` into `folder`/update_url; false without the tool.
bool generateWithTool(int scale, const fs::path& folder) { return bench::generateCatalogue(scale, folder / "update_url"); }

// Stops the whole program on the first SQL error, after printing the message and the statement, so
// no benchmark can run on a half-filled catalogue. The parameters bind to the question marks in
// order.
void exec(Database& db, const std::string& sql, const std::vector<Value>& params = {}) {
    if (db.exec(sql, params) != 0) {
        std::fprintf(stderr, "bench catalogue: %s in %s\n", db.errorMessage().c_str(), sql.c_str());
        std::abort();
    }
}

// A synthetic catalogue with the encoding the queries read.
void writeSynthetic(Database& db, int scale) {
    // One transaction spans every insert. SQLite would otherwise commit each statement by itself,
    // and at x100 there are 4,000 cameras with more than thirty statements each.
    Transaction transaction(db);
    // Items and the values they can take share this one id space: 4 is the item Category, 75 the
    // value Bullet type. A product's attribute row pairs the two, with the value's id stored as
    // text (4 with "75"), while yes/no items store "True" or "False".
    const std::map<int, std::string> names = {
        {4, "Category"}, {6, "Environment"}, {7, "Power over Ethernet"}, {8, "View angle (horizontal)"},
        {9, "Optical zoom"}, {74, "Fixed box"}, {75, "Bullet type"}, {76, "Fixed domes"}, {77, "Speed domes"},
        {78, "Cube type"}, {79, "PTZ type"}, {80, "Infrared LED"}, {81, "White light LED"}, {82, "Day & Night"},
        {83, "Indoor"}, {84, "Outdoor"}, {85, "Class 1"}, {86, "PoE Plus"}, {87, "1-60"}, {88, "61-120"},
        {91, "2x-17x"}, {139, "1x"}, {90, "Audio support"}, {93, "Supreme night visibility"}, {94, "WDR"},
        {95, "Progressive scan"}, {96, "Changable lens"}, {97, "Vari focal"}, {98, "Auto iris"},
        {99, "Remote focus"}, {100, "ePTZ"}, {101, "DI/DO"}, {102, "Local storage"}, {103, "PIR sensor"},
        {104, "Anglog video output"}, {105, "RS485"}, {106, "Vandal resistance"}, {112, "Resolution class"},
        {113, "HDTV"}, {114, "Megapixel"}, {115, "Less than 1 MP"}, {117, "No. of channels"}, {118, "1 channel"},
        {119, "4 channels"}, {120, "8 channels"}, {121, "PTZ support/RS485"}, {126, "MJPEG"}, {127, "MPEG4"},
        {128, "H.264"}, {129, "MJPEG"}, {130, "MPEG4"},
        {131, "H.264"}, {135, "Day and Night"}, {136, "Day Only"}, {182, "15"}, {185, "30"},
    };
    for (const auto& [id, name] : names)
        exec(db, "INSERT INTO Attribute VALUES (?, ?, 'Value', 0, 0, 0, NULL, NULL, NULL)", {id, name});
    // Resolutions are attributes too, with width and height in the last two columns.
    // ProductResolution and ProductFPS below refer to them as 165 and 169.
    exec(db, "INSERT INTO Attribute VALUES (165, '1280x720', 'Resolution', 0, 0, 0, NULL, 1280, 720)");
    exec(db, "INSERT INTO Attribute VALUES (169, '1920x1080', 'Resolution', 0, 0, 0, NULL, 1920, 1080)");
    // The label ids that the ProductSpec rows below use.
    const std::pair<int, const char*> labels[] = {
        {61, "Imagesensor"}, {63, "ShutterTime"}, {64, "MinimumIllumination"}, {68, "OperatingEnvironments"},
        {69, "Weight"}};
    for (const auto& [id, name] : labels)
        exec(db, "INSERT INTO Label VALUES (?, ?, 0, 'Text', NULL, 0, NULL, 0, 0)", {id, name});

    // Parallel arrays, both indexed by a camera's kind (i % 6), so they must keep the same length
    // and order. Kinds 2 and 4, fixed domes and cube type, share class 9.
    const int categories[] = {74, 75, 76, 77, 78, 79};
    const int classOf[] = {7, 8, 9, 10, 9, 11};
    // Adds the Product row alone. A recent product is dated 20 days back and the others two years,
    // relative to the day of the run.
    auto product = [&](const std::string& model, int classId, bool recent) {
        exec(db,
             "INSERT INTO Product (ModelNO, CreateDate, ModifyDate, ProductClassID, ProductName, Status, Sort, "
             "SpecType, RowNumber, QuellonStatus) VALUES (?, date('now', ?), date('now'), ?, ?, 1, 0, 0, 0, 'true')",
             {model, recent ? "-20 days" : "-2 years", classId, "Name of " + model});
    };
    // The value is bound twice, filling both the third and the fourth column with the same
    // content.
    auto attribute = [&](const std::string& model, int id, const Value& value) {
        exec(db, "INSERT INTO ProductAttribute VALUES (?, ?, ?, ?, 1)", {model, id, value, value});
    };
    // Everything about a camera follows from i, so each run writes the same mix. For i = 8 the
    // kind is 2: fixed domes (76) in class 9, outdoor (84), PoE Plus (86), 61-120 degrees (88) and
    // 1x zoom (139).
    for (int i = 0; i < 40 * scale; ++i) {
        const std::string model = "HC-" + std::to_string(10000 + i);
        const int kind = i % 6;
        product(model, classOf[kind], i % 10 == 0);
        attribute(model, 4, std::to_string(categories[kind]));
        attribute(model, 6, i % 2 ? "83" : "84");
        attribute(model, 7, i % 4 ? "85" : "86");
        attribute(model, 8, i % 3 ? "88" : "87");
        attribute(model, 9, i % 5 ? "139" : "91");
        // Adding the id to i shifts the pattern from item to item, so each item is False for about
        // a third of the cameras, but not the same third for all.
        for (int yesNo : {80, 81, 90, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106})
            attribute(model, yesNo, (i + yesNo) % 3 ? "True" : "False");
        attribute(model, 82, i % 4 ? "135" : "136");
        attribute(model, 112, i % 2 ? "113" : "114");
        // These two flags decide both the attribute rows 126 and 127 and the ProductCompression
        // rows 24 and 26, which keeps the two tables in agreement. H.264 (128 and 23) is on every
        // camera; for i = 5 it is the only codec.
        const bool mjpeg = i % 2 == 0, mpeg4 = i % 3 != 2;
        // Cameras' codecs; 129-131 are the video servers' only.
        attribute(model, 126, mjpeg ? "True" : "False");
        attribute(model, 127, mpeg4 ? "True" : "False");
        attribute(model, 128, "True");
        exec(db, "INSERT INTO ProductCompression VALUES (?, 23)", {model});
        if (mjpeg) exec(db, "INSERT INTO ProductCompression VALUES (?, 24)", {model});
        if (mpeg4) exec(db, "INSERT INTO ProductCompression VALUES (?, 26)", {model});
        exec(db, "INSERT INTO ProductResolution VALUES (?, 23, 165), (?, 23, 169)", {model, model});
        // The larger picture, 169, gets 15 frames a second (182) and the smaller, 165, gets 30
        // (185).
        exec(db, "INSERT INTO ProductFPS VALUES (?, 23, 169, 182), (?, 23, 165, 185)", {model, model});
        exec(db, "INSERT INTO ProductSpec VALUES (?, 61, 'en', '1/2.8\" Progressive CMOS'), (?, 63, 'en', '1/30 s'), "
                 "(?, 64, 'en', '0.1 Lux'), (?, 68, 'en', '-20 ~ 55'), (?, 69, 'en', '500 g')",
             {model, model, model, model, model});
        exec(db, "INSERT INTO ProductLens VALUES (?, 3, 9, 2.8)", {model});
        exec(db, "INSERT INTO ProductPower VALUES (?, 12, 24, 1, 4.8, NULL, NULL, NULL, NULL)", {model});
    }
    // Class and channel count both follow i % 3, so class 13 has 1 channel, 14 has 4 and 29 has 8.
    // The yes/no items are all True for odd i and all False for even i.
    for (int i = 0; i < 8 * scale; ++i) {
        const std::string model = "HV-" + std::to_string(10000 + i);
        product(model, i % 3 == 0 ? 13 : i % 3 == 1 ? 14 : 29, i % 10 == 0);
        attribute(model, 117, i % 3 == 0 ? "118" : i % 3 == 1 ? "119" : "120");
        for (int yesNo : {90, 101, 102, 105, 121, 129, 130, 131}) attribute(model, yesNo, i % 2 ? "True" : "False");
        attribute(model, 7, "85");
    }
    // Lenses get a Product row and nothing else.
    for (int i = 0; i < 4 * scale; ++i) product("HL-" + std::to_string(10000 + i), 21, false);
    transaction.commit();
}

struct Catalogue {
    fs::path folder;
    std::unique_ptr<App> app;
    std::string source;
};

// The one store of built catalogues, shared by the benchmarks and by main, which walks it at the
// end to delete the folders.
std::map<int, Catalogue>& catalogues() {
    static std::map<int, Catalogue> built;
    return built;
}

// Builds the catalogue of a scale on first request and hands out the same one afterwards. The
// benchmark library calls a function several times while it settles the iteration count and for
// repetitions, so the building must not recur. The references stay valid because a std::map does
// not move its elements when others are added.
Catalogue& catalogue(int scale) {
    std::map<int, Catalogue>& built = catalogues();
    auto found = built.find(scale);
    if (found != built.end()) return found->second;
    Catalogue& c = built[scale];
    c.folder = fs::temp_directory_path() / ("quellon-bench-catalogue-" + std::to_string(::getpid()) + "-" +
                                            std::to_string(scale));
    fs::remove_all(c.folder);
    Directories dirs;
    dirs.resource = c.folder / "resources";
    dirs.documents = c.folder / "documents";
    dirs.temporary = c.folder / "tmp";
    // The table files must be in place before initDB, which imports them. Without them it leaves
    // the tables made but empty, ready for writeSynthetic.
    const bool generated = generateWithTool(scale, dirs.resource);
    c.app = std::make_unique<App>(AppOptions::forTest(dirs));
    c.app->DBController->initDB();
    if (generated) {
        c.source = "generator";
    } else {
        writeSynthetic(c.app->DBController->productDB(), scale);
        c.source = "synthetic";
    }
    return c;
}

// In the synthetic catalogue one camera in twelve carries all these values: Outdoor and MJPEG need
// an even i, Day and Night an i not divisible by 4, and the three yes/no items together an i
// divisible by 3. That leaves i = 6, 18, 30 and so on, 33 of the 400 cameras at x10.
void setHeavyCameraFilter(ProductDataController& data) {
    data.resetFilter();
    data.setFilterWhenPickOver(DATA_TYPE, "Network Camera", 1);
    for (int item : {FILTER_MJPEG, FILTER_MPEG4, FILTER_H_264, FILTER_WDR, FILTER_PROGRESSIVE_SCAN, FILTER_DI_DO})
        data.setFilterItemByCheck(item, 1);
    data.setFilterWhenPickOver(FILTER_DAY_AND_NIGHT, "Day and Night", 135);
    data.setFilterWhenPickOver(FILTER_ENVIRONMENT, "Outdoor", 84);
}

void BM_InitSelectorData(benchmark::State& state) {
    // Fetched before the timed loop, so building the catalogue is not part of the figure.
    Catalogue& c = catalogue(static_cast<int>(state.range(0)));
    ProductDataController& data = *c.app->DataController;
    for (auto _ : state) {
        data.initSelectorData();
        benchmark::DoNotOptimize(data.getProductListData().data());
    }
    state.counters["products"] = static_cast<double>(data.getProductListData().size());
    state.SetLabel(c.source);
}

void BM_FilteSelectorHeavyCamera(benchmark::State& state) {
    Catalogue& c = catalogue(static_cast<int>(state.range(0)));
    ProductDataController& data = *c.app->DataController;
    setHeavyCameraFilter(data);
    for (auto _ : state) {
        data.filteSelector();
        benchmark::DoNotOptimize(data.getProductListData().data());
    }
    state.counters["matches"] = static_cast<double>(data.getProductListData().size());
    state.SetLabel(c.source);
    // The App of a scale is shared by the benchmarks, so a filter left set would carry over into
    // the next one.
    data.resetFilter();
}

// The three steps of that search one by one, to show where its time goes.
void BM_CameraSearchSteps(benchmark::State& state) {
    Catalogue& c = catalogue(static_cast<int>(state.range(0)));
    ProductDataController& data = *c.app->DataController;
    DataBaseController& db = *c.app->DBController;
    setHeavyCameraFilter(data);
    const FilterRecord& filter = data.filter();
    // Each step's input is computed once, outside the timing, so a later step is timed without the
    // cost of the earlier ones.
    Rows candidates = db.selectNetworkCameraByCompression(filter);
    Rows cameras = db.selectNetworkCameraByTypeAndCategory(filter, &candidates);
    for (auto _ : state) {
        switch (state.range(1)) {
            case 0: benchmark::DoNotOptimize(db.selectNetworkCameraByCompression(filter)); break;
            case 1: benchmark::DoNotOptimize(db.selectNetworkCameraByTypeAndCategory(filter, &candidates)); break;
            default: benchmark::DoNotOptimize(db.selectNetworkCameraByOtherCondition(filter, cameras)); break;
        }
    }
    // For the compression step this is the number of rows it returns; for the other two it is the
    // number of rows they are given to narrow down.
    state.counters["candidates"] = static_cast<double>(state.range(1) == 2 ? cameras.size() : candidates.size());
    state.SetLabel(state.range(1) == 0 ? "compression" : state.range(1) == 1 ? "type and category" : "other conditions");
    data.resetFilter();
}

BENCHMARK(BM_InitSelectorData)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteSelectorHeavyCamera)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);
// Runs at x100 only, once for each step number 0, 1 and 2, which arrives as range(1).
BENCHMARK(BM_CameraSearchSteps)->ArgsProduct({{100}, {0, 1, 2}})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The catalogues' folders go with the process.
    for (auto& [scale, c] : catalogues()) {
        // The App goes before its folder, since its documents and temporary files lie there. With
        // the error code, a folder that cannot be removed does not throw and the loop goes on to
        // the next.
        c.app.reset();
        std::error_code ec;
        fs::remove_all(c.folder, ec);
    }
    return 0;
}
