#pragma once
// The HTTP client: GET of an address into a named file of a named folder, run asynchronously
// and reported on the main thread (libcurl's multi interface is polled once per frame from a
// clock frame listener); a blocking connectivity probe; opening an address in the browser.
// Transfers run one at a time: a request made while another runs waits for it.
//
// Only http:// and https:// addresses are fetched (also across redirects), so an address that
// came from outside can never read a local file; an https:// address follows only https://
// redirects. An https:// server must show a certificate that chains to a trusted one and names
// the host; a failure says why (libcurl's own words). A body is written into a hidden part file
// beside its target, created afresh (never through a link someone planted there), and moved
// into place only when the whole answer arrived with a 2xx status, so a failed transfer never
// leaves a partial file under the target's name. Every download has a size cap, so an endless answer cannot fill the disk.

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/NativeServices.h"

namespace quellon {

// The most bytes each kind of download may bring. The version file is a few hundred bytes;
// the table files of a catalogue a hundred times the shipped one stay far below their cap.
struct DownloadCaps {
    int64_t versionFile = 64 * 1024;
    int64_t tableFile = int64_t{256} * 1024 * 1024;
    int64_t picture = int64_t{16} * 1024 * 1024;
};

// How slow downloads may be. A transfer that brings fewer than minimumBytesPerSecond on average
// over slowSeconds fails, so a server that drips a byte a second cannot hold it; and all the
// downloads of one update (table files and pictures) must end within updateSeconds of its
// start (see HttpClient::setDeadline).
struct TransferLimits {
    long minimumBytesPerSecond = 1024;
    long slowSeconds = 30;
    int64_t updateSeconds = 30 * 60;
};

// The addresses the app talks to. Empty fields take the built-in defaults (fixed when the app
// is built; see QUELLON_SERVER_URL and friends in CMakeLists.txt).
struct HttpSettings {
    std::string serverUrl;  // the maker's web server, without a trailing slash
    std::string probeUrl;   // a well-known public page that shows the internet is reachable
    std::string storeUrl;   // the app's page on the Android app store's web site
    DownloadCaps caps;
    // The certificates (PEM) that https:// servers must chain to; empty: the system's store.
    // Certificates are always verified, host name included.
    std::string caFile;
    TransferLimits limits;

    static HttpSettings defaults();
    // `overrides` with every empty field taken from defaults(); trailing slashes of the server
    // address are dropped.
    static HttpSettings withDefaults(HttpSettings overrides);
};

struct HttpResult {
    bool isError = false;
    long status = 0;      // the HTTP status of the last answer, 0 when none arrived
    std::string reason;   // why it failed (empty on success)
    std::string url;
};

class HttpClient {
public:
    using Listener = std::function<void(const HttpResult&)>;

    static constexpr long kProbeTimeoutMs = 5000;
    // A transfer that cannot connect within this time fails instead of hanging the update for
    // ever; TransferLimits bound how slow a connected one may be.
    static constexpr long kConnectTimeoutMs = 15000;

    HttpClient(Clock& clock, const FileSystem& files, NativeServices& native, HttpSettings settings);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // GET `url` into `fileName` of `dir`, replacing an earlier file of that name. `listener` is
    // called once, on a later frame, with isError set for a network error, a file name that
    // cannot be stored (see canStore), a status outside 200-299 or an answer longer than
    // `maxBytes` (the table-file cap when not given).
    void request(const std::string& url, const std::string& fileName, BaseDir dir, Listener listener);
    void request(const std::string& url, const std::string& fileName, BaseDir dir, Listener listener,
                 int64_t maxBytes);
    // True when `fileName` and its part file can be created in `dir`: a name inside the folder
    // whose every part, the part file's name included, fits the file system's limits.
    // Otherwise `reason` says why.
    bool canStore(const std::string& fileName, BaseDir dir, std::string* reason = nullptr) const;

    // Blocking GET of `url` (the probe address when empty), at most `timeoutMs`: true when a
    // page came back with a status below 400.
    bool probe(const std::string& url = {}, long timeoutMs = kProbeTimeoutMs);

    void openURL(const std::string& url) { native_.openURL(url); }

    const HttpSettings& settings() const { return settings_; }
    // The server address followed by `path` ("/web/...").
    std::string serverAddress(std::string_view path) const;
    // The technical-support form with `model` and `firmware`, both URL-encoded.
    std::string supportFormUrl(std::string_view model, std::string_view firmware) const;

    // Percent-encoding of everything but unreserved characters (RFC 3986).
    static std::string urlEncode(std::string_view text);
    // `url` with every byte an address cannot hold (control bytes, space, non-ASCII, " < > \ ^
    // ` { | }) percent-encoded; everything else, "%" included, as it is.
    static std::string encodeAddress(std::string_view url);
    // The current Unix time in whole seconds (wall clock), for the "?t=" of every request.
    static int64_t unixSeconds();

    // From now until clearDeadline(), every transfer must end within `ms` (real time): one that
    // runs past the deadline fails with that reason, and one that starts after it fails at once.
    void setDeadline(int64_t ms);
    void clearDeadline() { deadline_.reset(); }

    // True while a transfer runs or waits.
    bool busy() const;
    // Every address handed to request() and probe(), oldest first.
    const std::vector<std::string>& requestedUrls() const { return requested_; }

    // Waits at most `ms` for network activity of the running transfer (returns at once when
    // none runs). Headless loops and tests call it between frames instead of sleeping blindly.
    void waitForActivity(int ms);
    // How long each frame may wait for the network while a transfer runs (0: not at all). A
    // headless run on the virtual clock sets it, so that a scripted "wait" gives the network
    // real time as well.
    void setFrameWaitMs(int ms) { frameWaitMs_ = ms; }

    struct Transfer;  // platform/HttpTransfer.h

private:
    // The transport (HttpClientCurl.cpp on the desktop, web/HttpClientFetch.cpp in a browser):
    // starts waiting transfers while none runs, follows the running one, and ends it.
    void startNext();
    void pump();
    void finish(Transfer& transfer, int code);
    void deliverLater(Listener listener, HttpResult result);
    // Shared by the transports: the next waiting transfer that may start, with the time left
    // to it (0: no limit), its folder made; those past the deadline fail on a later frame.
    bool takeNext(std::unique_ptr<Transfer>& next, long& timeoutMs);
    // Polls the running transfer once per frame while there is one.
    void followActive();
    // Whether a timed-out transfer ran into the update's deadline.
    bool pastDeadline() const;
    // The outcome of a transfer whose answer has ended: `failure` (empty when the transport
    // succeeded), else the status; a whole 2xx answer's part file takes the target's name,
    // any other is removed.
    HttpResult conclude(Transfer& transfer, long status, std::string failure);

    Clock& clock_;
    const FileSystem& files_;
    NativeServices& native_;
    HttpSettings settings_;
    void* multi_ = nullptr;  // CURLM*, kept out of this header
    std::unique_ptr<Transfer> active_;
    std::deque<std::unique_ptr<Transfer>> waiting_;
    Clock::ListenerId frameListener_ = 0;
    int frameWaitMs_ = 0;
    std::vector<Clock::TimerId> pendingDeliveries_;
    std::optional<std::chrono::steady_clock::time_point> deadline_;
    int64_t deadlineMs_ = 0;
    std::vector<std::string> requested_;
};

}  // namespace quellon
