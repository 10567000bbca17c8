/*
 * Carries the part of the HTTP client that does not depend on the transport: queueing, deadlines,
 * file names, address encoding and outcomes. request() checks the file name and queues a transfer,
 * takeNext() hands the transport the oldest one still inside the deadline, and conclude() turns
 * its end into a result and settles the part file. The transport moves transfers from waiting_ to
 * active_ and calls followActive() so that the running one is polled. Failures found before a
 * transfer starts reach their listener through deliverLater().
 */
#include "platform/HttpClient.h"

#include <chrono>
#include <climits>
#include <filesystem>
#include <system_error>

#include "platform/HttpTransfer.h"

// Built-in addresses; a build can replace them (CMake cache variables QUELLON_SERVER_URL,
// QUELLON_PROBE_URL, QUELLON_STORE_URL) and the command line overrides them at run time.
// The maker's host lies under the reserved .example domain until a real one is chosen.
#ifndef QUELLON_DEFAULT_SERVER_URL
#define QUELLON_DEFAULT_SERVER_URL "http://www.halmora.example"
#endif
#ifndef QUELLON_DEFAULT_PROBE_URL
#define QUELLON_DEFAULT_PROBE_URL "https://www.example.com/"
#endif
#ifndef QUELLON_DEFAULT_STORE_URL
#define QUELLON_DEFAULT_STORE_URL "https://play.google.com/store/apps/details?id=com.halmora.quellon"
#endif

