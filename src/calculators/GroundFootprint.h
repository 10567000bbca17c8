#pragma once
// The ground a mounted camera really sees, in the vertical plane through its line of sight: a
// camera at a mounting height, tilted down, sees nothing under itself; its picture meets the
// target plane (the height of what is watched, a face at 1.6 m) from a near limit to a far
// limit, or to the horizon when the picture's upper edge does not point down. Distances along
// the ground are horizontal, from the foot of the pole, in metres; the pixel density at a ground
// distance d is taken at the slant distance sqrt(d² + (h − t)²) from the camera.
//
//     CameraMounting mount{3, 1.6, 30};
//     if (auto ground = groundFootprint(mount, verticalAngle)) {
//         ground->nearLimit;  // 1.17 m for a vertical angle of 40°
//         ground->farLimit;   // 7.94 m; nothing when the view reaches the horizon
//     }
//
// A camera "mounted at the target height with no tilt" (`unmountedAt`) sees the ground from 0 to
// the horizon with the density of the plain distance: the top view as it was before mounting.

#include <optional>

namespace quellon {

// The bounds the lens calculator accepts for a tilt, degrees below the horizontal.
inline constexpr double kMinTiltDeg = -10;
inline constexpr double kMaxTiltDeg = 90;
// The mounting the lens calculator starts with.
inline constexpr double kDefaultMountingHeight = 3;
inline constexpr double kDefaultTargetHeight = 1.6;  // a person's face

struct CameraMounting {
    double mountingHeight = kDefaultMountingHeight;  // metres above the ground
    double targetHeight = kDefaultTargetHeight;      // metres above the ground
    double tiltDeg = 0;                              // the line of sight below the horizontal; negative: up

    // h − t: how far the camera is above the target plane.
    double heightAboveTarget() const { return mountingHeight - targetHeight; }
};

// At the target height, looking straight ahead.
CameraMounting unmountedAt(double targetHeight);

// Finite, neither height negative, the camera not below the target plane, the tilt within
// kMinTiltDeg…kMaxTiltDeg.
bool isValidMounting(const CameraMounting& mounting);

struct GroundFootprint {
    double nearLimit = 0;            // where the picture's lower edge meets the target plane
    std::optional<double> farLimit;  // where its upper edge does; nothing: to the horizon
    double deadZone = 0;             // the unseen ground from under the camera to the near limit
};

// The footprint of a picture `verticalAngleDeg` high: near = (h − t) / tan(tilt + v/2), 0 when
// the lower edge points straight down or behind the camera; far = (h − t) / tan(tilt − v/2),
// nothing when tilt − v/2 is not below the horizontal. Nothing at all when even the lower edge
// does not point below the horizontal (the camera sees no ground), or for an angle not in
// (0, 180].
std::optional<GroundFootprint> groundFootprint(const CameraMounting& mounting, double verticalAngleDeg);

// The tilt (degrees) at which the picture's centre meets the target plane at `aimDistance`
// metres from the foot of the pole: atan((h − t) / aim). Nothing when the aim is negative or not
// finite, or the camera is not above the target plane (its line of sight never meets it).
std::optional<double> tiltForAimDistance(double mountingHeight, double targetHeight, double aimDistance);

// sqrt(d² + (h − t)²).
double slantDistance(const CameraMounting& mounting, double groundDistance);

// Pixels per metre at a ground distance, for a camera of `resolutionWidth` pixels across a
// horizontal angle of `angleHDeg`: Nh / (2 s tan(aH / 2)) at the slant distance s.
double densityAtGroundDistance(double resolutionWidth, double angleHDeg, const CameraMounting& mounting,
                               double groundDistance);

// The ground distance up to which a density of at least `pixelsPerMetre` holds: the slant
// distance s = Nh / (2 L tan(aH / 2)) brought down to the ground, sqrt(s² − (h − t)²). Nothing
// when the density is not reached even under the camera (s < h − t), or the figures give no
// finite positive distance.
std::optional<double> levelGroundDistance(double resolutionWidth, double angleHDeg, const CameraMounting& mounting,
                                          double pixelsPerMetre);

// Where a level that holds up to `groundDistance` ends within what the camera sees: cut at the
// far limit; nothing when it ends before the near limit (not reached on the seen ground).
std::optional<double> reachInFootprint(const GroundFootprint& footprint, std::optional<double> groundDistance);

}  // namespace quellon
