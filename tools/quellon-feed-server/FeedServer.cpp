#include "FeedServer.h"

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <optional>
#include <sstream>

#include "GuardedHttpServer.h"
#include "SiteFiles.h"
#include "SupportForm.h"
#include "platform/Console.h"
#include "platform/Files.h"

namespace quellon::feed {

namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

std::string lastSegment(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string contentType(const std::string& name) {
    std::string n = lower(name);
    if (endsWith(n, ".xml")) return "application/xml; charset=utf-8";
    if (endsWith(n, ".png")) return "image/png";
    if (endsWith(n, ".jpg") || endsWith(n, ".jpeg")) return "image/jpeg";
    if (endsWith(n, ".html") || endsWith(n, ".htm")) return "text/html; charset=utf-8";
    if (endsWith(n, ".txt")) return "text/plain; charset=utf-8";
    if (endsWith(n, ".js")) return "text/javascript; charset=utf-8";
    if (endsWith(n, ".json")) return "application/json";
    if (endsWith(n, ".webmanifest")) return "application/manifest+json";
    if (endsWith(n, ".wasm")) return "application/wasm";
    return "application/octet-stream";
}

bool isText(const std::string& name) {
    std::string n = lower(name);
    return endsWith(n, ".xml") || endsWith(n, ".html") || endsWith(n, ".htm") || endsWith(n, ".txt");
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string errorPage(int status, const std::string& what) {
    return htmlPage("Error " + std::to_string(status),
                "<h1>Error " + std::to_string(status) + "</h1><p>" + htmlEscape(what) + "</p>");
}

}  // namespace

std::string htmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string htmlPage(const std::string& title, const std::string& body, const std::string& style) {
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
           "<title>" + htmlEscape(title) + "</title>"
           "<style>body{font-family:sans-serif;margin:1.5em;max-width:36em;line-height:1.4}h1{font-size:1.5em}" +
           style + "</style></head>\n<body>\n" + body + "\n</body></html>\n";
}

std::filesystem::path defaultSupportDb() {
    // The submissions hold people's names and addresses: they stay in this user's own folders,
    // not in a shared one that another user could have made first.
    return quellon::Directories::xdgHome("XDG_DATA_HOME", ".local/share") / "quellon-feed-server" / "support.db";
}

namespace {

// True when `path` names `root` or a file below it (both real paths, links resolved).
bool isWithin(const std::filesystem::path& path, const std::filesystem::path& root) {
    return std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first == root.end();
}

// The file of the web site (the web version of the app, served beside the feed) a request path
// names: "/" is its index.html. Nothing when the site has no such file, so the feed answers.
std::optional<std::filesystem::path> siteFile(const std::filesystem::path& realSite, const std::string& requestPath) {
    std::string name = requestPath.empty() || requestPath == "/" ? "index.html" : requestPath.substr(1);
    FileSystem site(Directories{realSite, realSite, realSite});
    auto path = site.resolve(name, BaseDir::Resource);
    std::error_code ec;
    if (path) path = std::filesystem::canonical(*path, ec);
    if (!path || ec || !isWithin(*path, realSite) || !std::filesystem::is_regular_file(*path, ec)) return std::nullopt;
    return path;
}

}  // namespace

bool Options::applyFlag(const std::string& flag, const std::string& value, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = flag + ": " + why;
        return false;
    };
    if (flag == "--drop") drop.insert(value);
    else if (flag == "--error-page") errorPage.insert(value);
    else if (flag == "--cut-short") cutShort.insert(value);
    else if (flag == "--endless") endless.insert(value);
    else if (flag == "--error-status") {
        char* end = nullptr;
        long status = std::strtol(value.c_str(), &end, 10);
        if (value.empty() || *end || status < 100 || status > 599) return fail("needs a status from 100 to 599");
        errorStatus = static_cast<int>(status);
    } else if (flag == "--delay") {
        // NAME:MS, or MS alone for every request.
        auto colon = value.rfind(':');
        std::string name = colon == std::string::npos ? "*" : value.substr(0, colon);
        std::string ms = colon == std::string::npos ? value : value.substr(colon + 1);
        char* end = nullptr;
        long delay = std::strtol(ms.c_str(), &end, 10);
        if (ms.empty() || *end || delay < 0 || name.empty()) return fail("needs NAME:MS or MS");
        delayMs[name] = static_cast<int>(delay);
    } else {
        return fail("unknown flag");
    }
    return true;
}

struct Server::Impl {
    explicit Impl(const Options& options)
        : http(ConnectionLimits{std::chrono::milliseconds(options.headerTimeoutMs), options.connectionsPerClient}) {}
    GuardedHttpServer http;
    SupportStore support;
    std::unique_ptr<SiteFiles> site;  // the web site's files, when there is a site
    std::mutex mutex;  // guards faults, requests and log
    Options faults;
    std::vector<std::string> requests;
    Log log;
};

Server::Server(Options options, Log log) : impl_(std::make_unique<Impl>(options)), options_(std::move(options)) {
    impl_->faults = options_;
    impl_->log = std::move(log);
    if (options_.supportDb.empty()) options_.supportDb = defaultSupportDb();
}

Server::~Server() { stop(); }

void Server::setFaults(const Options& faults) {
    std::lock_guard lock(impl_->mutex);
    impl_->faults = faults;
}

std::vector<std::string> Server::requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

bool Server::bind(std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    std::error_code ec;
    if (!std::filesystem::is_directory(options_.root, ec)) return fail("feed folder not found: " + options_.root.string());
    std::string why;
    // The support file's folder is made readable by this user only, and one that another user
    // owns is refused: they could read the submissions or swap the file.
    const std::filesystem::path supportFolder =
        options_.supportDb.has_parent_path() ? options_.supportDb.parent_path() : std::filesystem::path(".");
    if (!ensureOwnFolder(supportFolder, &why)) return fail("the support file's folder " + why);
    if (!impl_->support.open(options_.supportDb, &why)) return fail(why);
    // Links inside the feed folder are followed only to files that are inside it too.
    const std::filesystem::path realRoot = std::filesystem::canonical(options_.root, ec);
    if (ec) return fail("feed folder not usable: " + options_.root.string() + ": " + ec.message());

    Impl& impl = *impl_;
    const std::filesystem::path root = options_.root;
    FileSystem files(Directories{root, root, root});

    // The only body the server takes is a support submission: anything longer than the form's
    // fields at their limits is refused (413) before it is read.
    impl.http.set_payload_max_length(supportBodyLimit());
    // Address reuse, as other servers allow it: a restarted server binds its port while the
    // connections it closed wait out TIME_WAIT. Not port sharing (the library's default), so a
    // second server on a port in use is refused instead of taking half the requests.
    impl.http.set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    impl.http.set_logger([&impl](const httplib::Request& req, const httplib::Response& res) {
        std::lock_guard lock(impl.mutex);
        // The request comes from outside: its control bytes must not reach the operator's terminal.
        if (impl.log) impl.log(escapeControlBytes(req.method + " " + req.target + " " + std::to_string(res.status)));
    });

    impl.http.Get(kSupportFormPath, [&impl](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(impl.mutex);
            impl.requests.push_back(req.target);
        }
        // The app names itself in the query; the person's fields start empty.
        SupportRequest request;
        request.model = req.get_param_value("model");
        request.firmware = req.get_param_value("firmware");
        res.set_content(supportFormPage(request), kHtml);
    });

