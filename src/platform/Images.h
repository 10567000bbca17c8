#pragma once
// Decoded pictures, loaded once per file and shared by every image object that shows them.
// The renderer turns them into textures; the display reads their sizes.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Files.h"

struct SDL_Surface;

namespace quellon {

class Console;

struct ImageData {
    std::string key;        // "<dir>:<name>", unique per file
    SDL_Surface* surface = nullptr;  // 32-bit RGBA
    int width = 0;
    int height = 0;
    int version = 0;        // bumped when the file is reloaded, so textures follow
    bool opaque = false;    // no pixel is transparent: drawn without blending when fully shown
    ~ImageData();

    // The smallest rectangle holding every pixel that is neither black nor transparent: the
    // area a mask made of this picture lets through. {x, y, w, h}; all 0 when none.
    struct Box { int x = 0, y = 0, w = 0, h = 0; };
    Box visibleBox();

private:
    bool boxKnown_ = false;
    Box box_;
};

class Images {
public:
    Images(const FileSystem& files, Console& console);
    ~Images();
    Images(const Images&) = delete;
    Images& operator=(const Images&) = delete;

    // The picture `name` of `dir`, decoded on first use; null (and a console line) when the
    // file is missing or cannot be read.
    std::shared_ptr<ImageData> load(std::string_view name, BaseDir dir);
    // Forgets a cached file (a picture that was downloaded again), so the next load reads it.
    void forget(std::string_view name, BaseDir dir);
    size_t cached() const { return cache_.size(); }

private:
    const FileSystem& files_;
    Console& console_;
    bool imgReady_ = false;
    int loads_ = 0;
    std::map<std::string, std::shared_ptr<ImageData>> cache_;
};

}  // namespace quellon
