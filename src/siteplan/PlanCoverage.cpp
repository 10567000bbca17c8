/*
 * Computes the ground one camera covers at each density level, then the share of a target area
 * that several cameras cover together. cameraCoverage() finds the footprint and each level's
 * reach, sweeps one visibility polygon among the walls, and cuts the dead zone and the levels'
 * sectors out of it. levelShares() takes those results and matches levels by index, so the
 * coverages should come from the same standard as the one it is given.
 */
#include "siteplan/PlanCoverage.h"

#include <algorithm>
#include <cmath>

namespace quellon {
namespace {

struct Bounds {
    // The inverted infinities let the first point set all four sides, and make a box without
    // points overlap nothing.
    double left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    void add(const PlanRing& ring) {
        for (const PlanPoint& p : ring) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
    }
    bool overlaps(const Bounds& o) const { return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom; }
};

Bounds boundsOf(const PlanRegion& region) {
    Bounds b;
    for (const PlanPolygon& polygon : region) b.add(polygon.outer);
    return b;
}

// The point the camera sees from: its own, or, when it stands on a wall, a hair in front of it
// along its heading, so that the wall it is mounted on hides what lies behind it.
PlanPoint eyeOf(const PlanCamera& camera, const std::vector<PlanSegment>& walls) {
    for (const PlanSegment& wall : walls)
        if (distanceToSegment(camera.position, wall) < kMountedOnWallMetres) {
            // The step is twice the mounting tolerance, 0.02 m, so a camera facing straight away
            // from its wall ends up clear of it.
            const PlanPoint ahead = headingDirection(camera.headingDeg);
            return {camera.position.x + 2 * kMountedOnWallMetres * ahead.x,
                    camera.position.y + 2 * kMountedOnWallMetres * ahead.y};
        }
    return camera.position;
}

}  // namespace

bool hasCoverage(const PlanCamera& c) {
    // The finite test comes first because an infinite or NaN figure would spoil the geometry built
    // on it; exactly 180 is accepted.
    auto angle = [](double a) { return std::isfinite(a) && a > 0 && a <= 180; };
    return std::isfinite(c.position.x) && std::isfinite(c.position.y) && std::isfinite(c.headingDeg) &&
           std::isfinite(c.resolutionWidth) && c.resolutionWidth > 0 && angle(c.angleHDeg) && angle(c.angleVDeg) &&
           isValidMounting(c.mounting);
}

double CameraCoverage::farthest() const {
    double far = 0;
    for (const LevelCoverage& level : levels)
        if (level.reach) far = std::max(far, *level.reach);
    return far;
}

CameraCoverage cameraCoverage(const PlanCamera& camera, const std::vector<PlanSegment>& walls, DensityStandard standard) {
    CameraCoverage out;
    const std::span<const DensityLevel> table = densityLevels(standard);
    // Filled before any early return, so even a camera without coverage has an entry for each
    // level, with no reach and empty ground.
    for (const DensityLevel& level : table) out.levels.push_back({level.name, level.pixelsPerMetre, std::nullopt, {}});
    if (!hasCoverage(camera)) return out;
    out.footprint = groundFootprint(camera.mounting, camera.angleVDeg);
    if (!out.footprint) return out;
    for (LevelCoverage& level : out.levels)
        level.reach = reachInFootprint(*out.footprint, levelGroundDistance(camera.resolutionWidth, camera.angleHDeg,
                                                                           camera.mounting, level.pixelsPerMetre));
    const double nearLimit = out.footprint->nearLimit;
    // The near limit counts too: when no level is reached, the dead zone still has to be swept.
    // The negated test below also stops on NaN.
    const double farthest = std::max(out.farthest(), nearLimit);
    if (!(farthest > 0)) return out;

    // The sweep needs to reach no farther than the farthest ground drawn.
    out.visible = visibilityPolygon(eyeOf(camera, walls), walls, farthest * 1.01 + 0.1);
    out.deadZone = visibleSector(out.visible, camera.position, camera.headingDeg, camera.angleHDeg, 0, nearLimit);
    // A level whose reach ends inside the dead zone gets no ground. With a near limit of 3 m, a
    // reach of 2.5 m gives nothing and a reach of 12 m gives the sector from 3 to 12 m.
    for (LevelCoverage& level : out.levels)
        if (level.reach && *level.reach > nearLimit)
            level.ground =
                visibleSector(out.visible, camera.position, camera.headingDeg, camera.angleHDeg, nearLimit, *level.reach);
    return out;
}

std::vector<double> levelShares(std::span<const CameraCoverage> cameras, const PlanRegion& target,
                                DensityStandard standard) {
    const size_t count = densityLevels(standard).size();
    std::vector<double> shares(count, 0);
    const double whole = area(target);
    // An empty target has no area to divide by, so its shares stay 0, one for each level.
    if (!(whole > 0)) return shares;
    const Bounds targetBounds = boundsOf(target);
    for (size_t i = 0; i < count; ++i) {
        // Each camera's ground cut to the target first, so the union joins only small pieces.
        std::vector<PlanRegion> pieces;
        for (const CameraCoverage& camera : cameras) {
            if (i >= camera.levels.size() || camera.levels[i].ground.empty()) continue;
            if (!boundsOf(camera.levels[i].ground).overlaps(targetBounds)) continue;
            PlanRegion piece = intersect(camera.levels[i].ground, target);
            if (!piece.empty()) pieces.push_back(std::move(piece));
        }
        // The union counts shared ground once: in a target of 100 square metres, pieces of 40 and
        // 30 that overlap by 10 give 0.6, not 0.7. The clamp keeps rounding in the polygon work
        // from leaving 0 to 1.
        shares[i] = std::clamp(area(unite(pieces)) / whole, 0.0, 1.0);
    }
    return shares;
}

}  // namespace quellon
