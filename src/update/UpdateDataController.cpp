#include "update/UpdateDataController.h"

#include <cctype>
#include <memory>

#include "db/DataBaseController.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "platform/NativeServices.h"
#include "records/AppConstant.h"
#include "update/ImageController.h"
#include "records/StringHelpers.h"

namespace quellon {

namespace {

constexpr const char* kFeedFolder = "/web/product/xmlfiles/";
constexpr const char* kVersionFile = "version.xml";
constexpr const char* kSpecFile = "ProductSpec.xml";
constexpr const char* kShippedFolder = "update_url/";
constexpr int64_t kImportDelayMs = 450;
constexpr int64_t kIndicatorOffDelayMs = 100;

}  // namespace

UpdateDataController::UpdateDataController(DataBaseController& db, ImageController& pictures, Clock& clock,
                                           Console& console, const FileSystem& files, HttpClient& http,
                                           NativeServices& native, const bool& testMode,
                                           std::function<void()> catalogueReplaced)
    : db_(db), pictures_(pictures), clock_(clock), console_(console), files_(files), http_(http), native_(native), testMode_(testMode), catalogueReplaced_(std::move(catalogueReplaced)) {}

UpdateDataController::~UpdateDataController() {
    for (int id : timers_) clock_.cancelTimer(id);
}

std::vector<int> UpdateDataController::versionDigits(const std::string& version) {
    // The cast matters because isdigit is undefined for negative char values.
    auto digit = [&](size_t at) { return std::isdigit(static_cast<unsigned char>(version[at])) != 0; };
    std::vector<int> digits;
    size_t at = 0;
    // Written as an addition because size() - 7 would wrap around for short texts.
    while (at + 7 <= version.size()) {
        if (digit(at) && digit(at + 2) && digit(at + 4) && digit(at + 6)) {
            for (size_t k = 0; k < 4; ++k) digits.push_back(version[at + 2 * k] - '0');
            at += 7;
        } else {
            ++at;
        }
    }
    return digits;
}

int UpdateDataController::compareAppVersions(const std::string& serverVersion) {
    std::vector<int> installed = versionDigits(HALMORA_APP_VERSION);
    std::vector<int> server = versionDigits(serverVersion);
    for (size_t i = 0; i < installed.size(); ++i)
        console_.print("dbAppVersionTable[" + std::to_string(i + 1) + "]: " + std::to_string(installed[i]));
    for (size_t i = 0; i < server.size(); ++i)
        console_.print("appVersionTable[" + std::to_string(i + 1) + "]: " + std::to_string(server[i]));
    // A server version without the digits to compare says nothing about the app: equal.
    if (server.size() < installed.size()) {
        console_.print("server app version \"" + serverVersion + "\" has no comparable digits; taken as equal");
        return 0;
    }
    for (size_t i = 0; i < installed.size(); ++i)
        if (installed[i] != server[i]) return installed[i] < server[i] ? -1 : 1;
    return 0;
}

std::pair<std::string, BaseDir> UpdateDataController::readLocation(const std::string& fileName) const {
    if (testMode_) return {kShippedFolder + fileName, BaseDir::Resource};
    return {fileName, BaseDir::Temporary};
}

std::optional<XmlDocument> UpdateDataController::readTableFile(const std::string& fileName, bool withHtml) const {
    auto [path, dir] = readLocation(fileName);
    return withHtml ? xmlParserWithHtml(files_, console_, path, dir)
                    : xmlParser(files_, console_, path, dir);
}

std::string UpdateDataController::feedUrl(const std::string& fileName) const {
    return http_.serverAddress(kFeedFolder) + fileName + "?t=" + std::to_string(HttpClient::unixSeconds());
}

void UpdateDataController::after(int64_t ms, std::function<void()> fn) {
    auto id = std::make_shared<int>(0);
    *id = clock_.performWithDelay(ms, [this, id, fn = std::move(fn)] {
        std::erase(timers_, *id);
        fn();
    });
    timers_.push_back(*id);
}

// The callback stays set after the call, until the next check or download replaces it.
void UpdateDataController::report(const UpdateCompletion& record) {
    if (callback_) callback_(record);
}

void UpdateDataController::fail(const std::string& text) {
    http_.clearDeadline();
    updating_ = false;
    fileIndex_ = 0;
    report({APP_UPDATE_FAILED, text});
    after(kIndicatorOffDelayMs, [this] { native_.setActivityIndicator(false); });
}

void UpdateDataController::startCheckUpdate(bool quiet) {
    if (!ready_ || updating_) return;
    if (!db_.verifyInitFile()) return;
    quiet_ = quiet;
    ready_ = false;
    native_.setActivityIndicator(true);
    checkUpdate([this](const UpdateCompletion& record) { updateFinished(record); });
}

void UpdateDataController::checkUpdate(Completion onComplete) {
    callback_ = std::move(onComplete);
    if (!http_.probe()) {
        db_.dbControlAfterInsert(true);
        fail("Please connect to the internet and try again");
        return;
    }
    startingDownloadVersionXML();
}

void UpdateDataController::startingDownloadVersionXML() {
    http_.request(
        feedUrl(kVersionFile), kVersionFile, BaseDir::Temporary,
        [this](const HttpResult& result) {
            if (result.isError) console_.print(result.url + ": " + result.reason);
            onVersionFile(result.isError);
        },
        http_.settings().caps.versionFile);
}

void UpdateDataController::onVersionFile(bool isError) {
    const std::string downloadFailed = std::string("Download Failed ,file:") + kVersionFile;
    if (isError) {
        console_.print(std::string("Network error - download failed, file:") + kVersionFile);
        db_.dbControlAfterInsert(true);
        fail(downloadFailed);
        return;
    }
    // A version file that cannot be read, whose first row lacks the three versions or whose
    // database version is empty can answer nothing: the check fails as if the file had not
    // arrived.
    auto file = readTableFile(kVersionFile, false);
    const XmlElements rows = file ? file->root().child() : XmlElements();
    if (std::string problem = DataBaseController::versionRecordProblem(rows); !problem.empty()) {
        console_.print(std::string(kVersionFile) + " is malformed: " + problem);
        fail(downloadFailed);
        return;
    }
    const XmlElements fields = rows.front().child();
    const std::string serverApp(fields[0].value().value_or(""));
    const std::string serverDB(fields[1].value().value_or(""));

    int order = compareAppVersions(serverApp);
    if (order < 0) {
        report({APP_UPDATE_NEED_STORE, {}});
        return;
    }
    if (order > 0) {
        report({APP_UPDATE_LATEST, {}});
        return;
    }
    // Without a stored record every server version counts as different.
    Rows stored = db_.selectAppDBVersion();
    bool same = !stored.empty() && stored.front().get("databaseVersion").isText() &&
                stored.front().text("databaseVersion") == serverDB;

    report({same ? APP_UPDATE_LATEST : APP_UPDATE_NEED_DB, {}});
}

void UpdateDataController::startingDownlaodXML(Completion onComplete) {
    if (updating_) {
        console_.print("an update is already running");
        return;
    }
    callback_ = std::move(onComplete);
    if (!http_.probe()) {
        db_.dbControlAfterInsert(true);
        fail("Please connect to the internet and try again");
        return;
    }
    if (!db_.dbCopyBeforeInsert()) {
        // An import without a backup could not be undone: nothing is imported, and a partial
        // copy is removed so that no later start restores it.
        db_.dbControlAfterInsert(false);
        fail("The catalogue could not be backed up");
        return;
    }
    updating_ = true;
    // However slowly a server answers, the downloads of one update end in bounded time.
    http_.setDeadline(http_.settings().limits.updateSeconds * 1000);
    if (loadingHook_) loadingHook_("start");
    fileIndex_ = 0;
    downloadNextFile();
}

void UpdateDataController::downloadNextFile() {
    const auto files = DataBaseController::updateFileList();
    ++fileIndex_;
    if (fileIndex_ > static_cast<int>(files.size())) {
        fileIndex_ = 0;
        after(kImportDelayMs, [this] { verifyAndImport(); });
        return;
    }
    const std::string name = files[fileIndex_ - 1];
    auto onResult = [this, name](const HttpResult& result) {
        if (!result.isError) {
            downloadNextFile();
            return;
        }
        console_.print("Network error - download failed, file:" + name);
        console_.print(result.url + ": " + result.reason);
        db_.dbControlAfterInsert(true);
        fail("Download Failed ,file:" + name);
    };
    http_.request(feedUrl(name), name, BaseDir::Temporary, onResult, http_.settings().caps.tableFile);
}

void UpdateDataController::verifyAndImport() {
    if (loadingHook_) loadingHook_("pause");
    const auto files = DataBaseController::updateFileList();
    std::string failure;

    for (const char* file : files) {
        // Each file is read and parsed as a step of its own, a frame let through between them:
        // together they take long on a slow phone, and the loading bar must not stand still.
        clock_.keepResponsive();
        const std::string table = removeExtension(file);
        auto tableFile = readTableFile(file, false);
        if (!tableFile || tableFile->root().child().empty()) {
            failure = "Verify Faile:" + table;
            break;
        }
        console_.print(table + " has no error!");
    }

    const bool replacing = failure.empty();
    if (replacing) {
        db_.beginTableReplacement();
        for (const char* file : files) {
            clock_.keepResponsive();
            const std::string table = removeExtension(file);
            auto tableFile = readTableFile(file, std::string(file) == kSpecFile);
            if (!tableFile || db_.insertDataFromXML(tableFile->root().child(), table) != 0) {
                failure = "update Faile:" + table;
                break;
            }
            console_.print(table + " update success");
        }
    }

    if (failure.empty()) {
        // The version file is the one the check before this download left behind.
        auto version = readTableFile(kVersionFile, false);
        if (!version || db_.insertAppInformationDataFromXML(version->root().child(), "AppInformation") != 0)
            failure = "update Faile: AppInformation";
    }
    if (replacing && !db_.endTableReplacement() && failure.empty()) failure = "update Faile: product.db";

    if (!failure.empty()) {
        db_.dbControlAfterInsert(true);
        fail(failure);
        return;
    }

    if (loadingHook_) loadingHook_("complete");
    pictures_.updateProductImage([this](const ImageCompletion& images) {
        if (images.result == 0) {
            http_.clearDeadline();
            db_.dbControlAfterInsert(false);
            updating_ = false;
            report({APP_UPDATE_COMPLETE, {}});
            return;
        }
        db_.dbControlAfterInsert(true);
        fail(images.message);
    });
}

void UpdateDataController::updateFinished(const UpdateCompletion& record) {
    native_.setActivityIndicator(false);
    auto alert = [this](const std::string& message, std::vector<std::string> buttons, void (UpdateDataController::*listener)(int)) {
        native_.showAlert("System", message, std::move(buttons),
                          [this, listener](int index) { (this->*listener)(index); });
    };
    switch (record.result) {
        case APP_UPDATE_COMPLETE:
            // No check starts until "Update Complete!" is answered.
            ready_ = false;
            catalogueReplaced_();
            alert("Update Complete!", {"OK"}, &UpdateDataController::listenerOfAlert);
            break;
        case APP_UPDATE_FAILED:
            ready_ = true;
            if (!quiet_) alert("Update Failed!\n" + record.message, {"OK"}, &UpdateDataController::listenerOfAlert);
            break;
        case APP_UPDATE_LATEST:
            ready_ = true;
            if (!quiet_) alert("Latest Version!", {"OK"}, &UpdateDataController::listenerOfAlert);
            break;
        case APP_UPDATE_NEED_DB:
            alert("New database available, download it now?", {"NO", "YES"}, &UpdateDataController::listenerOfDB);
            break;
        case APP_UPDATE_NEED_STORE:
            alert("New version of app available, download it now?", {"NO", "YES"},
                  &UpdateDataController::listenerOfStore);
            break;
        default:
            ready_ = true;
            break;
    }
}

void UpdateDataController::listenerOfAlert(int) { ready_ = true; }

void UpdateDataController::listenerOfStore(int index) {
    ready_ = true;
    if (index == 2) http_.openURL(http_.settings().storeUrl);
}

void UpdateDataController::listenerOfDB(int index) {
    if (index != 2) {
        ready_ = true;
        return;
    }
    // From "YES" until the update's outcome is shown no check starts: one begun before the
    // download would answer into the update's own completion and ask the question again.
    quiet_ = false;
    native_.setActivityIndicator(true);
    auto finished = [this](const UpdateCompletion& record) { updateFinished(record); };
    if (!scenes_) {
        startingDownlaodXML(finished);
        return;
    }
    scenes_->clearCurrentScene();
    LogoViewParameters parameters;
    parameters.loadingMode = 1;
    parameters.onComplete = finished;
    parameters.nextScene = scenes_->getCurrentScene();
    scenes_->showLogoViewController(parameters);
}

}  // namespace quellon
