// The channel a second copy uses to bring the running window to the front: asked, the listener
// answers; with nobody listening, a dead app's socket left behind, or a folder others may enter,
// the ask fails and the copy falls back to its message.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "TestSupport.h"
#include "platform/InstanceChannel.h"

namespace quellon {
namespace {

namespace fs = std::filesystem;

// Asks at `path` on another thread while the listener answers on this one, as the window's
// loop does once per turn; whether the ask succeeded and whether the listener saw it.
std::pair<bool, bool> askWhileAnswering(InstanceChannel& channel, const fs::path& path) {
    auto asked = std::async(std::launch::async, [&] { return InstanceChannel::askToRaise(path, 2000); });
    bool seen = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (asked.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < until)
        seen = channel.takeRaiseRequest() || seen;
    return {asked.get(), seen};
}

// A runtime folder with a short path, as /run/user/UID is: a socket's address is at most 107 bytes.
struct ShortFolder {
    fs::path path;
    ShortFolder() {
        char name[] = "/tmp/qc-XXXXXX";
        path = ::mkdtemp(name);
    }
    ~ShortFolder() { fs::remove_all(path); }
};

TEST(InstanceChannel, TheRunningCopyIsAskedToComeToTheFrontOnlyWhileItListens) {
    test::TempDir root;
    ShortFolder run;
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", run.path.string());
    const std::optional<fs::path> path = InstanceChannel::socketPath(root / "documents");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->parent_path(), run.path / "quellon");
    EXPECT_NE(InstanceChannel::socketPath(root / "other documents"), path) << "one channel per documents folder";

    EXPECT_FALSE(InstanceChannel::askToRaise(*path, 200)) << "nobody listens";
    {
        InstanceChannel channel = InstanceChannel::listen(*path);
        ASSERT_TRUE(channel.listening()) << channel.problem();
        EXPECT_EQ((fs::status(path->parent_path()).permissions() & fs::perms::all), fs::perms::owner_all);
        EXPECT_EQ(askWhileAnswering(channel, *path), std::make_pair(true, true));
        EXPECT_FALSE(channel.takeRaiseRequest()) << "one request, answered once";
    }
    EXPECT_FALSE(fs::exists(*path)) << "the socket goes with the window";

    // A dead app's socket: bound, never listened on, left behind.
    const int dead = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path->c_str());
    ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(dead);
    EXPECT_FALSE(InstanceChannel::askToRaise(*path, 200)) << "a dead app's socket answers nothing";
    InstanceChannel again = InstanceChannel::listen(*path);
    ASSERT_TRUE(again.listening()) << again.problem();
    EXPECT_EQ(askWhileAnswering(again, *path), std::make_pair(true, true)) << "the left socket was replaced";
}

TEST(InstanceChannel, AFolderOthersMayEnterIsRefused) {
    test::TempDir root;
    const fs::path open = root / "open";
    fs::create_directories(open);
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
    InstanceChannel channel = InstanceChannel::listen(open / "x.sock");
    EXPECT_FALSE(channel.listening());
    EXPECT_NE(channel.problem().find("is not a folder of this user's alone"), std::string::npos) << channel.problem();
    EXPECT_FALSE(fs::exists(open / "x.sock"));
}

}  // namespace
}  // namespace quellon
