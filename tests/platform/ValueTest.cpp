/*
 * Checks conversions between numbers and text, rounding, UTF-8 repair, and the Value and Row types
 * built for such data. Most tests walk a table of inputs and expected results, with the edge cases
 * beside the ordinary ones.
 */
#include <gtest/gtest.h>

#include "platform/Value.h"

namespace quellon {
namespace {

// Fourteen significant digits hide binary noise: 0.1 + 0.2 is stored as 0.30000000000000004 but
// prints as 0.3. Negative zero loses its sign, and 1e15, too long for fourteen digits, takes the
// exponent form.
TEST(NumberText, ShortestFormWithFourteenDigits) {
    struct Case {
        double number;
        const char* text;
    } cases[] = {
        {1.5, "1.5"},     {3.0, "3"},         {0.1 + 0.2, "0.3"},   {-0.0, "0"},
        {1e15, "1e+15"},  {123456.789, "123456.789"}, {2.0 / 3.0, "0.66666666666667"},
        {19.78, "19.78"}, {-4.25, "-4.25"},
    };
    for (const auto& c : cases) EXPECT_EQ(numberText(c.number), c.text) << c.number;
}

// Halves go towards positive infinity, not away from zero: 2.5 becomes 3 but -2.5 becomes -2.
// Rounding happens once, so 56.1449 gives 56.14 and does not climb through 56.145 to 56.15.
TEST(RoundHalfUp, RoundsHalvesUpInDoublePrecision) {
    struct Case {
        double x;
        int digits;
        double expected;
    } cases[] = {{3.40909090909, 2, 3.41}, {0.1875, 2, 0.19}, {-1.005, 2, -1.0}, {2.5, 0, 3}, {-2.5, 0, -2},
                 {12.3456, 2, 12.35}, {56.1449, 2, 56.14}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(roundHalfUp(c.x, c.digits), c.expected) << c.x;
}

// The written form decides isInteger, not the value: "1e3" equals 1000 yet is no integer. Blanks
// may surround a number but not split it, and hexadecimal, "inf" and "nan", which strtod would
// accept, are refused.
TEST(ParseDecimal, AcceptsOnlyWholeDecimalNumbers) {
    struct Case {
        const char* text;
        bool number;
        bool integer;
        double value;
    } cases[] = {
        {"12", true, true, 12},   {" 12 ", true, true, 12}, {"-7", true, true, -7},
        {"1.50", true, false, 1.5}, {"1e3", true, false, 1000}, {".5", true, false, 0.5},
        {"007", true, true, 7},   {"12a", false, false, 0}, {"", false, false, 0},
        {"  ", false, false, 0},  {"0x10", false, false, 0}, {"inf", false, false, 0},
        {"nan", false, false, 0}, {"1e", false, false, 0},  {"+", false, false, 0},
        {"1 2", false, false, 0}, {"5.", true, false, 5},
    };
    for (const auto& c : cases) {
        auto parsed = parseDecimal(c.text);
        ASSERT_EQ(parsed.has_value(), c.number) << '"' << c.text << '"';
        // Refused text has no value to compare, and parsed must not be dereferenced.
        if (!parsed) continue;
        EXPECT_EQ(parsed->isInteger, c.integer) << c.text;
        EXPECT_DOUBLE_EQ(parsed->real, c.value) << c.text;
    }
}

TEST(WellFormedUtf8, KeepsValidTextAndReplacesStrayBytes) {
    // U+FFFD in UTF-8. One stands for each bad byte, not for each bad sequence, so the three bytes
    // of a surrogate give three.
    const std::string replacement = "\xEF\xBF\xBD";
    // The literal "a\x80" "b" is written in two pieces because b is a hexadecimal digit and would
    // otherwise join the escape.
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"Cam\xC3\xA9ra \xE2\x84\x83 \xF0\x9F\x93\xB7", "Cam\xC3\xA9ra \xE2\x84\x83 \xF0\x9F\x93\xB7"},
        {"a\x80" "b", "a" + replacement + "b"},  // a lone continuation byte
        {"\xC3", replacement},                                   // cut off at the end
        {"\xC0\xAF", replacement + replacement},                 // an overlong '/'
        {"\xED\xA0\x80", replacement + replacement + replacement},  // a surrogate
        {"\xF4\x90\x80\x80", replacement + replacement + replacement + replacement},  // above U+10FFFF
        {"\xE2\x84x", replacement + replacement + "x"},
    };
    for (const Case& c : cases) EXPECT_EQ(wellFormedUtf8(c.text), c.expected) << c.text;
}

TEST(Value, TextAndNumbers) {
    EXPECT_EQ(Value(3.0).text(), "3");
    EXPECT_EQ(Value(42).text(), "42");
    EXPECT_EQ(Value().text(), "");
    EXPECT_EQ(Value("O'Neil").text(), "O'Neil");
    EXPECT_EQ(Value("2.5").toReal(), 2.5);
    // Text that is no number yields an empty optional rather than 0.
    EXPECT_EQ(Value("abc").number(), std::nullopt);
    EXPECT_EQ(Value("12").toInteger(), 12);
    EXPECT_TRUE(Value().isNull());
}

TEST(Row, KeepsFieldOrderAndReplacesInPlace) {
    Row row{{"b", 1}, {"a", 2}};
    row.set("c", 3);
    // Setting an existing name changes its value, here from a number to text, but keeps its
    // position, so "b" stays first and "c" third.
    row.set("b", "x");
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(row.fields()[0].first, "b");
    EXPECT_EQ(row.text("b"), "x");
    EXPECT_EQ(row.fields()[2].first, "c");
    // A missing field reads as null instead of failing.
    EXPECT_TRUE(row.get("missing").isNull());
    EXPECT_TRUE(row.erase("a"));
    EXPECT_FALSE(row.has("a"));
}

}  // namespace
}  // namespace quellon
