/*
 * Converts lengths between stored metres and shown units; 3.048 m shows as 10 feet.
 */
#include "records/Units.h"

namespace quellon {

double toShownLength(double metres, Units units) { return units == Units::Metric ? metres : metres / kMetresPerFoot; }
double fromShownLength(double shown, Units units) { return units == Units::Metric ? shown : shown * kMetresPerFoot; }

}  // namespace quellon
