// The script runner through the application's command line: the exit status and what it prints.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace quellon {
namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome runQuellon(const test::TempDir& dir, const std::vector<std::string>& extra) {
    std::vector<std::string> args = {(test::binaryDir() / "quellon").string(), "--headless", "--documents",
                                     (dir / "documents").string(), "--temp", (dir / "tmp").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    Outcome out;
    out.status = test::runProgram(args, dir / "out.txt");
    out.output = readFile(dir / "out.txt").value_or("");
    return out;
}

TEST(ScriptCommand, ExitStatusTellsWhetherEveryExpectationHeld) {
    if (!std::filesystem::exists(test::binaryDir() / "quellon")) GTEST_SKIP() << "the quellon executable is not built";
    test::TempDir dir;
    writeFile(dir / "pass.txt", "wait 100\nexpect-console \"applicationStart\"\nscreenshot start\n");
    writeFile(dir / "fail.txt", "wait 100\nexpect \"No such text\"\nwait 100\n");
    Outcome pass = runQuellon(dir, {"--script", (dir / "pass.txt").string(), "--screenshots", (dir / "shots").string()});
    EXPECT_EQ(pass.status, 0) << pass.output;
    EXPECT_TRUE(std::filesystem::exists(dir / "shots" / "start.png"));
    Outcome fail = runQuellon(dir, {"--script", (dir / "fail.txt").string()});
    EXPECT_EQ(fail.status, 1);
    EXPECT_NE(fail.output.find(":2: expect \"No such text\""), std::string::npos) << fail.output;
    EXPECT_NE(fail.output.find("screen:"), std::string::npos);
    Outcome missing = runQuellon(dir, {"--script", (dir / "absent.txt").string()});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.output.find("cannot read the script"), std::string::npos);
}

// A script that is a gibibyte long (sparse: NUL bytes after what is written) is read line by
// line: the check ends on its first bad line at once instead of reading the file into memory.
TEST(ScriptCommand, AHugeScriptEndsOnItsFirstBadLine) {
    if (!std::filesystem::exists(test::binaryDir() / "quellon")) GTEST_SKIP() << "the quellon executable is not built";
    test::TempDir dir;
    struct Case {
        const char* what;
        std::string head;
        std::string message;
    } cases[] = {
        {"a bad line before the bulk", "wait 100\nzoom 3\n", ":2: zoom 3\n  unknown command zoom"},
        {"no line end at all", "", ":1: "},
        {"a line too long", "wait 100\nexpect \"" + std::string(5000, 'x'), ":2: expect \"xxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto script = dir / "huge.script";
        writeFile(script, c.head);
        ASSERT_EQ(::truncate(script.c_str(), 1LL << 30), 0);
        Outcome run = runQuellon(dir, {"--script", script.string()});
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.output.find("huge.script" + c.message), std::string::npos) << run.output.substr(0, 400);
        if (c.head.find("zoom") == std::string::npos)
            EXPECT_NE(run.output.find("the line is longer than 4096 bytes"), std::string::npos) << run.output.substr(0, 400);
        EXPECT_FALSE(std::filesystem::exists(dir / "documents" / "history.db"));  // the app never started
    }
}

// A picture is never written through a symbolic link planted under its name: the link is
// replaced by the picture, and the file it pointed at (or would have created) is untouched.
TEST(ScriptCommand, AScreenshotReplacesALinkPlantedUnderItsName) {
    if (!std::filesystem::exists(test::binaryDir() / "quellon")) GTEST_SKIP() << "the quellon executable is not built";
    test::TempDir dir;
    std::filesystem::create_directories(dir / "shots");
    writeFile(dir / "victim.txt", "keep me");
    std::filesystem::create_symlink(dir / "victim.txt", dir / "shots" / "start.png");
    std::filesystem::create_symlink(dir / "planted.png", dir / "shots" / "again.png");
    writeFile(dir / "shots.script", "wait 100\nscreenshot start\nscreenshot again\n");
    Outcome run = runQuellon(dir, {"--script", (dir / "shots.script").string(), "--screenshots", (dir / "shots").string()});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(readFile(dir / "victim.txt"), "keep me");
    EXPECT_FALSE(std::filesystem::exists(dir / "planted.png"));
    for (const char* name : {"start.png", "again.png"}) {
        const auto shot = dir / "shots" / name;
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(shot))) << name;
        EXPECT_EQ(readFile(shot).value_or("").substr(1, 3), "PNG") << name;
    }
}

}  // namespace
}  // namespace quellon
