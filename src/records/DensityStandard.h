#pragma once
// Which edition of IEC 62676-4 grades pixel densities: today's (2025, seven levels) or the
// withdrawn 2014 one (the four DORI levels). The setting kept in settings.txt; the levels
// themselves are in calculators/DensityLevels.

#include <optional>
#include <string_view>

namespace quellon {

enum class DensityStandard { Iec62676_2025, Iec62676_2014 };

inline constexpr DensityStandard kDefaultDensityStandard = DensityStandard::Iec62676_2025;

// "IEC 62676-4:2025" / "IEC 62676-4:2014": the name reports and exports carry.
std::string_view densityStandardName(DensityStandard standard);
// "IEC 62676-4:2025 (seven levels)" / "IEC 62676-4:2014 (DORI)": the choice on the About screen.
std::string_view densityStandardChoiceName(DensityStandard standard);
// The standard a name of densityStandardName gives; nothing for any other text.
std::optional<DensityStandard> densityStandardFromName(std::string_view name);

}  // namespace quellon
