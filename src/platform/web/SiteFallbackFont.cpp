#include "platform/web/SiteFallbackFont.h"

#include <emscripten.h>

#include <string>

namespace quellon {

namespace {

// Where the page writes the fetched file: the fonts folder of the packaged resources.
constexpr const char* kFontFile = "/resources/fonts/DroidSansFallbackFull.ttf";

EM_JS(void, fallbackFontFetch, (const char* target), { Module.quellon.fetchFallbackFont(UTF8ToString(target)); });
// 0: the fetch runs; 1: the file is in; 2: it could not be fetched.
EM_JS(int, fallbackFontState, (), { return Module.quellon.fallbackFontState(); });

class SiteSource : public FallbackFont::Source {
public:
    void start() override { fallbackFontFetch(kFontFile); }
    std::optional<std::filesystem::path> poll() override {
        switch (fallbackFontState()) {
            case 0: return std::nullopt;
            case 1: return std::filesystem::path(kFontFile);
            default: return std::filesystem::path();
        }
    }
};

}  // namespace

std::unique_ptr<FallbackFont::Source> siteFallbackFont() { return std::make_unique<SiteSource>(); }

}  // namespace quellon
