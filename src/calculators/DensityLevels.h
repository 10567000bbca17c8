#pragma once
// The pixel-density levels an installer plans with: the names and the least pixels per metre of
// each, as the two editions of IEC 62676-4 grade them. The 2025 edition (today's) has seven
// levels in two groups; the withdrawn 2014 edition has the four DORI levels (Detect, Observe,
// Recognise, Identify). This is the one table of level names and thresholds in the code.
//
//     for (const DensityLevel& level : densityLevels(DensityStandard::Iec62676_2025))
//         ...;  // Scrutinise 1500 px/m first, Overview 20 px/m last

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "records/DensityStandard.h"  // DensityStandard, densityStandardName

namespace quellon {

struct DensityLevel {
    std::string_view name;   // "Perceive"
    std::string_view group;  // "high pixel density object"; empty for the 2014 levels, which have none
    double pixelsPerMetre;   // the level holds where the density is at least this
};

// The standard's levels from the highest density to the lowest.
std::span<const DensityLevel> densityLevels(DensityStandard standard);

// The highest level a density reaches; nothing below the lowest level.
const DensityLevel* highestLevelReached(DensityStandard standard, double pixelsPerMetre);
// Its name, or "Below Overview" / "Below Detect" under the lowest level.
std::string densityLevelName(DensityStandard standard, double pixelsPerMetre);

}  // namespace quellon
