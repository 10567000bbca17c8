// The HTTP client's transport in a browser page: the browser's fetch (web/pre.js does the
// transfer, with the same caps, minimum rate and time limits as libcurl on the desktop, and
// writes a whole answer into the part file); the running transfer is polled once per frame.
// A page may read another origin's answers only when that server allows it (CORS): a refused
// answer fails like a network error, with the browser's reason.

#include <emscripten.h>

#include <filesystem>
#include <system_error>

#include "platform/HttpClient.h"
#include "platform/HttpTransfer.h"

namespace quellon {

namespace {

// How a fetch ended (web/pre.js): still running, answered (status), or failed.
enum FetchState { kRunning = 0, kAnswered = 1, kFailed = 2, kOverCap = 3, kTimedOut = 4 };

EM_JS(int, fetchStart, (const char* url, const char* part, double maxBytes, double timeoutMs, double connectMs,
                        double minimumRate, double slowSeconds), {
    return Module.quellon.fetchStart(UTF8ToString(url), UTF8ToString(part), maxBytes, timeoutMs, connectMs,
                                     minimumRate, slowSeconds);
});
EM_JS(int, fetchPoll, (int id, long* status, char* reason, int reasonSize), {
    const result = Module.quellon.fetchPoll(id);
    if (!result) return 0;
    HEAP32[status >> 2] = result.status;
    stringToUTF8(result.reason, reason, reasonSize);
    return result.state;
});
EM_JS(void, fetchCancel, (int id), { Module.quellon.fetchCancel(id); });
EM_ASYNC_JS(int, probeAddress, (const char* url, double timeoutMs), {
    return await Module.quellon.probe(UTF8ToString(url), timeoutMs);
});

}  // namespace

HttpClient::HttpClient(Clock& clock, const FileSystem& files, NativeServices& native, HttpSettings settings)
    : clock_(clock), files_(files), native_(native), settings_(HttpSettings::withDefaults(std::move(settings))) {}

HttpClient::~HttpClient() {
    if (frameListener_) clock_.removeFrameListener(frameListener_);
    for (Clock::TimerId id : pendingDeliveries_) clock_.cancelTimer(id);
    if (active_) {
        fetchCancel(active_->fetchId);
        std::error_code ec;
        std::filesystem::remove(active_->part, ec);
    }
}

void HttpClient::startNext() {
    std::unique_ptr<Transfer> transfer;
    long timeoutMs = 0;
    while (!active_ && takeNext(transfer, timeoutMs)) {
        const TransferLimits& limits = settings_.limits;
        transfer->fetchId = fetchStart(transfer->url.c_str(), transfer->part.c_str(),
                                       static_cast<double>(transfer->maxBytes), static_cast<double>(timeoutMs),
                                       static_cast<double>(kConnectTimeoutMs),
                                       static_cast<double>(limits.minimumBytesPerSecond),
                                       static_cast<double>(limits.slowSeconds));
        active_ = std::move(transfer);
    }
    followActive();
}

void HttpClient::pump() {
    if (!active_) return;
    Transfer& transfer = *active_;
    const int state = fetchPoll(transfer.fetchId, &transfer.status, transfer.error, sizeof transfer.error);
    if (state != kRunning) finish(transfer, state);
}

void HttpClient::finish(Transfer& transfer, int state) {
    std::string failure;
    if (state == kOverCap) failure = http::capReason(transfer.maxBytes);
    else if (state == kTimedOut && pastDeadline()) failure = http::deadlineReason(deadlineMs_);
    else if (state != kAnswered) failure = transfer.error[0] ? transfer.error : "the transfer failed";
    HttpResult result = conclude(transfer, transfer.status, std::move(failure));
    Listener listener = std::move(transfer.listener);
    active_.reset();
    startNext();
    if (listener) listener(result);
}

void HttpClient::waitForActivity(int) {}

bool HttpClient::probe(const std::string& url, long timeoutMs) {
    const std::string address = encodeAddress(url.empty() ? settings_.probeUrl : url);
    requested_.push_back(address);
    return probeAddress(address.c_str(), static_cast<double>(timeoutMs)) != 0;
}

}  // namespace quellon
