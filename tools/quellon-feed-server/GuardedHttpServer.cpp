#include "GuardedHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace quellon::feed {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// True once `fd` has something to read (or room to write, for POLLOUT) within `timeout`.
bool waitFor(int fd, short events, milliseconds timeout) {
    pollfd watched{fd, events, 0};
    const int ms = static_cast<int>(std::max<milliseconds::rep>(0, timeout.count()));
    int rc;
    do {
        rc = ::poll(&watched, 1, ms);
    } while (rc < 0 && errno == EINTR);
    return rc > 0;
}

std::string addressText(const sockaddr_storage& address, int* port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
        ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
        if (port) *port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
        if (port) *port = ntohs(v6.sin6_port);
    }
    return text;
}

std::string peerAddress(int fd, int* port = nullptr) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return addressText(address, port);
}

std::string localAddress(int fd, int* port) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) return {};
    return addressText(address, port);
}

milliseconds toMilliseconds(time_t sec, time_t usec) { return milliseconds(sec * 1000 + usec / 1000); }

// A connection's socket as httplib reads and writes it. Reads are buffered; from the start of a
// request until the empty line that ends its headers, every read also keeps to the request's
// header deadline, so headers that trickle in byte by byte still end in time. While the server
// is under load the deadline is the shorter one of `timeoutUnderLoad`; waits are polled in short
// slices, so a load that begins during a wait cuts it too.
class GuardedStream : public httplib::Stream {
public:
    struct Timeouts {
        milliseconds read, write, headers, underLoad;
    };

    GuardedStream(int fd, Timeouts timeouts, std::function<bool()> underLoad)
        : fd_(fd), timeouts_(timeouts), underLoad_(std::move(underLoad)) {}

    // Waits up to `timeout` for the first byte of the next request (under load, up to
    // timeoutUnderLoad); false when none comes or `stopping` turns true.
    template <class Stopping>
    bool awaitRequest(milliseconds timeout, Stopping stopping) {
        const auto start = Clock::now();
        while (pos_ == len_) {
            const auto now = Clock::now();
            const auto limit = underLoad_() ? std::min(timeout, timeouts_.underLoad) : timeout;
            if (stopping() || now - start >= limit) return false;
            if (waitFor(fd_, POLLIN, kSlice)) break;
        }
        headersStart_ = Clock::now();
        inHeaders_ = true;
        atLineStart_ = false;
        return true;
    }

    bool is_readable() const override { return pos_ < len_ || awaitReadable(); }
    bool is_writable() const override { return waitFor(fd_, POLLOUT, timeouts_.write); }

    ssize_t read(char* ptr, size_t size) override {
        if (pos_ == len_) {
            if (!awaitReadable()) return -1;
            ssize_t n;
            do {
                n = ::recv(fd_, buffer_, sizeof buffer_, 0);
            } while (n < 0 && errno == EINTR);
            if (n <= 0) return n;
            pos_ = 0;
            len_ = static_cast<size_t>(n);
        }
        const size_t n = std::min(size, len_ - pos_);
        std::memcpy(ptr, buffer_ + pos_, n);
        pos_ += n;
        if (inHeaders_) noteHeaderBytes(ptr, n);
        return static_cast<ssize_t>(n);
    }

    ssize_t write(const char* ptr, size_t size) override {
        if (!is_writable()) return -1;
        ssize_t n;
        do {
            n = ::send(fd_, ptr, size, MSG_NOSIGNAL);  // a client gone away is an error, not a signal
        } while (n < 0 && errno == EINTR);
        return n;
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = peerAddress(fd_, &port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { ip = localAddress(fd_, &port); }
    socket_t socket() const override { return fd_; }

private:
    static constexpr milliseconds kSlice{50};

    // Waits for bytes to read within the read timeout and, in the headers, their deadline.
    bool awaitReadable() const {
        const auto start = Clock::now();
        for (;;) {
            const auto now = Clock::now();
            auto left = timeouts_.read - std::chrono::duration_cast<milliseconds>(now - start);
            if (inHeaders_) {
                const auto allowed = underLoad_() ? std::min(timeouts_.headers, timeouts_.underLoad) : timeouts_.headers;
                left = std::min(left, std::chrono::duration_cast<milliseconds>(headersStart_ + allowed - now));
            }
            if (left <= milliseconds(0)) return false;
            if (waitFor(fd_, POLLIN, std::min(left, kSlice))) return true;
        }
    }

    // The headers end at the first empty line ("\r\n" or "\n" alone).
    void noteHeaderBytes(const char* data, size_t size) {
        for (size_t i = 0; i < size && inHeaders_; ++i) {
            if (data[i] == '\n') {
                if (atLineStart_) inHeaders_ = false;
                atLineStart_ = true;
            } else if (data[i] != '\r') {
                atLineStart_ = false;
            }
        }
    }

    int fd_;
    Timeouts timeouts_;
    std::function<bool()> underLoad_;
    Clock::time_point headersStart_{};
    bool inHeaders_ = false;
    bool atLineStart_ = false;
    char buffer_[4096];
    size_t pos_ = 0, len_ = 0;
};

}  // namespace

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits) {
    const size_t threads = static_cast<size_t>(std::max(1, limits_.workerThreads));
    new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
}

bool GuardedHttpServer::admit(const std::string& client) {
    std::lock_guard lock(mutex_);
    int& open = open_[client];
    if (open >= limits_.connectionsPerClient) return false;
    ++open;
    return true;
}

void GuardedHttpServer::release(const std::string& client) {
    std::lock_guard lock(mutex_);
    if (--open_[client] <= 0) open_.erase(client);
}

bool GuardedHttpServer::underLoad() const { return busyWorkers_.load() >= limits_.workerThreads; }

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
    ++busyWorkers_;
    const std::string client = peerAddress(sock);
    bool served = false;
    if (!admit(client)) {
        static constexpr char kBusy[] =
            "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)::send(sock, kBusy, sizeof kBusy - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    } else {
        GuardedStream stream(sock,
                             {toMilliseconds(read_timeout_sec_, read_timeout_usec_),
                              toMilliseconds(write_timeout_sec_, write_timeout_usec_), limits_.headerTimeout,
                              limits_.timeoutUnderLoad},
                             [this] { return underLoad(); });
        // Keep-alive as httplib's own loop has it: up to keep_alive_max_count_ requests, each
        // awaited for keep_alive_timeout_sec_, while the server runs.
        auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
        for (size_t left = keep_alive_max_count_; left > 0; --left) {
            if (!stream.awaitRequest(std::chrono::seconds(keep_alive_timeout_sec_), stopping)) break;
            bool closed = false;
            served = process_request(stream, left == 1, closed, nullptr);
            if (!served || closed) break;
        }
        release(client);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    --busyWorkers_;
    return served;
}

}  // namespace quellon::feed
