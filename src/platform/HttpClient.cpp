#include "platform/HttpClient.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unistd.h>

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

constexpr const char* kAllowedProtocols = "http,https";
constexpr long kMaxRedirects = 5;

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

bool isHttps(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

// `error` (CURL_ERROR_SIZE bytes) receives libcurl's detailed reason for a failure.
void setCommonOptions(CURL* easy, const std::string& url, const HttpSettings& settings, char* error) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    error[0] = '\0';
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
    // A redirect from an https:// address to http:// would hand the answer to anybody on the
    // network path.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, isHttps(url) ? "https" : kAllowedProtocols);
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quellon");
}

std::string statusReason(long status) { return "HTTP status " + std::to_string(status); }

std::filesystem::path partPath(const std::filesystem::path& target) {
    return target.parent_path() / FileSystem::partFileName(target.filename().string());
}

std::string deadlineReason(int64_t ms) {
    const std::string limit = ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms";
    return "the update's downloads took longer than their limit of " + limit;
}

std::string capReason(int64_t maxBytes) {
    return "the answer is longer than the limit of " + std::to_string(maxBytes) + " bytes";
}

// A new, empty part file opened for writing. A part file left by an earlier run is unlinked
// first (unlinking a planted symbolic link removes the link, not its target); the new one is
// created exclusively and never through a link, so a file of someone else's choosing is never
// written.
std::FILE* createPartFile(const std::filesystem::path& part, std::string& reason) {
    ::unlink(part.c_str());
    int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = "cannot write " + part.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "wb");
    if (!file) {
        reason = "cannot write " + part.string() + ": " + std::strerror(errno);
        ::close(fd);
    }
    return file;
}

// libcurl's text for the code, and its detailed reason when it gave one ("SSL certificate
// problem: unable to get local issuer certificate").
std::string failureReason(int curlCode, const char* error) {
    std::string reason = curl_easy_strerror(static_cast<CURLcode>(curlCode));
    if (error[0] != '\0') reason += std::string(": ") + error;
    return reason;
}

}  // namespace

