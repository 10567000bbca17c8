// Line breaking measured with the shipped font: DejaVu Sans has equally wide digits, so words of
// digits give the "n characters per line" cases with real widths (its space is narrower).

#include "ui/TextCommon.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/Console.h"

namespace quellon {
namespace {

constexpr float kSize = 20;

// Limits are made with the same font and size that the layout measures with, so a case can ask for
// a line "exactly as wide" as a given text.
class TextCommonTest : public ::testing::Test {
protected:
    test::TempDir root;
    // Declared after the directory it is built on, so it is also destroyed before it.
    std::unique_ptr<App> app = test::makeApp(root);

    float width(std::string_view text) {
        return app->fonts.measure(text, Fonts::kSystemFont, kSize).width;
    }
    // The function returned keeps a pointer to the fixture and must not outlive it.
    TextCommon::Measure measure() {
        return [this](std::string_view text) { return width(text); };
    }
    // Passes no height, so here only the width and newlines end a line.
    std::vector<std::string> lines(std::string_view text, float w, bool engMode) {
        return TextCommon::layoutLines(text, measure(), w, engMode).lines;
    }
};

// The other tests rest on these facts: a limit of "ten digits" means the same for whichever digits
// are used, and because a space is narrower, eight digits and two spaces fit in it.
TEST_F(TextCommonTest, FontIsMeasuredAndDigitsAreEquallyWide) {
    ASSERT_GT(width("0"), 5);
    EXPECT_FLOAT_EQ(width("0123456789"), 10 * width("0"));
    EXPECT_LT(width(" "), width("0"));
}

TEST_F(TextCommonTest, BreaksLines) {
    const float ten = width("0000000000");
    struct Case {
        const char* name;
        const char* text;
        float width;
        bool engMode;
        std::vector<std::string> lines;
    };
    // In the first case "123 12345 " takes eight digits and two spaces; the next word would bring
    // it to thirteen digits, so it starts a new line. The long word shows how the modes differ:
    // word mode keeps the eleventh digit, the one that overflows, while character mode breaks
    // before it. In the last case a character too wide for any line still gets one to itself, so
    // the layout moves on.
    const Case cases[] = {
        // The space stays at the end of the line it follows and counts in its width.
        {"six words", "123 12345 12345 123 12345 1234", ten, true,
         {"123 12345 ", "12345 123 ", "12345 1234"}},
        // A word wider than the line breaks after the first character that makes it too wide.
        {"long word, word mode", "1234567890123456", ten, true, {"12345678901", "23456"}},
        {"long word, character mode", "1234567890123456", ten, false, {"1234567890", "123456"}},
        {"exactly as wide", "12345", width("12345"), true, {"12345"}},
        {"exactly as wide, characters", "12345", width("12345"), false, {"12345"}},
        {"one point short", "12345", width("12345") - 1, false, {"1234", "5"}},
        // A newline ends its line and stands alone, blank, on the next.
        {"newline, word mode", "ab\ncd", ten, true, {"ab", "", "cd"}},
        {"newline, character mode", "ab\ncd", ten, false, {"ab", "", "cd"}},
        {"newline after a space", "ab \ncd", ten, true, {"ab ", "", "cd"}},
        // Every multi-byte character is a break point of its own.
        {"two-byte letters", "\xc3\xa9\xc3\xa9\xc3\xa9", width("\xc3\xa9\xc3\xa9"), true,
         {"\xc3\xa9\xc3\xa9", "\xc3\xa9"}},
        {"word after a two-byte letter", "\xc3\xa9" "1234", width("1234"), true,
         {"\xc3\xa9", "1234"}},
        // The closing character joins its word, even when that overflows an empty line.
        {"word closed by a two-byte letter", "1234\xc3\xa9", width("1234"), true, {"1234\xc3\xa9"}},
        {"character mode walks by character", "12\xc3\xa9" "3", width("12"), false,
         {"12", "\xc3\xa9" "3"}},
        {"a character wider than the line", "12", 1, false, {"1", "2"}},
    };
    for (const Case& c : cases) EXPECT_EQ(lines(c.text, c.width, c.engMode), c.lines) << c.name;
}

// Empty text has an end value of its own, so a caller can tell it from text that was laid out to
// its end.
TEST_F(TextCommonTest, EmptyTextHasNoLines) {
    LineLayout layout = TextCommon::layoutLines("", measure(), 100, true);
    EXPECT_TRUE(layout.lines.empty());
    EXPECT_EQ(layout.end, LayoutEnd::Empty);
}

// The height is two pitches, so a third line has no room and the second has to show that text is
// missing.
TEST_F(TextCommonTest, HeightLimitEndsTheLastLineWithEllipsis) {
    const float w = width("0000000000");
    const float pitch = app->fonts.measure(" ", Fonts::kSystemFont, kSize).height;
    struct Case {
        const char* text;
        bool engMode;
        std::vector<std::string> lines;
        LayoutEnd end;
    };
    // In word mode the second line would be "12345 123 "; its trailing space gives way to the
    // dots. In character mode it would be ten digits, and two are taken off so that the dots fit.
    // In the last case the second line is the blank one a newline leaves, so it holds the dots
    // alone.
    const Case cases[] = {
        {"123 12345 12345 123 12345 1234", true, {"123 12345 ", "12345 123..."}, LayoutEnd::HeightUsedUp},
        {"12345678901234567890123", false, {"1234567890", "12345678..."}, LayoutEnd::HeightUsedUp},
        // Two lines fit: nothing is cut.
        {"1234567890123", false, {"1234567890", "123"}, LayoutEnd::TextUsedUp},
        {"ab\n\ncd", true, {"ab", "..."}, LayoutEnd::HeightUsedUp},
    };
    for (const Case& c : cases) {
        LineLayout layout = TextCommon::layoutLines(c.text, measure(), w, c.engMode, 2 * pitch, pitch, pitch);
        EXPECT_EQ(layout.lines, c.lines) << c.text;
        EXPECT_EQ(layout.end, c.end) << c.text;
        // The dots count in the width: the cut line must still fit with them.
        EXPECT_LE(width(layout.lines.back()), w) << c.text;
    }
}

class WDividerTest : public TextCommonTest {
protected:
    // The cast is unchecked and relies on the block holding nothing but Text objects. The pointers
    // are borrowed, so the block has to be kept while they are used.
    std::vector<Text*> texts(Group& block) {
        std::vector<Text*> out;
        for (const ObjectPtr& child : block.children()) out.push_back(static_cast<Text*>(child.get()));
        return out;
    }
};

TEST_F(WDividerTest, BuildsOneTextPerLineAtThePitch) {
    auto parent = app->display.newGroup();
    WDividerParams params;
    params.Group = parent.get();
    params.Str = "123 12345 12345 123";
    params.Width = width("0000000000");
    params.Size = kSize;
    params.Color = {10, 20, 30, 255};
    params.EngMode = true;
    // Clears earlier output, so that the comparison below sees just what this call logs.
    app->console.clear();
    auto block = app->textCommon->wDivider(params);

    EXPECT_EQ(block->parent(), parent.get());
    // The logged reason says that the text was used up, the counterpart of LayoutEnd::TextUsedUp.
    EXPECT_EQ(app->console.lines(), std::vector<std::string>{" wDivider return: 字串用盡"});
    const float pitch = app->fonts.measure(" ", Fonts::kSystemFont, kSize).height;
    std::vector<Text*> lines = texts(*block);
    ASSERT_EQ(lines.size(), 2u);
    for (size_t k = 0; k < lines.size(); ++k) {
        // Bounds are taken through the line's own transform, which gives its place inside the
        // block wherever the block itself stands.
        Bounds b = lines[k]->localTransform().apply(lines[k]->localBounds());
        EXPECT_FLOAT_EQ(b.xMin, 0);
        EXPECT_FLOAT_EQ(b.yMin, pitch * static_cast<float>(k));
        EXPECT_EQ(lines[k]->color, (Color{10, 20, 30, 255}));
    }
    EXPECT_EQ(lines[1]->text(), "12345 123");
}

// The width holds "12345 " exactly, so "123" goes to a second, shorter line; lines of unequal
// width are what make the three alignments differ. Part replaces the font's own line height: the
// tops lie at 0 and 50.
TEST_F(WDividerTest, AlignsAboutZeroAndTakesAGivenPitch) {
    for (std::string align : {"left", "center", "right"}) {
        WDividerParams params;
        params.Str = "12345 123";
        params.Width = width("12345 ");
        params.Size = kSize;
        params.Part = 50;
        params.Align = align;
        params.EngMode = true;
        auto block = app->textCommon->wDivider(params);
        std::vector<Text*> lines = texts(*block);
        ASSERT_EQ(lines.size(), 2u) << align;
        for (size_t k = 0; k < 2; ++k) {
            // The named edge (or the centre) of every line lies on x = 0.
            Bounds b = lines[k]->localTransform().apply(lines[k]->localBounds());
            float edge = align == "left" ? b.xMin : align == "right" ? b.xMax : (b.xMin + b.xMax) / 2;
            EXPECT_NEAR(edge, 0, 1e-3) << align;
            // Empty bounds at zero would pass the edge check for any alignment, so the line must
            // have some width.
            EXPECT_GT(b.width(), 0) << align;
            EXPECT_FLOAT_EQ(b.yMin, 50.f * static_cast<float>(k)) << align;
        }
    }
}

// One set of parameters serves three calls in turn, so each step has to undo the limits of the
// step before.
TEST_F(WDividerTest, HeightLimitAndEdgeForms) {
    const float pitch = app->fonts.measure(" ", Fonts::kSystemFont, kSize).height;
    WDividerParams params;
    params.Str = "123 12345 12345 123 12345 1234";
    params.Width = width("0000000000");
    params.Height = 2 * pitch;
    params.Size = kSize;
    params.EngMode = true;
    app->console.clear();
    auto limited = app->textCommon->wDivider(params);
    // This time the logged reason is that the height was used up.
    EXPECT_EQ(app->console.lines(), std::vector<std::string>{" wDivider return: 高度用盡"});
    ASSERT_EQ(limited->numChildren(), 2u);
    EXPECT_EQ(texts(*limited)[1]->text(), "12345 123...");

    params.Height.reset();
    params.Width.reset();  // no width: the whole text on one line
    auto single = app->textCommon->wDivider(params);
    ASSERT_EQ(single->numChildren(), 1u);
    EXPECT_EQ(texts(*single)[0]->text(), params.Str);

    params.Str = "";
    params.Width = 100;
    app->console.clear();
    // Empty text still returns a block, one without children, and logs no reason.
    EXPECT_EQ(app->textCommon->wDivider(params)->numChildren(), 0u);
    EXPECT_TRUE(app->console.lines().empty());
}

// Ten letters at four units a line leave "ij" over after two lines, hence the dots on the second.
// Here x is the edge named by Align and y the vertical middle of the first line, not its top; the
// next middle is one Part lower, at 80.
TEST_F(WDividerTest, DividerCutsByWidthUnits) {
    DividerParams params;
    params.Str = "abcdefghij";
    params.Len = 4;
    params.Line = 2;
    params.Part = 30;
    params.x = 100;
    params.y = 50;
    params.Align = "right";
    auto block = app->textCommon->Divider(params);
    std::vector<Text*> lines = texts(*block);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->text(), "abcd");
    EXPECT_EQ(lines[1]->text(), "efgh...");
    for (size_t k = 0; k < 2; ++k) {
        Bounds b = lines[k]->localTransform().apply(lines[k]->localBounds());
        EXPECT_FLOAT_EQ(b.xMax, 100);
        EXPECT_FLOAT_EQ((b.yMin + b.yMax) / 2, 50 + 30.f * static_cast<float>(k));
    }
    params.Str = "abcdefgh";  // exactly two pieces: nothing goes on beyond them
    // The block is a temporary that lasts until the comparison is done, so its text can be read
    // here but no pointer to it may be kept.
    EXPECT_EQ(texts(*app->textCommon->Divider(params))[1]->text(), "efgh");
}

// A word other than the known alignments leaves x at 33 instead of moving it to 100, while y is
// still applied and puts the top at 10.
TEST_F(WDividerTest, SetAlignLeavesOtherWordsInPlaceSideways) {
    auto text = app->display.newText("abc", Fonts::kSystemFont, kSize);
    text->x = 33;
    TextCommon::SetAlign(*text, 100, 10, "middle");
    EXPECT_FLOAT_EQ(text->x, 33);
    EXPECT_FLOAT_EQ(text->localTransform().apply(text->localBounds()).yMin, 10);
}

}  // namespace
}  // namespace quellon
