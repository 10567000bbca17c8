// The feed server's bounds on slow and greedy clients, played as an attacker would.

#include <gtest/gtest.h>
#include <httplib.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "update/FeedTestSupport.h"

namespace quellon::test {
namespace {

using namespace std::chrono_literals;

// A connection from `source` (a loopback address) to 127.0.0.1:`port`; -1 when the system
// refuses that source address.
int connectFrom(const char* source, int port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(static_cast<uint16_t>(port));
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the server has closed `fd` within `timeout` (whatever it sent before).
bool closedWithin(int fd, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    char buffer[256];
    while (std::chrono::steady_clock::now() < end) {
        pollfd watched{fd, POLLIN, 0};
        if (::poll(&watched, 1, 20) <= 0) continue;
        ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN)) return true;
    }
    return false;
}

class SlowClientsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(feed_);
        writeFile(feed_ / "version.xml", "<v/>");
        feed::Options options;
        options.headerTimeoutMs = 1500;
        options.connectionsPerClient = 8;
        server_ = std::make_unique<FeedServerFixture>(feed_, options);
    }
    // The server as it starts without options (five seconds for headers, eight connections a
    // client, 32 worker threads).
    void restartWithDefaults() {
        server_.reset();
        server_ = std::make_unique<FeedServerFixture>(feed_, feed::Options{});
    }
    void TearDown() override {
        stop_ = true;
        if (trickler_.joinable()) trickler_.join();
        for (int fd : attackers_) ::close(fd);
    }
    // Opens `count` connections from 127.0.0.2 (or, with `addresses` > 1, from 127.0.0.2,
    // 127.0.0.3, ... in turn) that send their headers a byte every 200 ms, fast enough for every
    // single read and never ending.
    bool attack(int count, int addresses = 1) {
        for (int i = 0; i < count; ++i) {
            const std::string source = "127.0.0." + std::to_string(2 + i % addresses);
            int fd = connectFrom(source.c_str(), server_->server().port());
            if (fd < 0) return false;
            attackers_.push_back(fd);
            // Paced, so that the server's short queue of connections not yet accepted never
            // overflows (an overflowing connect waits a second for its retry).
            std::this_thread::sleep_for(5ms);
        }
        trickler_ = std::thread([this] {
            const std::string request = "GET /web/product/xmlfiles/version.xml HTTP/1.1\r\nX-Slow: ";
            for (size_t i = 0; !stop_; ++i) {
                const char byte = i < request.size() ? request[i] : 'a';
                for (int fd : attackers_) (void)::send(fd, &byte, 1, MSG_NOSIGNAL);
                std::this_thread::sleep_for(200ms);
            }
        });
        return true;
    }

    TempDir root_;
    std::filesystem::path feed_ = root_ / "feed";
    std::unique_ptr<FeedServerFixture> server_;
    std::vector<int> attackers_;
    std::thread trickler_;
    std::atomic<bool> stop_{false};
};

TEST_F(SlowClientsTest, HeadersTricklingInFromManyConnectionsStarveNobody) {
    if (!attack(64)) GTEST_SKIP() << "no second loopback address to attack from";
    std::this_thread::sleep_for(300ms);

    // An ordinary request from another address is answered while the attack goes on: the
    // attacker holds only its share of the threads, and none of them for long.
    httplib::Client client("127.0.0.1", server_->server().port());
    client.set_read_timeout(1, 0);
    auto answer = client.Get("/web/product/xmlfiles/version.xml");
    ASSERT_TRUE(answer) << "the ordinary request starved";
    EXPECT_EQ(answer->status, 200);

    // Each attacking connection is closed: those past the share at once, the others when their
    // headers have taken longer than allowed, though a byte keeps coming.
    for (int fd : attackers_) EXPECT_TRUE(closedWithin(fd, 3s));
}

// Eight addresses with eight connections each stay within their shares and fill every worker
// thread; headers trickling in on all of them are cut short while the threads are full, so an
// ordinary client is still answered within a few seconds (not after two rounds of the full
// five-second header timeout).
TEST_F(SlowClientsTest, TricklingHeadersFromEightAddressesStarveNobody) {
    restartWithDefaults();
    if (!attack(64, 8)) GTEST_SKIP() << "no eight other loopback addresses to attack from";
    std::this_thread::sleep_for(300ms);

    const auto asked = std::chrono::steady_clock::now();
    httplib::Client client("127.0.0.1", server_->server().port());
    client.set_read_timeout(8, 0);
    auto answer = client.Get("/web/product/xmlfiles/version.xml");
    const auto waited = std::chrono::steady_clock::now() - asked;
    ASSERT_TRUE(answer) << "the ordinary request starved";
    EXPECT_EQ(answer->status, 200);
    EXPECT_LT(waited, 4s);
    // The last of them, once the threads are no longer all taken, within the usual timeout.
    for (int fd : attackers_) EXPECT_TRUE(closedWithin(fd, 6s));
}

TEST_F(SlowClientsTest, AClientGetsNoMoreThanItsShareOfConnections) {
    std::vector<int> open;
    for (int i = 0; i < 9; ++i) {
        open.push_back(connectFrom("127.0.0.1", server_->server().port()));
        std::this_thread::sleep_for(5ms);
    }
    // One of the nine is closed at once; the eight others wait for their request.
    std::vector<int> waiting;
    for (int fd : open)
        if (!closedWithin(fd, 200ms)) waiting.push_back(fd);
    EXPECT_EQ(waiting.size(), 8u);
    // A closed connection frees its place.
    ASSERT_FALSE(waiting.empty());
    ::close(waiting.front());
    std::this_thread::sleep_for(200ms);
    httplib::Client client("127.0.0.1", server_->server().port());
    auto answer = client.Get("/web/product/xmlfiles/version.xml");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    for (int fd : open)
        if (fd != waiting.front()) ::close(fd);
}

}  // namespace
}  // namespace quellon::test
