#pragma once
// Helpers for the tests that talk to a real server on the loopback interface.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "FeedServer.h"
#include "TestSupport.h"
#include "platform/HttpClient.h"

namespace quellon::test {

// The maker's server on 127.0.0.1, on a free port, serving `root`; stopped with the object.
class FeedServerFixture {
public:
    explicit FeedServerFixture(const std::filesystem::path& root, feed::Options faults = {},
                               const std::filesystem::path& supportDb = {}) {
        faults.root = root;
        faults.port = 0;
        faults.supportDb = supportDb.empty() ? root.parent_path() / (root.filename().string() + "-support.db")
                                             : supportDb;
        server_ = std::make_unique<feed::Server>(faults);
        std::string error;
        bound_ = server_->bind(&error);
        EXPECT_TRUE(bound_) << error;
        if (bound_) server_->start();
    }
    feed::Server& server() { return *server_; }
    std::string baseUrl() const { return server_->baseUrl(); }

private:
    std::unique_ptr<feed::Server> server_;
    bool bound_ = false;
};

// An address on 127.0.0.1 where nothing listens (the port was free a moment ago).
inline std::string refusedUrl(const std::string& path = "/") {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    int port = ntohs(addr.sin_port);
    ::close(fd);
    return "http://127.0.0.1:" + std::to_string(port) + path;
}

// Runs frames of the App's virtual clock, letting the network work between them, until `done`
// holds or `limitMs` of real time passed. False on the time limit.
inline bool pumpUntil(App& app, const std::function<bool()>& done, int limitMs = 15000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        app.virtualClock()->advance(1000 / Clock::kFramesPerSecond + 1);
        if (app.http.busy()) app.http.waitForActivity(5);
    }
    return true;
}

// A headless, quiet App over fresh folders that talks to `serverUrl`, with the probe at
// `probeUrl` (the server's support form when empty, which no file fault touches).
inline std::unique_ptr<App> makeNetworkApp(const TempDir& root, const std::string& serverUrl,
                                           const std::string& probeUrl = {},
                                           const std::filesystem::path& resources = sourceResources()) {
    AppOptions options = AppOptions::forTest(testDirectories(root.path(), resources));
    options.serverUrl = serverUrl;
    options.probeUrl = probeUrl.empty() ? serverUrl + feed::kSupportFormPath : probeUrl;
    options.storeUrl = "https://store.test/app";
    return std::make_unique<App>(options);
}

}  // namespace quellon::test
