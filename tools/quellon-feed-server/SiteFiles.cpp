/*
 * Answers requests for a folder's files with validators and, where it saves bytes, a gzip or
 * Brotli body. answer() gets the file's entry from current(), which checks the disk at every
 * request and makes a new entry when the content differs; it then picks a coding and decides
 * between 304 and a full body. Gzip copies are made ahead or on demand, but Brotli copies come
 * only from the background thread, so no request waits for one. SiteFiles::mutex_ guards the entry
 * map, queue, stamps and stop flag; an entry's own mutex guards its packed copies.
 */
#include "SiteFiles.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "Compression.h"
#include "platform/Files.h"

namespace quellon::feed {

namespace {

// Brotli's best quality: slow, but done once per file in the background.
constexpr int kBrotliQuality = 11;
// A file this small is read again at every request: a rewrite within the file system's time
// step (config.json edited twice in a second) is still seen.
constexpr uintmax_t kAlwaysReread = 64 * 1024;

// What tells a file's content changed without reading it.
struct Stamp {
    uintmax_t size = 0;
    long long modifiedNs = 0;
    long long changedNs = 0;
    unsigned long long inode = 0;
    std::time_t modified = 0;  // seconds
    // The seconds are left out because modifiedNs already holds them. The change time and inode
    // catch a rewrite of equal size whose modification time was set back, or another file renamed
    // over this one.
    bool operator==(const Stamp& other) const {
        return size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs &&
               inode == other.inode;
    }
};

std::optional<Stamp> stampOf(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return std::nullopt;
    Stamp stamp;
    stamp.size = static_cast<uintmax_t>(info.st_size);
    stamp.modifiedNs = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec;
    stamp.changedNs = info.st_ctim.tv_sec * 1000000000LL + info.st_ctim.tv_nsec;
    stamp.inode = info.st_ino;
    stamp.modified = info.st_mtim.tv_sec;
    return stamp;
}

// The first 128 bits of the content's SHA-256, in hex: the ETag's core.
std::string digestOf(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr)) return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    // 16 bytes give 32 hex digits.
    for (unsigned int i = 0; i < 16 && i < size; ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// Goes by the extension alone, lower-cased so that .PNG counts too. A packed format not listed
// here costs only a vain attempt, since a copy that is not smaller than the file is dropped.
bool isCompressed(const std::filesystem::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* packed : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".gz", ".br", ".zip"})
        if (extension == packed) return true;
    return false;
}

std::string httpDate(std::time_t time) {
    std::tm parts{};
    gmtime_r(&time, &parts);
    char text[64];
    std::strftime(text, sizeof text, "%a, %d %b %Y %H:%M:%S GMT", &parts);
    return text;
}

// Reads the one form httpDate() writes, as UTC. Another form, or text left over after GMT, gives
// nothing, and answer() then sends the whole file.
std::optional<std::time_t> parseHttpDate(const std::string& text) {
    std::tm parts{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &parts);
    if (!end || *end) return std::nullopt;
    return timegm(&parts);
}

std::string trim(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Empty items are dropped: "gzip, , br" gives two items and an empty header none.
std::vector<std::string> splitList(const std::string& list) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = list.find(',', start);
        std::string item = trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!item.empty()) items.push_back(item);
        if (comma == std::string::npos) return items;
        start = comma + 1;
    }
}

// Whether If-None-Match's list names `etag` (compared weakly, as the header is).
bool matchesAny(const std::string& ifNoneMatch, const std::string& etag) {
    for (std::string tag : splitList(ifNoneMatch)) {
        if (tag == "*") return true;
        if (tag.rfind("W/", 0) == 0) tag.erase(0, 2);
        if (tag == etag) return true;
    }
    return false;
}

}  // namespace

