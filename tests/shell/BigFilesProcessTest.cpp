// Files of the user's that have grown far past what the app writes: the app reads only what it
// needs of them, so its peak memory stays near an ordinary start's, and its console stays short.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "TestSupport.h"
#include "platform/Database.h"
#include "records/AppSettings.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

using test::slurp;

constexpr long kMiB = 1024;  // in KiB, as the peak is measured
constexpr long kMostAboveAnOrdinaryStart = 60 * kMiB;

struct Case {
    const char* what;
    const char* file;  // in the documents folder; removed after the case
    std::function<void(const fs::path& file)> plant;
};

TEST(BigFilesProcess, AHugeFileOfTheUsersTakesNoMoreMemoryThanAnOrdinaryStart) {
    const Case cases[] = {
        {"a 64 MiB settings.txt of one setting and foreign lines", AppSettings::kFileName,
         [](const fs::path& file) {
             std::ofstream out(file, std::ios::binary);
             out << AppSettings::fileText(Units::Imperial);
             const std::string line = std::string(1023, 'x') + "\n";
             for (int i = 0; i < 64 * 1024; ++i) out << line;
         }},
        {"a projects.db of 120 projects with 1 MiB of notes each", "projects.db",
         [](const fs::path& file) {
             Database projects;
             ASSERT_EQ(projects.open(file.string(), Database::OpenMode::ReadWrite), 0);
             ASSERT_EQ(projects.exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 120) "
                                     "INSERT INTO Project (Name, Notes, Created, Changed) "
                                     "SELECT 'Site ' || i, hex(zeroblob(524288)), i, i FROM n"),
                       0);
         }},
    };
    const std::string quellon = (test::binaryDir() / "quellon").string();
    test::TempDir root;
    const fs::path documents = root / "documents", script = root / "projects.script";
    // A start that shows the Projects list (and so makes projects.db), then ends.
    writeFile(script, "wait 15000\nexpect \"Selector\"\ntap 40 56\nwait 300\ntap \"Projects\"\nwait 800\nexpect \"New project\"\n");
    auto start = [&](const fs::path& log) {
        long peak = 0;
        const int status = test::runProgram({quellon, "--headless", "--documents", documents.string(), "--temp",
                                             (root / "tmp").string(), "--script", script.string()},
                                            log, {"XDG_STATE_HOME=" + (root / "state").string()}, &peak);
        EXPECT_EQ(status, 0) << slurp(log);
        return peak;
    };
    start(root / "first.log");  // builds the catalogue
    const long ordinary = start(root / "ordinary.log");
    const uintmax_t ordinaryOutput = fs::file_size(root / "ordinary.log");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.plant(documents / c.file);
        const long peak = start(root / "big.log");
        ASSERT_GT(ordinary, 0) << "the peak was not measured";
        EXPECT_LT(peak - ordinary, kMostAboveAnOrdinaryStart) << "ordinary start " << ordinary / kMiB << " MiB, this one "
                                                               << peak / kMiB << " MiB";
        EXPECT_LT(fs::file_size(root / "big.log"), ordinaryOutput + 4096) << "the console echoes the file";
        fs::remove(documents / c.file);
    }
}

}  // namespace
}  // namespace quellon
