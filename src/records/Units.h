#pragma once
// How lengths are shown: metres and pixels per metre, or feet and pixels per foot. Values are
// always stored and calculated in metres; only what is shown and typed follows the units.

namespace quellon {

enum class Units { Metric, Imperial };

inline constexpr double kMetresPerFoot = 0.3048;

// A length in metres as the units show it, and back.
double toShownLength(double metres, Units units);
double fromShownLength(double shown, Units units);

}  // namespace quellon
