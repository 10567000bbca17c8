#pragma once
// UpdateController: keeps the catalogue in step with the maker's web server. A check fetches
// "version.xml" and compares the app and database versions with the installed ones; a download
// fetches the sixteen table files one after another, verifies and imports them table by table
// and then fetches missing product pictures, all under the protection of the catalogue backup:
// any failure puts the old catalogue back. Every outcome goes to one completion callback;
// updateFinished turns it into the user's alerts.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Xml.h"

namespace quellon {

class DataBaseController;
class ImageController;
class Clock;
class Console;
class FileSystem;
class HttpClient;
class NativeServices;

// The outcome of a check or a download: one of the APP_UPDATE_* identifiers and, for
// APP_UPDATE_FAILED, the reason.
struct UpdateCompletion {
    int result = 0;
    std::string message;
};

// The parameters of the start screen in its update mode.
struct LogoViewParameters {
    int loadingMode = 1;
    std::function<void(const UpdateCompletion&)> onComplete;
    std::string nextScene = "AboutViewController";
};

// What the update needs from the scene controller and the scene manager.
class UpdateScenes {
public:
    virtual ~UpdateScenes() = default;
    // The current scenePath ("SelectorViewController" when none is set).
    virtual std::string getCurrentScene() = 0;
    // Runs the current screen's unload handler.
    virtual void clearCurrentScene() = 0;
    // Shows LogoViewController through the scene manager, without transition and without
    // touching the scene stack.
    virtual void showLogoViewController(const LogoViewParameters& parameters) = 0;
};

class UpdateDataController {
public:
    using Completion = std::function<void(const UpdateCompletion&)>;
    using LoadingHook = std::function<void(const std::string& step)>;

    UpdateDataController(DataBaseController& db, ImageController& pictures, Clock& clock, Console& console,
                         const FileSystem& files, HttpClient& http, NativeServices& native, const bool& testMode,
                         std::function<void()> catalogueReplaced);
    ~UpdateDataController();

    // Starts a check whose result goes to updateFinished; nothing while a check, its question
    // or an update is under way, or when the catalogue was never built. `quiet` hides the
    // results "latest" and "failed".
    void startCheckUpdate(bool quiet);
    // Probe, "version.xml", comparison: reports LATEST, NEED_DB, NEED_STORE or FAILED.
    void checkUpdate(Completion onComplete);
    // Probe, backup, the sixteen downloads, verification, import, pictures: reports COMPLETE
    // or FAILED, with the catalogue as it was before on every failure.
    void startingDownlaodXML(Completion onComplete);
    // Sets or clears the progress callback ("start", "pause", "complete" during a download).
    void setUpdateLoadingText(LoadingHook hook) { loadingHook_ = std::move(hook); }
    // Starts the download of "version.xml" for the running check.
    void startingDownloadVersionXML();
    // Shows the outcome to the user.
    void updateFinished(const UpdateCompletion& record);
    // Answer handlers of the three kinds of alert; `index` counts the buttons from 1.
    void listenerOfDB(int index);
    void listenerOfStore(int index);
    void listenerOfAlert(int index);

    // The scene controller, once there is one. Without it a "YES" to the database question
    // runs the download directly.
    void setScenes(UpdateScenes* scenes) { scenes_ = scenes; }

    bool isReady() const { return ready_; }
    bool isQuiet() const { return quiet_; }
    // 1..16 while that table file downloads, 0 otherwise.
    int fileIndex() const { return fileIndex_; }
    // True from the backup until the download's outcome: the backup belongs to this update,
    // so the interrupted-update check must leave it alone meanwhile.
    bool isUpdating() const { return updating_; }
    // A check, its question, or an accepted update (from "YES" to its outcome) is under way.
    bool isBusy() const { return !ready_ || updating_; }

    // The single digits of a version text: each non-overlapping place, left to right, that
    // reads digit, any character, digit, any character, digit, any character, digit.
    static std::vector<int> versionDigits(const std::string& version);

private:
    // Where a downloaded file is read from: the temporary folder, or the shipped folder in
    // testMode.
    std::pair<std::string, BaseDir> readLocation(const std::string& fileName) const;
    std::optional<XmlDocument> readTableFile(const std::string& fileName, bool withHtml) const;
    std::string feedUrl(const std::string& fileName) const;
    // -1 when the installed app is older than the server's, 1 when newer, 0 when equal.
    int compareAppVersions(const std::string& serverVersion);
    void onVersionFile(bool isError);
    void downloadNextFile();
    void verifyAndImport();
    // Runs `fn` after `ms` on the clock; cancelled when the controller goes.
    void after(int64_t ms, std::function<void()> fn);
    void report(const UpdateCompletion& record);
    void fail(const std::string& text);

    DataBaseController& db_;
    ImageController& pictures_;
    Clock& clock_;
    Console& console_;
    const FileSystem& files_;
    HttpClient& http_;
    NativeServices& native_;
    const bool& testMode_;  // the shipped version file stands for the server's (tests)
    // What follows a completed update: the calculators and the product list read afresh.
    std::function<void()> catalogueReplaced_;
    Completion callback_;
    LoadingHook loadingHook_;
    UpdateScenes* scenes_ = nullptr;
    bool quiet_ = true;
    bool ready_ = true;
    bool updating_ = false;
    int fileIndex_ = 0;
    std::vector<int> timers_;
};

}  // namespace quellon
