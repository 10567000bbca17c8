#pragma once
// What a camera on a site plan covers: its field of view on the ground (from its mounting and
// lens, through calculators/GroundFootprint) cut to what it sees among the walls
// (PlanGeometry's visibility polygon), as one region per density level — the ground where the
// level is reached or bettered — and its dead zone; and the share of an area to cover that all
// cameras together cover at each level. Pure: no drawing, no storage.
//
//     CameraCoverage seen = cameraCoverage(camera, walls, DensityStandard::Iec62676_2025);
//     for (const LevelCoverage& level : seen.levels) ...;  // highest level first
//     std::vector<double> shares = levelShares(coverages, entrance);

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "calculators/DensityLevels.h"
#include "calculators/GroundFootprint.h"
#include "records/PlanGeometry.h"

namespace quellon {

// A camera as the plan places it: where it stands, where it looks, how it is mounted, and the
// lens figures of its group.
struct PlanCamera {
    PlanPoint position;        // metres on the plan
    double headingDeg = 0;     // clockwise from up the plan
    CameraMounting mounting;   // heights and tilt
    double resolutionWidth = 0;  // Nh, pixels
    double angleHDeg = 0;      // horizontal view angle
    double angleVDeg = 0;      // vertical view angle
};

// The lens figures can be drawn: a resolution, both angles in (0, 180], the mounting valid.
bool hasCoverage(const PlanCamera& camera);

// The ground where one level is reached or bettered: from the near limit to `reach`.
struct LevelCoverage {
    std::string_view name;
    double pixelsPerMetre = 0;
    std::optional<double> reach;  // ground distance from the camera; nothing: not reached
    PlanRegion ground;
};

struct CameraCoverage {
    std::optional<GroundFootprint> footprint;  // nothing: the camera sees no ground
    PlanRing visible;                          // the visibility polygon from the camera
    PlanRegion deadZone;                       // within the angle, under the near limit
    std::vector<LevelCoverage> levels;         // highest level first; a lower level holds every higher one
    // The farthest ground distance drawn (the lowest level's reach), 0 for none.
    double farthest() const;
};

// A camera this close to a wall is taken as mounted on it: it sees from the side it faces.
inline constexpr double kMountedOnWallMetres = 0.01;

CameraCoverage cameraCoverage(const PlanCamera& camera, const std::vector<PlanSegment>& walls, DensityStandard standard);

// For each level of the standard (highest first), the share (0 to 1) of `target` that the
// cameras together cover at that level or better.
std::vector<double> levelShares(std::span<const CameraCoverage> cameras, const PlanRegion& target,
                                DensityStandard standard);

}  // namespace quellon
