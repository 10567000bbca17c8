// `quellon export` as a user runs it, with the output read back by other programs: the CSV by
// Python's csv module, the PDF by poppler's pdftotext and pdfinfo.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "export/ExportSources.h"
#include "calculators/CalculatorDataController.h"
#include "calculators/ResultList.h"
#include "history/HistoryViewController.h"
#include "platform/Database.h"
#include "platform/FolderLock.h"
#include "catalogue/ProductDataController.h"
#include "export/ExportDocument.h"
#include "records/AppConstant.h"
#include "TestSupport.h"
#include "update/ImageController.h"

// POSIX leaves this declaration to the program. Handing it to posix_spawnp gives the child this
// process's environment.
extern char** environ;

namespace quellon {
namespace {

namespace fs = std::filesystem;

// A model number and a product name that CSV quoting and PDF text must carry through unchanged.
const std::string kOddModel = "D\xC3\xB4me \"Nord\", 2";
// The literal is split because a hex escape takes in as many hex digits as follow: in one piece,
// \xA7ade would swallow the letters a, d and e, and \xBCd the d.
const std::string kOddName = "Cam\xC3\xA9ra \"Fa\xC3\xA7" "ade\", S\xC3\xBC" "d";

using test::slurp;

struct ProgramRun {
    // Stays -1 when the program could not be started, which differs from any exit status a program
    // can return.
    int status = -1;
    std::string out;
    std::string err;
};

// Runs a program with its output in files of `scratch`, and waits for it.
ProgramRun runProgram(const std::vector<std::string>& args, const fs::path& scratch) {
    // Output goes to files rather than pipes, so the child cannot block on a full pipe while this
    // process sits in waitpid. Both names are reused by the next run with the same scratch folder,
    // so runs must follow one another.
    const fs::path out = scratch / "stdout.txt", err = scratch / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These actions take effect in the child alone, where 1 and 2 are standard output and standard
    // error. O_TRUNC drops what the previous run left in the file.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The spawn call wants writable char pointers. argv points into the strings of this copy, so
    // the copy must stay unchanged until the spawn is done.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    // The argument array has to end with a null pointer.
    argv.push_back(nullptr);
    ProgramRun run;
    pid_t pid = 0;
    // posix_spawnp looks the name up on PATH, so "python3" is enough, and it returns an error
    // number instead of setting errno; 0 means started.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A child ended by a signal is reported the way a shell does it: signal 11 gives 128 + 11
        // = 139, which no test here takes for an expected status.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    // Read after the wait, when the child has finished writing.
    run.out = slurp(out);
    run.err = slurp(err);
    return run;
}

// Empty parts are kept, so n separators always give n + 1 parts: "a,,b" split at the comma is "a",
// "", "b". A text that ends with the separator yields an empty last part.
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : text) {
        // clear() puts the moved-from string back into a known empty state before the next part is
        // collected.
        if (c == separator) parts.push_back(std::move(part)), part.clear();
        else part += c;
    }
    parts.push_back(part);
    return parts;
}

