#include "platform/Fonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <system_error>
#include <tuple>

#include "platform/Console.h"

namespace quellon {

Fonts::Fonts(const FileSystem& files, Console& console)
    : files_(files),
      console_(console),
      ownFallback_(std::make_unique<FallbackFont>(FallbackFont::findOnMachine(files, kFallbackFile, kFallbackSystemPath))),
      fallback_(*ownFallback_) {
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ttfReady_) console_.print(std::string("cannot start the font engine: ") + TTF_GetError());
}

Fonts::Fonts(const FileSystem& files, Console& console, FallbackFont& fallback)
    : files_(files), console_(console), fallback_(fallback) {
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ttfReady_) console_.print(std::string("cannot start the font engine: ") + TTF_GetError());
    arrivalListener_ = fallback_.whenArrived([this] { fallbackArrived(); });
}

Fonts::~Fonts() {
    if (arrivalListener_) fallback_.stopListening(arrivalListener_);
    for (auto* faces : {&faces_, &fallbackFaces_})
        for (auto& [key, face] : *faces)
            if (face) TTF_CloseFont(face);
    // SDL_ttf counts its initialisations, so several Apps in one process share it safely.
    if (ttfReady_) TTF_Quit();
}

TTF_Font* Fonts::face(std::string_view font, int pixelSize) {
    if (!ttfReady_) return nullptr;
    pixelSize = std::max(pixelSize, 1);
    const bool bold = isBold(font);
    auto key = std::make_pair(bold, pixelSize);
    auto it = faces_.find(key);
    if (it != faces_.end()) return it->second;
    TTF_Font* loaded = nullptr;
    const std::filesystem::path path = mainFacePath(files_, bold);
    if (!path.empty()) loaded = openFace(path, pixelSize);
    if (!loaded && !reportedMissing_) {
        reportedMissing_ = true;
        console_.print(path.empty() ? std::string("no font: DejaVu Sans is neither in the resource folder's fonts/ nor in ") +
                                          kMainFaceSystemFolder + " (package fonts-dejavu-core); texts draw nothing"
                                    : "cannot open the font " + path.string() + ": " + TTF_GetError());
    }
    faces_.emplace(key, loaded);
    return loaded;
}

std::filesystem::path Fonts::mainFacePath(const FileSystem& files, bool bold) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::error_code ec;
    auto shipped = files.resolve(std::string("fonts/") + file, BaseDir::Resource);
    if (shipped && std::filesystem::is_regular_file(*shipped, ec)) return *shipped;
    const std::filesystem::path system = std::filesystem::path(kMainFaceSystemFolder) / file;
    if (std::filesystem::is_regular_file(system, ec)) return system;
    return {};
}

// Each size of a face is a font of its own, and FreeType reads a glyph's outline and metrics from
// the file whenever it loads one: read through the C library, that is a seek and small reads for
// every glyph, which in the browser go through the page's file system one by one and took most
// of the time a screen's texts took to measure. The file is read once and every size reads it
// from memory.
TTF_Font* Fonts::openFace(const std::filesystem::path& path, int pixelSize) {
    auto it = fontFiles_.find(path);
    if (it == fontFiles_.end()) {
        std::string reason;
        std::optional<std::string> bytes = readFile(path, &reason);
        if (!bytes) {
            TTF_SetError("%s", reason.c_str());
            return nullptr;
        }
        it = fontFiles_.emplace(path, std::move(*bytes)).first;
    }
    SDL_RWops* memory = SDL_RWFromConstMem(it->second.data(), static_cast<int>(it->second.size()));
    return memory ? TTF_OpenFontRW(memory, 1, pixelSize) : nullptr;
}

TTF_Font* Fonts::fallbackFace(bool bold, int pixelSize) {
    auto key = std::make_pair(bold, pixelSize);
    auto it = fallbackFaces_.find(key);
    if (it != fallbackFaces_.end()) return it->second;
    const std::filesystem::path path = fallbackPath();
    // Fetched on first need: the text draws with the main face meanwhile, and again once the
    // file is in (a failed fetch is tried again later, so nothing is kept).
    if (path.empty() && fallback_.fetchable()) {
        fallback_.request();
        return nullptr;
    }
    TTF_Font* loaded = nullptr;
    if (!path.empty()) loaded = openFace(path, pixelSize);
    // The fallback face has no bold cut: bold text gets it emboldened.
    if (loaded && bold) TTF_SetFontStyle(loaded, TTF_STYLE_BOLD);
    if (!loaded && !reportedNoFallback_) {
        reportedNoFallback_ = true;
        console_.print(std::string("no fallback font (") + kFallbackSystemPath +
                       ", package fonts-droid-fallback): characters DejaVu Sans lacks draw as boxes");
    }
    fallbackFaces_.emplace(key, loaded);
    return loaded;
}

void Fonts::fallbackArrived() {
    for (auto& [key, face] : fallbackFaces_)
        if (face) TTF_CloseFont(face);
    fallbackFaces_.clear();
    measured_.clear();
    reportedNoFallback_ = false;
    ++generation_;
}