    // The form's body is read here rather than by the library, whose own reading of a form stops
    // at a fixed 8 KiB whatever the payload limit says (4000 Chinese characters are 36 KB encoded).
    impl.http.Post(kSupportFormPath, [&impl](const httplib::Request&, httplib::Response& res,
                                             const httplib::ContentReader& content) {
        std::string body;
        const bool read = content([&body](const char* data, size_t length) {
            if (body.size() + length > supportBodyLimit()) return false;
            body.append(data, length);
            return true;
        });
        if (!read) {
            res.status = 413;
            res.set_content(supportFormPage({}, {}, "The request is longer than the form allows and was not sent."),
                            kHtml);
            return;
        }
        httplib::Params fields;
        httplib::detail::parse_query_text(body, fields);
        SupportRequest request = readSupportRequest([&fields](const std::string& name) {
            auto field = fields.find(name);
            return field == fields.end() ? std::string() : field->second;
        });
        // A refused or failed submission shows the form again with everything that was typed.
        if (auto problems = checkSupportRequest(request); !problems.empty()) {
            res.status = 400;
            res.set_content(supportFormPage(request, problems), kHtml);
            return;
        }
        long long number = impl.support.add(request);
        if (number == 0) {
            res.status = 500;
            res.set_content(supportFormPage(request, {}, "The request could not be stored. Please try again later."),
                            kHtml);
            return;
        }
        res.set_content(supportThanksPage(request, number), kHtml);
    });

