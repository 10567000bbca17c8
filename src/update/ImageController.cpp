/*
 * Keeps a picture for the models in the database rows in the documents folder. A model is served
 * from the file already there, else from the picture shipped with the program; initProductImage
 * stops at that, while updateProductImage queues what is left for download. downloadNext works
 * through queue_ one request at a time, as the result callback calls it again, and position_
 * counts the rows begun. An update run ends in report, with code 0 when the queue is done and 1 on
 * a network error.
 */
#include "update/ImageController.h"

#include <cctype>

#include "db/DataBaseController.h"
#include "db/DataBaseController.h"
#include "platform/Console.h"
#include "platform/Files.h"
#include "platform/HttpClient.h"
#include "records/StringHelpers.h"

namespace quellon {

namespace {

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains `from` is not
    // replaced again. `from` must not be empty.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

constexpr const char* kPictureExtensions[] = {"png", "jpg", "jpeg", "gif", "bmp", "webp"};

std::string lowerCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

ImageController::ImageController(DataBaseController& db, Console& console, const FileSystem& files, HttpClient& http)
    : db_(db), console_(console), files_(files), http_(http) {}

// "/web/images/icon_products/A1-trans.png" becomes "/image/icon_products_app/A1.png"; an address
// with none of these parts comes back unchanged.
std::string ImageController::imageAddress(const std::string& thumbnail) {
    std::string address = replaceAll(thumbnail, "/web/images/", "/image/");
    address = replaceAll(std::move(address), "-trans.png", ".png");
    return replaceAll(std::move(address), "/icon_products/", "/icon_products_app/");
}

std::string ImageController::downloadName(const std::string& modelNo, const std::string& address) {
    return modelNo + "." + getExtension(address);
}

bool ImageController::hasPictureExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return false;
    const std::string extension = lowerCase(name.substr(dot + 1));
    for (const char* allowed : kPictureExtensions)
        if (extension == allowed) return true;
    return false;
}

bool ImageController::fileIsUsable(const std::string& name, BaseDir dir) const {
    if (!files_.resolve(name, dir)) return false;
    auto content = files_.read(name, dir);
    // An empty file is no picture either: it would otherwise block the download for ever.
    return content && !content->empty() && content->find("<head>") == std::string::npos;
}

bool ImageController::isStorableModel(const std::string& modelNo) {
    // A "/" would make sub-folders in the documents folder.
    if (!modelNo.empty() && modelNo.find('/') == std::string::npos &&
        http_.canStore(cachedName(modelNo), BaseDir::Documents))
        return true;
    console_.print("no picture for model \"" + modelNo + "\": it cannot name a file");
    return false;
}

bool ImageController::isStorableDownload(const Row& row) {
    const std::string modelNo = row.text("ModelNO");
    const std::string name = downloadName(modelNo, imageAddress(row.text("Thumbnail")));
    std::string reason = "\"" + name + "\" is not the name of a picture file";
    // The extension is tested first, and the reason prepared above fits that failure; canStore
    // gets a pointer to the text for a reason of its own.
    if (hasPictureExtension(name) && http_.canStore(name, BaseDir::Documents, &reason)) return true;
    console_.print("no picture for model \"" + modelNo + "\": " + reason);
    return false;
}

ImageController::PictureFolders ImageController::listPictureFolders() const {
    // Listed once per run, so that the loops look names up in memory and read only files that were
    // listed.
    return {files_.listNames("", BaseDir::Documents), files_.listNames(kShippedFolder, BaseDir::Resource)};
}

// False means that a download is needed. A cached file that fails the test is replaced by the
// shipped one where that is usable.
bool ImageController::ensureFromCacheOrShipped(const std::string& modelNo, const PictureFolders& folders) {
    const std::string cached = cachedName(modelNo);
    if (folders.cached.count(cached) && fileIsUsable(cached, BaseDir::Documents)) return true;
    if (!folders.shipped.count(cached) || !fileIsUsable(shippedName(modelNo), BaseDir::Resource)) return false;
    // A failed copy has printed its reason; the picture then stays missing until the next run.
    db_.copyFile(shippedName(modelNo), BaseDir::Resource, cached, BaseDir::Documents);
    return true;
}

void ImageController::initProductImage(const std::function<void()>& onComplete) {
    const PictureFolders folders = listPictureFolders();
    for (const Row& row : db_.getImageURL()) {
        const std::string modelNo = row.text("ModelNO");
        if (isStorableModel(modelNo)) ensureFromCacheOrShipped(modelNo, folders);
    }
    if (onComplete) onComplete();
}

void ImageController::updateProductImage(Completion onComplete) {
    onComplete_ = std::move(onComplete);
    queue_.clear();
    position_ = 0;
    const PictureFolders folders = listPictureFolders();
    for (Row& row : db_.getImageURL()) {
        const std::string modelNo = row.text("ModelNO");
        if (!isStorableModel(modelNo)) continue;
        // isStorableDownload prints when it refuses, so it is asked only for models that still
        // lack a picture.
        if (!ensureFromCacheOrShipped(modelNo, folders) && isStorableDownload(row)) queue_.push_back(std::move(row));
    }
    if (queue_.empty()) {
        report({0, {}});
        return;
    }
    downloadNext();
}

void ImageController::downloadNext() {
    ++position_;
    // position_ counts from 1: for two rows the calls see 1, 2 and then 3, which is past the end
    // and closes the run.
    if (position_ > queue_.size()) {
        position_ = 0;
        queue_.clear();
        report({0, {}});
        return;
    }
    const Row& row = queue_[position_ - 1];
    const std::string modelNo = row.text("ModelNO");
    const std::string address = imageAddress(row.text("Thumbnail"));
    // The current second makes the address differ between runs, so a cache keyed by it does not
    // answer with an old picture. The file name is made from the address without this suffix.
    const std::string url = address + "?t=" + std::to_string(HttpClient::unixSeconds());
    // modelNo is captured by value: row refers into queue_, which is cleared before the failure
    // message is built.
    auto onResult = [this, modelNo](const HttpResult& result) {
        // Only a network error ends the run. An answer with an error status (the server has no
        // such picture) is no picture: it is not stored, the picture stays missing and is asked
        // for again on the next run, and the queue goes on.
        const bool answered = result.status != 0 && (result.status < 200 || result.status > 299);
        // A 404 goes on to the next row; an error with status 0 ends the run, and so does an error
        // reported with status 200.
        if (!result.isError || answered) {
            if (answered) console_.print(result.url + ": " + result.reason);
            downloadNext();
            return;
        }
        console_.print("Network error - download image faild failed");
        console_.print(result.url + ": " + result.reason);
        // The state is reset before the report, since a run started by the callback would
        // otherwise lose its queue to the reset.
        position_ = 0;
        queue_.clear();
        report({1, "Download Image Failed ,file:" + modelNo});
    };
    http_.request(url, downloadName(modelNo, address), BaseDir::Documents, onResult,
                      http_.settings().caps.picture);
}

void ImageController::report(const ImageCompletion& completion) {
    // The callback may start the next run, which sets a callback of its own.
    Completion callback = std::move(onComplete_);
    // A moved-from std::function has unspecified content, so it is emptied explicitly; a further
    // report then calls nothing.
    onComplete_ = nullptr;
    if (callback) callback(completion);
}

}  // namespace quellon
