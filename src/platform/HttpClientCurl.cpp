// The HTTP client's transport on the desktop: libcurl's multi interface, polled once per frame.

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <curl/curl.h>
#include <fcntl.h>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unistd.h>

#include "platform/HttpClient.h"
#include "platform/HttpTransfer.h"

namespace quellon {

namespace {

static_assert(sizeof(HttpClient::Transfer::error) >= CURL_ERROR_SIZE);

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

// libcurl's write callback: appends to the part file, and stops the transfer at the cap (also
// for an answer that announced no length, or a false one).
size_t writeBody(char* data, size_t size, size_t count, void* self) {
    auto& transfer = *static_cast<HttpClient::Transfer*>(self);
    const size_t bytes = size * count;
    if (transfer.received + static_cast<int64_t>(bytes) > transfer.maxBytes) {
        transfer.overCap = true;
        return 0;
    }
    transfer.received += static_cast<int64_t>(bytes);
    return std::fwrite(data, 1, bytes, transfer.out);
}

}  // namespace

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
            curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(transfer.easy));
            curl_easy_cleanup(static_cast<CURL*>(transfer.easy));
        }
        if (transfer.out) std::fclose(transfer.out);
        std::error_code ec;
        if (!transfer.part.empty()) std::filesystem::remove(transfer.part, ec);
    };
    if (active_) drop(*active_);
    for (auto& waiting : waiting_) drop(*waiting);
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

void HttpClient::startNext() {
    std::unique_ptr<Transfer> transfer;
    long timeoutMs = 0;
    while (!active_ && takeNext(transfer, timeoutMs)) {
        std::string reason;
        transfer->out = createPartFile(transfer->part, reason);
        if (!transfer->out) {
            deliverLater(std::move(transfer->listener), {true, 0, reason, transfer->url});
            continue;
        }
        CURL* easy = curl_easy_init();
        transfer->easy = easy;
        setCommonOptions(easy, transfer->url, settings_, transfer->error);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &writeBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
        // An announced length over the cap stops the transfer before the body.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer->maxBytes));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings_.limits.minimumBytesPerSecond);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings_.limits.slowSeconds);
        curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
        active_ = std::move(transfer);
    }
    followActive();
}

void HttpClient::pump() {
    if (!active_) return;
    auto* multi = static_cast<CURLM*>(multi_);
    if (frameWaitMs_ > 0) waitForActivity(frameWaitMs_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg == CURLMSG_DONE && active_ && msg->easy_handle == static_cast<CURL*>(active_->easy)) {
            finish(*active_, msg->data.result);
            return;
        }
    }
}

void HttpClient::finish(Transfer& transfer, int curlCode) {
    long status = 0;
    curl_easy_getinfo(static_cast<CURL*>(transfer.easy), CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), static_cast<CURL*>(transfer.easy));
    curl_easy_cleanup(static_cast<CURL*>(transfer.easy));
    transfer.easy = nullptr;
    const bool closed = std::fclose(transfer.out) == 0;
    transfer.out = nullptr;

    std::string failure;
    if (transfer.overCap || curlCode == CURLE_FILESIZE_EXCEEDED) failure = http::capReason(transfer.maxBytes);
    else if (curlCode == CURLE_OPERATION_TIMEDOUT && pastDeadline()) failure = http::deadlineReason(deadlineMs_);
    else if (curlCode != CURLE_OK) failure = failureReason(curlCode, transfer.error);
    else if (!closed && status >= 200 && status <= 299) failure = "cannot write " + transfer.part.string();
    HttpResult result = conclude(transfer, status, std::move(failure));

    Listener listener = std::move(transfer.listener);
    active_.reset();
    startNext();
    if (listener) listener(result);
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
