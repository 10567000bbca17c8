#include <gtest/gtest.h>

#include <functional>

#include "DisplayFixture.h"
#include "platform/Desktop.h"
#include "platform/Renderer.h"

namespace quellon {
namespace {

using test::DisplayStack;

TEST(Letterbox, AnyWindowShapeKeepsTheWholeContentCentred) {
    struct Case { int w, h; float scale, offsetX, offsetY; };
    for (Case c : {Case{480, 800, 1, 0, 0}, Case{960, 800, 1, 240, 0}, Case{480, 1600, 1, 0, 400},
                   Case{1000, 1000, 1.25f, 200, 0}, Case{100, 100, 0.125f, 20, 0}, Case{1920, 1080, 1.35f, 636, 0}}) {
        Letterbox b = Letterbox::fit(c.w, c.h);
        EXPECT_FLOAT_EQ(b.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(b.offsetX, c.offsetX) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(b.offsetY, c.offsetY) << c.w << "x" << c.h;
        // Corners of the content map back to the content; one pixel outside is a border.
        auto topLeft = b.toContent(b.offsetX, b.offsetY);
        ASSERT_TRUE(topLeft);
        EXPECT_NEAR(topLeft->x, 0, 1e-3);
        EXPECT_TRUE(b.toContent(b.offsetX + 480 * b.scale - 0.5f, b.offsetY + 800 * b.scale - 0.5f));
        EXPECT_FALSE(b.toContent(b.offsetX - 1, b.offsetY + 10));
        EXPECT_FALSE(b.toContent(b.offsetX + 10, b.offsetY - 1));
        EXPECT_FALSE(b.toContent(b.offsetX + 480 * b.scale + 1, b.offsetY + 10));
        EXPECT_FALSE(b.toContent(b.offsetX + 10, b.offsetY + 800 * b.scale + 1));
    }
}

// The window opens whole inside the usable area, with the content's proportions, centred
// below room for a title bar; larger on a dense screen when there is room.
TEST(WindowPlacement, TheWindowFitsTheUsableAreaWithItsProportions) {
    struct Case {
        const char* screen;
        double scale;
        WindowBox usable, expected;
    };
    const Case cases[] = {
        {"tall enough", 1, {0, 0, 1920, 1080}, {720, 160, 480, 800}},
        {"1366 x 768", 1, {0, 0, 1366, 768}, {465, 40, 436, 728}},
        {"768 with a panel on top", 1, {0, 32, 1366, 736}, {474, 72, 417, 696}},
        {"dense and tall", 2, {0, 0, 3840, 2160}, {1440, 300, 960, 1600}},
        {"dense and short", 2, {0, 0, 2560, 1440}, {860, 40, 840, 1400}},
        {"narrow", 1, {100, 0, 300, 1200}, {100, 370, 300, 500}},
    };
    for (const Case& c : cases) {
        const WindowBox box = placeWindow(480, 800, c.scale, c.usable, 40);
        EXPECT_EQ(box, c.expected) << c.screen << ": " << box.x << "," << box.y << " " << box.width << "x"
                                   << box.height;
        EXPECT_GE(box.x, c.usable.x) << c.screen;
        EXPECT_GE(box.y - 40, c.usable.y) << c.screen;
        EXPECT_LE(box.x + box.width, c.usable.x + c.usable.width) << c.screen;
        EXPECT_LE(box.y + box.height, c.usable.y + c.usable.height) << c.screen;
    }
}

// Once the window manager's frame is known the window moves, and shrinks with its proportions
// when it must, so that the frame too lies inside the usable area.
TEST(WindowPlacement, TheWindowWithItsFrameFitsTheUsableArea) {
    const FrameExtents openbox{20, 1, 5, 1};
    struct Case {
        const char* what;
        WindowBox window, usable, expected;
    };
    const Case cases[] = {
        {"placed for a 40-point title bar", {465, 40, 436, 728}, {0, 0, 1366, 768}, {465, 35, 436, 728}},
        {"taller than the room", {300, 0, 480, 800}, {0, 0, 1024, 600}, {300, 20, 345, 575}},
        {"remembered off the right edge", {1200, 100, 300, 500}, {0, 0, 1366, 768}, {1065, 100, 300, 500}},
        {"remembered above a top panel", {10, 0, 300, 500}, {0, 32, 1366, 736}, {10, 52, 300, 500}},
        {"inside already", {200, 140, 300, 500}, {0, 0, 1366, 768}, {200, 140, 300, 500}},
    };
    for (const Case& c : cases) {
        const WindowBox box = fitWithFrame(c.window, openbox, c.usable);
        EXPECT_EQ(box, c.expected) << c.what << ": " << box.x << "," << box.y << " " << box.width << "x" << box.height;
    }
}

TEST(WindowPlacement, TheRememberedPlaceReadsBackOrAsNothing) {
    const WindowBox box{-20, 35, 436, 728};
    EXPECT_EQ(readWindowState(windowStateText(box)), box);
    for (const char* text : {"", "1 2 3", "1 2 300 x", "1 2 300 400 5", "0 0 80 400", "a b c d"})
        EXPECT_FALSE(readWindowState(text)) << "'" << text << "'";
}

TEST(PointerInput, PressesInTheBordersReachNothingAndDragsFollowIntoThem) {
    test::DisplayStack s;
    // Content fills the whole window but for the borders of a wide window.
    auto everything = s.box(0, 0, 480, 800);
    std::vector<std::string> seen;
    everything->setTouchHandler([&](const TouchEvent& e) {
        if (e.phase == "began") s.display.setFocus(e.target, e.id);
        seen.push_back(e.phase + " " + std::to_string(int(e.x)));
        return true;
    });
    PointerInput pointer(s.display);
    Letterbox box = Letterbox::fit(960, 800);  // content at 240..720
    pointer.press(box, 0, 100, 400);           // left border
    pointer.move(box, 0, 400, 400);
    pointer.release(box, 0, 400, 400);
    EXPECT_TRUE(seen.empty());
    pointer.press(box, 0, 250, 400);           // inside, then out into the right border
    pointer.move(box, 0, 800, 400);
    pointer.release(box, 0, 800, 400);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 10", "moved 560", "ended 560"}));
}

TEST(Renderer, DrawsInsideTheContentAreaAndKeepsTheBordersBlack) {
    DisplayStack s;
    auto r = Renderer::offscreen(s.display, 960, 800);  // 240 px borders left and right
    auto everywhere = s.box(-500, -500, 2000, 2000);
    everywhere->setFillColor({255, 255, 255});
    auto red = s.box(0, 0, 10, 10);
    red->setFillColor({255, 0, 0});
    r->render();
    EXPECT_EQ(*r->pixel(100, 400), (Color{0, 0, 0, 255}));
    EXPECT_EQ(*r->pixel(850, 400), (Color{0, 0, 0, 255}));
    EXPECT_EQ(*r->pixel(245, 5), (Color{255, 0, 0, 255}));
    EXPECT_EQ(*r->pixel(400, 400), (Color{255, 255, 255, 255}));
}

TEST(Renderer, MasksClipAndHalfTransparencyBlends) {
    DisplayStack s;
    auto r = Renderer::offscreen(s.display);
    auto group = s.display.newGroup();
    s.display.root().insert(group);
    group->setMaskBox({0, 0, 100, 100});
    auto green = s.box(0, 0, 200, 200, group.get());
    green->setFillColor({0, 255, 0});
    auto veil = s.box(300, 0, 100, 100);
    veil->setFillColor({255, 255, 255});
    veil->alpha = 0.5f;
    r->render();
    EXPECT_EQ(*r->pixel(50, 50), (Color{0, 255, 0, 255}));
    EXPECT_EQ(*r->pixel(150, 150), (Color{0, 0, 0, 255}));  // clipped away
    Color half = *r->pixel(350, 50);
    EXPECT_NEAR(half.r, 128, 2);
}

// A translucent shape over an opaque rectangle blends over it, evenly: a single triangle is not
// written raw in the blend mode the rectangle left, and a disc of 360 thin triangles (as a
// camera's near band shows when the plan is seen whole), which the software renderer fills
// through a scratch texture, lands where it is drawn, blended once.
TEST(Renderer, TranslucentShapesBlendOverWhatIsUnder) {
    std::vector<Point> disc;
    for (int i = 0; i < 360; ++i)
        disc.push_back({100 + 30 * std::cos(i * 3.14159265f / 180), 100 + 30 * std::sin(i * 3.14159265f / 180)});
    struct Case {
        const char* what;
        std::vector<Point> points;
        Bounds inside;
    };
    for (const Case& c : {Case{"a triangle", {{60, 60}, {160, 60}, {60, 160}}, {65, 65, 100, 100}},
                          Case{"a disc of thin triangles", disc, {82, 82, 118, 118}}}) {
        DisplayStack s;
        auto r = Renderer::offscreen(s.display);
        s.box(0, 0, 200, 200)->setFillColor({255, 255, 255, 255});
        auto veil = s.display.newPolygon(c.points);
        veil->setFillColor({0, 0, 255, 100});
        s.display.root().insert(veil);
        r->render();
        size_t uneven = 0;
        for (const Color& p : test::pixelsIn(*r, c.inside))
            if (std::abs(p.r - 155) > 3 || std::abs(p.g - 155) > 3 || p.b < 252 || p.a < 252) ++uneven;
        EXPECT_EQ(uneven, 0u) << c.what;
        EXPECT_EQ(*r->pixel(180, 180), (Color{255, 255, 255, 255})) << c.what << " drawn outside its points";
    }
}

// A triangle fills between its edges, moves with its group and is clipped by the group's mask.
TEST(Renderer, PolygonsFillBetweenTheirEdgesInsideTheMask) {
    DisplayStack s;
    auto r = Renderer::offscreen(s.display);
    auto group = s.display.newGroup();
    s.display.root().insert(group);
    group->x = 100;
    group->setMaskBox({0, 0, 300, 150});
    auto triangle = s.display.newPolygon({{0, 0}, {200, 0}, {0, 200}});
    triangle->setFillColor({0, 0, 255});
    group->insert(triangle);
    r->render();
    EXPECT_EQ(*r->pixel(120, 20), (Color{0, 0, 255, 255}));
    EXPECT_EQ(*r->pixel(260, 120), (Color{0, 0, 0, 255}));  // beyond the long edge
    EXPECT_EQ(*r->pixel(110, 180), (Color{0, 0, 0, 255}));  // inside the triangle, outside the mask
    EXPECT_EQ(*r->pixel(50, 20), (Color{0, 0, 0, 255}));    // left of the moved group
    const uint64_t before = s.display.sceneSignature();
    triangle->setFillColor({255, 0, 0});
    EXPECT_NE(s.display.sceneSignature(), before);  // a new colour is a change to draw
}

TEST(Renderer, UnchangedFramesRasteriseAndUploadNothing) {
    DisplayStack s;
    auto r = Renderer::offscreen(s.display);
    for (int i = 0; i < 20; ++i) {
        auto t = s.display.newText("row " + std::to_string(i % 5));
        t->x = 240;
        t->y = 40.f * i;
        s.display.root().insert(t);
    }
    auto offscreen = s.display.newText("far away");
    offscreen->y = 5000;
    s.display.root().insert(offscreen);
    r->render();
    EXPECT_EQ(r->stats().textRasterised, 5);  // one texture per distinct string
    EXPECT_EQ(r->stats().culled, 1);
    r->render();
    s.display.root().child(0)->y += 3;  // moving does not rasterise again
    r->render();
    EXPECT_EQ(r->stats().textRasterised, 5);
}

// A plan's layer under a 200 x 200 view: a translucent band over an opaque box, on the view's
// backdrop colour. Cached or not, it must look the same wherever it stands.
struct LayerScene {
    DisplayStack s;
    std::unique_ptr<Renderer> r = Renderer::offscreen(s.display);
    std::shared_ptr<Group> view = s.display.newGroup(), layer = s.display.newGroup();

    explicit LayerScene(bool cached) {
        s.display.root().insert(view);
        view->x = view->y = 100;
        view->setMaskBox({0, 0, 200, 200});
        auto backdrop = s.box(0, 0, 200, 200, view.get());
        backdrop->setFillColor({70, 76, 86, 255});
        view->insert(layer);
        if (cached) layer->cacheAsLayer({70, 76, 86, 255});
        s.box(20, 20, 60, 60, layer.get())->setFillColor({0, 0, 255, 255});
        s.box(50, 0, 100, 200, layer.get())->setFillColor({255, 0, 0, 100});
    }
    std::vector<Color> drawn() {
        r->render();
        return test::pixelsIn(*r, {90, 90, 310, 310});
    }
};

TEST(Renderer, ACachedLayerIsCopiedAsItMovesAndDrawnAnewWhenItChangesOrZooms) {
    LayerScene direct(false), cached(true);
    auto drawnAlike = [&](const char* when) {
        const std::vector<Color> want = direct.drawn(), got = cached.drawn();
        ASSERT_EQ(want.size(), got.size());
        size_t differing = 0;
        for (size_t i = 0; i < want.size(); ++i)
            if (std::abs(want[i].r - got[i].r) > 2 || std::abs(want[i].g - got[i].g) > 2 ||
                std::abs(want[i].b - got[i].b) > 2)
                ++differing;
        EXPECT_EQ(differing, 0u) << when;
    };
    auto both = [&](const std::function<void(Group&)>& change) {
        change(*direct.layer);
        change(*cached.layer);
    };
    drawnAlike("first drawn");
    EXPECT_EQ(cached.r->stats().layersDrawn, 1);
    drawnAlike("nothing changed");
    EXPECT_EQ(cached.r->stats().layersDrawn, 1);

    // A move past what the texture holds draws it again, with a margin that the next moves use.
    both([](Group& g) { g.x += 30; });
    drawnAlike("moved right");
    EXPECT_EQ(cached.r->stats().layersDrawn, 2);
    both([](Group& g) { g.x -= 60, g.y += 40; });
    drawnAlike("moved back and down");
    EXPECT_EQ(cached.r->stats().layersDrawn, 2);

    // A child added, and a new scale, draw it again.
    direct.s.box(150, 150, 30, 30, direct.layer.get())->setFillColor({0, 200, 0, 255});
    cached.s.box(150, 150, 30, 30, cached.layer.get())->setFillColor({0, 200, 0, 255});
    drawnAlike("a child added");
    EXPECT_EQ(cached.r->stats().layersDrawn, 3);
    both([](Group& g) { g.xScale = g.yScale = 1.5f; });
    drawnAlike("zoomed");
    EXPECT_EQ(cached.r->stats().layersDrawn, 4);

    // While a pinch copies it scaled, a zoom draws nothing anew as long as the copy covers the view.
    cached.layer->layerCopiesScaled = true;
    both([](Group& g) { g.xScale = g.yScale = 1.8f; });
    cached.r->render();
    EXPECT_EQ(cached.r->stats().layersDrawn, 4);
    cached.layer->layerCopiesScaled = false;
    drawnAlike("drawn at the zoom reached");
    EXPECT_EQ(cached.r->stats().layersDrawn, 5);

    // A child changed in place is the owner's to mark: the signature and the texture follow the stamp.
    const uint64_t before = cached.s.display.sceneSignature();
    cached.layer->markLayerChanged();
    EXPECT_NE(cached.s.display.sceneSignature(), before);
    cached.r->render();
    EXPECT_EQ(cached.r->stats().layersDrawn, 6);

    // Textures the system dropped (a lost device) are drawn anew, alike.
    cached.r->forgetLayers();
    drawnAlike("after the textures were lost");
    EXPECT_EQ(cached.r->stats().layersDrawn, 7);
}

TEST(Renderer, CharactersTheMainFontLacksDrawFromTheFallbackFontGlyphByGlyph) {
    DisplayStack s;
    if (auto reason = test::noFallbackFont(s.fonts); !reason.empty()) GTEST_SKIP() << reason;
    auto r = Renderer::offscreen(s.display);
    auto place = [&](const std::string& text, float y) {
        auto t = s.display.newText(text, Fonts::kSystemFont, 24);
        t->setReferencePoint(ReferencePoint::TopLeft);
        t->x = 20;
        t->y = y;
        s.display.root().insert(t);
        return t;
    };
    auto camera = place("网络摄像机", 100), dome = place("红外半球机", 200);
    auto latin = place("HC-1200 ", 300), mixed = place("HC-1200 网络摄像机", 400);
    r->render();
    // Missing glyphs would be five equal boxes in both names.
    const auto cameraPixels = test::pixelsIn(*r, camera->contentBounds());
    EXPECT_TRUE(test::hasInk(cameraPixels));
    EXPECT_NE(cameraPixels, test::pixelsIn(*r, dome->contentBounds()));
    // In mixed text the Latin letters keep DejaVu Sans and the Chinese ones follow them.
    EXPECT_FLOAT_EQ(mixed->contentBounds().width(), latin->contentBounds().width() + camera->contentBounds().width());
    Bounds latinPart = mixed->contentBounds();
    latinPart.xMax = latinPart.xMin + latin->contentBounds().width();
    EXPECT_EQ(test::pixelsIn(*r, latinPart), test::pixelsIn(*r, latin->contentBounds()));
    Bounds chinesePart = mixed->contentBounds();
    chinesePart.xMin = latinPart.xMax;
    EXPECT_EQ(test::pixelsIn(*r, chinesePart), cameraPixels);
}

}  // namespace
}  // namespace quellon
