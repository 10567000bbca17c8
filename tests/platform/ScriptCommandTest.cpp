// The script runner through the application's command line: the exit status and what it prints.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quellon
