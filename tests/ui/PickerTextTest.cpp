/*
 * Checks the text helpers behind narrow rows: splitting UTF-8 into characters, counting width
 * units, filling a set number of rows, and fitting one line by shrinking the type before cutting
 * it. Each test is self-contained and calls plain functions, mostly through a table whose name or
 * text labels a failure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/PickerText.h"

namespace quellon::pickertext {
namespace {

using Lines = std::vector<std::string>;

// The sample text has one character each of one, two and three bytes: six bytes, three characters,
// four width units.
TEST(PickerText, CountsUtf8Characters) {
    EXPECT_EQ(ustring("a\xC3\xA9\xE4\xB8\xAD"), (Lines{"a", "\xC3\xA9", "\xE4\xB8\xAD"}));
    // The literal is written in two parts because b is a hex digit, so "\x80b" would be read as a
    // single escape.
    EXPECT_EQ(ustring("a\x80" "b"), (Lines{"a", "b"})) << "a stray continuation byte is no character";
    EXPECT_EQ(ulen("a\xC3\xA9\xE4\xB8\xAD"), 3u);
    // wlen: ASCII and two-byte characters 1, a three-byte character 2.
    EXPECT_EQ(wlen("a\xC3\xA9\xE4\xB8\xAD"), 4u);
    // A separator at the very end still yields a last, empty piece.
    EXPECT_EQ(split("a,b,", ","), (Lines{"a", "b", ""}));
    EXPECT_EQ(split("abc", ","), (Lines{"abc"}));
}

TEST(PickerText, RowsShowTwentyUnitsThenAnEllipsis) {
    const std::string twenty = "ABCDEFGHIJ0123456789";
    const std::string chinese = "\xE4\xB8\xAD";  // two width units
    struct Case {
        const char* name;
        std::string text;
        int units, lines;
        Lines shown;
    };
    // The dots are not counted against the units: 20 letters stay and "..." is added to them. A
    // character is taken while the row is still below its limit, so after "abc" (3 of 4) the wide
    // one goes in and makes 5. Only the last row allowed gets the dots, and only when text is left
    // over.
    const std::vector<Case> cases = {
        {"exactly 20 shows whole", twenty, 20, 1, {twenty}},
        {"21 shows 20 and ...", twenty + "K", 20, 1, {twenty + "..."}},
        {"short", "H.264", 20, 1, {"H.264"}},
        {"empty", "", 20, 1, {}},
        {"wide characters count 2", chinese + chinese + chinese, 4, 1, {chinese + chinese + "..."}},
        {"a wide character crossing the limit stays", "abc" + chinese + "d", 4, 1, {"abc" + chinese + "..."}},
        {"accented text is not cut short", "\xC3\xA9\xC3\xA9", 20, 1, {"\xC3\xA9\xC3\xA9"}},
        {"two lines, the last with ...", "abcdefg", 3, 2, {"abc", "def..."}},
        {"a newline ends its line", "ab\ncd", 20, 2, {"ab", "cd"}},
    };
    for (const Case& c : cases) EXPECT_EQ(dividerLines(c.text, c.units, c.lines), c.shown) << c.name;
}

// With every character as wide as half the size: a text that fits keeps its size, a wider one
// is set smaller down to the least size, and beyond that it is cut at its end with "…" (no
// space before it).
TEST(PickerText, FitWidthSetsSmallerThenCutsAtTheEnd) {
    // At size 40 a character is 20 wide, so ten fit in 200; at the least size, 20, it is 10 wide
    // and twenty fit.
    const MeasureAt measure = [](std::string_view text, float size) {
        return static_cast<float>(ustring(text).size()) * size / 2;
    };
    struct Case {
        std::string text;
        std::string shown;
        float size;
    };
    // Sizes come out whole: 12 characters could be 400 / 12 = 33.3 high and get 33. From 21
    // characters on the size would fall below 20, so 19 characters and "…" remain. In the row with
    // the double space the 19th character is a space, which is dropped, leaving 18.
    const Case cases[] = {
        {"Lens", "Lens", 40},
        {"Video Server", "Video Server", 33},
        {"Lens and more", "Lens and more", 30},
        {"Lens and more words", "Lens and more words", 21},
        {"1-Channel Video Server", "1-Channel Video Ser\u2026", 20},
        {"Lens and some more  stuff", "Lens and some more\u2026", 20},
        {"\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1", "\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u982d\u93e1\u2026", 20},
    };
    for (const Case& c : cases) {
        const FittedText fitted = fitWidth(c.text, 40, 20, 200, measure);
        EXPECT_EQ(fitted.text, c.shown) << c.text;
        EXPECT_FLOAT_EQ(fitted.size, c.size) << c.text;
        EXPECT_LE(measure(fitted.text, fitted.size), 200) << c.text;
    }
}

}  // namespace
}  // namespace quellon::pickertext
