/*
 * Checks how checkNumberEntry turns typed text and inclusive bounds into either a value or a
 * message. An accepted entry holds a number rounded to two decimals and an empty message; a
 * refused one holds no value. The later tests pin the exact wording shown for an ambiguous comma
 * and for a number out of bounds.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ui/TextFieldViewController.h"

namespace quellon {
namespace {

TEST(NumberEntry, ChecksTheRangeAsTypedThenRoundsToTwoDecimals) {
    struct Case {
        std::string text;
        double lower, upper;
        // Empty means the text must be refused.
        std::optional<double> value;
    };
    const std::vector<Case> cases = {
        {"1", 1, 24, 1},
        {"24", 1, 24, 24},
        {"0", 1, 24, std::nullopt},
        {"24.5", 1, 24, std::nullopt},
        {"abc", 1, 24, std::nullopt},
        {"", 1, 24, std::nullopt},
        {"   ", 1, 24, std::nullopt},
        {"12.3456", 1, 24, 12.35},
        {"12.344", 1, 24, 12.34},
        {"  +7.5  ", 1, 24, 7.5},
        {"1.2e1", 1, 24, 12},
        {"-3", -5, 5, -3},
        {"20.004", 1, 20, std::nullopt},  // rounding would give 20, the typed number is out
        {"12abc", 1, 24, std::nullopt},
        {"0x10", 1, 24, std::nullopt},
        {"2,5", 1, 24, 2.5},  // a decimal comma
        {"12,3456", 1, 24, 12.35},
        {"1234,567", 1, 2000, 1234.57},  // no thousands grouping has four digits before its comma
        {"1,2,3", 1, 24, std::nullopt},
        {"1,2.5", 1, 24, std::nullopt},
        {",", 1, 24, std::nullopt},
    };
    for (const Case& c : cases) {
        NumberEntry entry = checkNumberEntry(c.text, {c.lower, c.upper});
        // ASSERT leaves the test on a mismatch, so the dereference below is never reached with an
        // empty value.
        ASSERT_EQ(entry.value.has_value(), c.value.has_value()) << "'" << c.text << "'";
        if (c.value) {
            EXPECT_DOUBLE_EQ(*entry.value, *c.value) << c.text;
            EXPECT_TRUE(entry.message.empty());
        }
    }
}

// A comma before exactly three digits is 1500 or 1.5 depending on where one lives: refused, with
// both plain forms, whatever the bounds.
TEST(NumberEntry, ACommaBeforeThreeDigitsIsRefusedWithBothWaysToWriteIt) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"1,500", "Write 1500 or 1.5: a comma before three digits can mean either"},
        {" 12,345 ", "Write 12345 or 12.345: a comma before three digits can mean either"},
        {"-100,000", "Write -100000 or -100: a comma before three digits can mean either"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Bounds this wide hold both readings, 1500 and 1.5 alike, so only the comma can cause the
        // refusal.
        const NumberEntry entry = checkNumberEntry(c.text, {-1e9, 1e9});
        EXPECT_FALSE(entry.value.has_value());
        EXPECT_EQ(entry.message, c.message);
    }
    // One or two digits after the comma leave no doubt: it is a decimal comma, and 1,50 equals
    // 1,5.
    EXPECT_DOUBLE_EQ(*checkNumberEntry("1,5", {0, 10}).value, 1.5);
    EXPECT_DOUBLE_EQ(*checkNumberEntry("1,50", {0, 10}).value, 1.5);
}

TEST(NumberEntry, BoundsMessageWritesPlainNumbers) {
    // 0 parses as a number but lies below 1, so the message names the bounds, without trailing
    // zeros.
    EXPECT_EQ(checkNumberEntry("0", {1, 24}).message, "Value should be between 1 and 24");
    EXPECT_EQ(boundsMessage({0.5, 1000.25}), "Value should be between 0.5 and 1000.25");
}

}  // namespace
}  // namespace quellon
