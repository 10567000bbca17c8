#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "calculators/DensityLevels.h"
#include "calculators/GroundFootprint.h"

namespace quellon {
namespace {

constexpr double kNone = -1;  // in the table: no far limit (to the horizon)

// Near limit, far limit and dead zone for a table of mounts; the expected figures were worked
// out by hand from the rays' angles ((h − t) / tan of the edge's angle below the horizontal).
TEST(GroundFootprintTest, NearAndFarLimitsOfMounts) {
    struct Case {
        const char* what;
        CameraMounting mount;
        double verticalAngle;
        double nearLimit, farLimit;
    } cases[] = {
        {"3 m, level: the upper edge points up", {3, 1.6, 0}, 43.6, 3.50025, kNone},
        {"3 m, tilted 30 degrees", {3, 1.6, 30}, 43.6, 1.101691, 9.715327},
        {"6 m, tilted 15 degrees", {6, 1.6, 15}, 20, 9.435830, 50.292230},
        {"6 m, 15 degrees, a taller picture reaches the horizon", {6, 1.6, 15}, 43.6, 5.881601, kNone},
        {"upper edge exactly horizontal", {3, 1.6, 10}, 20, 1.4 / std::tan(20 * M_PI / 180), kNone},
        {"lower edge behind the camera: seen from its foot", {3, 1.6, 80}, 43.6, 0, 0.868037},
        {"at the target height, level", {1.6, 1.6, 0}, 43.6, 0, kNone},
        {"at the target height, tilted below the picture", {1.6, 1.6, 30}, 43.6, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<GroundFootprint> ground = groundFootprint(c.mount, c.verticalAngle);
        ASSERT_TRUE(ground.has_value());
        EXPECT_NEAR(ground->nearLimit, c.nearLimit, 1e-6);
        EXPECT_NEAR(ground->deadZone, c.nearLimit, 1e-6);
        if (c.farLimit == kNone) {
            EXPECT_FALSE(ground->farLimit.has_value()) << *ground->farLimit;
        } else {
            ASSERT_TRUE(ground->farLimit.has_value());
            EXPECT_NEAR(*ground->farLimit, c.farLimit, 1e-6);
        }
    }
}

// A camera tilted up so far that its lower edge does not point down, and angles that are no
// picture, give no footprint rather than negative or endless distances.
TEST(GroundFootprintTest, NoFootprintWhenNoGroundIsSeen) {
    EXPECT_FALSE(groundFootprint({3, 1.6, -10}, 20).has_value());
    EXPECT_FALSE(groundFootprint({3, 1.6, -10}, 19.9).has_value());
    EXPECT_TRUE(groundFootprint({3, 1.6, -10}, 20.1).has_value());
    for (double angle : {0.0, -5.0, 180.5, std::nan("")}) EXPECT_FALSE(groundFootprint({3, 1.6, 20}, angle).has_value()) << angle;
    // A focal length of 0 gives a picture 180 degrees high: seen from the foot to the horizon.
    const std::optional<GroundFootprint> wide = groundFootprint({3, 1.6, 20}, 180);
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(wide->nearLimit, 0);
    EXPECT_FALSE(wide->farLimit.has_value());
}

// The tilt that aims the picture's centre at a distance, and the aims no tilt reaches.
TEST(GroundFootprintTest, TiltForAimDistance) {
    EXPECT_NEAR(*tiltForAimDistance(3, 1.6, 5), 15.642246, 1e-6);
    EXPECT_NEAR(*tiltForAimDistance(6, 1.6, 4.4), 45, 1e-9);
    EXPECT_EQ(*tiltForAimDistance(3, 1.6, 0), 90);
    EXPECT_FALSE(tiltForAimDistance(3, 1.6, -1).has_value());
    EXPECT_FALSE(tiltForAimDistance(3, 1.6, INFINITY).has_value());
    EXPECT_FALSE(tiltForAimDistance(1.6, 1.6, 5).has_value());  // its line of sight never meets the plane
    EXPECT_FALSE(tiltForAimDistance(1.5, 1.6, 5).has_value());
    // Aiming there puts the centre there: the footprint straddles the aim.
    const CameraMounting mount{4, 1.6, *tiltForAimDistance(4, 1.6, 8)};
    const GroundFootprint ground = *groundFootprint(mount, 30);
    EXPECT_LT(ground.nearLimit, 8);
    EXPECT_GT(*ground.farLimit, 8);
}

// Each 2025 level's ground distance for a 1920-pixel camera over 90 degrees at 3 m (1.4 m above
// the target plane): the slant distance 960 / L brought down to the ground; Scrutinise is not
// reached even under the camera. The density back at that distance is the level's threshold.
TEST(GroundFootprintTest, LevelGroundDistancesFromTheSlantDistance) {
    const CameraMounting mount{3, 1.6, 20};
    struct Case {
        const char* level;
        double groundDistance;  // kNone: not reached
    } cases[] = {{"Scrutinise", kNone}, {"Validate", 1.313925}, {"Characterise", 3.575696}, {"Perceive", 7.551318},
                 {"Discern", 11.918054}, {"Outline", 23.959132}, {"Overview", 47.979579}};
    const auto levels = densityLevels(DensityStandard::Iec62676_2025);
    ASSERT_EQ(levels.size(), std::size(cases));
    for (size_t i = 0; i < levels.size(); ++i) {
        SCOPED_TRACE(cases[i].level);
        ASSERT_EQ(levels[i].name, cases[i].level);
        const std::optional<double> distance = levelGroundDistance(1920, 90, mount, levels[i].pixelsPerMetre);
        if (cases[i].groundDistance == kNone) {
            EXPECT_FALSE(distance.has_value()) << *distance;
            continue;
        }
        ASSERT_TRUE(distance.has_value());
        EXPECT_NEAR(*distance, cases[i].groundDistance, 1e-6);
        EXPECT_NEAR(densityAtGroundDistance(1920, 90, mount, *distance), levels[i].pixelsPerMetre, 1e-9);
    }
    // Under the camera the density is that of the height above the target plane.
    EXPECT_NEAR(densityAtGroundDistance(1920, 90, mount, 0), 960 / 1.4, 1e-9);
    // Lens figures that give no distance: none, never an endless one.
    EXPECT_FALSE(levelGroundDistance(1920, 0, mount, 20).has_value());
    EXPECT_FALSE(levelGroundDistance(0, 90, mount, 20).has_value());
}

// At the target height the ground distances are the plain distances of the picture as it was
// before mounting: Nh / (2 L tan(aH / 2)).
TEST(GroundFootprintTest, UnmountedCameraKeepsThePlainDistances) {
    const CameraMounting flat = unmountedAt(1.6);
    EXPECT_EQ(flat.heightAboveTarget(), 0);
    for (const DensityLevel& level : densityLevels(DensityStandard::Iec62676_2014))
        EXPECT_NEAR(*levelGroundDistance(800, 56.14, flat, level.pixelsPerMetre),
                    800 / (2 * level.pixelsPerMetre * std::tan(56.14 / 2 * M_PI / 180)), 1e-9);
    const GroundFootprint ground = *groundFootprint(flat, 43.6);
    EXPECT_EQ(*reachInFootprint(ground, 12.5), 12.5);
}

// A level ends within the seen ground: cut at the far limit, not reached when it ends before
// the near limit.
TEST(GroundFootprintTest, ReachWithinTheFootprint) {
    const GroundFootprint ground{2, 10, 2};
    EXPECT_FALSE(reachInFootprint(ground, 1.5).has_value());
    EXPECT_FALSE(reachInFootprint(ground, std::nullopt).has_value());
    EXPECT_EQ(*reachInFootprint(ground, 2), 2);
    EXPECT_EQ(*reachInFootprint(ground, 7), 7);
    EXPECT_EQ(*reachInFootprint(ground, 30), 10);
    EXPECT_EQ(*reachInFootprint(GroundFootprint{2, std::nullopt, 2}, 30), 30);
}

// The bounds of a mounting.
TEST(GroundFootprintTest, ValidMountings) {
    struct Case {
        CameraMounting mount;
        bool valid;
    } cases[] = {{{3, 1.6, 0}, true},     {{1.6, 1.6, 0}, true},   {{1.5, 1.6, 0}, false},
                 {{3, 1.6, -10}, true},   {{3, 1.6, 90}, true},    {{3, 1.6, -10.1}, false},
                 {{3, 1.6, 90.1}, false}, {{3, -0.1, 0}, false},   {{NAN, 1.6, 0}, false},
                 {{3, 1.6, INFINITY}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(isValidMounting(c.mount), c.valid)
            << c.mount.mountingHeight << " / " << c.mount.targetHeight << " / " << c.mount.tiltDeg;
}

}  // namespace
}  // namespace quellon
