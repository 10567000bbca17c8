/*
 * Works out which ground a tilted camera sees and how dense its picture is there. The ground
 * distance and the camera's height above the target plane are the legs of a right triangle, and
 * density follows from its hypotenuse, the slant distance. levelGroundDistance inverts
 * densityAtGroundDistance, and reachInFootprint cuts such a distance to the limits from
 * groundFootprint.
 */
#include "calculators/GroundFootprint.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quellon {

namespace {

double radians(double degrees) { return degrees * std::numbers::pi / 180; }
double degrees(double radians) { return radians * 180 / std::numbers::pi; }

// The ground distance at which a ray pointing `belowHorizontalDeg` down from the camera meets the
// target plane (the ray points down).
double groundDistanceOfRay(const CameraMounting& mounting, double belowHorizontalDeg) {
    // From 90 degrees on, the tangent no longer gives a usable distance ahead.
    if (belowHorizontalDeg >= 90) return 0;  // straight down or behind: the foot of the pole is seen
    return mounting.heightAboveTarget() / std::tan(radians(belowHorizontalDeg));
}

}  // namespace

CameraMounting unmountedAt(double targetHeight) { return CameraMounting{targetHeight, targetHeight, 0}; }

bool isValidMounting(const CameraMounting& m) {
    // Infinite heights could pass the comparisons below, so they are ruled out first.
    if (!std::isfinite(m.mountingHeight) || !std::isfinite(m.targetHeight) || !std::isfinite(m.tiltDeg)) return false;
    return m.targetHeight >= 0 && m.mountingHeight >= m.targetHeight && m.tiltDeg >= kMinTiltDeg &&
           m.tiltDeg <= kMaxTiltDeg;
}

std::optional<GroundFootprint> groundFootprint(const CameraMounting& mounting, double verticalAngleDeg) {
    // Written as a negation so that NaN is rejected too.
    if (!(verticalAngleDeg > 0 && verticalAngleDeg <= 180)) return std::nullopt;
    const double lowerEdge = mounting.tiltDeg + verticalAngleDeg / 2;
    const double upperEdge = mounting.tiltDeg - verticalAngleDeg / 2;
    // With the lower edge level or rising, no ray of the picture meets the ground.
    if (lowerEdge <= 0) return std::nullopt;
    GroundFootprint footprint;
    footprint.nearLimit = groundDistanceOfRay(mounting, lowerEdge);
    // An upper edge at or above the horizon leaves farLimit empty, meaning no far end. Tilt 30
    // with angle 40 gives edges 50 and 10 degrees down: from 2 m above, about 1.7 m to 11.3 m.
    if (upperEdge > 0) footprint.farLimit = groundDistanceOfRay(mounting, upperEdge);
    footprint.deadZone = footprint.nearLimit;
    return footprint;
}

std::optional<double> tiltForAimDistance(double mountingHeight, double targetHeight, double aimDistance) {
    const double above = mountingHeight - targetHeight;
    if (!std::isfinite(aimDistance) || aimDistance < 0 || !std::isfinite(above) || above <= 0) return std::nullopt;
    // atan2 also accepts an aim distance of 0, which gives 90 degrees, straight down.
    return degrees(std::atan2(above, aimDistance));
}

double slantDistance(const CameraMounting& mounting, double groundDistance) {
    return std::hypot(groundDistance, mounting.heightAboveTarget());
}

double densityAtGroundDistance(double resolutionWidth, double angleHDeg, const CameraMounting& mounting,
                               double groundDistance) {
    return resolutionWidth / (2 * slantDistance(mounting, groundDistance) * std::tan(radians(angleHDeg) / 2));
}

std::optional<double> levelGroundDistance(double resolutionWidth, double angleHDeg, const CameraMounting& mounting,
                                          double pixelsPerMetre) {
    const double slant = resolutionWidth / (2 * pixelsPerMetre * std::tan(radians(angleHDeg) / 2));
    const double above = mounting.heightAboveTarget();
    // A slant shorter than the height means the density is not reached even at the pole's foot.
    // Slant 5 with height 3 gives 4 along the ground.
    if (!std::isfinite(slant) || !(slant > 0) || slant < above) return std::nullopt;
    return std::sqrt(slant * slant - above * above);
}

std::optional<double> reachInFootprint(const GroundFootprint& footprint, std::optional<double> groundDistance) {
    // For limits 2 and 10, a distance of 1 gives nothing, 6 stays 6 and 15 becomes 10.
    if (!groundDistance || *groundDistance < footprint.nearLimit) return std::nullopt;
    if (footprint.farLimit) return std::min(*groundDistance, *footprint.farLimit);
    return groundDistance;
}

}  // namespace quellon