// Takes the coding with the higher weight. "gzip, br" gives Brotli once that copy is ready and
// gzip until then; "gzip, br;q=0.5" gives gzip; "gzip;q=0, *;q=0.3" gives Brotli, or Identity
// while it is not ready.
ContentCoding acceptedCoding(const std::string& acceptEncoding, bool brotliReady) {
    double gzip = -1, brotli = -1, any = -1;  // -1: not named
    for (const std::string& item : splitList(acceptEncoding)) {
        const auto semicolon = item.find(';');
        std::string coding = trim(item.substr(0, semicolon));
        std::transform(coding.begin(), coding.end(), coding.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        double weight = 1;
        if (semicolon != std::string::npos) {
            std::string parameter = trim(item.substr(semicolon + 1));
            if (parameter.rfind("q=", 0) == 0 || parameter.rfind("Q=", 0) == 0) {
                char* end = nullptr;
                weight = std::strtod(parameter.c_str() + 2, &end);
                // A weight that is no number or lies outside 0 to 1 counts as a refusal of that
                // coding.
                if (end == parameter.c_str() + 2 || weight < 0 || weight > 1) weight = 0;
            }
        }
        if (coding == "gzip" || coding == "x-gzip") gzip = weight;
        else if (coding == "br") brotli = weight;
        else if (coding == "*") any = weight;
    }
    // "*" speaks only for codings the header does not name; without it, an unnamed coding is
    // refused.
    if (gzip < 0) gzip = std::max(any, 0.0);
    if (brotli < 0) brotli = std::max(any, 0.0);
    if (!brotliReady) brotli = 0;
    if (brotli > 0 && brotli >= gzip) return ContentCoding::Brotli;
    if (gzip > 0) return ContentCoding::Gzip;
    return ContentCoding::Identity;
}

// One content of one file. The identity bytes, digest and compressible flag are set before the
// entry enters the map and stay as they are, so they are read without a lock; changed content gets
// a new entry, while answers under way keep the old one alive.
struct SiteFiles::Entry {
    Stamp stamp;  // guarded by SiteFiles::mutex_
    std::time_t modified = 0;  // when this content was first seen on the disk
    std::shared_ptr<const std::string> identity;
    std::string digest;
    bool compressible = false;

    std::mutex mutex;  // guards what follows
    bool gzipMade = false, brotliMade = false;
    std::shared_ptr<const std::string> gzip, brotli;  // null: not smaller than the file itself

    // The gzip copy, made now when it is not made yet.
    std::shared_ptr<const std::string> gzipped() {
        // Held while compressing, so simultaneous first requests for a file make one copy and
        // share it.
        std::lock_guard lock(mutex);
        if (!gzipMade) {
            auto packed = gzipCompress(*identity);
            if (packed && packed->size() < identity->size())
                gzip = std::make_shared<const std::string>(std::move(*packed));
            // Set even when no copy was kept, so a file that does not shrink is not compressed
            // again at each request.
            gzipMade = true;
        }
        return gzip;
    }
    // Asks for the copy, not for brotliMade: a file that Brotli could not shrink reports false,
    // and the choice falls back to gzip.
    bool brotliReady() {
        std::lock_guard lock(mutex);
        return brotli != nullptr;
    }
};

// The thread starts during construction, so the members it uses must be declared before
// compressor_.
SiteFiles::SiteFiles(const std::filesystem::path& folder)
    : compressor_([this, folder] { compressInBackground(folder); }) {}

// The flag is set under the mutex so that the thread cannot miss it between its check and its
// wait. The join must come before the members the thread uses are destroyed.
SiteFiles::~SiteFiles() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    compressor_.join();
}

// Takes mutex_ itself, so it must not be called with that lock held; the worker loop reads
// stopping_ directly there.
bool SiteFiles::stopping() {
    std::lock_guard lock(mutex_);
    return stopping_;
}

std::shared_ptr<SiteFiles::Entry> SiteFiles::current(const std::filesystem::path& file, bool queueForBrotli) {
    // Taken before the file is read: if the file changes in between, the stored stamp is the older
    // one and the next request notices the difference.
    const auto stamp = stampOf(file);
    if (!stamp) return nullptr;
    std::shared_ptr<Entry> known;
    bool unchanged = false;
    {
        std::lock_guard lock(mutex_);
        if (auto it = entries_.find(file); it != entries_.end()) {
            known = it->second;
            unchanged = known->stamp == *stamp;
        }
    }
    if (unchanged && stamp->size > kAlwaysReread) return known;
    auto bytes = readFile(file);
    if (!bytes) return nullptr;
    if (known && *known->identity == *bytes) {
        // Written again with the same bytes (a rebuild with no change): the same representation,
        // its tag and time kept.
        std::lock_guard lock(mutex_);
        // Without the new stamp, a large file would be read again at every later request.
        known->stamp = *stamp;
        return known;
    }
    auto entry = std::make_shared<Entry>();
    entry->stamp = *stamp;
    // The file's own modification time. It stays when the same bytes are written again, so
    // browsers' copies remain valid.
    entry->modified = stamp->modified;
    entry->digest = digestOf(*bytes);
    entry->compressible = !isCompressed(file) && !bytes->empty();
    entry->identity = std::make_shared<const std::string>(std::move(*bytes));
    {
        std::lock_guard lock(mutex_);
        entries_[file] = entry;
        // The queue holds weak pointers, so it does not keep an entry alive that was replaced
        // before its turn.
        if (entry->compressible && queueForBrotli) queue_.push_back(entry);
    }
    wake_.notify_all();
    return entry;
}

