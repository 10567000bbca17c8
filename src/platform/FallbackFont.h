#pragma once
// Where the fallback face's file comes from: the face for the characters the main font lacks
// (Chinese, Japanese, Korean). On the desktop it is a file of the machine, there from the start.
// In the browser it is a file of the site, fetched only the first time a text needs it, since
// most visits never draw such a text and the file is large: until it arrives those characters
// draw with the main face (as boxes), and whoever drew them is told when it is in, to measure and
// draw them again.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace quellon {

class Clock;
class Console;
class FileSystem;

class FallbackFont {
public:
    // How the file is fetched where the machine does not have it (the browser: from the site).
    class Source {
    public:
        virtual ~Source() = default;
        virtual void start() = 0;
        // Nothing while the fetch runs; then the file, empty when it could not be fetched.
        virtual std::optional<std::filesystem::path> poll() = 0;
    };

    // While a fetch runs, it is asked how it stands this often.
    static constexpr int64_t kPollMs = 100;
    // A fetch that failed (offline on a first visit) is tried again when a text needs the file
    // this long after.
    static constexpr int64_t kRetryMs = 30000;

    // The file is there from the start (empty: the machine has none).
    explicit FallbackFont(std::filesystem::path file);
    // The file is fetched by `source` when a text first needs it.
    FallbackFont(Clock& clock, Console& console, std::unique_ptr<Source> source);
    ~FallbackFont();
    FallbackFont(const FallbackFont&) = delete;
    FallbackFont& operator=(const FallbackFont&) = delete;

    // The desktop's file: "fonts/<name>" of the resource folder when it is there (an
    // installation may ship it), else the system's file; empty when neither is.
    static std::filesystem::path findOnMachine(const FileSystem& files, const char* name,
                                               const std::filesystem::path& systemPath);

    // The file when it is here now; empty while it is being fetched or when there is none.
    const std::filesystem::path& file() const { return file_; }
    // A text needs the file: starts its fetch when it is not here and none runs. True when the
    // file is on its way (the caller is told by whenArrived), false when it is here or will not
    // come.
    bool request();
    // Whether the file is fetched on first need (the browser), and whether it is still to come.
    bool fetchedOnNeed() const { return source_ != nullptr; }
    bool fetchable() const { return source_ && file_.empty(); }
    // Whether a fetch runs now.
    bool coming() const { return fetching_; }
    // How many times a text asked for the file while it was not here.
    uint64_t missedRequests() const { return missed_; }

    // Called once the fetch has ended (the file in, or the fetch failed), after file() tells
    // the outcome. Returns an id for stopListening.
    int whenArrived(std::function<void()> listener);
    void stopListening(int id);

private:
    void poll();

    std::filesystem::path file_;
    Clock* clock_ = nullptr;
    Console* console_ = nullptr;
    std::unique_ptr<Source> source_;
    bool fetching_ = false;
    std::optional<int64_t> failedAtMs_;
    int pollTimer_ = 0;
    uint64_t missed_ = 0;
    int nextListener_ = 1;
    std::map<int, std::function<void()>> listeners_;
};

}  // namespace quellon
