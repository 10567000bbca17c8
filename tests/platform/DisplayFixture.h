#pragma once
// The display stack alone, over the project's resources and a virtual clock.

#include "TestSupport.h"
#include "platform/Console.h"
#include "platform/Display.h"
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

}  // namespace quellon::test