// White space folded to single blanks, so that a value wrapped onto two lines reads as one.
std::string folded(const std::string& text) {
    std::string out;
    for (char c : text) {
        bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f';
        // Blanks at the start are dropped and a run of them becomes one, but a single blank may
        // remain at the end: "  a \n b " becomes "a b ". Bytes of UTF-8 letters pass untouched,
        // since the blanks tested for are all ASCII.
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

using Table = std::vector<std::vector<std::string>>;

// The headings the history screen gives records of these names, newest first.
std::vector<std::string> screenHeadings(const std::vector<std::string>& names) {
    std::vector<std::string> headings;
    // The headings given so far go in with each name, which lets a repeated one get a number: A,
    // B, A become A, B and A(1). The names therefore have to come newest first, as the screen
    // lists them.
    for (const std::string& name : names) headings.push_back(historyHeading(name, headings));
    return headings;
}

class ExportProcessTest : public ::testing::Test {
protected:
    // One documents folder for the suite: the shipped catalogue with one product of an awkward
    // name, its pictures cached, and ten saved results of every calculator.
    static void SetUpTestSuite() {
        root_ = std::make_unique<test::TempDir>();
        // This application lives just as long as the function, so it is gone before the first
        // command opens the same folder.
        auto app = test::makeApp(*root_);
        ASSERT_TRUE(app->DBController->initDB());
        Database& product = app->DBController->productDB();
        // The parameters are bound in order across the three statements: model and name go to
        // Product, then the model once more to each of the other two. The copied product thus has
        // the attributes and sheet texts of HB-1101, which the comparison test counts on. The
        // inserts are positional, so the selected columns must follow the order of the tables.
        ASSERT_EQ(product.exec("INSERT INTO Product SELECT ?, CreateDate, ModifyDate, ProductClassID, ?, PartNumber, "
                               "Thumbnail, Pic, Status, Memo, Sort, SpecType, RowNumber, QuellonStatus, MountingType "
                               "FROM Product WHERE ModelNO = 'HB-1101';"
                               "INSERT INTO ProductAttribute SELECT ?, AttributeID, Value, XMLValue, Status "
                               "FROM ProductAttribute WHERE ModelNO = 'HB-1101';"
                               "INSERT INTO ProductSpec SELECT ?, LabelID, LanguageID, Contents "
                               "FROM ProductSpec WHERE ModelNO = 'HB-1101'",
                               {kOddModel, kOddName, kOddModel, kOddModel}),
                  0);
        app->ImageController->initProductImage();
        // Needs the picture that initProductImage has just cached. The copy's name comes from
        // cachedName, so the lookup for the awkward model finds it.
        fs::copy_file(documents() / "HB-1101.png", documents() / ImageController::cachedName(kOddModel));
        saveHistory(*app);
    }
    static void TearDownTestSuite() { root_.reset(); }

    static void saveHistory(App& app) {
        CalculatorDataController& calc = *app.CalculatorDataController;
        // The newest record is number 10. Read backwards, the names run Camera 0 (10), the awkward
        // one (9), Camera 0 again (8) and Camera 1 (7), which is the order the CSV test expects
        // for its first three headings.
        for (int n = 1; n <= 10; ++n) {
            // Every third record is of the awkward name; the others of two plain names.
            Choice model{n % 3 == 0 ? kOddName : "Camera " + std::to_string(n % 2), "HB-1101"};
            calc.BandwidthAndStorageData.Model = model;
            calc.BandwidthAndStorageData.Quantity = {std::to_string(n), n};
            calc.PowerData.Model = model;
            calc.PowerData.Quantity = {std::to_string(n), n};
            calc.LensData.Model = model;
            calc.LensData.FocalLength = {"4", 4};
            // The targets lie 3 m to 30 m away. The furthest belongs to the newest record, and the
            // lens test looks for its 30 m.
            calc.LensData.Distance = {std::to_string(n * 3), n * 3};
            calc.SystemSelectorData.Model = model;
            // Four kinds for each of ten rounds make the 40 sections that the history export
            // reports.
            for (int kind : {HISTORY_BANDWIDTH_AND_STORAGE, HISTORY_POWER, HISTORY_LENS, HISTORY_SYSTEM_SELECTOR}) {
                calc.calculateUserData(kind);
                ASSERT_EQ(calc.saveCurrentRecord(kind), 0);
            }
        }
    }

    static fs::path documents() { return root_->path() / "documents"; }

    // A member of the instance, unlike root_, so each test starts with an empty scratch folder.
    test::TempDir scratch;

    // `quellon --documents DIR --temp DIR export ...` over the suite's documents folder (or another).
    ProgramRun quellonExport(std::vector<std::string> args, const fs::path& docs = documents()) {
        // The program and its two folder options go in front of the caller's arguments, with the
        // word export last, because the folders are options of the program and the rest belongs to
        // the command. The temporary folder lies in the scratch folder, apart from the documents.
        args.insert(args.begin(), {(test::binaryDir() / "quellon").string(), "--documents", docs.string(), "--temp",
                                   (scratch / "tmp").string(), "export"});
        return runProgram(args, scratch.path());
    }

    // A CSV file as Python's csv module reads it (strict: malformed quoting is an error).
    Table readCsv(const fs::path& file) {
        // The rows come back joined by the control characters 0x1E and 0x1F, so commas, quotes and
        // line breaks inside a cell survive the trip. newline='' hands the module the CRLFs
        // unchanged, the raised field limit lets a cell of a megabyte through, and writing bytes
        // keeps the output in UTF-8 whatever the locale.
        const char* script =
            "import csv, sys\n"
            "csv.field_size_limit(1 << 30)\n"
            "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
            "    rows = list(csv.reader(f, strict=True))\n"
            "sys.stdout.buffer.write('\\x1e'.join('\\x1f'.join(r) for r in rows).encode('utf-8'))\n";
        ProgramRun run = runProgram({"python3", "-c", script, file.string()}, scratch.path());
        // Malformed quoting raises an exception in the script, which ends Python with a status
        // other than 0 and puts the reason in err.
        EXPECT_EQ(run.status, 0) << run.err;
        Table table;
        for (const std::string& row : split(run.out, '\x1e')) table.push_back(split(row, '\x1f'));
        return table;
    }
    std::string pdfText(const fs::path& file) {
        // The final dash sends the text to standard output, and the fixed encoding keeps accented
        // letters independent of the locale.
        ProgramRun run = runProgram({"pdftotext", "-enc", "UTF-8", file.string(), "-"}, scratch.path());
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
    int pdfPages(const fs::path& file) {
        ProgramRun run = runProgram({"pdfinfo", file.string()}, scratch.path());
        std::smatch match;
        // Without a page count the result is -1, which matches no expected number, instead of an
        // exception from stoi on an empty match.
        if (!std::regex_search(run.out, match, std::regex("Pages:\\s+(\\d+)"))) return -1;
        return std::stoi(match[1]);
    }

    // What the app itself reads from the folder: the stamp and the saved display rows.
    struct Saved {
        ExportStamp stamp;
        // {section, group, label, value} of every saved row, in the history screens' order.
        Table rows;
    };
    static Saved savedRows() {
        test::TempDir reader;
        AppOptions options = AppOptions::forTest(test::testDirectories(reader.path()));
        options.dirs.documents = documents();
        App app(options);
        std::string problem;
        EXPECT_TRUE(app.DBController->openCatalogueForReading(&problem)) << problem;
        EXPECT_TRUE(app.DBController->openHistoryForReading(&problem)) << problem;
        Saved saved{exportStamp(app.exportSources(), ""), {}};
        CalculatorDataController& calc = *app.CalculatorDataController;
        const std::pair<int, const char*> simple[] = {
            {HISTORY_BANDWIDTH_AND_STORAGE, "Bandwidth & Storage"}, {HISTORY_POWER, "Power"}, {HISTORY_LENS, "Lens"}};
        for (auto [kind, name] : simple) {
            auto data = calc.getHistoryData(kind);
            std::vector<std::string> names;
            for (const Choices& record : data->records) names.push_back(record.front().value.text());
            auto headings = screenHeadings(names);
            for (size_t i = 0; i < data->records.size(); ++i)
                for (const Choice& row : data->records[i]) {
                    const std::string section = std::string(name) + ": " + headings[i];
                    saved.rows.push_back({section, "", historyLabelWithUnit(row.name), shownValue(row.value)});
                    if (row.name == "Model") saved.rows.push_back({section, "", kModelNumberLabel, data->modelNos[i]});
                }
        }
        auto parents = calc.getHistoryData(HISTORY_SYSTEM_SELECTOR);
        std::vector<std::string> names;
        for (const Choice& row : parents->rows) names.push_back(row.value.text());
        auto headings = screenHeadings(names);
        for (size_t i = 0; i < parents->rows.size(); ++i) {
            const std::string section = "System Selector: " + headings[i];
            saved.rows.push_back({section, "", "Model", names[i]});
            saved.rows.push_back({section, "", kModelNumberLabel, parents->modelNos[i]});
            const std::pair<int, const char*> parts[] = {{HISTORY_SYSTEM_SELECTOR_LIVEVIEW, "Live View"},
                                                         {HISTORY_SYSTEM_SELECTOR_MATRIX, "Matrix View"},
                                                         {HISTORY_SYSTEM_SELECTOR_RECORDING, "Recording"}};
            for (auto [kind, part] : parts) {
                auto data = calc.getHistoryData(kind, parents->resultIds[i]);
                for (const Choice& row : data->rows)
                    saved.rows.push_back({section, part, historyLabelWithUnit(row.name), shownValue(row.value)});
            }
        }
        return saved;
    }

private:
    static inline std::unique_ptr<test::TempDir> root_;
};

TEST_F(ExportProcessTest, HistoryCsvReadsBackAsTheSavedRows) {
    const fs::path file = scratch / "history.csv";
    ProgramRun run = quellonExport({"history", "--out", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("wrote " + file.string() + " (40 sections)"), std::string::npos) << run.out;

    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(fs::status(file).permissions(), fs::perms(0666 & ~mask)) << "as any new file of the user";
    const std::string bytes = slurp(file);
    EXPECT_EQ(std::regex_search(bytes, std::regex("[^\r]\n")), false) << "every line ends with CRLF";
    Table table = readCsv(file);
    ASSERT_GT(table.size(), 5u);
    EXPECT_EQ(table[0], (std::vector<std::string>{"section", "group", "label", "value"}));
    Saved saved = savedRows();
    EXPECT_EQ(table[1], (std::vector<std::string>{"Export", "", "App Version", "1.1.0.100"}));
    EXPECT_EQ(table[2], (std::vector<std::string>{"Export", "", "Database Version", saved.stamp.databaseVersion}));
    EXPECT_EQ(table[3], (std::vector<std::string>{"Export", "", "Database Release Date", saved.stamp.releaseDate}));
    EXPECT_EQ(table[4][2], "Exported");
    EXPECT_TRUE(std::regex_match(table[4][3], std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d)"))) << table[4][3];

    // The lens lines the history screen does not have are checked on their own.
    Table rows(table.begin() + 5, table.end()), densities;
    std::erase_if(rows, [&](const std::vector<std::string>& row) {
        bool extra = row[2] == "Pixels per metre (px/m)" || row[2] == "IEC 62676-4:2025 level";
        if (extra) densities.push_back(row);
        return extra;
    });
    EXPECT_EQ(rows, saved.rows);
    ASSERT_EQ(densities.size(), 20u);
    EXPECT_EQ(densities[0][0], "Lens: Camera 0");
    const std::regex level("Scrutinise|Validate|Characterise|Perceive|Discern|Outline|Overview|Below Overview");
    for (size_t i = 0; i < densities.size(); i += 2) {
        EXPECT_TRUE(parseDecimal(densities[i][3])) << densities[i][3];
        EXPECT_TRUE(std::regex_match(densities[i + 1][3], level)) << densities[i + 1][3];
    }

    // Headings of repeated names, and the awkward name whole, with its comma and quotes.
    auto sectionsOf = [&](const std::string& prefix) {
        std::vector<std::string> sections;
        for (const auto& row : rows)
            if (row[0].rfind(prefix, 0) == 0 && (sections.empty() || sections.back() != row[0])) sections.push_back(row[0]);
        return sections;
    };
    EXPECT_EQ(sectionsOf("Power: ").size(), 10u);
    EXPECT_EQ(sectionsOf("Power: ")[0], "Power: Camera 0");
    EXPECT_EQ(sectionsOf("Power: ")[1], "Power: " + kOddName);
    EXPECT_EQ(sectionsOf("Power: ")[2], "Power: Camera 0(1)");
}

TEST_F(ExportProcessTest, HistoryPdfHoldsEveryLabelValueAndTheStampOnEveryPage) {
    const fs::path file = scratch / "history.pdf";
    ProgramRun run = quellonExport({"history", "--format", "pdf", "--out", file.string()});
    ASSERT_EQ(run.status, 0) << run.err;

    const std::string text = pdfText(file);
    const std::vector<std::string> pages = split(text, '\f');
    const int count = pdfPages(file);
    // Forty records of ten to twenty-nine lines (the model number under the name), the ten lens
    // records with the picture of their field of view (its top and side views), each table kept
    // whole on a page and each picture on the page after its lens table, fill this many.
    EXPECT_EQ(count, 37);
    EXPECT_NE(run.out.find(std::to_string(count) + " pages"), std::string::npos) << run.out;
    Saved saved = savedRows();
    const std::string stamp = "App Version 1.1.0.100 \u00B7 Database Version " + saved.stamp.databaseVersion +
                              " \u00B7 Database Release Date " + saved.stamp.releaseDate + " \u00B7 Exported ";
    for (int page = 1; page <= count; ++page) {
        SCOPED_TRACE(page);
        const std::string body = folded(pages[page - 1]);
        EXPECT_NE(body.find("Quellon \u00B7 Saved results"), std::string::npos);
        EXPECT_NE(body.find(stamp), std::string::npos) << body.substr(0, 300);
        EXPECT_NE(body.find("Page " + std::to_string(page) + " of " + std::to_string(count)), std::string::npos);
    }
    // Every record's table fits on a page, so none is cut by a page break.
    EXPECT_EQ(text.find("(continued)"), std::string::npos);

    const std::string all = folded(text);
    for (const auto& row : saved.rows) {
        for (const std::string& cell : row)
            EXPECT_NE(all.find(folded(cell)), std::string::npos) << "missing: " << cell;
    }
    for (const char* label : {"Pixels per metre (px/m)", "IEC 62676-4:2025 level", "Density levels"})
        EXPECT_NE(all.find(label), std::string::npos) << label;
    // Each lens record's picture names the density at its target: "Discern at 3 m: 75 px/m", or
    // that the target stands where the mounted camera sees no ground.
    const std::regex densityLine(
        R"(((Scrutinise|Validate|Characterise|Perceive|Discern|Outline|Overview|Below Overview) at [0-9.]+ m: [0-9.]+ px/m)|(Target at [0-9.]+ m: (in the dead zone|beyond the far limit)))");
    EXPECT_EQ(std::distance(std::sregex_iterator(all.begin(), all.end(), densityLine), std::sregex_iterator()), 10);
}

// A lens record's page carries the picture of its field of view drawn in vectors (no raster
// picture in the file), its density line in the app's units: metres by default, feet once the
// folder's settings say imperial.
TEST_F(ExportProcessTest, LensPagesDrawTheFieldOfViewInTheAppsUnits) {
    const fs::path metric = scratch / "lens.pdf";
    ASSERT_EQ(quellonExport({"history", "--calculator", "lens", "--format", "pdf", "--out", metric.string()}).status, 0);
    EXPECT_EQ(runProgram({"pdfimages", "-list", metric.string()}, scratch.path()).out.find(" image "), std::string::npos);
    const std::string text = folded(pdfText(metric));
    EXPECT_NE(text.find("Below Overview at 30 m: 20 px/m"), std::string::npos) << text.substr(0, 600);
    EXPECT_NE(text.find("Outline to "), std::string::npos);
    EXPECT_NE(text.find("Mounted at 3 m, target at 1.6 m, tilted 0\u00b0"), std::string::npos);
    EXPECT_EQ(text.find(" ft"), std::string::npos);

    const fs::path shot = test::binaryDir() / "screenshots" / "export" / "export-lens-pdf";
    fs::create_directories(shot.parent_path());
    EXPECT_EQ(runProgram({"pdftoppm", "-png", "-r", "80", "-f", "1", "-l", "1", "-singlefile", metric.string(),
                          shot.string()},
                         scratch.path())
                  .status,
              0);
    // The record's picture, top and side view, follows its table on the next page.
    EXPECT_EQ(runProgram({"pdftoppm", "-png", "-r", "80", "-f", "2", "-l", "2", "-singlefile", metric.string(),
                          shot.string() + "-picture"},
                         scratch.path())
                  .status,
              0);

    const fs::path imperialDocuments = scratch / "imperial";
    fs::copy(documents(), imperialDocuments, fs::copy_options::recursive);
    ASSERT_TRUE(writeFile(imperialDocuments / "settings.txt", "units=imperial\n"));
    const fs::path imperial = scratch / "lens-imperial.pdf";
    ASSERT_EQ(quellonExport({"history", "--calculator", "lens", "--format", "pdf", "--out", imperial.string()},
                            imperialDocuments)
                  .status,
              0);
    const std::string feet = folded(pdfText(imperial));
    EXPECT_NE(feet.find("Below Overview at 98.4 ft: 6.1 px/ft"), std::string::npos) << feet.substr(0, 600);
    EXPECT_EQ(feet.find(" px/m"), std::string::npos);
    // The table above the picture reads in feet too: the lengths, and no density per metre.
    EXPECT_NE(feet.find("Object real Distance (ft) 98.43"), std::string::npos) << feet.substr(0, 900);
    EXPECT_EQ(feet.find("px/m"), std::string::npos);
    EXPECT_NE(feet.find("IEC 62676-4:2025 level Overview"), std::string::npos);
    EXPECT_NE(feet.find("Far limit (ft) to the horizon"), std::string::npos);
    EXPECT_NE(feet.find("Perceive 38.1 px/ft to (ft)"), std::string::npos);
}

// The sizes of the pictures a PDF holds, one per picture however often it is drawn ("120x120"),
// from what pdfimages lists (soft masks left out).
std::vector<std::string> pictureSizes(const ProgramRun& list) {
    // The key is the object number in the file, so a picture drawn on several pages is counted
    // once.
    std::map<std::string, std::string> sizeOfObject;
    // Of the columns it captures the width, the height and the object number. The type has to be
    // image, which passes over soft masks as well as the two heading lines.
    std::regex row(R"(^\s*\d+\s+\d+\s+image\s+(\d+)\s+(\d+)\s+\S+\s+\d+\s+\d+\s+\S+\s+\S+\s+(\d+))");
    for (const std::string& line : split(list.out, '\n')) {
        std::smatch match;
        if (std::regex_search(line, match, row)) sizeOfObject[match[3]] = match[1].str() + "x" + match[2].str();
    }
    std::vector<std::string> sizes;
    for (const auto& [object, size] : sizeOfObject) sizes.push_back(size);
    return sizes;
}

TEST_F(ExportProcessTest, SheetsAndComparisonsCarryAnAwkwardModelThroughCsvAndPdf) {
    const fs::path csv = scratch / "sheet.csv", pdf = scratch / "sheet.pdf";
    ASSERT_EQ(quellonExport({"sheet", kOddModel, "HB-1101", "--out", csv.string()}).status, 0);
    // After "--" the arguments are model numbers and no longer options. Neither call names a
    // format: it follows from the ending of the output name.
    ProgramRun run = quellonExport({"sheet", "--out", pdf.string(), "--", kOddModel, "HB-1101"});
    ASSERT_EQ(run.status, 0) << run.err;

    Table table = readCsv(csv);
    const std::string section = kOddName + " (" + kOddModel + ")";
    auto find = [&](const std::string& sectionName, const std::string& label) -> std::vector<std::string> {
        for (const auto& row : table)
            if (row[0] == sectionName && row[2] == label) return row;
        return {};
    };
    EXPECT_EQ(find(section, "Model number"), (std::vector<std::string>{section, "", "Model number", kOddModel}));
    EXPECT_EQ(find(section, "Product name"), (std::vector<std::string>{section, "", "Product name", kOddName}));
    // The awkward product is a copy of HB-1101, so the two sheets agree on codecs, and both
    // products say Yes in the comparison further down.
    EXPECT_EQ(find(section, "MPEG4"), (std::vector<std::string>{section, "Compression", "MPEG4", "Yes"}));
    EXPECT_EQ(find(section, "H.264"), (std::vector<std::string>{section, "Compression", "H.264", "No"}));
    EXPECT_EQ(find(section, "Shutter time")[3], "1/60 s ~ 1/100,000 s");
    EXPECT_EQ(find("VGA Day/Night IR Bullet Network Camera (HB-1101)", "H.264")[3], "No");

    // Each sheet begins a page and runs onto a second one, under its repeated heading.
    const std::string text = pdfText(pdf);
    const std::vector<std::string> pages = split(text, '\f');
    EXPECT_EQ(pdfPages(pdf), 4);
    // Position 0 means that the title opens the page.
    EXPECT_EQ(folded(pages[0]).find("Quellon \u00B7 Specification sheet " ), 0u);
    EXPECT_NE(folded(pages[0]).find(section), std::string::npos);
    // The second page repeats the column headings along with the section's own heading.
    EXPECT_NE(folded(pages[1]).find(section + " (continued) Item Value"), std::string::npos);
    EXPECT_NE(folded(pages[2]).find("VGA Day/Night IR Bullet Network Camera (HB-1101)"), std::string::npos);
    EXPECT_NE(folded(text).find("MPEG4 Yes"), std::string::npos);
    EXPECT_NE(folded(text).find("H.264 No"), std::string::npos);
    // The two product pictures (120 x 120), and the check mark and the cross (40 x 40) once each.
    std::vector<std::string> sizes = pictureSizes(runProgram({"pdfimages", "-list", pdf.string()}, scratch.path()));
    // The sizes come in the order of the object numbers, which says nothing about content, so they
    // are sorted before comparing.
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::string>{"120x120", "120x120", "40x40", "40x40"}));

    const fs::path compareCsv = scratch / "compare.csv", comparePdf = scratch / "compare.pdf";
    ASSERT_EQ(quellonExport({"compare", "HB-1101", kOddModel, "--out", compareCsv.string()}).status, 0);
    ASSERT_EQ(quellonExport({"compare", "HB-1101", kOddModel, "--out", comparePdf.string()}).status, 0);
    table = readCsv(compareCsv);
    // A comparison has two numbered value columns where the other documents have a single one
    // called value.
    EXPECT_EQ(table[0], (std::vector<std::string>{"section", "group", "label", "value1", "value2"}));
    EXPECT_EQ(find("Compare", "Model number"), (std::vector<std::string>{"Compare", "", "Model number", "HB-1101", kOddModel}));
    EXPECT_EQ(find("Compare", "Product name")[4], kOddName);
    EXPECT_EQ(find("Compare", "MPEG4"), (std::vector<std::string>{"Compare", "Compression", "MPEG4", "Yes", "Yes"}));
    const std::string compared = folded(pdfText(comparePdf));
    EXPECT_NE(compared.find("Quellon \u00B7 Comparison"), std::string::npos);
    EXPECT_NE(compared.find(kOddName), std::string::npos);
    EXPECT_NE(compared.find("MPEG4 Yes Yes"), std::string::npos);
    sizes = pictureSizes(runProgram({"pdfimages", "-list", comparePdf.string()}, scratch.path()));
    // Just the product pictures are counted here; the marks may appear in any number.
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), "120x120"), 2);
}

