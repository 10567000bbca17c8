#pragma once
// The app's fonts and text measurement. The fonts are the DejaVu files shipped in the resource
// folder ("fonts/"), so the same text measures the same on every machine, with or without a
// window. Sizes are in content points (one point is one pixel of the 480 x 800 content area).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/Files.h"

typedef struct _TTF_Font TTF_Font;

namespace quellon {

class Console;

struct TextSize {
    float width = 0;
    float height = 0;
};

class Fonts {
public:
    // The names the app uses; any other name falls back to the regular face.
    static constexpr const char* kSystemFont = "DejaVu Sans";
    static constexpr const char* kSystemFontBold = "DejaVu Sans Bold";

    Fonts(const FileSystem& files, Console& console);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Width of the text's advance and the font's line height, for one line of UTF-8 text.
    // Empty text has width 0 and the line height. Without a usable font file every text
    // measures 0 x 0 (and the console says so once).
    TextSize measure(std::string_view text, std::string_view font, float size);

    // The loaded face at a whole pixel size (at least 1); null without a font file.
    TTF_Font* face(std::string_view font, int pixelSize);

    static bool isBold(std::string_view font) { return font == kSystemFontBold; }

private:
    const FileSystem& files_;
    Console& console_;
    bool ttfReady_ = false;
    bool reportedMissing_ = false;
    std::map<std::pair<bool, int>, TTF_Font*> faces_;
    // Measurements are asked for again and again (layout, hit tests); keep the answers.
    std::map<std::tuple<bool, int, std::string>, TextSize> measured_;
};

}  // namespace quellon
