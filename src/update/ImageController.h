#pragma once
// ImageController: the product picture cache in the documents folder. Every shown product has
// one picture there, named after its model number with ".png"; the screens load it by that
// name. initProductImage copies the pictures that ship with the app where they are missing;
// updateProductImage (after a catalogue update) also downloads, one at a time, the pictures that
// neither the cache nor the shipped set holds, from the addresses stored in the catalogue.

#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/Files.h"
#include "platform/Value.h"

namespace quellon {

class DataBaseController;
class Console;
class FileSystem;
class HttpClient;

// What updateProductImage reports: result 0 for success, 1 with a message for a failure.
struct ImageCompletion {
    int result = 0;
    std::string message;
};

class ImageController {
public:
    using Completion = std::function<void(const ImageCompletion&)>;

    ImageController(DataBaseController& db, Console& console, const FileSystem& files, HttpClient& http);

    // Copies the missing shipped pictures, then calls `onComplete` (when given) before returning.
    void initProductImage(const std::function<void()>& onComplete = nullptr);
    // Copies the missing shipped pictures and downloads the rest; `onComplete` gets the outcome,
    // at once when nothing needs downloading.
    void updateProductImage(Completion onComplete);

    // A file counts as present only when it can be read, is not empty and holds no "<head>":
    // a saved HTML error page counts as missing.
    bool fileIsUsable(const std::string& name, BaseDir dir) const;

    // A catalogue picture address as it is requested: "/web/images/" -> "/image/", then
    // "-trans.png" -> ".png", then "/icon_products/" -> "/icon_products_app/", every occurrence.
    static std::string imageAddress(const std::string& thumbnail);
    static std::string cachedName(const std::string& modelNo) { return modelNo + ".png"; }
    // The name a downloaded picture is written under: the model number, ".", and the address's
    // extension.
    static std::string downloadName(const std::string& modelNo, const std::string& address);
    // True for a name that ends in a picture extension (png, jpg, jpeg, gif, bmp, webp, in any
    // case), so that no server can make a download replace one of the app's own files
    // (product.db, history.db, init.txt, ...).
    static bool hasPictureExtension(const std::string& name);
    static constexpr const char* kShippedFolder = "image/product";
    static std::string shippedName(const std::string& modelNo) { return std::string(kShippedFolder) + "/" + cachedName(modelNo); }

    // Rows still to download and the position of the running download (0 when none runs).
    size_t queueSize() const { return queue_.size(); }
    size_t queuePosition() const { return position_; }

private:
    // The names in the picture cache and in the shipped set, each folder listed once per run,
    // so that a product without a picture costs no failed look-up.
    struct PictureFolders {
        std::unordered_set<std::string> cached, shipped;
    };
    PictureFolders listPictureFolders() const;
    // True when the cached picture is usable or was copied from the shipped set now.
    bool ensureFromCacheOrShipped(const std::string& modelNo, const PictureFolders& folders);
    // False (with a console line) for a model number that cannot name a file in the cache: one
    // that is empty, holds a "/" or makes a name the folder cannot hold.
    bool isStorableModel(const std::string& modelNo);
    // False (with a console line) when the row's download name is no picture name or cannot be
    // stored; that product then gets no picture and the others go on.
    bool isStorableDownload(const Row& row);
    void downloadNext();
    void report(const ImageCompletion& completion);

    DataBaseController& db_;
    Console& console_;
    const FileSystem& files_;
    HttpClient& http_;
    Rows queue_;
    size_t position_ = 0;
    Completion onComplete_;
};

}  // namespace quellon
