#pragma once
// The feed server's HTTP server: cpp-httplib's, with each connection held to two bounds that
// keep a few slow or greedy clients from taking every worker thread:
//   - the headers of a request must arrive within `headerTimeout` of its first byte being
//     awaited, however slowly they trickle in (the per-read timeout alone lets a client that
//     sends a byte a second hold a thread for ever);
//   - one client address holds at most `connectionsPerClient` connections at a time; a
//     connection past that is answered 503 and closed at once.
//   - while every worker thread holds a connection (clients from many addresses can fill them
//     all within their shares), the headers of a request and the wait for a request on a new or
//     kept-alive connection are cut to `timeoutUnderLoad`: a connection that trickles its
//     headers frees its thread within that time, so the connections queued behind it, an
//     ordinary client's among them, get a thread within a few seconds. A client that sends its
//     request at once is not slowed at all.

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace quellon::feed {

struct ConnectionLimits {
    std::chrono::milliseconds headerTimeout{5000};
    int connectionsPerClient = 8;
    int workerThreads = 32;
    std::chrono::milliseconds timeoutUnderLoad{1000};
};

class GuardedHttpServer : public httplib::Server {
public:
    explicit GuardedHttpServer(ConnectionLimits limits = {});

private:
    bool process_and_close_socket(socket_t sock) override;
    // Counts a connection of `client`; false when it already holds as many as it may.
    bool admit(const std::string& client);
    void release(const std::string& client);
    // True while every worker thread holds a connection.
    bool underLoad() const;

    ConnectionLimits limits_;
    std::mutex mutex_;
    std::map<std::string, int> open_;  // connections per client address
    std::atomic<int> busyWorkers_{0};
};

}  // namespace quellon::feed
