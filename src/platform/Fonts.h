#pragma once
// The app's fonts, text measurement and text drawing. The fonts are DejaVu Sans and its bold cut,
// the files of Debian's fonts-dejavu-core (the package depends on it), so the same text measures
// the same on every machine, with or without a window. DejaVu has no Chinese, Japanese or Korean
// glyphs: each character the main
// face lacks is taken from a fallback face (Droid Sans Fallback, Debian's fonts-droid-fallback),
// glyph by glyph, so a Chinese product name draws as text and not as boxes. Where the fallback's
// file comes from is FallbackFont's business (in the browser it is fetched when a text first
// needs it): once it arrives, every measurement is taken afresh and generation() moves on, which
// tells the texts and the renderer to measure and draw again. Sizes are in content points (one
// point is one pixel of the 480 x 800 content area).

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/FallbackFont.h"
#include "platform/Files.h"

typedef struct _TTF_Font TTF_Font;
struct SDL_Surface;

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
    // The folder of Debian's fonts-dejavu-core, where the main faces' files are.
    static constexpr const char* kMainFaceSystemFolder = "/usr/share/fonts/truetype/dejavu";
    // The fallback face: "fonts/<kFallbackFile>" of the resource folder when it is there (an
    // installation may ship it), else the file of Debian's package.
    static constexpr const char* kFallbackFile = "DroidSansFallbackFull.ttf";
    static constexpr const char* kFallbackSystemPath = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

    // The fallback's file found on the machine (FallbackFont::findOnMachine).
    Fonts(const FileSystem& files, Console& console);
    // The fallback's file from `fallback` (the browser's fetches it).
    Fonts(const FileSystem& files, Console& console, FallbackFont& fallback);
    ~Fonts();
    Fonts(const Fonts&) = delete;
    Fonts& operator=(const Fonts&) = delete;

    // Width of the text's advance and the font's line height, for one line of UTF-8 text.
    // Empty text has width 0 and the line height. Without a usable font file every text
    // measures 0 x 0 (and the console says so once).
    TextSize measure(std::string_view text, std::string_view font, float size);

    // The loaded face at a whole pixel size (at least 1); null without a font file.
    TTF_Font* face(std::string_view font, int pixelSize);

    // A colour to draw text in; alpha scales the glyphs' coverage.
    struct Ink {
        unsigned char red = 255, green = 255, blue = 255, alpha = 255;
    };
    // One line of UTF-8 text drawn in `ink` on a transparent surface as wide as measure() says
    // and as high as the main face's line, every run of characters in the face that has them.
    // Null for empty text or without a font file; the caller frees it (SDL_FreeSurface).
    SDL_Surface* render(std::string_view text, std::string_view font, int pixelSize, Ink ink);

    // The fallback face's file; empty when there is none, or while it is being fetched.
    std::filesystem::path fallbackPath() const { return fallback_.file(); }
    FallbackFont& fallbackFont() { return fallback_; }

    // Whether the text has a character the main face lacks, which only the fallback face draws
    // (control characters aside: they draw as nothing in either face).
    bool needsFallback(std::string_view text, std::string_view font);
    // Moves on whenever the faces change (the fallback's file arrived): measurements and drawn
    // texts from before are stale.
    uint64_t generation() const { return generation_; }

    // The main face's file (DejaVuSans.ttf, or DejaVuSans-Bold.ttf for bold): "fonts/<file>" of
    // the resource folder when it is there (the browser's site packs the system's files there,
    // as it has no /usr/share), else the file in kMainFaceSystemFolder. Empty when neither is.
    static std::filesystem::path mainFacePath(const FileSystem& files, bool bold);

    static bool isBold(std::string_view font) { return font == kSystemFontBold; }

private:
    // A stretch of text drawn with one face.
    struct Run {
        TTF_Font* face;
        std::string text;
    };
    // The text cut where it changes between the main face and the fallback face. A character
    // neither face has stays with the main face.
    std::vector<Run> runs(std::string_view text, std::string_view font, int pixelSize);
    TTF_Font* fallbackFace(bool bold, int pixelSize);
    TTF_Font* openFace(const std::filesystem::path& path, int pixelSize);
    // The fallback's file is in (or its fetch failed): faces without it and measurements go.
    void fallbackArrived();

    const FileSystem& files_;
    Console& console_;
    std::unique_ptr<FallbackFont> ownFallback_;  // the machine's, when none was handed
    FallbackFont& fallback_;
    int arrivalListener_ = 0;
    uint64_t generation_ = 0;
    bool ttfReady_ = false;
    bool reportedMissing_ = false;
    bool reportedNoFallback_ = false;
    // The font files' bytes, which every open size reads (so they outlive the faces).
    std::map<std::filesystem::path, std::string> fontFiles_;
    std::map<std::pair<bool, int>, TTF_Font*> faces_;
    std::map<std::pair<bool, int>, TTF_Font*> fallbackFaces_;
    // Measurements are asked for again and again (layout, hit tests); keep the answers.
    std::map<std::tuple<bool, int, std::string>, TextSize> measured_;
};

}  // namespace quellon
