/*
 * Pins down the density level tables of both standards, the naming of a density by those tables,
 * and the names of the standards themselves. The first test copies each table into plain records
 * and compares it whole with a written-out list. The others feed single densities or names through
 * the lookups and compare the answers. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calculators/DensityLevels.h"

namespace quellon {
namespace {

struct ExpectedLevel {
    std::string name, group;
    double pixelsPerMetre;
};

// Copies the texts into strings of its own, so the records compare and print without referring
// back to the table.
std::vector<ExpectedLevel> levelsOf(DensityStandard standard) {
    std::vector<ExpectedLevel> levels;
    for (const DensityLevel& level : densityLevels(standard))
        levels.push_back({std::string(level.name), std::string(level.group), level.pixelsPerMetre});
    return levels;
}

// The vector comparison in EXPECT_EQ needs this. Thresholds are compared exactly, which holds
// because values such as 62.5 have an exact binary form.
bool operator==(const ExpectedLevel& a, const ExpectedLevel& b) {
    return a.name == b.name && a.group == b.group && a.pixelsPerMetre == b.pixelsPerMetre;
}
// GoogleTest finds this by argument-dependent lookup, so it must stay in the type's namespace;
// without it a failure would print raw bytes.
void PrintTo(const ExpectedLevel& l, std::ostream* os) { *os << l.name << " (" << l.group << ") " << l.pixelsPerMetre; }

// Both editions' levels, names, groups and thresholds, from the highest density to the lowest.
TEST(DensityLevelsTest, EachStandardListsItsLevelsFromTheHighestDensity) {
    const std::string low = "low pixel density object", high = "high pixel density object";
    // Size and order count too, so a missing, added or moved level fails. The parentheses around
    // the vector keep the macro from splitting its arguments at the commas in the braces.
    EXPECT_EQ(levelsOf(DensityStandard::Iec62676_2025),
              (std::vector<ExpectedLevel>{{"Scrutinise", high, 1500},
                                          {"Validate", high, 500},
                                          {"Characterise", high, 250},
                                          {"Perceive", high, 125},
                                          {"Discern", low, 80},
                                          {"Outline", low, 40},
                                          {"Overview", low, 20}}));
    EXPECT_EQ(levelsOf(DensityStandard::Iec62676_2014),
              (std::vector<ExpectedLevel>{
                  {"Identify", "", 250}, {"Recognise", "", 125}, {"Observe", "", 62.5}, {"Detect", "", 25}}));
}

// The level a density reaches: a threshold itself belongs to its level; under the lowest one
// the name says so.
TEST(DensityLevelsTest, ADensityIsNamedByTheHighestLevelItReaches) {
    // Values sit on and just under thresholds: 125 gives Perceive, while 124.99 drops to Discern,
    // whose threshold is 80.
    struct Case {
        DensityStandard standard;
        double pixelsPerMetre;
        std::string name;
    } cases[] = {
        {DensityStandard::Iec62676_2025, 2000, "Scrutinise"}, {DensityStandard::Iec62676_2025, 1499.9, "Validate"},
        {DensityStandard::Iec62676_2025, 125, "Perceive"},    {DensityStandard::Iec62676_2025, 124.99, "Discern"},
        {DensityStandard::Iec62676_2025, 20, "Overview"},     {DensityStandard::Iec62676_2025, 19.9, "Below Overview"},
        {DensityStandard::Iec62676_2014, 300, "Identify"},    {DensityStandard::Iec62676_2014, 62.5, "Observe"},
        {DensityStandard::Iec62676_2014, 24.9, "Below Detect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelsPerMetre);
        EXPECT_EQ(densityLevelName(c.standard, c.pixelsPerMetre), c.name);
    }
}

// The names a report carries, and back: only those exact names give a standard.
TEST(DensityLevelsTest, StandardNamesReadBack) {
    EXPECT_EQ(densityStandardName(DensityStandard::Iec62676_2025), "IEC 62676-4:2025");
    EXPECT_EQ(densityStandardName(DensityStandard::Iec62676_2014), "IEC 62676-4:2014");
    // An empty optional never equals a standard, so this also fails when the name is not
    // recognised.
    for (DensityStandard standard : {DensityStandard::Iec62676_2025, DensityStandard::Iec62676_2014})
        EXPECT_EQ(densityStandardFromName(densityStandardName(standard)), standard);
    // Near misses: no text, no year, lower case and trailing text, so neither a prefix nor a
    // case-insensitive match would pass.
    for (const char* other : {"", "IEC 62676-4", "iec 62676-4:2025", "IEC 62676-4:2025 (seven levels)"})
        EXPECT_FALSE(densityStandardFromName(other).has_value()) << other;
}

}  // namespace
}  // namespace quellon
