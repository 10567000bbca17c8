/*
 * Gives each edition its texts and finds an edition by comparing with densityStandardName itself,
 * so that writing and reading cannot drift apart; the longer choice names are not recognised.
 */
#include "records/DensityStandard.h"

namespace quellon {

std::string_view densityStandardName(DensityStandard standard) {
    return standard == DensityStandard::Iec62676_2014 ? "IEC 62676-4:2014" : "IEC 62676-4:2025";
}

std::string_view densityStandardChoiceName(DensityStandard standard) {
    return standard == DensityStandard::Iec62676_2014 ? "IEC 62676-4:2014 (DORI)" : "IEC 62676-4:2025 (seven levels)";
}

std::optional<DensityStandard> densityStandardFromName(std::string_view name) {
    // An edition missing from this list could not be read back.
    for (DensityStandard standard : {DensityStandard::Iec62676_2025, DensityStandard::Iec62676_2014})
        if (name == densityStandardName(standard)) return standard;
    return std::nullopt;
}

}  // namespace quellon
