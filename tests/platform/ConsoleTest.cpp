#include "platform/Console.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "TestSupport.h"

namespace quellon::test {
namespace {

// Text from a server can hold terminal commands (clear the screen, retitle the window) or line
// feeds that forge further lines; what reaches the terminal is one line of visible bytes.
TEST(ConsoleTest, ControlBytesReachTheTerminalEscapedOnOneLine) {
    Console console(true);
    const std::string hostile = "model \x1b[2J\x1b]0;owned\x07 done\r\nUpdate Complete!\t\x7f\x01 \xe5\xad\x97";
    ::testing::internal::CaptureStdout();
    console.print(hostile);
    const std::string printed = ::testing::internal::GetCapturedStdout();

    const std::string expected =
        "model \\x1b[2J\\x1b]0;owned\\x07 done\\x0d\\x0aUpdate Complete!\\x09\\x7f\\x01 \xe5\xad\x97";
    EXPECT_EQ(printed, expected + "\n");
    EXPECT_EQ(console.lines(), std::vector<std::string>{expected});
    EXPECT_EQ(escapeControlBytes("plain text, 字"), "plain text, 字");
}

std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Each run's lines go to console.log; the two runs before are kept as console.log.1 and
// console.log.2, and a run that writes more than the limit starts its file over instead of
// growing it or losing the previous runs.
TEST(ConsoleTest, TheLogKeepsTheLastThreeRunsAndStaysSmall) {
    TempDir root;
    const auto log = root / "state" / "quellon" / "console.log";
    for (const char* run : {"first", "second", "third", "fourth"}) {
        Console console(false, log);
        console.print(std::string(run) + " run\nforged line");
    }
    EXPECT_EQ(fileText(log), "fourth run\\x0aforged line\n");
    EXPECT_EQ(fileText(log.string() + ".1"), "third run\\x0aforged line\n");
    EXPECT_EQ(fileText(log.string() + ".2"), "second run\\x0aforged line\n");
    EXPECT_FALSE(std::filesystem::exists(log.string() + ".3"));
    struct stat folder {}, file {};
    ASSERT_EQ(::stat(log.parent_path().c_str(), &folder), 0);
    ASSERT_EQ(::stat(log.c_str(), &file), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);

    Console busy(false);
    ASSERT_TRUE(busy.keepLog(log, nullptr, 100));
    for (int i = 0; i < 30; ++i) busy.print("line " + std::to_string(i));
    const std::string kept = fileText(log);
    EXPECT_LE(kept.size(), 100u);
    EXPECT_EQ(kept.rfind("(the log was started over: it reached 100 bytes)\n", 0), 0u) << kept;
    EXPECT_TRUE(kept.ends_with("line 29\n")) << kept;
    EXPECT_EQ(fileText(log.string() + ".1"), "fourth run\\x0aforged line\n");
}

// A link planted under the log's name is moved aside with the earlier run's file, never written
// through: the file it points to keeps its bytes.
TEST(ConsoleTest, ALinkInPlaceOfTheLogIsNotWrittenThrough) {
    TempDir root;
    const auto log = root / "console.log";
    writeFile(root / "elsewhere", "kept\n");
    std::filesystem::create_symlink(root / "elsewhere", log);
    {
        Console console(false, log);
        console.print("a line");
    }
    EXPECT_EQ(fileText(root / "elsewhere"), "kept\n");
    EXPECT_FALSE(std::filesystem::is_symlink(log));
    EXPECT_EQ(fileText(log), "a line\n");
}

}  // namespace
}  // namespace quellon::test
