#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "siteplan/PlanCoverage.h"

namespace quellon {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;

double farthestFrom(PlanPoint eye, const PlanRegion& region) {
    double far = 0;
    for (const PlanPolygon& polygon : region)
        for (const PlanPoint& p : polygon.outer) far = std::max(far, std::hypot(p.x - eye.x, p.y - eye.y));
    return far;
}

double nearestFrom(PlanPoint eye, const PlanRegion& region) {
    double near = INFINITY;
    for (const PlanPolygon& polygon : region)
        for (const PlanPoint& p : polygon.outer) near = std::min(near, std::hypot(p.x - eye.x, p.y - eye.y));
    return near;
}

const std::vector<PlanSegment> kSquareRoom10 = segmentsOf({{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}});

// On open ground each level's ground runs from the near limit (h - t) / tan(tilt + v / 2) to the
// level's reach: the slant distance Nh / (2 L tan(aH / 2)) brought down to the ground, cut at the
// far limit (h - t) / tan(tilt - v / 2) when the picture's upper edge points down. Its area is
// that of the annular sector between the two. The figures are worked out here from the formulas.
TEST(CameraCoverage, EachLevelReachesWhereTheFormulaSays) {
    struct Mount {
        double height, target, tilt, angleV;
    } mounts[] = {{3, 1.6, 30, 40}, {3, 1.6, 10, 30}, {6, 1.6, 25, 34}};
    for (DensityStandard standard : {DensityStandard::Iec62676_2025, DensityStandard::Iec62676_2014})
        for (const Mount& m : mounts) {
            SCOPED_TRACE(testing::Message() << densityStandardName(standard) << ", " << m.height << " m, tilt " << m.tilt
                                            << ", " << m.angleV << " deg high");
            const PlanCamera camera{{2, 3}, 0, CameraMounting{m.height, m.target, m.tilt}, 1920, 90, m.angleV};
            const CameraCoverage seen = cameraCoverage(camera, {}, standard);
            const double above = m.height - m.target;
            const double nearLimit = above / std::tan((m.tilt + m.angleV / 2) * kDeg);
            const bool toHorizon = m.tilt - m.angleV / 2 <= 0;
            const double farLimit = toHorizon ? INFINITY : above / std::tan((m.tilt - m.angleV / 2) * kDeg);
            ASSERT_TRUE(seen.footprint);
            EXPECT_NEAR(seen.footprint->nearLimit, nearLimit, 1e-9);
            ASSERT_EQ(seen.levels.size(), densityLevels(standard).size());
            for (const LevelCoverage& level : seen.levels) {
                SCOPED_TRACE(level.name);
                const double slant = 1920 / (2 * level.pixelsPerMetre * std::tan(45 * kDeg));
                const double ground = slant >= above ? std::sqrt(slant * slant - above * above) : -1;
                if (ground < nearLimit) {
                    EXPECT_FALSE(level.reach);
                    EXPECT_TRUE(level.ground.empty());
                    continue;
                }
                const double reach = std::min(ground, farLimit);
                ASSERT_TRUE(level.reach);
                EXPECT_NEAR(*level.reach, reach, 1e-9);
                EXPECT_NEAR(farthestFrom(camera.position, level.ground), reach, 1e-6);
                EXPECT_NEAR(nearestFrom(camera.position, level.ground), nearLimit, 1e-6);
                const double sector = 90 * kDeg / 2 * (reach * reach - nearLimit * nearLimit);
                EXPECT_NEAR(area(level.ground), sector, sector * 2e-4);
            }
        }
}

// In a 4 x 4 room from its corner, looking along the diagonal with 90 degrees: a level reaching
// past the far corner covers the room less the quarter disc of the dead zone; one reaching 3.58 m
// covers its quarter annulus, which lies inside the room.
TEST(CameraCoverage, WallsAndTheNearLimitCutTheGround) {
    const std::vector<PlanSegment> room = segmentsOf({{{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}}});
    const PlanCamera camera{{0, 0}, 135, CameraMounting{3, 1.6, 40}, 3840, 90, 60};
    const CameraCoverage seen = cameraCoverage(camera, room, DensityStandard::Iec62676_2025);
    const double nearLimit = 1.4 / std::tan(70 * kDeg);
    const double quarterDisc = kPi * nearLimit * nearLimit / 4;
    EXPECT_NEAR(area(seen.deadZone), quarterDisc, quarterDisc * 1e-3);
    for (const LevelCoverage& level : seen.levels) {
        SCOPED_TRACE(level.name);
        if (level.name == "Validate") {  // 500 px/m: 3.84 m slant
            const double reach = std::sqrt(3.84 * 3.84 - 1.4 * 1.4);
            EXPECT_NEAR(area(level.ground), kPi / 4 * (reach * reach - nearLimit * nearLimit), 1e-2);
        } else if (level.pixelsPerMetre <= 250) {
            EXPECT_NEAR(area(level.ground), 16 - quarterDisc, 1e-3);
        }
    }
}

// A camera on the room's top wall turned 30 degrees off square with a 170-degree lens: its angle
// reaches past the wall's line, but the wall it is mounted on hides what lies behind it.
TEST(CameraCoverage, CameraOnAWallSeesNothingBehindIt) {
    const PlanCamera camera{{5, 0}, 150, CameraMounting{3, 1.6, 20}, 1920, 170, 90};
    ASSERT_LT(std::ranges::min(annularSector(camera.position, 150, 170, 0, 5).outer, {}, &PlanPoint::y).y, -1);
    const CameraCoverage seen = cameraCoverage(camera, kSquareRoom10, DensityStandard::Iec62676_2025);
    ASSERT_FALSE(seen.levels.back().ground.empty());
    for (const LevelCoverage& level : seen.levels)
        for (const PlanPolygon& polygon : level.ground)
            for (const PlanPoint& p : polygon.outer) EXPECT_GE(p.y, -1e-6) << level.name;
}

TEST(CameraCoverage, NothingForACameraThatSeesNoGroundOrHasNoLens) {
    const PlanCamera good{{5, 5}, 0, CameraMounting{3, 1.6, 30}, 1920, 90, 50};
    PlanCamera up = good, noResolution = good, flatAngle = good, belowTarget = good;
    up.mounting.tiltDeg = -10;  // 10 degrees high: the lower edge 5 degrees above the horizontal
    up.angleVDeg = 10;
    noResolution.resolutionWidth = 0;
    flatAngle.angleHDeg = 0;
    belowTarget.mounting.mountingHeight = 1;
    EXPECT_TRUE(hasCoverage(good));
    for (const PlanCamera& camera : {up, noResolution, flatAngle, belowTarget}) {
        const CameraCoverage seen = cameraCoverage(camera, kSquareRoom10, DensityStandard::Iec62676_2025);
        EXPECT_FALSE(seen.footprint);
        for (const LevelCoverage& level : seen.levels) EXPECT_TRUE(level.ground.empty());
    }
}

// Cameras at the target height looking straight ahead (no dead zone, the density that of the
// plain distance: a level of L px/m reaches 2000 / (2 L tan 45) = 1000 / L metres). The area to
// cover, 1 x 2 m at y = 7..9, lies between camera A at (0, 0) looking down the plan and camera B
// at (0, 16) looking up; at 125 px/m both reach 8 m, and what neither covers is the sliver where
// y > sqrt(64 - x^2) and y < 16 - sqrt(64 - x^2). Camera A given twice changes nothing: shares
// are of the union.
TEST(LevelShares, ShareOfTheAreaEachLevelCoversAllCamerasTogether) {
    auto camera = [](PlanPoint at, double heading) {
        return PlanCamera{at, heading, unmountedAt(1.6), 2000, 90, 60};
    };
    const std::vector<CameraCoverage> seen{
        cameraCoverage(camera({0, 0}, 180), {}, DensityStandard::Iec62676_2025),
        cameraCoverage(camera({0, 16}, 0), {}, DensityStandard::Iec62676_2025),
        cameraCoverage(camera({0, 0}, 180), {}, DensityStandard::Iec62676_2025),
    };
    const PlanRegion entrance = regionOf({{-0.5, 7}, {0.5, 7}, {0.5, 9}, {-0.5, 9}});
    // The integral of sqrt(r^2 - x^2) over -a..a.
    const double underArc = 0.5 * std::sqrt(64 - 0.25) + 64 * std::asin(0.5 / 8);
    const double gap = 16 - 2 * underArc;
    const std::vector<double> expected{0, 0, 0, (2 - gap) / 2, 1, 1, 1};
    const std::vector<double> shares = levelShares(seen, entrance, DensityStandard::Iec62676_2025);
    ASSERT_EQ(shares.size(), expected.size());
    for (size_t i = 0; i < shares.size(); ++i)
        EXPECT_NEAR(shares[i], expected[i], 1e-3) << densityLevels(DensityStandard::Iec62676_2025)[i].name;
    EXPECT_EQ(levelShares(seen, {}, DensityStandard::Iec62676_2025), std::vector<double>(7, 0.0));
}

}  // namespace
}  // namespace quellon
