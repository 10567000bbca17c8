/*
 * Keeps each edition's levels in a constant table sorted from the highest threshold down, and both
 * the search and the naming go through the one function that picks the table.
 */
#include "calculators/DensityLevels.h"

#include <array>

namespace quellon {

namespace {

constexpr std::string_view kLowGroup = "low pixel density object";
constexpr std::string_view kHighGroup = "high pixel density object";

// IEC 62676-4:2025, table of pixel densities for the observation of objects.
constexpr std::array<DensityLevel, 7> kLevels2025{{
    {"Scrutinise", kHighGroup, 1500},
    {"Validate", kHighGroup, 500},
    {"Characterise", kHighGroup, 250},
    {"Perceive", kHighGroup, 125},
    {"Discern", kLowGroup, 80},
    {"Outline", kLowGroup, 40},
    {"Overview", kLowGroup, 20},
}};

// IEC 62676-4:2014 (withdrawn October 2025), the DORI levels.
constexpr std::array<DensityLevel, 4> kLevels2014{{
    {"Identify", "", 250},
    {"Recognise", "", 125},
    {"Observe", "", 62.5},
    {"Detect", "", 25},
}};

}  // namespace

std::span<const DensityLevel> densityLevels(DensityStandard standard) {
    // Any value other than the 2014 edition gets the 2025 table; the span views static storage, so
    // it stays valid after the return.
    if (standard == DensityStandard::Iec62676_2014) return kLevels2014;
    return kLevels2025;
}

const DensityLevel* highestLevelReached(DensityStandard standard, double pixelsPerMetre) {
    // The first match is the highest level only because the tables descend: 130 px/m under 2025
    // fails 1500, 500 and 250, then stops at Perceive (125). `level` is a reference, so the
    // returned pointer is into the table itself.
    for (const DensityLevel& level : densityLevels(standard))
        if (pixelsPerMetre >= level.pixelsPerMetre) return &level;
    return nullptr;
}

std::string densityLevelName(DensityStandard standard, double pixelsPerMetre) {
    if (const DensityLevel* level = highestLevelReached(standard, pixelsPerMetre)) return std::string(level->name);
    // The last entry is the lowest level, so 20 px/m under 2014 gives "Below Detect".
    return "Below " + std::string(densityLevels(standard).back().name);
}

}  // namespace quellon
