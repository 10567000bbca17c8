// The project screen's Export on the running app, for names whose file name would pass the file
// system's limit in bytes: the report is written under a name cut at a character, its ending
// kept, and the app goes on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "platform/Value.h"
#include "projects/ProjectDataController.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

using test::slurp;

std::string repeated(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

TEST(ProjectExportProcess, ANameLongerInBytesThanAFileNameIsCutAtACharacterAndTheReportWritten) {
    struct Case {
        const char* what;
        std::string name;  // at most 100 characters, as a project name may be
    } cases[] = {
        {"100 four-byte characters", repeated("📷", 100)},
        {"50 three-byte characters", repeated("监控", 50)},
    };
    const std::string quellon = (test::binaryDir() / "quellon").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir root;
        {
            test::makeApp(root)->ProjectDataController->createProject(c.name);
        }
        const fs::path script = root / "export.script";
        writeFile(script,
                  "wait 15000\n"
                  "expect \"Selector\"\n"
                  "tap 40 56\nwait 300\n"
                  "tap \"Projects\"\nwait 800\n"
                  "tap 100 331\nwait 800\n"  // the project, under "New project…" and "Open project file…"
                  // to the list's end, past the quote's rows
                  "drag 240 700 240 100 800\nwait 1500\ndrag 240 700 240 100 800\nwait 1500\ndrag 240 700 240 100 800\nwait 1500\n"
                  "drag 240 700 240 100 800\nwait 1500\ndrag 240 700 240 100 800\nwait 1500\ndrag 240 700 240 100 800\nwait 1500\n"
                  "tap \"Export PDF\"\nwait 600\n"
                  "expect \"Saved as\"\n");
        const fs::path log = root / "app.log";
        const int status = test::runProgram({quellon, "--headless", "--documents", (root / "documents").string(), "--temp",
                                             (root / "tmp").string(), "--script", script.string()},
                                            log, {"XDG_DOCUMENTS_DIR=" + (root / "reports").string()});
        EXPECT_EQ(status, 0) << slurp(log);
        std::vector<std::string> written;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root / "reports" / "Quellon", ec)) written.push_back(entry.path().filename());
        ASSERT_EQ(written.size(), 1u) << slurp(log);
        const std::string& file = written.front();
        EXPECT_LE(file.size(), 255u);
        EXPECT_TRUE(file.ends_with(".pdf")) << file;
        EXPECT_EQ(file.substr(0, file.size() - 4), c.name.substr(0, file.size() - 4)) << "cut inside a character";
        EXPECT_EQ(wellFormedUtf8(file), file);
    }
}

}  // namespace
}  // namespace quellon
