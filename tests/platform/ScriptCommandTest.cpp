// The script runner through the application's command line: the exit status and what it prints.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "TestSupport.h"

extern char** environ;

namespace quellon {
namespace {

struct Outcome {
    int status = -1;
    std::string output;
};

Outcome runQuellon(const test::TempDir& dir, const std::vector<std::string>& extra) {
    std::string program = (test::binaryDir() / "quellon").string();
    std::string log = (dir / "out.txt").string();
    std::vector<std::string> args = {program, "--headless", "--documents", (dir / "documents").string(),
                                     "--temp", (dir / "tmp").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    Outcome out;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    out.output = readFile(log).value_or("");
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
