#pragma once
// The files of the web site the feed server serves beside the feed (the web version of the app).
// Every answer carries strong validators, an ETag made from the content and the file's
// Last-Modified time, and a browser that already holds the file is answered 304 without it. What
// is not compressed already (everything but pictures) is sent compressed as the request accepts:
// brotli, else gzip. Each file is compressed once per content and kept: gzip when it is first
// asked for (or earlier, by the thread below), brotli at its best quality (a minute of work for
// the app's 8 MB package) on a thread of its own, sent from when it is ready. A file changed on
// the disk is read, digested and compressed again.

#include <condition_variable>
#include <ctime>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace quellon::feed {

enum class ContentCoding { Identity, Gzip, Brotli };

// The coding an Accept-Encoding value lets an answer have: the one of higher weight among gzip
// and brotli (brotli when they tie; brotli only when `brotliReady`), "q=0" refusing a coding and
// "*" standing for those not named; identity when neither is accepted.
ContentCoding acceptedCoding(const std::string& acceptEncoding, bool brotliReady);

class SiteFiles {
public:
    // Starts compressing the files at the top of `folder` in the background.
    explicit SiteFiles(const std::filesystem::path& folder);
    ~SiteFiles();
    SiteFiles(const SiteFiles&) = delete;
    SiteFiles& operator=(const SiteFiles&) = delete;

    // Answers a GET or HEAD of `file` (a regular file, the request's checks already passed) sent
    // as `contentType`; false when the file cannot be read.
    bool answer(const std::filesystem::path& file, const std::string& contentType, const httplib::Request& req,
                httplib::Response& res);

private:
    struct Entry;
    // The file's entry, read and digested again when the file changed (a new entry is queued for
    // its brotli copy when `queueForBrotli`); null when unreadable.
    std::shared_ptr<Entry> current(const std::filesystem::path& file, bool queueForBrotli);
    // The background thread: gzip for the site's files as they were at the start, then brotli
    // for them and for every file read since, smallest first.
    void compressInBackground(std::filesystem::path folder);
    bool stopping();

    std::mutex mutex_;  // guards entries_, queue_ and stopping_
    std::map<std::filesystem::path, std::shared_ptr<Entry>> entries_;
    std::deque<std::weak_ptr<Entry>> queue_;  // entries read since the start, still without brotli
    bool stopping_ = false;
    std::condition_variable wake_;
    std::thread compressor_;
};

}  // namespace quellon::feed