namespace {

// Control characters have no glyph in any face and draw as nothing: they need no fallback.
bool isControl(uint32_t code) { return code < 0x20 || (code >= 0x7F && code < 0xA0); }

// The code point of the UTF-8 character at `at` and its length in bytes; a byte that starts no
// well-formed character counts as one character of its own (U+FFFD).
std::pair<uint32_t, size_t> decodeAt(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return {lead, 1};
    // Bytes 0x80 to 0xBF only continue a character, and 0xC0 and 0xC1 could only start overlong
    // forms, so they get length 0.
    const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    if (length == 0 || length > 4 || at + length > text.size()) return {0xFFFD, 1};
    // The mask keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For
    // E2 82 AC the code goes from 0x2 to 0x82 to 0x20AC.
    uint32_t code = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return {0xFFFD, 1};
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    return {code, length};
}

}  // namespace

std::vector<Fonts::Run> Fonts::runs(std::string_view text, std::string_view font, int pixelSize) {
    std::vector<Run> out;
    TTF_Font* main = face(font, pixelSize);
    if (!main) return out;
    TTF_Font* fallback = nullptr;
    bool triedFallback = false;
    for (size_t at = 0; at < text.size();) {
        const auto [code, length] = decodeAt(text, at);
        TTF_Font* chosen = main;
        if (!isControl(code) && !TTF_GlyphIsProvided32(main, code)) {
            if (!triedFallback) {
                fallback = fallbackFace(isBold(font), std::max(pixelSize, 1));
                triedFallback = true;
            }
            if (fallback && TTF_GlyphIsProvided32(fallback, code)) chosen = fallback;
        }
        if (out.empty() || out.back().face != chosen) out.push_back({chosen, {}});
        out.back().text.append(text.substr(at, length));
        at += length;
    }
    return out;
}

bool Fonts::needsFallback(std::string_view text, std::string_view font) {
    TTF_Font* main = face(font, 12);
    if (!main) return false;
    for (size_t at = 0; at < text.size();) {
        const auto [code, length] = decodeAt(text, at);
        if (!isControl(code) && !TTF_GlyphIsProvided32(main, code)) return true;
        at += length;
    }
    return false;
}

// Returns a new surface that the caller must free, or null when the text is empty, no main face
// opens or nothing could be drawn.
SDL_Surface* Fonts::render(std::string_view text, std::string_view font, int pixelSize, Ink ink) {
    const SDL_Color colour{ink.red, ink.green, ink.blue, ink.alpha};
    std::vector<Run> pieces = runs(text, font, std::max(pixelSize, 1));
    if (pieces.empty()) return nullptr;
    TTF_Font* main = face(font, std::max(pixelSize, 1));
    // A lone fallback run does not qualify: it is composed below, so that its line gets the main
    // face's height and baseline.
    if (pieces.size() == 1 && pieces[0].face == main)
        return TTF_RenderUTF8_Blended(main, pieces[0].text.c_str(), colour);

    // Each run drawn in its face and set side by side on the main face's baseline.
    std::vector<SDL_Surface*> drawn;
    int width = 0;
    for (const Run& run : pieces) {
        SDL_Surface* s = TTF_RenderUTF8_Blended(run.face, run.text.c_str(), colour);
        drawn.push_back(s);
        if (s) width += s->w;
    }
    // The new surface starts fully transparent and is as high as the main face, so anything of a
    // taller fallback glyph beyond that is clipped.
    SDL_Surface* line = width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, TTF_FontHeight(main), 32,
                                                                   SDL_PIXELFORMAT_ARGB8888)
                                  : nullptr;
    int x = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        SDL_Surface* s = drawn[i];
        if (!s) continue;
        if (line) {
            SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);  // copy the glyphs' coverage as it is
            // Lines up the baselines: with ascents of 20 for the main face and 17 for the run's,
            // the run is placed 3 pixels down.
            SDL_Rect at{x, TTF_FontAscent(main) - TTF_FontAscent(pieces[i].face), s->w, s->h};
            SDL_BlitSurface(s, nullptr, line, &at);
        }
        // Advances and frees even when `line` could not be made, so no drawn piece leaks.
        x += s->w;
        SDL_FreeSurface(s);
    }
    return line;
}

TextSize Fonts::measure(std::string_view text, std::string_view font, float size) {
    // Rounds to the nearest whole pixel size, at least 1: 12.6 becomes 13 and 0.3 becomes 1.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size)));
    auto key = std::make_tuple(isBold(font), pixelSize, std::string(text));
    auto it = measured_.find(key);
    if (it != measured_.end()) return it->second;
    TextSize result;
    if (TTF_Font* f = face(font, pixelSize)) {
        for (const Run& run : runs(text, font, pixelSize)) {
            int w = 0, h = 0;
            if (TTF_SizeUTF8(run.face, run.text.c_str(), &w, &h) == 0) result.width += static_cast<float>(w);
        }
        // The height is the main face's whatever the runs use, matching the composed line in
        // render(); empty text has it too, with no width added.
        result.height = TTF_FontHeight(f);
    }
    // A simple bound on memory: the whole cache is dropped and refills as texts are measured
    // again. Callers get copies, so clearing it leaves them unaffected.
    if (measured_.size() > 50000) measured_.clear();
    measured_.emplace(std::move(key), result);
    return result;
}

}  // namespace quellon
