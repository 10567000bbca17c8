#pragma once
// The display stack alone, over the project's resources and a virtual clock.

#include <cmath>
#include <filesystem>
#include <vector>

#include "TestSupport.h"
#include "platform/Console.h"
#include "platform/Display.h"
#include "platform/Renderer.h"
#include "platform/Transition.h"

namespace quellon::test {

struct DisplayStack {
    TempDir dir;
    VirtualClock clock;
    Console console{false};
    FileSystem files{testDirectories(dir.path())};
    Fonts fonts{files, console};
    Images images{files, console};
    Display display{clock, fonts, images, console};
    Transition transition{clock};

    // A w x h rectangle with its top-left corner at x, y, inserted into `parent` (default root).
    std::shared_ptr<Rect> box(float x, float y, float w, float h, Group* parent = nullptr) {
        auto r = display.newRect(w, h);
        r->setReferencePoint(ReferencePoint::TopLeft);
        r->x = x;
        r->y = y;
        (parent ? *parent : display.root()).insert(r);
        return r;
    }
    void tap(float x, float y) {
        display.touch("began", 0, x, y);
        display.touch("ended", 0, x, y);
    }
};

// The pixels an offscreen renderer (at scale 1) drew inside `box`, row by row. Two texts of the
// same length draw alike when their glyphs are alike, as the boxes of missing glyphs are.
inline std::vector<Color> pixelsIn(const Renderer& renderer, const Bounds& box) {
    std::vector<Color> pixels;
    for (int y = static_cast<int>(std::floor(box.yMin)); y < static_cast<int>(std::ceil(box.yMax)); ++y)
        for (int x = static_cast<int>(std::floor(box.xMin)); x < static_cast<int>(std::ceil(box.xMax)); ++x)
            if (auto c = renderer.pixel(x, y)) pixels.push_back(*c);
    return pixels;
}

// Whether some pixel differs from the first: something was drawn there.
inline bool hasInk(const std::vector<Color>& pixels) {
    for (const Color& c : pixels)
        if (!(c == pixels.front())) return true;
    return false;
}

// The skip reason when the fallback font for Chinese text is not installed; empty when it is.
inline std::string noFallbackFont(Fonts& fonts) {
    return fonts.fallbackPath().empty() ? "the fallback font is not installed (fonts-droid-fallback, "
                                          "scripts/bootstrap.sh installs it)"
                                        : "";
}

}  // namespace quellon::test