void SiteFiles::compressInBackground(std::filesystem::path folder) {
    std::vector<std::shared_ptr<Entry>> start;
    std::error_code ec;
    // Covers only the folder's top level; a file in a subfolder gets its entry, and its place in
    // the queue, at its first request.
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (stopping()) return;
        if (!item.is_regular_file(ec)) continue;
        // Not queued by current(), because these entries go into the work list below, in order of
        // size.
        if (auto entry = current(item.path(), false); entry && entry->compressible) start.push_back(entry);
    }
    // Smallest first, so that one large file does not hold up the small ones.
    std::sort(start.begin(), start.end(), [](const auto& a, const auto& b) {
        return a->identity->size() < b->identity->size();
    });
    // Every gzip copy comes before the first slow Brotli run, so there is something packed to send
    // meanwhile.
    for (const auto& entry : start) {
        if (stopping()) return;
        entry->gzipped();
    }
    std::deque<std::weak_ptr<Entry>> work(start.begin(), start.end());
    for (;;) {
        std::shared_ptr<Entry> entry;
        {
            std::unique_lock lock(mutex_);
            while (work.empty() && queue_.empty() && !stopping_) wake_.wait(lock);
            if (stopping_) return;
            // Newly queued files wait until the current list is finished, then are taken over all
            // at once.
            if (work.empty()) work.swap(queue_);
        }
        entry = work.front().lock();
        work.pop_front();
        if (!entry) continue;  // the file changed since: its new entry is queued
        {
            std::lock_guard lock(entry->mutex);
            // An entry can stand in both lists, when a request queued it before the scan above
            // reached its file.
            if (entry->brotliMade) continue;
        }
        // Runs without the entry's lock, so requests go on with gzip meanwhile. The callback lets
        // a long run end when the server stops.
        auto packed = brotliCompress(*entry->identity, kBrotliQuality, [this] { return !stopping(); });
        if (!packed) continue;
        std::lock_guard lock(entry->mutex);
        if (packed->size() < entry->identity->size())
            entry->brotli = std::make_shared<const std::string>(std::move(*packed));
        entry->brotliMade = true;
    }
}

// Returns false, with the response still untouched, when the file cannot be examined or read, so
// the caller may answer otherwise.
bool SiteFiles::answer(const std::filesystem::path& file, const std::string& contentType,
                       const httplib::Request& req, httplib::Response& res) {
    auto entry = current(file, true);
    if (!entry) return false;
    std::shared_ptr<const std::string> body = entry->identity;
    std::string etag = entry->digest;
    if (entry->compressible) {
        // Sent with the plain body too, so that a cache does not hand one client's coding to
        // another.
        res.set_header("Vary", "Accept-Encoding");
        const ContentCoding coding = acceptedCoding(req.get_header_value("Accept-Encoding"), entry->brotliReady());
        std::shared_ptr<const std::string> packed;
        const char* name = coding == ContentCoding::Brotli ? "br" : "gzip";
        if (coding == ContentCoding::Brotli) {
            std::lock_guard lock(entry->mutex);
            packed = entry->brotli;
        } else if (coding == ContentCoding::Gzip) {
            packed = entry->gzipped();
        }
        if (packed) {
            // Each coding is a representation of its own, with its own tag.
            res.set_header("Content-Encoding", name);
            etag += std::string("-") + name;
            body = packed;
        }
    }
    etag = "\"" + etag + "\"";
    res.set_header("ETag", etag);
    res.set_header("Last-Modified", httpDate(entry->modified));
    // The service worker keeps the site for offline use; the browser asks again at every visit,
    // and the validators make that question cheap.
    res.set_header("Cache-Control", "no-cache");

    // If-None-Match decides when it is there; If-Modified-Since only without it.
    bool unchanged = false;
    if (req.has_header("If-None-Match")) {
        // The tag compared is that of the coding chosen now: a browser holding the "-gzip" copy
        // gets a full answer once Brotli is chosen for it, as "-br" does not match.
        unchanged = matchesAny(req.get_header_value("If-None-Match"), etag);
    } else if (req.has_header("If-Modified-Since")) {
        auto since = parseHttpDate(req.get_header_value("If-Modified-Since"));
        unchanged = since && entry->modified <= *since;
    }
    if (unchanged) {
        res.status = 304;
        // A 304 has no body for this header to describe; the tag and Vary stay.
        res.headers.erase("Content-Encoding");
        return true;
    }
    if (body->empty()) {
        res.set_content(std::string(), contentType);
        return true;
    }
    // A provider, not set_content: the library would compress a text body again, per request.
    res.set_content_provider(body->size(), contentType, [body](size_t offset, size_t length, httplib::DataSink& sink) {
        // The captured pointer keeps these bytes alive until the answer is sent, even if the entry
        // is replaced meanwhile.
        return sink.write(body->data() + offset, length);
    });
    return true;
}

}  // namespace quellon::feed