namespace quellon {

namespace {

std::filesystem::path partPath(const std::filesystem::path& target) {
    return target.parent_path() / FileSystem::partFileName(target.filename().string());
}

}  // namespace

namespace http {

std::string statusReason(long status) { return "HTTP status " + std::to_string(status); }

std::string deadlineReason(int64_t ms) {
    // Whole seconds read as seconds: 1800000 gives "1800 s", 1500 gives "1500 ms".
    const std::string limit = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    return "the update's downloads took longer than their limit of " + limit;
}

std::string capReason(int64_t maxBytes) {
    return "the answer is longer than the limit of " + std::to_string(maxBytes) + " bytes";
}

}  // namespace http

HttpSettings HttpSettings::defaults() {
    // The values are positional, so they must keep the order in which HttpSettings declares its
    // fields; caps, caFile and limits keep their own defaults.
    return {QUELLON_DEFAULT_SERVER_URL, QUELLON_DEFAULT_PROBE_URL, QUELLON_DEFAULT_STORE_URL, {}, {}, {}};
}

HttpSettings HttpSettings::withDefaults(HttpSettings overrides) {
    HttpSettings fallback = defaults();
    if (overrides.serverUrl.empty()) overrides.serverUrl = fallback.serverUrl;
    if (overrides.probeUrl.empty()) overrides.probeUrl = fallback.probeUrl;
    if (overrides.storeUrl.empty()) overrides.storeUrl = fallback.storeUrl;
    while (!overrides.serverUrl.empty() && overrides.serverUrl.back() == '/') overrides.serverUrl.pop_back();
    return overrides;
}

// Nothing is put between the two: withDefaults() has dropped the trailing slash, so `path` must
// bring its leading one.
std::string HttpClient::serverAddress(std::string_view path) const { return settings_.serverUrl + std::string(path); }

std::string HttpClient::supportFormUrl(std::string_view model, std::string_view firmware) const {
    return serverAddress("/web/AppForm/TechnicalSupport.aspx") + "?model=" + urlEncode(model) +
           "&firmware=" + urlEncode(firmware);
}

namespace {

// `text` with every byte that `keep` refuses written as %XX.
template <class Keep>
std::string percentEncode(std::string_view text, Keep keep) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Read as unsigned, since a negative char would index outside `hex`. Byte 0xE9 has the halves
    // 14 and 9 and becomes %E9.
    for (unsigned char c : text) {
        if (keep(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

}  // namespace

std::string HttpClient::urlEncode(std::string_view text) {
    return percentEncode(text, [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == '~';
    });
}

// Unlike urlEncode(), this leaves "%" alone, so an address already encoded passes unchanged and a
// second call alters nothing: a space becomes %20 and stays %20.
std::string HttpClient::encodeAddress(std::string_view url) {
    static constexpr std::string_view unfit = "\"<>\\^`{|}";
    return percentEncode(url, [](unsigned char c) {
        return c > 0x20 && c < 0x7f && unfit.find(static_cast<char>(c)) == std::string_view::npos;
    });
}

bool HttpClient::canStore(const std::string& fileName, BaseDir dir, std::string* reason) const {
    auto fail = [&](const std::string& why) {
        if (reason) *reason = "\"" + fileName + "\" " + why;
        return false;
    };
    auto target = files_.resolve(fileName, dir);
    if (!target) return fail("is not a file name in its folder");
    const std::filesystem::path part = partPath(*target);
    // PATH_MAX counts the terminating null, so a path of exactly that length is refused; NAME_MAX
    // below does not count it, so a name of exactly that length passes.
    if (part.string().size() >= PATH_MAX) return fail("makes a path longer than the system allows");
    // For "a/b.txt" this checks "a" and the part file's name, the one that is created first.
    for (const auto& piece : std::filesystem::path(fileName).parent_path() / part.filename())
        if (piece.string().size() > NAME_MAX) return fail("is too long for a file name");
    return true;
}

int64_t HttpClient::unixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Deliveries still pending do not count: after a refused file name this can be false before the
// listener has run.
bool HttpClient::busy() const { return active_ != nullptr || !waiting_.empty(); }

void HttpClient::deliverLater(Listener listener, HttpResult result) {
    // Every outcome arrives on a later frame, also one that is known at once, so callers never
    // see their listener run inside request().
    auto id = std::make_shared<Clock::TimerId>(0);
    *id = clock_.performWithDelay(0, [this, id, listener = std::move(listener), result = std::move(result)] {
        // The list holds only timers that have not fired; the destructor cancels those, as their
        // callbacks use `this`.
        std::erase(pendingDeliveries_, *id);
        if (listener) listener(result);
    });
    pendingDeliveries_.push_back(*id);
}

void HttpClient::request(const std::string& url, const std::string& fileName, BaseDir dir, Listener listener) {
    request(url, fileName, dir, std::move(listener), settings_.caps.tableFile);
}

void HttpClient::request(const std::string& url, const std::string& fileName, BaseDir dir, Listener listener,
                         int64_t maxBytes) {
    const std::string address = encodeAddress(url);
    // Recorded before the file name is checked, so refused requests are listed too.
    requested_.push_back(address);
    std::string reason;
    if (!canStore(fileName, dir, &reason)) {
        deliverLater(std::move(listener), {true, 0, reason, address});
        return;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->url = address;
    transfer->target = files_.path(fileName, dir);
    transfer->part = partPath(transfer->target);
    transfer->maxBytes = maxBytes;
    transfer->listener = std::move(listener);
    waiting_.push_back(std::move(transfer));
    // While a transfer runs, the new one just waits: finish() calls startNext() when the running
    // one ends.
    if (!active_) startNext();
}

bool HttpClient::takeNext(std::unique_ptr<Transfer>& next, long& timeoutMs) {
    while (!waiting_.empty()) {
        std::unique_ptr<Transfer> transfer = std::move(waiting_.front());
        waiting_.pop_front();
        timeoutMs = 0;  // none
        if (deadline_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline_ - std::chrono::steady_clock::now()).count();
            // Zero must fail here as well: a remainder under one millisecond is cut to 0, which
            // passed on as timeoutMs would mean no limit.
            if (left <= 0) {
                deliverLater(std::move(transfer->listener), {true, 0, http::deadlineReason(deadlineMs_), transfer->url});
                continue;
            }
            timeoutMs = static_cast<long>(left);
        }
        std::error_code ec;
        std::filesystem::create_directories(transfer->part.parent_path(), ec);
        next = std::move(transfer);
        return true;
    }
    return false;
}

// Brings the frame listener in line with active_; an id of 0 means none is registered, so repeated
// calls neither add a second nor remove one twice.
void HttpClient::followActive() {
    if (active_ && !frameListener_) frameListener_ = clock_.addFrameListener([this](int64_t) { pump(); });
    if (!active_ && frameListener_) {
        clock_.removeFrameListener(frameListener_);
        frameListener_ = 0;
    }
}

bool HttpClient::pastDeadline() const {
    // The transport's timeout was cut to whole milliseconds and may fire just before the deadline.
    // With 100 ms of slack, such a timeout is still reported as the deadline's.
    return deadline_ && std::chrono::steady_clock::now() + std::chrono::milliseconds(100) >= *deadline_;
}

// The transport must have closed the part file before this call, so that the rename publishes all
// its bytes.
HttpResult HttpClient::conclude(Transfer& transfer, long status, std::string failure) {
    HttpResult result;
    result.url = transfer.url;
    result.status = status;
    std::error_code ec;
    // A transport failure outranks the status: an answer cut off at the size cap may well carry
    // 200.
    if (!failure.empty()) {
        result.isError = true;
        result.reason = std::move(failure);
    } else if (status < 200 || status > 299) {
        result.isError = true;
        result.reason = http::statusReason(status);
    } else {
        // The part file lies in the target's own folder, so the rename replaces an earlier file in
        // one step; until then that file stays as it was.
        std::filesystem::rename(transfer.part, transfer.target, ec);
        if (ec) {
            result.isError = true;
            result.reason = "cannot write " + transfer.target.string() + ": " + ec.message();
        }
    }
    // Also reached when the rename failed; its message is already in the reason, so `ec` can be
    // reused.
    if (result.isError) std::filesystem::remove(transfer.part, ec);
    return result;
}

void HttpClient::setDeadline(int64_t ms) {
    deadlineMs_ = ms;
    // Measured on the steady clock, so setting the system time does not move the deadline;
    // deadlineMs_ is kept only for the failure text.
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

}  // namespace quellon
