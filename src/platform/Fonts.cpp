#include "platform/Fonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <tuple>

#include "platform/Console.h"

namespace quellon {

Fonts::Fonts(const FileSystem& files, Console& console) : files_(files), console_(console) {
    ttfReady_ = TTF_WasInit() > 0 || TTF_Init() == 0;
    if (!ttfReady_) console_.print(std::string("cannot start the font engine: ") + TTF_GetError());
}

Fonts::~Fonts() {
    for (auto& [key, face] : faces_)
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
    auto path = files_.resolve(bold ? "fonts/DejaVuSans-Bold.ttf" : "fonts/DejaVuSans.ttf", BaseDir::Resource);
    if (path) loaded = TTF_OpenFont(path->string().c_str(), pixelSize);
    if (!loaded && !reportedMissing_) {
        reportedMissing_ = true;
        console_.print("cannot open the font " + (path ? path->string() : std::string("fonts/")) + ": " +
                       TTF_GetError());
    }
    faces_.emplace(key, loaded);
    return loaded;
}

TextSize Fonts::measure(std::string_view text, std::string_view font, float size) {
    const int pixelSize = std::max(1, static_cast<int>(std::lround(size)));
    auto key = std::make_tuple(isBold(font), pixelSize, std::string(text));
    auto it = measured_.find(key);
    if (it != measured_.end()) return it->second;
    TextSize result;
    if (TTF_Font* f = face(font, pixelSize)) {
        int w = 0, h = 0;
        if (!text.empty() && TTF_SizeUTF8(f, std::get<2>(key).c_str(), &w, &h) == 0) result.width = w;
        result.height = TTF_FontHeight(f);
    }
    if (measured_.size() > 50000) measured_.clear();
    measured_.emplace(std::move(key), result);
    return result;
}

}  // namespace quellon