TEST_F(ExportProcessTest, RefusalsSayWhyAndLeaveTheOutputAlone) {
    // A documents folder with the catalogue and no saved result.
    const fs::path empty = scratch / "empty-documents";
    fs::create_directories(empty);
    for (const char* name : {"product.db", "init.txt"}) fs::copy_file(documents() / name, empty / name);
    const fs::path existing = scratch / "existing.csv";
    { std::ofstream(existing) << "keep me"; }
    std::ofstream(scratch / "a-file") << "";

    struct Case {
        const char* what;
        std::vector<std::string> args;
        fs::path docs;
        int status;
        std::string message;
    } cases[] = {
        {"unknown model", {"sheet", "HB-1101", "NO-SUCH", "--out", (scratch / "x.pdf").string()}, documents(), 1,
         "quellon export: no product in the catalogue has the model number \"NO-SUCH\""},
        {"a camera and a video server", {"compare", "HV-1101", "HB-1101", "--out", (scratch / "y.pdf").string()},
         documents(), 1, "\"HV-1101\" is a video server and \"HB-1101\" a network camera"},
        {"empty history", {"history", "--out", (scratch / "y.csv").string()}, empty, 1, "quellon export: nothing saved yet"},
        {"empty calculator", {"history", "--calculator", "lens", "--out", (scratch / "z.pdf").string()}, empty, 1,
         "nothing saved yet in the Lens history"},
        {"missing folder", {"history", "--out", (scratch / "no" / "x.csv").string()}, documents(), 1,
         "quellon export: cannot write " + (scratch / "no" / "x.csv").string() + ": No such file or directory"},
        {"under a file", {"history", "--out", (scratch / "a-file" / "x.pdf").string()}, documents(), 1,
         "cannot write " + (scratch / "a-file" / "x.pdf").string()},
        {"an existing file", {"history", "--out", existing.string()}, documents(), 1,
         "quellon export: " + existing.string() + " exists; add --force to replace it"},
        {"no documents folder", {"history", "--out", (scratch / "z.csv").string()}, scratch / "typo", 1,
         "there is no documents folder"},
        {"nothing named", {"--out", (scratch / "x.csv").string()}, documents(), 2, "say what to export"},
        {"unknown format", {"history", "--format", "doc", "--out", "x"}, documents(), 2, "--format is csv, pdf or quellon"},
        {"a project file of the history", {"history", "--out", (scratch / "x.quellon").string()}, documents(), 2,
         "--format quellon is for a project"},
        {"format unknown from the name", {"history", "--out", (scratch / "x.txt").string()}, documents(), 2,
         "--format csv or --format pdf is needed"},
        {"no output", {"history", "--format", "csv"}, documents(), 2, "--out FILE is needed"},
        {"one model to compare", {"compare", "HB-1101", "--out", "x.csv"}, documents(), 2, "compare takes two"},
        {"unknown calculator", {"history", "--calculator", "zoom", "--out", "x.csv"}, documents(), 2,
         "--calculator is bandwidth, power, lens or system"},
        {"unknown option", {"history", "--colour", "--out", "x.csv"}, documents(), 2, "unknown option --colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramRun run = quellonExport(c.args, c.docs);
        EXPECT_EQ(run.status, c.status);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        if (c.status == 2) {
            EXPECT_NE(run.err.find("usage: quellon export"), std::string::npos);
        }
    }
    EXPECT_EQ(slurp(existing), "keep me");
    for (const char* name : {"x.pdf", "y.pdf", "y.csv", "z.pdf", "z.csv"}) EXPECT_FALSE(fs::exists(scratch / name)) << name;
    EXPECT_FALSE(fs::exists(scratch / "typo"));
    for (const auto& entry : fs::directory_iterator(scratch.path()))
        EXPECT_EQ(entry.path().filename().string().find(".copy-"), std::string::npos) << entry.path();

    ProgramRun forced = quellonExport({"history", "--calculator", "power", "--force", "--out", existing.string()});
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_EQ(readCsv(existing).size(), 1 + 4 + 10 * 8u);
}

// --force replaces a document, never a FIFO a reader waits on, a socket or a device under the
// name; a link to a regular file is replaced as a link (its target keeps its bytes).
TEST_F(ExportProcessTest, ForceReplacesOnlyARegularFileOrALinkToOne) {
    const fs::path fifo = scratch / "fifo.csv", socketPath = scratch / "socket.csv", device = scratch / "device.csv",
                   folder = scratch / "folder.csv", linkToFifo = scratch / "link-to-fifo.csv";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path is a short fixed array. The strict comparison leaves room for the closing zero that
    // strcpy writes, so this check has to come before the copy.
    ASSERT_LT(socketPath.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    // Binding creates the socket file; nobody has to listen on it for the export to meet it.
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // A link to /dev/null stands in for a device, since creating a device node takes special
    // rights. The message speaks of a device, so the kind is that of the link's target.
    fs::create_symlink("/dev/null", device);
    fs::create_directories(folder);
    fs::create_symlink(fifo, linkToFifo);

    struct Case {
        fs::path target;
        const char* kind;
    } cases[] = {{fifo, "a FIFO"}, {socketPath, "a socket"}, {device, "a device"}, {folder, "a folder"},
                 {linkToFifo, "a FIFO"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.filename().string());
        // symlink_status looks at the entry itself and not at what it points to, so a link that
        // was replaced by a file would show as a changed type.
        const auto before = fs::symlink_status(c.target).type();
        // Opening a FIFO for writing can block until a reader comes, so an export that opened its
        // target before looking at the kind could hang here instead of failing.
        ProgramRun run = quellonExport({"history", "--calculator", "power", "--force", "--out", c.target.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.target.string() + " is " + c.kind + "; --force replaces only a regular file"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(fs::symlink_status(c.target).type(), before);
    }
    ::close(listener);

    const fs::path kept = scratch / "kept.csv", link = scratch / "link.csv";
    { std::ofstream(kept) << "the link's target"; }
    fs::create_symlink(kept, link);
    ProgramRun run = quellonExport({"history", "--calculator", "power", "--force", "--out", link.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    // The link itself is gone and a regular file has its name; writing through the link would have
    // left a link here and changed the target below.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(link)));
    EXPECT_EQ(readCsv(link).size(), 1 + 4 + 10 * 8u);
    EXPECT_EQ(slurp(kept), "the link's target");
    for (const auto& entry : fs::directory_iterator(scratch.path()))
        EXPECT_EQ(entry.path().filename().string().find(".copy-"), std::string::npos) << entry.path();
}

// Where pdftotext finds each word, page by page.
struct PlacedWord {
    int page = 0;
    // Positions in points, with y growing downwards from the top edge, so a larger yMin is lower
    // on the page.
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string text;
};
struct PlacedText {
    // Each page overwrites these, so they hold the size of the last one; the checks apply it to
    // all words, which presumes pages of one size.
    double width = 0, height = 0;
    std::vector<PlacedWord> words;
};
PlacedText placedWords(const std::string& bboxHtml) {
    PlacedText placed;
    int page = 0;
    // Reads a quoted number after an attribute name, searching on from the tag. The 2 steps over
    // the equals sign and the quote: for xMin="72.5" the conversion starts at the 7. It gives 0
    // when the name is not found.
    auto number = [&](size_t from, const char* name) {
        const size_t at = bboxHtml.find(std::string(name) + "=\"", from);
        return at == std::string::npos ? 0.0 : std::strtod(bboxHtml.c_str() + at + std::strlen(name) + 2, nullptr);
    };
    // Steps from one opening bracket to the next, so a word always gets the number of the last
    // page tag before it.
    for (size_t at = 0; (at = bboxHtml.find('<', at)) != std::string::npos; ++at) {
        if (bboxHtml.compare(at, 6, "<page ") == 0) {
            ++page;
            placed.width = number(at, "width");
            placed.height = number(at, "height");
        } else if (bboxHtml.compare(at, 6, "<word ") == 0) {
            PlacedWord word{page, number(at, "xMin"), number(at, "yMin"), number(at, "xMax"), number(at, "yMax"), {}};
            const size_t open = bboxHtml.find('>', at) + 1;
            // The text lies between the end of this tag and the start of the next one. Character
            // entities stay as they are written.
            word.text = bboxHtml.substr(open, bboxHtml.find('<', open) - open);
            placed.words.push_back(std::move(word));
        }
    }
    return placed;
}

// A sheet with a megabyte of description and a product name of 10 MiB without a space (blocks
// "x000000010", "x000000020", ... that each say where they end): both are cut after
// kMostCellCharacters characters with an ellipsis in the CSV and in the PDF, the headings keep to
// three lines, and every word stays inside its page, above the page's foot. Were the name written
// whole, the export would run far past the test's time-out.
TEST_F(ExportProcessTest, AHugeDescriptionAndA10MiBNameAreCutAndStayInsideTheirPages) {
    const fs::path docs = scratch / "documents";
    fs::create_directories(docs);
    for (const char* name : {"product.db", "history.db", "init.txt"}) fs::copy_file(documents() / name, docs / name);
    const std::string phrase = "lorem ipsum dolor sit amet consectetur ";
    const size_t repeats = (1 << 20) / phrase.size();
    std::string description;
    for (size_t i = 0; i < repeats; ++i) description += phrase;
    auto block = [](size_t end) {
        char text[16];
        std::snprintf(text, sizeof text, "x%09zu", end);
        return std::string(text);
    };
    std::string name;
    while (name.size() < (10u << 20)) name += block(name.size() + 10);
    {
        Database product;
        ASSERT_EQ(product.open((docs / "product.db").string(), Database::OpenMode::ReadWrite), 0);
        ASSERT_EQ(product.exec("UPDATE ProductSpec SET Contents = ? WHERE ModelNO = 'HB-1101' AND LabelID = 63;"
                               "UPDATE Product SET ProductName = ? WHERE ModelNO = 'HB-1202'",
                               {Value(description), Value(name)}),
                  0);
    }
    const fs::path pdf = scratch / "huge.pdf", csv = scratch / "huge.csv";
    ProgramRun run = quellonExport({"sheet", "HB-1101", "HB-1202", "--out", pdf.string()}, docs);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(quellonExport({"sheet", "HB-1101", "HB-1202", "--raw", "--out", csv.string()}, docs).status, 0);

    // The CSV holds each of them cut.
    const std::string ellipsis = "\u2026";
    Table rows = readCsv(csv);
    ASSERT_GT(rows.size(), 20u);
    std::vector<std::string> values;
    for (const auto& row : rows) values.push_back(row.size() > 3 ? row[3] : "");
    auto holds = [&](const std::string& cell) { return std::find(values.begin(), values.end(), cell) != values.end(); };
    EXPECT_TRUE(holds(name.substr(0, kMostCellCharacters) + ellipsis));
    EXPECT_TRUE(holds(description.substr(0, kMostCellCharacters) + ellipsis));

    ProgramRun boxes = runProgram({"pdftotext", "-bbox", pdf.string(), "-"}, scratch.path());
    ASSERT_EQ(boxes.status, 0) << boxes.err;
    const PlacedText placed = placedWords(boxes.out);
    const size_t phrasesKept = kMostCellCharacters / phrase.size();
    ASSERT_GT(placed.words.size(), phrasesKept * 6);
    const double footTop = placed.height - 45;  // the page number's line; the body ends 48 points from the edge
    size_t descriptionWords = 0;
    for (const PlacedWord& word : placed.words) {
        EXPECT_GE(word.xMin, 0) << word.text << " on page " << word.page;
        EXPECT_LE(word.xMax, placed.width) << word.text << " on page " << word.page;
        const bool foot = word.yMin >= footTop;
        if (foot) EXPECT_TRUE(word.text == "Page" || word.text == "of" || parseDecimal(word.text)) << word.text;
        else EXPECT_LE(word.yMax, placed.height - 46) << word.text << " on page " << word.page;
        descriptionWords += word.text == "consectetur";
    }
    EXPECT_EQ(descriptionWords, phrasesKept) << "the description is cut after its first characters";

    // The PDF shows the name up to its cut and the ellipsis, and nothing after it.
    const std::string text = folded(pdfText(pdf));
    std::string joined = text;
    std::erase(joined, ' ');
    const std::string lastKept = block(kMostCellCharacters - 10) + block(kMostCellCharacters) + ellipsis;
    EXPECT_NE(joined.find(lastKept), std::string::npos) << lastKept;
    EXPECT_EQ(joined.find(block(kMostCellCharacters + 10)), std::string::npos);
    EXPECT_NE(text.find(description.substr(kMostCellCharacters - 20, 20) + ellipsis), std::string::npos);
    EXPECT_NE(text.find(ellipsis + " (continued)"), std::string::npos);
    // Every other row of the sheet, as the CSV has them; pdftotext reads a no-break space as a space.
    auto asRead = [](std::string cell) {
        for (size_t at; (at = cell.find("\u00A0")) != std::string::npos;) cell.replace(at, 2, " ");
        return folded(cell);
    };
    for (size_t i = 5; i < rows.size(); ++i) {
        EXPECT_NE(text.find(asRead(rows[i][2])), std::string::npos) << rows[i][2];
        if (rows[i][3].size() < 80) EXPECT_NE(text.find(asRead(rows[i][3])), std::string::npos) << rows[i][3];
    }
}

// The default temporary folder's base made a link to another user's folder: the export refuses
// it as the app does, and removes nothing through it (what a killed download would have left).
TEST_F(ExportProcessTest, ATemporaryBaseThatIsALinkToAnotherUsersFolderIsRefusedAsTheAppRefusesIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "a folder of another user's can only be made as root";
    const fs::path foreign = test::foreignFolder(scratch);
    ASSERT_FALSE(foreign.empty());
    const fs::path planted = foreign / Directories::temporaryName(documents()) / ".ProductInfo.xml.download";
    fs::create_directories(planted.parent_path());
    writeFile(planted, "someone else's file");
    fs::create_directories(scratch / "run");
    fs::create_directory_symlink(foreign, scratch / "run" / "quellon");
    const std::string refusal = "the temporary folder " + (scratch / "run" / "quellon").string() +
                                " is a symbolic link, not a folder of this user's own";
    struct Case {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"the export", {"export", "history", "--out", (scratch / "x.csv").string()}},
        {"the app", {"--headless", "--exit-after", "500"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = {(test::binaryDir() / "quellon").string(), "--documents", documents().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const fs::path log = scratch / "run.log";
        EXPECT_EQ(test::runProgram(args, log, {"XDG_RUNTIME_DIR=" + (scratch / "run").string()}), 1);
        EXPECT_NE(slurp(log).find(refusal), std::string::npos) << slurp(log);
        EXPECT_TRUE(fs::exists(planted));
    }
    EXPECT_FALSE(fs::exists(scratch / "x.csv"));
}

TEST_F(ExportProcessTest, ExportingChangesNoDatabaseAndReadsACutOffUpdatesBackup) {
    // A copy of the folder whose update was cut off: product.db half imported, the backup whole.
    const fs::path docs = scratch / "documents";
    fs::create_directories(docs);
    for (const char* name : {"product.db", "history.db", "init.txt"}) fs::copy_file(documents() / name, docs / name);
    // Copied before the deletions below, so the backup holds the full catalogue while product.db
    // loses it.
    fs::copy_file(docs / "product.db", docs / "copyproduct.db");
    // Without it the first export could add the file, and the snapshots would differ for that
    // reason alone.
    writeFile(docs / FolderLock::kFileName, "");  // the app that used the folder made its lock file
    {
        Database product;
        ASSERT_EQ(product.open((docs / "product.db").string(), Database::OpenMode::ReadWrite), 0);
        // With these tables empty, a sheet for HB-1101 can come from nowhere but the backup.
        ASSERT_EQ(product.exec("DELETE FROM Product; DELETE FROM AppInformation"), 0);
    }
    // Maps each file name to its bytes, so a comparison notices a file that was added, removed or
    // changed.
    auto snapshot = [&] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(docs)) files[entry.path().filename().string()] = slurp(entry.path());
        return files;
    };
    const auto before = snapshot();
    // The time shows a rewrite that left the same bytes behind, which the snapshot would miss.
    const auto modified = fs::last_write_time(docs / "history.db");

    for (const char* format : {"csv", "pdf"}) {
        SCOPED_TRACE(format);
        // A dash as the output sends the document to standard output. It has no ending to tell the
        // format from, so the format is given.
        ProgramRun history = quellonExport({"history", "--format", format, "--out", "-"}, docs);
        EXPECT_EQ(history.status, 0) << history.err;
        EXPECT_GT(history.out.size(), 1000u);
        ProgramRun sheet = quellonExport({"sheet", "HB-1101", "--format", format, "--out", "-"}, docs);
        // Success here shows that the product was read from the backup.
        EXPECT_EQ(sheet.status, 0) << sheet.err;
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(fs::last_write_time(docs / "history.db"), modified);
}

}  // namespace
}  // namespace quellon
