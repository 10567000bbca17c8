/*
 * Connects the page's file queue to the app's callbacks. A pick request stores its callback under
 * a new number and opens the chooser; deliver() later drains the queue, matches picked files to
 * that number and sends shared ones to a fixed handler. Both kinds arrive as copies on disk that
 * are removed after the handover.
 */
#include "platform/web/PageFiles.h"

#include <emscripten.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace quellon {

namespace {

// What the page queued (web/pre.js, Module.quellon.takeArrivedFile).
enum ArrivedKind { kNothing = 0, kPicked = 1, kShared = 2 };

EM_JS(void, openFileChooser, (int id, const char* accept, double maxBytes, int pdfAsPicture), {
    Module.quellon.pickFile(id, UTF8ToString(accept), maxBytes, pdfAsPicture !== 0);
});
// The shifts turn byte addresses into indices of 4- and 8-byte cells: address 1024 is HEAP32[256]
// and HEAPF64[128]. Texts too long for their buffer are cut to fit.
EM_JS(int, takeArrivedFile, (int* id, char* path, int pathSize, char* name, int nameSize, char* problem,
                             int problemSize, double* size), {
    const file = Module.quellon.takeArrivedFile();
    if (!file) return 0;
    HEAP32[id >> 2] = file.id;
    stringToUTF8(file.path, path, pathSize);
    stringToUTF8(file.name, name, nameSize);
    stringToUTF8(file.problem || '', problem, problemSize);
    HEAPF64[size >> 3] = file.size;
    return file.kind;
});

}  // namespace

PageFiles::PageFiles(NativeServices& native, std::function<void(const PickedFile&)> shared)
    : native_(native), shared_(std::move(shared)) {
    native_.setFilePicker([this](FilePickRequest request) {
        pending_ = std::move(request.onPicked);
        // The new number makes older picks stale: once pick 2 is open, a file arriving for pick 1
        // no longer equals lastPick_ and is dropped.
        openFileChooser(++lastPick_, request.accept.c_str(), static_cast<double>(request.maxBytes),
                        request.pdfAsPicture ? 1 : 0);
    });
}

// The registered picker captures `this`, so it must not outlive the object.
PageFiles::~PageFiles() { native_.setFilePicker(nullptr); }

bool PageFiles::deliver() {
    bool delivered = false;
    for (;;) {
        int id = 0;
        char path[512], name[512], problem[512];
        double size = 0;
        const int kind = takeArrivedFile(&id, path, sizeof path, name, sizeof name, problem, sizeof problem, &size);
        if (kind == kNothing) return delivered;
        delivered = true;
        const PickedFile file{path, name, static_cast<size_t>(size), problem};
        if (kind == kShared && shared_) {
            shared_(file);
        } else if (kind == kPicked && id == lastPick_ && pending_) {
            // Taken out first: what the pick starts may pick again.
            std::function<void(const PickedFile&)> onPicked = std::exchange(pending_, nullptr);
            // The copy is removed as soon as the callback returns, so the callback has to read the
            // file before then.
            onPicked(file);
        }
        std::error_code ec;
        if (!file.path.empty()) std::filesystem::remove(file.path, ec);
    }
}

}  // namespace quellon
