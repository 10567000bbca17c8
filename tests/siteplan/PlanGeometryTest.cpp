#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "records/PlanGeometry.h"

namespace quellon {
namespace {

using Polyline = std::vector<PlanPoint>;
constexpr double kPi = std::numbers::pi;

// The area of a ring by the shoelace formula, written here again so that the expected figures
// do not lean on the code under test.
double shoelace(const PlanRing& ring) {
    double twice = 0;
    for (size_t i = 0; i < ring.size(); ++i) {
        const PlanPoint& a = ring[i];
        const PlanPoint& b = ring[(i + 1) % ring.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::abs(twice) / 2;
}

double shoelace(const PlanRegion& region) {
    double total = 0;
    for (const PlanPolygon& polygon : region) {
        total += shoelace(polygon.outer);
        for (const PlanRing& hole : polygon.holes) total -= shoelace(hole);
    }
    return total;
}

const Polyline kSquareRoom{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};

// Each room's visible area worked out by hand (the comments give the figures); the sweep's
// polygon, clipped to the room's floor, must match it (through the path coverage takes: a
// whole circle of ground clipped to the polygon). The reach is far beyond every room, so
// the square the sweep is bounded by lies outside the walls.
TEST(VisibilityPolygon, MatchesTheAreaWorkedOutForEachRoom) {
    struct Room {
        const char* name;
        std::vector<Polyline> walls;
        PlanRing floor;  // what may be seen at all
        PlanPoint eye;
        double visible;
    } rooms[] = {
        {"square room", {kSquareRoom}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {3, 4}, 100},
        // 10 x 4 along the top and 4 x 6 down the left: 64 m2, every point seen from the corner
        // square the two arms share.
        {"L-shaped room from where the arms meet",
         {{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}}},
         {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}},
         {2, 2},
         64},
        // From the end of the top arm: the arm (40) and, past the corner (4, 4), the triangle
        // (0, 4) (4, 4) (0, 6) of the left arm (x <= 12 - 2y): 4.
        {"L-shaped room from the end of an arm",
         {{{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}, {0, 0}}},
         {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}},
         {8, 2},
         44},
        // A 2 x 2 pillar at (4..6, 4..6) seen from (2, 5): the rays past (4, 4) and (4, 6) reach
        // the far wall at y = 1 and y = 9, so the trapezoid (4, 4) (10, 1) (10, 9) (4, 6) of
        // (2 + 8) / 2 x 6 = 30 is hidden, the pillar with it.
        {"pillar",
         {kSquareRoom, {{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {2, 5},
         70},
        // Two 10 x 10 rooms with a door at y = 4..6 in the wall between them: the first room and,
        // through the door, the trapezoid from 2 m wide at the door to 6 m at the far wall (40).
        {"doorway",
         {{{0, 0}, {20, 0}, {20, 10}, {0, 10}, {0, 0}}, {{10, 0}, {10, 4}}, {{10, 6}, {10, 10}}},
         {{0, 0}, {20, 0}, {20, 10}, {0, 10}},
         {5, 5},
         140},
        // Two walls crossing at (5, 5) seen from (1, 5): the rays past (3, 3) and (3, 7) reach the
        // room's walls at (6, 0) and (6, 10); what is left of them and of the two near halves is
        // the polygon (0, 0) (6, 0) (3, 3) (5, 5) (3, 7) (6, 10) (0, 10) of 43 m2.
        {"two walls crossing",
         {kSquareRoom, {{3, 3}, {7, 7}}, {{3, 7}, {7, 3}}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {1, 5},
         43},
        // One straight wall drawn as touching and overlapping pieces, and a wall in line with the
        // eye (seen edge-on, it hides nothing).
        {"collinear walls",
         {{{0, 0}, {10, 0}, {10, 10}}, {{0, 0}, {0, 10}}, {{0, 10}, {5, 10}}, {{5, 10}, {10, 10}}, {{3, 10}, {7, 10}},
          {{5, 6}, {5, 9}}},
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         {5, 2},
         100},
        // The eye on a wall inside the room: the wall it stands on is seen edge-on too.
        {"eye on a wall", {kSquareRoom, {{0, 5}, {10, 5}}}, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, {5, 5}, 100},
    };
    for (const Room& room : rooms) {
        SCOPED_TRACE(room.name);
        const PlanRing seen = visibilityPolygon(room.eye, segmentsOf(room.walls), 1000);
        ASSERT_GE(seen.size(), 3u);
        const PlanRegion everyWay = visibleSector(seen, room.eye, 0, 360, 0, 2000);
        EXPECT_NEAR(shoelace(intersect(everyWay, regionOf(room.floor))), room.visible, 1e-6);
        EXPECT_TRUE(contains(seen, room.eye));
    }
}

// With no walls the sweep sees the whole square it is bounded by.
TEST(VisibilityPolygon, OpenGroundIsTheSquareOfTheReach) {
    const PlanRing seen = visibilityPolygon({3, -2}, {}, 25);
    EXPECT_NEAR(shoelace(seen), 50.0 * 50.0, 1e-6);
    EXPECT_TRUE(visibilityPolygon({0, 0}, {}, 0).empty());
    EXPECT_TRUE(visibilityPolygon({NAN, 0}, {}, 10).empty());
}

// A camera on a wall, looking into the room: from the middle of the top wall, down, 90 degrees
// wide and reaching past the room: the room less the two triangles (5, 0) (0, 0) (0, 5) and
// (5, 0) (10, 0) (10, 5) left and right of the view: 100 - 25.
TEST(VisibleSector, CameraOnAWallSeesTheRoomInItsAngle) {
    const PlanRing seen = visibilityPolygon({5, 0}, segmentsOf({kSquareRoom}), 1000);
    const PlanRegion ground = visibleSector(seen, {5, 0}, 180, 90, 0, 100);
    EXPECT_NEAR(shoelace(ground), 75, 1e-6);
}

// On open ground the sector's area is angle / 2 x (far^2 - near^2), whatever the heading, and no
// point of it lies nearer than the near limit or farther than the far limit.
TEST(VisibleSector, AnnularSectorHasTheAreaOfTheFormulaBetweenItsLimits) {
    struct Case {
        double heading, angle, nearLimit, farLimit;
    } cases[] = {{0, 90, 0, 10}, {37, 60, 2, 12.5}, {200, 110, 0.8, 30}, {315, 3.5, 5, 80}, {90, 360, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading << " deg, " << c.angle << " wide, " << c.nearLimit << " to " << c.farLimit);
        const PlanPoint eye{4, 7};
        const PlanRegion ground = visibleSector(visibilityPolygon(eye, {}, 1000), eye, c.heading, c.angle, c.nearLimit, c.farLimit);
        const double formula = c.angle * kPi / 180 / 2 * (c.farLimit * c.farLimit - c.nearLimit * c.nearLimit);
        EXPECT_NEAR(shoelace(ground), formula, formula * 2e-4);  // arcs cut every degree
        for (const PlanPolygon& polygon : ground)
            for (const PlanPoint& p : polygon.outer) {
                const double d = std::hypot(p.x - eye.x, p.y - eye.y);
                EXPECT_GE(d, c.nearLimit - 1e-6);
                EXPECT_LE(d, c.farLimit + 1e-6);
            }
    }
}

// The heading is clockwise from up the plan: a narrow sector heading 90 lies to the right.
TEST(VisibleSector, HeadingTurnsClockwiseFromUp) {
    const PlanRing sector = annularSector({0, 0}, 90, 10, 1, 2).outer;
    for (const PlanPoint& p : sector) EXPECT_GT(p.x, 0.9);
    EXPECT_NEAR(headingTowards({0, 0}, {0, -5}), 0, 1e-9);
    EXPECT_NEAR(headingTowards({0, 0}, {5, 0}), 90, 1e-9);
    EXPECT_NEAR(headingTowards({0, 0}, {-5, 0}), 270, 1e-9);
}

// Two cameras 10 m apart on a line, each seeing the quarter disc of 10 m on its side of the line
// that faces the other: the union counts their lens of overlap once. The overlap is half the lens
// of two circles of radius r a distance r apart: r^2 (2 pi / 3 - sqrt(3) / 2) / 2.
TEST(RegionSetOperations, UnionOfTwoOverlappingCamerasCountsTheirOverlapOnce) {
    const double r = 10;
    const PlanRegion left = visibleSector(visibilityPolygon({0, 0}, {}, 100), {0, 0}, 135, 90, 0, r);
    const PlanRegion right = visibleSector(visibilityPolygon({r, 0}, {}, 100), {r, 0}, 225, 90, 0, r);
    const double quarter = kPi * r * r / 4;
    const double overlap = r * r * (2 * kPi / 3 - std::sqrt(3.0) / 2) / 2;
    EXPECT_NEAR(shoelace(left), quarter, quarter * 2e-4);
    EXPECT_NEAR(shoelace(intersect(left, right)), overlap, overlap * 2e-4);
    EXPECT_NEAR(shoelace(unite(left, right)), 2 * quarter - overlap, quarter * 4e-4);
    EXPECT_NEAR(area(unite(std::vector<PlanRegion>{left, right, left})), 2 * quarter - overlap, quarter * 4e-4);
    EXPECT_NEAR(shoelace(subtract(left, right)), quarter - overlap, quarter * 4e-4);
}

// A room's camera sees the whole 10 x 10 room; the area to cover reaches 2 m past its right wall,
// so half of it is covered. A second camera over the same ground adds nothing: shares are of the
// union, never a sum.
TEST(RegionSetOperations, ShareOfAnAreaToCoverIsOfTheUnion) {
    const std::vector<PlanSegment> walls = segmentsOf({kSquareRoom});
    const PlanRegion corner = visibleSector(visibilityPolygon({0.01, 0.01}, walls, 100), {0.01, 0.01}, 135, 90, 0, 50);
    const PlanRegion middle = visibleSector(visibilityPolygon({5, 5}, walls, 100), {5, 5}, 90, 120, 0, 50);
    const PlanRegion entrance = regionOf({{8, 4}, {12, 4}, {12, 6}, {8, 6}});
    EXPECT_NEAR(coveredShare(corner, entrance), 0.5, 1e-3);
    EXPECT_NEAR(coveredShare(unite(corner, middle), entrance), 0.5, 1e-3);
    EXPECT_EQ(coveredShare(corner, regionOf({{1, 1}, {2, 2}, {3, 3}})), 0);  // no area
    EXPECT_EQ(coveredShare({}, entrance), 0);
}

// An area drawn crossing itself (a bow tie) is told apart, so that the screen can refuse it; it
// never becomes a region of some other shape.
TEST(RegionSetOperations, RingCrossingItselfIsToldAndGivesNoRegion) {
    const PlanRing bowTie{{0, 0}, {4, 4}, {4, 0}, {0, 4}};
    EXPECT_TRUE(crossesItself(bowTie));
    EXPECT_TRUE(regionOf(bowTie).empty());
    EXPECT_FALSE(crossesItself({{0, 0}, {4, 0}, {4, 4}, {0, 4}}));
    EXPECT_FALSE(crossesItself({{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}));
}

// The triangles that draw a region fill exactly its ring: their areas add up to the ring's and
// each lies inside it — for an L, a ring with a point in line, and a room's visibility polygon
// past a pillar (many corners turning both ways).
TEST(Triangulation, TrianglesFillExactlyTheRing) {
    const PlanRing pillarView = visibilityPolygon({2, 5}, segmentsOf({kSquareRoom, {{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}}}), 1000);
    const PlanRing rings[] = {
        {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}},
        {{0, 0}, {0, 10}, {4, 10}, {4, 4}, {10, 4}, {10, 0}},  // the L the other way round
        {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}},
        intersect(regionOf(pillarView), regionOf({{0, 0}, {10, 0}, {10, 10}, {0, 10}})).at(0).outer,
    };
    for (const PlanRing& ring : rings) {
        SCOPED_TRACE(testing::Message() << ring.size() << " points");
        const std::vector<int> triangles = triangulate(ring);
        ASSERT_EQ(triangles.size() % 3, 0u);
        double total = 0;
        for (size_t i = 0; i < triangles.size(); i += 3) {
            const PlanRing t{ring[triangles[i]], ring[triangles[i + 1]], ring[triangles[i + 2]]};
            total += shoelace(t);
            EXPECT_TRUE(contains(ring, {(t[0].x + t[1].x + t[2].x) / 3, (t[0].y + t[1].y + t[2].y) / 3}));
        }
        EXPECT_NEAR(total, shoelace(ring), 1e-9);
    }
}

TEST(Walls, PolylineOfOnePointHasNoSegment) {
    EXPECT_TRUE(segmentsOf({{{3, 3}}}).empty());
    EXPECT_EQ(segmentsOf({{{0, 0}, {1, 0}, {1, 1}}, {{5, 5}}}).size(), 2u);
}

TEST(PlanScale, FromTwoPointsOfAKnownDistance) {
    struct Case {
        PlanPoint a, b;
        double metres;
        std::optional<double> metresPerPixel;
    } cases[] = {
        {{0, 0}, {300, 400}, 5, 0.01},
        {{10, 10}, {10, 2010}, 10000, 5},
        {{0, 0}, {100, 0}, 0.05, 0.0005},
        {{7, 7}, {7, 7}, 5, std::nullopt},  // no length
        {{0, 0}, {3, 0}, 5, std::nullopt},  // closer than a finger can tell
        {{0, 0}, {100, 0}, 0, std::nullopt},
        {{0, 0}, {100, 0}, -3, std::nullopt},
        {{0, 0}, {100, 0}, 0.01, std::nullopt},
        {{0, 0}, {100, 0}, 20000, std::nullopt},
        {{0, 0}, {100, 0}, NAN, std::nullopt},
        {{0, 0}, {INFINITY, 0}, 5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.metres << " m over (" << c.a.x << ", " << c.a.y << ") (" << c.b.x << ", "
                                        << c.b.y << ")");
        std::string problem;
        const std::optional<double> scale = scaleFromTwoPoints(c.a, c.b, c.metres, &problem);
        ASSERT_EQ(scale.has_value(), c.metresPerPixel.has_value());
        if (scale)
            EXPECT_NEAR(*scale, *c.metresPerPixel, 1e-12);
        else
            EXPECT_FALSE(problem.empty());
    }
}

}  // namespace
}  // namespace quellon