    std::filesystem::path realSite;
    if (!options_.site.empty()) {
        realSite = std::filesystem::canonical(options_.site, ec);
        if (ec || !std::filesystem::is_directory(realSite, ec))
            return fail("site folder not usable: " + options_.site.string());
        impl.site = std::make_unique<SiteFiles>(realSite);
    }

    impl.http.Get(".*", [&impl, files, realRoot, realSite, this](const httplib::Request& req, httplib::Response& res) {
        Options faults;
        {
            std::lock_guard lock(impl.mutex);
            impl.requests.push_back(req.target);
            faults = impl.faults;
        }
        if (impl.site) {
            if (auto file = siteFile(realSite, req.path);
                file && impl.site->answer(*file, contentType(file->filename().string()), req, res))
                return;
        }
        // A page of another origin (the web version of the app) may read the feed's answers.
        if (!options_.allowOrigin.empty()) res.set_header("Access-Control-Allow-Origin", options_.allowOrigin);
        // The feed folder's files are served from the folder itself; every other path is a
        // file at that path below it. resolve() refuses names that would leave it.
        std::string name = req.path;
        if (name.rfind(kFeedPath, 0) == 0) name = name.substr(std::string(kFeedPath).size());
        else if (!name.empty() && name.front() == '/') name.erase(0, 1);
        const std::string file = lastSegment(name);

        int delay = 0;
        if (auto it = faults.delayMs.find(file); it != faults.delayMs.end()) delay = it->second;
        else if (auto all = faults.delayMs.find("*"); all != faults.delayMs.end()) delay = all->second;
        if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));

        if (faults.errorPage.count(file)) {
            res.status = faults.errorStatus;
            res.set_content(errorPage(faults.errorStatus, "The server could not answer " + req.path),
                            "text/html; charset=utf-8");
            return;
        }
        auto path = files.resolve(name, BaseDir::Resource);
        std::error_code ec;
        if (path) path = std::filesystem::canonical(*path, ec);
        if (!path || ec || !isWithin(*path, realRoot) || !std::filesystem::is_regular_file(*path, ec)) {
            res.status = 404;
            res.set_content(errorPage(404, "Not found: " + req.path), "text/html; charset=utf-8");
            return;
        }
        auto bytes = readFile(*path);
        if (!bytes) {
            res.status = 500;
            res.set_content(errorPage(500, "Cannot read " + req.path), "text/html; charset=utf-8");
            return;
        }
        std::string body = isText(file) ? replaceAll(std::move(*bytes), kHostPlaceholder, hostPort()) : *bytes;
        const size_t length = body.size();
        if (faults.drop.count(file)) {
            res.set_content_provider(length, contentType(file),
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        if (faults.cutShort.count(file)) {
            auto shared = std::make_shared<std::string>(std::move(body));
            res.set_content_provider(length, contentType(file),
                                     [shared](size_t offset, size_t, httplib::DataSink& sink) {
                                         size_t half = shared->size() / 2;
                                         if (offset < half) sink.write(shared->data() + offset, half - offset);
                                         return false;
                                     });
            return;
        }
        if (faults.endless.count(file)) {
            // A chunked answer that never ends, until the client hangs up.
            auto shared = std::make_shared<std::string>(body.empty() ? std::string(" ") : std::move(body));
            res.set_chunked_content_provider(contentType(file), [shared](size_t, httplib::DataSink& sink) {
                return sink.is_writable() && sink.write(shared->data(), shared->size());
            });
            return;
        }
        res.set_content(body, contentType(file));
    });

    port_ = options_.port == 0 ? impl.http.bind_to_any_port(options_.host)
                               : (impl.http.bind_to_port(options_.host, options_.port) ? options_.port : -1);
    if (port_ <= 0) return fail("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    return true;
}

void Server::run() { impl_->http.listen_after_bind(); }

void Server::start() {
    auto finished = std::make_shared<std::atomic<bool>>(false);
    thread_ = std::thread([this, finished] {
        run();
        *finished = true;
    });
    // stop() only takes effect once the accept loop runs.
    while (!impl_->http.is_running() && !*finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void Server::stop() {
    impl_->http.stop();
    if (thread_.joinable()) thread_.join();
}

}  // namespace quellon::feed
