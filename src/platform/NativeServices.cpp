/*
 * Keeps the state of the platform services and passes requests on to callbacks where they are
 * installed. Alerts wait in a queue whose front is the current one; a press by label or key goes
 * through pressAlertButton(int), which closes that alert and then calls its listener. Alert,
 * indicator and pop-up changes raise revision_, by which a reader can tell that something changed.
 * Addresses, documents, shared files and pick requests are recorded before the callback runs.
 */
#include "platform/NativeServices.h"

#include <algorithm>
#include <cctype>

namespace quellon {

int NativeServices::showAlert(std::string title, std::string message, std::vector<std::string> buttons,
                              std::function<void(int)> listener) {
    Alert alert{nextAlertId_++, std::move(title), std::move(message), std::move(buttons), std::move(listener)};
    // History takes a copy first, because the next line moves the alert into the queue.
    history_.push_back(alert);
    alerts_.push_back(std::move(alert));
    ++revision_;
    return history_.back().id;
}

void NativeServices::cancelAlert(int id) {
    alerts_.erase(std::remove_if(alerts_.begin(), alerts_.end(), [id](const Alert& a) { return a.id == id; }),
                  alerts_.end());
    ++revision_;
}

bool NativeServices::pressAlertButton(int number) {
    if (alerts_.empty()) return false;
    const Alert& current = alerts_.front();
    if (number < 1 || number > static_cast<int>(current.buttons.size())) return false;
    // The listener is copied out because pop_front() destroys the alert that `current` refers to.
    // With the alert gone before the call, a listener can show another one or press again without
    // meeting this one.
    auto listener = current.listener;
    alerts_.pop_front();
    ++revision_;
    if (listener) listener(number);
    return true;
}

bool NativeServices::pressAlertButton(const std::string& label) {
    if (alerts_.empty()) return false;
    const auto& buttons = alerts_.front().buttons;
    auto it = std::find(buttons.begin(), buttons.end(), label);
    if (it == buttons.end()) return false;
    return pressAlertButton(static_cast<int>(it - buttons.begin()) + 1);
}

bool NativeServices::alertKey(const std::string& keyName) {
    if (alerts_.empty()) return false;
    const std::vector<std::string>& buttons = alerts_.front().buttons;
    if (keyName == "enter") return pressAlertButton(1);
    if (keyName != "back") return false;
    for (size_t i = 0; i < buttons.size(); ++i) {
        std::string label = buttons[i];
        std::transform(label.begin(), label.end(), label.begin(), [](unsigned char c) { return std::tolower(c); });
        if (label == "no" || label == "cancel") return pressAlertButton(static_cast<int>(i) + 1);
    }
    if (buttons.size() == 1) return pressAlertButton(1);
    return true;  // an alert without a way out by the back key keeps it, and nothing beneath takes it
}

void NativeServices::setActivityIndicator(bool visible) {
    // Counts changes from hidden to shown, so repeated calls with true add one.
    if (visible && !activityIndicator_) ++activityIndicatorShows_;
    if (visible != activityIndicator_) ++revision_;
    activityIndicator_ = visible;
}

void NativeServices::showWebPopup(const std::string& url, WebPopupArea area) {
    webPopup_ = url;
    webPopupArea_ = area;
    webPopups_.push_back(url);
    ++revision_;
    if (urlOpener_) urlOpener_(url);
}

void NativeServices::openURL(const std::string& url) {
    openedUrls_.push_back(url);
    if (urlOpener_) urlOpener_(url);
}

void NativeServices::openDocument(const std::string& path) {
    openedDocuments_.push_back(path);
    if (documentOpener_) documentOpener_(path);
}

void NativeServices::shareFile(const std::string& name, const std::string& mimeType, const std::string& bytes) {
    sharedFiles_.push_back(SharedFile{name, mimeType, bytes.size()});
    if (fileSharer_) fileSharer_(name, mimeType, bytes);
}

void NativeServices::pickFile(FilePickRequest request) {
    // The filter is copied first, as the request is moved away next.
    pickRequests_.push_back(request.accept);
    if (filePicker_) filePicker_(std::move(request));
}

}  // namespace quellon
