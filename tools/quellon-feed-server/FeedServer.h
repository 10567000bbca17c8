#pragma once
// The maker's web server for development, tests and small deployments. It serves
//   - a feed folder at /web/product/xmlfiles/<file> (the version file and the table files; the
//     query, such as the app's "?t=", is accepted and ignored),
//   - every other file of the feed folder at its own path (the product pictures, for example
//     /image/icon_products_app/<model>.png from <feed>/image/icon_products_app/<model>.png),
//   - the technical-support form at /web/AppForm/TechnicalSupport.aspx?model=..&firmware=..
//     (SupportForm.h), whose submissions are stored in the server's own SQLite file,
//   - optionally a web site (the web version of the app, build-web/site/) at /, its files
//     before the feed's, with validators and compressed (SiteFiles.h).
// The feed's answers carry Access-Control-Allow-Origin (Options::allowOrigin), so that the web
// version of the app may read them from a page of another origin.
// In every served text file (.xml, .html, .htm, .txt) the placeholder {{FEED_HOST}} becomes the
// server's own host:port, so a feed can name picture addresses on the server that serves it.
// Faults can be injected per file name (the last part of the path) for tests.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace quellon::feed {

inline constexpr const char* kHostPlaceholder = "{{FEED_HOST}}";
inline constexpr const char* kFeedPath = "/web/product/xmlfiles/";
inline constexpr const char* kSupportFormPath = "/web/AppForm/TechnicalSupport.aspx";

struct Options {
    std::filesystem::path root;        // the feed folder
    std::string host = "127.0.0.1";    // listening address
    int port = 8080;                   // 0: any free port
    std::filesystem::path supportDb;   // where form submissions go (empty: the default)
    int headerTimeoutMs = 5000;        // the most time a request's headers may take to arrive
    int connectionsPerClient = 8;      // the most connections one client address holds at once
    // The value of Access-Control-Allow-Origin on the feed's answers, so that a page of another
    // origin (the web version of the app) may read them; empty sends none.
    std::string allowOrigin = "*";
    std::filesystem::path site;        // a web site served at / before the feed (empty: none)

    // Faults, each keyed by file name ("Product.xml", "QN-100.png"):
    std::set<std::string> drop;        // send the headers, then close without a body
    std::set<std::string> errorPage;   // answer with an HTML error page of status errorStatus
    int errorStatus = 500;
    std::set<std::string> cutShort;    // announce the whole length, send half, then close
    std::set<std::string> endless;     // announce no length and repeat the file for ever
    std::map<std::string, int> delayMs;  // wait before answering; "*" delays every request

    // A repeatable command-line flag of the server ("--drop Product.xml"); false when `flag`
    // is not one of them or `value` is malformed (`error` says why).
    bool applyFlag(const std::string& flag, const std::string& value, std::string* error);
};

// The default file of the support submissions: quellon-feed-server/support.db in the user's
// own data folder ($XDG_DATA_HOME, else ~/.local/share).
std::filesystem::path defaultSupportDb();

// Escapes & < > " ' for HTML text and attribute values.
std::string htmlEscape(const std::string& text);

// A whole HTML page of the server: `title` (escaped), `body` (HTML as it is) and the shared
// style sheet followed by `style`.
std::string htmlPage(const std::string& title, const std::string& body, const std::string& style = {});

class Server {
public:
    // One line per request and answer ("GET /web/...?t=1 200"); null prints nothing.
    using Log = std::function<void(const std::string& line)>;

    explicit Server(Options options, Log log = nullptr);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Binds the listening socket; false (with `error`) when the port is taken or the feed
    // folder or the support file is unusable.
    bool bind(std::string* error);
    int port() const { return port_; }
    std::string hostPort() const { return options_.host + ":" + std::to_string(port_); }
    std::string baseUrl() const { return "http://" + hostPort(); }

    // Serves until stop(); run() blocks, start() serves on a thread of its own.
    void run();
    void start();
    void stop();

    // The requests answered so far ("/web/product/xmlfiles/version.xml?t=1700000000").
    std::vector<std::string> requests() const;
    // Changes the faults while the server runs.
    void setFaults(const Options& faults);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    Options options_;
    int port_ = 0;
    std::thread thread_;
};

}  // namespace quellon::feed
