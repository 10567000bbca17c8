#pragma once
// Services the platform offers the app: alerts, the activity indicator, the status bar, the
// platform name and opening addresses. The state lives here, in one place, for every backend:
// the desktop and headless renderers draw the open alert from it, and tests read and answer it.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace quellon {

struct Alert {
    int id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    // Called with the pressed button's number, counting from 1.
    std::function<void(int button)> listener;
};

// A file the app hands to the platform's sharing (a report, a project file), as recorded.
struct SharedFile {
    std::string name;      // the file name offered, in the safe form
    std::string mimeType;
    size_t size = 0;
};

// A file the user picked through the platform's picker, as the picker hands it over.
struct PickedFile {
    std::filesystem::path path;  // the copy the app reads (in the browser: in the temporary folder)
    std::string name;            // the file's own name, for messages only (never a path)
    size_t size = 0;             // its size; `path` is empty when it was over the request's limit
    std::string problem = {};    // why the platform could not copy it (`path` is then empty)
};

// What the app asks the platform's picker for.
struct FilePickRequest {
    std::string accept;       // the picker's filter: file extensions and media types, "image/*,.pdf"
    size_t maxBytes = 0;      // larger files are not copied (0: no limit)
    // A PDF's first page is handed over instead, drawn as a PNG picture, where the picker draws
    // PDFs (the browser's, with pdf.js); elsewhere the PDF itself.
    bool pdfAsPicture = false;
    // Called with the picked file; never when the user cancels. The picker's copy is removed
    // when it returns.
    std::function<void(const PickedFile&)> onPicked;
};

// Where the web pop-up stands, in content points.
struct WebPopupArea {
    float x = 0, y = 0, width = 480, height = 800;
    bool operator==(const WebPopupArea&) const = default;
};

class NativeServices {
public:
    explicit NativeServices(std::string platformName = "Linux") : platformName_(std::move(platformName)) {}

    // Queues an alert; alerts are shown one at a time, in order. Returns its id.
    int showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                  std::function<void(int)> listener = nullptr);
    // Removes an alert without calling its listener.
    void cancelAlert(int id);
    // The alert shown now, or null.
    const Alert* currentAlert() const { return alerts_.empty() ? nullptr : &alerts_.front(); }
    const std::deque<Alert>& openAlerts() const { return alerts_; }
    // Every alert ever shown, oldest first (what tests check).
    const std::vector<Alert>& alertHistory() const { return history_; }
    // Presses button `number` (from 1) of the current alert: closes it, then calls its listener.
    bool pressAlertButton(int number);
    // Presses the button whose label is `label`.
    bool pressAlertButton(const std::string& label);
    // A key on the current alert: Return presses its first button, the back key (Escape) its
    // cancelling one (the button reading "NO" or "Cancel", or the only button). False when no
    // alert shows or the key means nothing to it.
    bool alertKey(const std::string& keyName);

    void setActivityIndicator(bool visible);
    bool activityIndicatorVisible() const { return activityIndicator_; }
    int activityIndicatorShows() const { return activityIndicatorShows_; }

    void setStatusBarHidden(bool hidden) {
        if (hidden != statusBarHidden_) ++revision_;
        statusBarHidden_ = hidden;
    }
    bool statusBarHidden() const { return statusBarHidden_; }

    const std::string& platformName() const { return platformName_; }

    // Opens an address in the system browser through the installed opener (none when headless);
    // every address is recorded.
    void setUrlOpener(std::function<void(const std::string&)> opener) { urlOpener_ = std::move(opener); }
    void openURL(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }
    // Opens a file the app wrote (a report) in the system's viewer, through the installed opener
    // (none when headless); every file is recorded.
    void setDocumentOpener(std::function<void(const std::string&)> opener) { documentOpener_ = std::move(opener); }
    void openDocument(const std::string& path);
    const std::vector<std::string>& openedDocuments() const { return openedDocuments_; }

    // Hands a file the app made to the platform's sharing — in the browser, the phone's share
    // sheet, else a download — through the installed sharer. Without one (the desktop) the app
    // writes its files into the reports folder itself. Every file is recorded.
    void setFileSharer(std::function<void(const std::string& name, const std::string& mimeType, const std::string& bytes)> sharer) {
        fileSharer_ = std::move(sharer);
    }
    bool sharesFiles() const { return static_cast<bool>(fileSharer_); }
    void shareFile(const std::string& name, const std::string& mimeType, const std::string& bytes);
    const std::vector<SharedFile>& sharedFiles() const { return sharedFiles_; }

    // The system's file picker (the browser's), through the installed picker. Without one (the
    // desktop, headless) the app asks for a path itself. Every request's filter is recorded.
    void setFilePicker(std::function<void(FilePickRequest)> picker) { filePicker_ = std::move(picker); }
    bool picksFiles() const { return static_cast<bool>(filePicker_); }
    void pickFile(FilePickRequest request);
    const std::vector<std::string>& pickRequests() const { return pickRequests_; }

    // The web pop-up over a part of the content (content points; the whole screen by default):
    // the address opens in the system browser (through the installed opener) and the area shows
    // it until closeWebPopup(). Headless, the address is only recorded.
    void showWebPopup(const std::string& url, WebPopupArea area = {});
    const WebPopupArea& webPopupArea() const { return webPopupArea_; }
    void closeWebPopup() {
        webPopup_.clear();
        ++revision_;
    }
    // The address shown now; empty when no pop-up is open.
    const std::string& webPopup() const { return webPopup_; }
    const std::vector<std::string>& webPopupHistory() const { return webPopups_; }

    // Changes the overlay must follow (alerts, indicator, pop-up); bumped by every change.
    int revision() const { return revision_; }

private:
    std::string platformName_;
    std::deque<Alert> alerts_;
    std::vector<Alert> history_;
    int nextAlertId_ = 1;
    bool activityIndicator_ = false;
    int activityIndicatorShows_ = 0;
    bool statusBarHidden_ = false;
    std::function<void(const std::string&)> urlOpener_;
    std::vector<std::string> openedUrls_;
    std::function<void(const std::string&)> documentOpener_;
    std::vector<std::string> openedDocuments_;
    std::function<void(const std::string&, const std::string&, const std::string&)> fileSharer_;
    std::vector<SharedFile> sharedFiles_;
    std::function<void(FilePickRequest)> filePicker_;
    std::vector<std::string> pickRequests_;
    std::string webPopup_;
    WebPopupArea webPopupArea_;
    std::vector<std::string> webPopups_;
    int revision_ = 0;
};

}  // namespace quellon
