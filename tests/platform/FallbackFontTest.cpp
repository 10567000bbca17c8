// The fallback font fetched on first need (as the browser does): which texts need it, that
// only those start the fetch (once), and that the texts are measured and drawn again when it
// is in; a failed fetch is tried again later.

#include <gtest/gtest.h>

#include "DisplayFixture.h"
#include "platform/FallbackFont.h"

namespace quellon {
namespace {

// A fetch the test ends: nothing while it runs, then the file (empty: it failed).
struct FakeFetch : FallbackFont::Source {
    int starts = 0;
    std::optional<std::filesystem::path> outcome;
    void start() override { ++starts; }
    std::optional<std::filesystem::path> poll() override { return outcome; }
};

// The display stack with the fallback's file fetched by a FakeFetch.
struct FetchingStack {
    test::TempDir dir;
    VirtualClock clock;
    Console console{false};
    FileSystem files{test::testDirectories(dir.path())};
    FakeFetch* fetch = new FakeFetch;
    FallbackFont fallback{clock, console, std::unique_ptr<FallbackFont::Source>(fetch)};
    Fonts fonts{files, console, fallback};
    Images images{files, console};
    Display display{clock, fonts, images, console};
    std::unique_ptr<Renderer> renderer = Renderer::offscreen(display);

    std::shared_ptr<Text> place(const std::string& text, float y) {
        auto t = display.newText(text, Fonts::kSystemFont, 24);
        t->setReferencePoint(ReferencePoint::TopLeft);
        t->x = 20;
        t->y = y;
        display.root().insert(t);
        return t;
    }
    // One frame of a main loop that draws only on change; whether it drew.
    bool frame(int64_t ms) {
        clock.advance(ms);
        display.frameDone();
        if (!display.needsDrawing()) return false;
        renderer->render();
        display.markDrawn();
        return true;
    }
};

// The machine's fallback file, which the fake fetch hands over; empty when it is not installed.
std::filesystem::path machineFallback() {
    std::error_code ec;
    return std::filesystem::is_regular_file(Fonts::kFallbackSystemPath, ec) ? Fonts::kFallbackSystemPath : "";
}

TEST(FallbackFont, OnlyTextsWithCharactersTheMainFontLacksNeedIt) {
    test::DisplayStack s;
    const struct {
        const char* text;
        bool needs;
    } cases[] = {
        {"HC-1200 Network Camera", false},
        {"", false},
        // What the shipped catalogue holds beyond ASCII: DejaVu Sans has all of it.
        {"1920×1080 – 90° Ø 12 mm Außen Caméra −5 ℃", false},
        // Line breaks and tabs draw as nothing in either face.
        {"two\nlines\tand a tab", false},
        {"网络摄像机", true},
        {"HC-1200 港口", true},
        {"日本語カメラ", true},
        {"한국어", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(s.fonts.needsFallback(c.text, Fonts::kSystemFont), c.needs) << c.text;
        EXPECT_EQ(s.fonts.needsFallback(c.text, Fonts::kSystemFontBold), c.needs) << c.text << " (bold)";
    }
}

TEST(FallbackFont, ScreensWithoutSuchTextNeverFetchIt) {
    FetchingStack s;
    s.place("Selector", 100);
    s.place("1920×1080 – 90° Ø 12 mm", 200);
    s.frame(100);
    s.frame(FallbackFont::kPollMs * 3);
    EXPECT_EQ(s.fetch->starts, 0);
    EXPECT_EQ(s.fallback.missedRequests(), 0u);
    EXPECT_FALSE(s.fallback.coming());
}

TEST(FallbackFont, TheFirstTextThatNeedsItFetchesItOnceAndAllAreDrawnAgainWhenItIsIn) {
    const std::filesystem::path font = machineFallback();
    if (font.empty()) GTEST_SKIP() << "the fallback font is not installed (fonts-droid-fallback)";
    FetchingStack s;
    auto camera = s.place("网络摄像机", 100), dome = s.place("红外半球机", 200);
    auto latin = s.place("HC-1200", 300);
    ASSERT_TRUE(s.frame(0));
    EXPECT_EQ(s.fetch->starts, 1);  // two texts, many measurements, one fetch
    EXPECT_TRUE(s.fallback.coming());
    // Meanwhile both names draw as the main face's boxes, alike.
    const float boxesWidth = camera->contentBounds().width();
    const auto latinPixels = test::pixelsIn(*s.renderer, latin->contentBounds());
    EXPECT_EQ(test::pixelsIn(*s.renderer, camera->contentBounds()), test::pixelsIn(*s.renderer, dome->contentBounds()));
    EXPECT_FALSE(s.frame(FallbackFont::kPollMs));  // still on its way: nothing to draw again
    EXPECT_EQ(s.fetch->starts, 1);

    s.fetch->outcome = font;
    ASSERT_TRUE(s.frame(FallbackFont::kPollMs)) << "the screen is not drawn again when the font is in";
    EXPECT_EQ(s.fallback.file(), font);
    EXPECT_FALSE(s.fallback.coming());
    EXPECT_NE(camera->contentBounds().width(), boxesWidth);  // measured with the fallback's glyphs
    const auto cameraPixels = test::pixelsIn(*s.renderer, camera->contentBounds());
    EXPECT_TRUE(test::hasInk(cameraPixels));
    EXPECT_NE(cameraPixels, test::pixelsIn(*s.renderer, dome->contentBounds()));
    EXPECT_EQ(test::pixelsIn(*s.renderer, latin->contentBounds()), latinPixels);
    // A text shown later uses it at once.
    auto later = s.place("监控", 400);
    s.frame(100);
    EXPECT_EQ(s.fetch->starts, 1);
    EXPECT_EQ(later->contentBounds().width(), s.fonts.measure("监控", Fonts::kSystemFont, 24).width);
}

TEST(FallbackFont, AFailedFetchLeavesTheBoxesAndIsTriedAgainLater) {
    FetchingStack s;
    auto camera = s.place("网络摄像机", 100);
    s.frame(0);
    const float boxesWidth = camera->contentBounds().width();
    s.fetch->outcome = std::filesystem::path();
    s.frame(FallbackFont::kPollMs);
    EXPECT_FALSE(s.fallback.coming());
    EXPECT_TRUE(s.fallback.file().empty());
    EXPECT_EQ(camera->contentBounds().width(), boxesWidth);
    ASSERT_FALSE(s.console.lines().empty());
    EXPECT_NE(s.console.lines().back().find("could not be fetched"), std::string::npos);
    // Texts right after do not fetch again; one a while later does.
    s.place("红外半球机", 200);
    s.frame(100);
    EXPECT_EQ(s.fetch->starts, 1);
    s.clock.advance(FallbackFont::kRetryMs);
    s.fetch->outcome.reset();
    s.place("监控", 300);
    s.frame(100);
    EXPECT_EQ(s.fetch->starts, 2);
    EXPECT_TRUE(s.fallback.coming());
}

}  // namespace
}  // namespace quellon
