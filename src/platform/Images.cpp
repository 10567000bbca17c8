/*
 * Decodes picture files into 32-bit RGBA surfaces and keeps them in a cache keyed by folder and
 * name. A load goes from cache lookup through path resolution, whole-file read, decoding and
 * conversion to a scan for transparency; a failure at any of these steps prints a console line,
 * returns null and caches nothing, so the next load tries again. Callers share the cached object,
 * whose destructor frees the surface.
 */
#include "platform/Images.h"

#include <SDL.h>
#include <SDL_image.h>

#include "platform/Console.h"

namespace quellon {

namespace {
// The folder prefix keeps equal names in different folders apart; load() and forget() must build
// the same key, or a forgotten picture would stay cached.
std::string keyOf(std::string_view name, BaseDir dir) {
    const char* prefix = dir == BaseDir::Resource ? "res:" : dir == BaseDir::Documents ? "doc:" : "tmp:";
    return prefix + std::string(name);
}
}  // namespace

ImageData::~ImageData() {
    if (surface) SDL_FreeSurface(surface);
}

// Scans the pixels on the first call only and keeps the result, so later changes to the surface
// would not show in the box.
ImageData::Box ImageData::visibleBox() {
    if (boxKnown_ || !surface) return box_;
    boxKnown_ = true;
    SDL_LockSurface(surface);
    int minX = width, minY = height, maxX = -1, maxY = -1;
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, in bytes, since a row may be padded; reading a pixel as
        // Uint32 relies on load() having converted to four bytes each.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < width; ++x) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(row[x], surface->format, &r, &g, &b, &a);
            if (a == 0 || (r | g | b) == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    SDL_UnlockSurface(surface);
    // Both edges are inclusive, hence the + 1: columns 3 to 7 give a width of 5. maxX still at -1
    // means no pixel counted, and the box stays all zero.
    if (maxX >= 0) box_ = {minX, minY, maxX - minX + 1, maxY - minY + 1};
    return box_;
}

Images::Images(const FileSystem& files, Console& console) : files_(files), console_(console) {
    imgReady_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!imgReady_) console_.print(std::string("cannot start the picture decoder: ") + IMG_GetError());
}

Images::~Images() {
    cache_.clear();
    if (imgReady_) IMG_Quit();
}

std::shared_ptr<ImageData> Images::load(std::string_view name, BaseDir dir) {
    std::string key = keyOf(name, dir);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    auto path = files_.resolve(name, dir);
    if (!path) {
        console_.print("image name refused: " + std::string(name));
        return nullptr;
    }
    // The file is read whole first: the decoder reads its source in small pieces, each a call
    // into the C library, which in the browser goes through the page's file system one at a
    // time and made decoding a screen's pictures several times slower.
    std::string reason;
    std::optional<std::string> bytes = readFile(*path, &reason);
    SDL_Surface* raw = nullptr;
    if (bytes) {
        // This wraps the bytes without copying them, so they must outlive the decoding; the 1
        // passed to IMG_Load_RW makes it close the wrapper, also on failure.
        SDL_RWops* memory = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        raw = memory ? IMG_Load_RW(memory, 1) : nullptr;
        if (!raw) reason = IMG_GetError();
    }
    if (!raw) {
        console_.print("cannot load image " + std::string(name) + ": " + reason);
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    if (!rgba) {
        console_.print("cannot convert image " + std::string(name) + ": " + SDL_GetError());
        return nullptr;
    }
    auto data = std::make_shared<ImageData>();
    data->key = key;
    data->surface = rgba;
    data->width = rgba->w;
    data->height = rgba->h;
    // The counter is shared by all pictures and only grows, so a file loaded again after forget()
    // gets a version different from its earlier one.
    data->version = ++loads_;
    data->opaque = true;
    // RGBA32 stores the bytes in the order R, G, B, A on every platform, so alpha is byte 3 of
    // each pixel; the first value below 255 ends both loops.
    for (int y = 0; y < rgba->h && data->opaque; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x)
            if (row[4 * x + 3] != 255) {
                data->opaque = false;
                break;
            }
    }
    cache_.emplace(key, data);
    return data;
}

// Only the cache's reference goes: whoever still holds the old picture keeps it intact until they
// load again.
void Images::forget(std::string_view name, BaseDir dir) { cache_.erase(keyOf(name, dir)); }

}  // namespace quellon