HttpSettings HttpSettings::defaults() {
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

struct HttpClient::Transfer {
    std::string url;
    std::filesystem::path target;
    std::filesystem::path part;
    Listener listener;
    int64_t maxBytes = 0;
    int64_t received = 0;
    bool overCap = false;  // the answer went past maxBytes: the transfer was stopped
    std::FILE* out = nullptr;
    CURL* easy = nullptr;
    char error[CURL_ERROR_SIZE] = {};

    // libcurl's write callback: appends to the part file, and stops the transfer at the cap
    // (also for an answer that announced no length, or a false one).
    static size_t write(char* data, size_t size, size_t count, void* self) {
        auto& transfer = *static_cast<Transfer*>(self);
        const size_t bytes = size * count;
        if (transfer.received + static_cast<int64_t>(bytes) > transfer.maxBytes) {
            transfer.overCap = true;
            return 0;
        }
        transfer.received += static_cast<int64_t>(bytes);
        return std::fwrite(data, 1, bytes, transfer.out);
    }
};

HttpClient::HttpClient(Clock& clock, const FileSystem& files, NativeServices& native, HttpSettings settings)
    : clock_(clock), files_(files), native_(native), settings_(HttpSettings::withDefaults(std::move(settings))) {
    initCurlOnce();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    if (frameListener_) clock_.removeFrameListener(frameListener_);
    for (Clock::TimerId id : pendingDeliveries_) clock_.cancelTimer(id);
    auto drop = [this](Transfer& transfer) {
        if (transfer.easy) {
            curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
            curl_easy_cleanup(transfer.easy);
        }
        if (transfer.out) std::fclose(transfer.out);
        std::error_code ec;
        if (!transfer.part.empty()) std::filesystem::remove(transfer.part, ec);
    };
    if (active_) drop(*active_);
    for (auto& waiting : waiting_) drop(*waiting);
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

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
    if (part.string().size() >= PATH_MAX) return fail("makes a path longer than the system allows");
    for (const auto& piece : std::filesystem::path(fileName).parent_path() / part.filename())
        if (piece.string().size() > NAME_MAX) return fail("is too long for a file name");
    return true;
}

int64_t HttpClient::unixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

bool HttpClient::busy() const { return active_ != nullptr || !waiting_.empty(); }

void HttpClient::deliverLater(Listener listener, HttpResult result) {
    // Every outcome arrives on a later frame, also one that is known at once, so callers never
    // see their listener run inside request().
    auto id = std::make_shared<Clock::TimerId>(0);
    *id = clock_.performWithDelay(0, [this, id, listener = std::move(listener), result = std::move(result)] {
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
    if (!active_) startNext();
}

void HttpClient::startNext() {
    while (!active_ && !waiting_.empty()) {
        std::unique_ptr<Transfer> transfer = std::move(waiting_.front());
        waiting_.pop_front();
        long timeoutMs = 0;  // none
        if (deadline_) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                *deadline_ - std::chrono::steady_clock::now()).count();
            if (left <= 0) {
                deliverLater(std::move(transfer->listener), {true, 0, deadlineReason(deadlineMs_), transfer->url});
                continue;
            }
            timeoutMs = static_cast<long>(left);
        }
        std::error_code ec;
        std::filesystem::create_directories(transfer->part.parent_path(), ec);
        std::string reason;
        transfer->out = createPartFile(transfer->part, reason);
        if (!transfer->out) {
            deliverLater(std::move(transfer->listener), {true, 0, reason, transfer->url});
            continue;
        }
        transfer->easy = curl_easy_init();
        setCommonOptions(transfer->easy, transfer->url, settings_, transfer->error);
        curl_easy_setopt(transfer->easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(transfer->easy, CURLOPT_WRITEFUNCTION, &Transfer::write);
        curl_easy_setopt(transfer->easy, CURLOPT_WRITEDATA, transfer.get());
        // An announced length over the cap stops the transfer before the body.
        curl_easy_setopt(transfer->easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maxBytes));
        curl_easy_setopt(transfer->easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        curl_easy_setopt(transfer->easy, CURLOPT_LOW_SPEED_LIMIT, settings_.limits.minimumBytesPerSecond);
        curl_easy_setopt(transfer->easy, CURLOPT_LOW_SPEED_TIME, settings_.limits.slowSeconds);
        curl_multi_add_handle(static_cast<CURLM*>(multi_), transfer->easy);
        active_ = std::move(transfer);
    }
    if (active_ && !frameListener_) frameListener_ = clock_.addFrameListener([this](int64_t) { pump(); });
    if (!active_ && frameListener_) {
        clock_.removeFrameListener(frameListener_);
        frameListener_ = 0;
    }
}

void HttpClient::pump() {
    if (!active_) return;
    auto* multi = static_cast<CURLM*>(multi_);
    if (frameWaitMs_ > 0) waitForActivity(frameWaitMs_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE && active_ && msg->easy_handle == active_->easy) {
            finish(*active_, msg->data.result);
            return;
        }
    }
}

void HttpClient::finish(Transfer& transfer, int curlCode) {
    HttpResult result;
    result.url = transfer.url;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    transfer.easy = nullptr;
    bool closed = std::fclose(transfer.out) == 0;
    transfer.out = nullptr;

    std::error_code ec;
    if (transfer.overCap || curlCode == CURLE_FILESIZE_EXCEEDED) {
        result.isError = true;
        result.reason = capReason(transfer.maxBytes);
    } else if (curlCode == CURLE_OPERATION_TIMEDOUT && deadline_ &&
               std::chrono::steady_clock::now() + std::chrono::milliseconds(100) >= *deadline_) {
        result.isError = true;
        result.reason = deadlineReason(deadlineMs_);
    } else if (curlCode != CURLE_OK) {
        result.isError = true;
        result.reason = failureReason(curlCode, transfer.error);
    } else if (result.status < 200 || result.status > 299) {
        result.isError = true;
        result.reason = statusReason(result.status);
    } else if (!closed) {
        result.isError = true;
        result.reason = "cannot write " + transfer.part.string();
    } else {
        std::filesystem::rename(transfer.part, transfer.target, ec);
        if (ec) {
            result.isError = true;
            result.reason = "cannot write " + transfer.target.string() + ": " + ec.message();
        }
    }
    if (result.isError) std::filesystem::remove(transfer.part, ec);

    Listener listener = std::move(transfer.listener);
    active_.reset();
    startNext();
    if (listener) listener(result);
}

void HttpClient::setDeadline(int64_t ms) {
    deadlineMs_ = ms;
    deadline_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
}

void HttpClient::waitForActivity(int ms) {
    if (!active_) return;
    int events = 0;
    curl_multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, ms, &events);
}

bool HttpClient::probe(const std::string& url, long timeoutMs) {
    const std::string address = encodeAddress(url.empty() ? settings_.probeUrl : url);
    requested_.push_back(address);
    CURL* easy = curl_easy_init();
    if (!easy) return false;
    char error[CURL_ERROR_SIZE];
    setCommonOptions(easy, address, settings_, error);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    CURLcode rc = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    return rc == CURLE_OK && status >= 200 && status < 400;
}

}  // namespace quellon
