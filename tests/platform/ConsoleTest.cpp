#include "platform/Console.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quellon::test
