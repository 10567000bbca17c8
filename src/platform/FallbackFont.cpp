/*
 * Supplies the path of the fallback font's file, either given at construction or fetched through a
 * Source. A request() without the file starts the fetch and a clock timer, and poll() re-arms that
 * timer until the source reports an outcome. The file or the time of failure is stored before the
 * listeners run, so they can read the result.
 */
#include "platform/FallbackFont.h"

#include <string>
#include <system_error>
#include <vector>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Files.h"

namespace quellon {

FallbackFont::FallbackFont(std::filesystem::path file) : file_(std::move(file)) {}

FallbackFont::FallbackFont(Clock& clock, Console& console, std::unique_ptr<Source> source)
    : clock_(&clock), console_(&console), source_(std::move(source)) {}

FallbackFont::~FallbackFont() {
    // The timer's callback holds `this`, so a pending one must not outlive the object.
    if (clock_ && pollTimer_) clock_->cancelTimer(pollTimer_);
}

std::filesystem::path FallbackFont::findOnMachine(const FileSystem& files, const char* name,
                                                  const std::filesystem::path& systemPath) {
    std::error_code ec;
    auto shipped = files.resolve(std::string("fonts/") + name, BaseDir::Resource);
    if (shipped && std::filesystem::is_regular_file(*shipped, ec)) return *shipped;
    if (std::filesystem::is_regular_file(systemPath, ec)) return systemPath;
    return {};
}

bool FallbackFont::request() {
    if (!file_.empty() || !source_) return false;
    ++missed_;
    if (fetching_) return true;
    // A failure at 5000 ms refuses requests up to 34999 ms; one at 35000 ms starts a new fetch.
    if (failedAtMs_ && clock_->nowMs() - *failedAtMs_ < kRetryMs) return false;
    fetching_ = true;
    source_->start();
    pollTimer_ = clock_->performWithDelay(kPollMs, [this] { poll(); });
    return true;
}

void FallbackFont::poll() {
    // This timer has fired, so the destructor must not cancel its id.
    pollTimer_ = 0;
    std::optional<std::filesystem::path> outcome = source_->poll();
    if (!outcome) {
        pollTimer_ = clock_->performWithDelay(kPollMs, [this] { poll(); });
        return;
    }
    fetching_ = false;
    if (outcome->empty()) {
        failedAtMs_ = clock_->nowMs();
        console_->print("the fallback font could not be fetched: characters the main font lacks draw as boxes");
    } else {
        file_ = *outcome;
        failedAtMs_.reset();
    }
    // A listener may stop listening (or start) while told: the ids are read first.
    std::vector<int> ids;
    for (const auto& [id, listener] : listeners_) ids.push_back(id);
    for (int id : ids) {
        auto it = listeners_.find(id);
        if (it != listeners_.end()) {
            // Called through a copy: a listener that stops itself erases the map's function while
            // it runs.
            auto listener = it->second;
            listener();
        }
    }
}

int FallbackFont::whenArrived(std::function<void()> listener) {
    const int id = nextListener_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void FallbackFont::stopListening(int id) { listeners_.erase(id); }

}  // namespace quellon
