#pragma once
// The plane geometry of a site plan, with no drawing and no storage: what a camera's point sees
// among the walls (the visibility polygon, by an angular sweep over the wall segments), the
// ground a camera covers between two distances (an annular sector clipped to what it sees),
// areas, unions and intersections of regions, the share of an area to cover, and a plan's scale
// from two points of a known distance. Lengths are metres on the plan, x to the right and y down
// (as in the plan's picture); a heading is in degrees clockwise from up the plan.
//
//     PlanRing seen = visibilityPolygon(camera, walls, 40);
//     PlanRegion ground = visibleSector(seen, camera, heading, 90, 0.5, 30);
//     double share = coveredShare(unite(ground, other), entrance);
//
// Unions, intersections and areas are Boost.Geometry's (in the .cpp only); the sweep is ours.

#include <optional>
#include <string>
#include <vector>

namespace quellon {

struct PlanPoint {
    double x = 0, y = 0;
    friend bool operator==(const PlanPoint&, const PlanPoint&) = default;
};

// One straight piece of a wall.
struct PlanSegment {
    PlanPoint from, to;
};

// A closed ring of points, the last joined to the first (not repeated).
using PlanRing = std::vector<PlanPoint>;

// A polygon with its holes (a pillar inside a covered floor).
struct PlanPolygon {
    PlanRing outer;
    std::vector<PlanRing> holes;
};

// A set of polygons that do not overlap; empty means nothing.
using PlanRegion = std::vector<PlanPolygon>;

// Every segment of the polylines (a polyline of one point has none).
std::vector<PlanSegment> segmentsOf(const std::vector<std::vector<PlanPoint>>& polylines);

// What is seen from `eye` among the walls, within the square of half-side `reach` around it (walls
// are opaque and of full height; a wall seen edge-on blocks nothing). The ring runs round the eye
// in the order of the sweep.
PlanRing visibilityPolygon(PlanPoint eye, const std::vector<PlanSegment>& walls, double reach);

// The ground between `nearMetres` and `farMetres` from `eye` within the horizontal angle
// `angleDeg` about `headingDeg`, as a polygon whose arcs are cut every degree at most; an angle of
// 360 degrees or more is the whole ring, with the near circle as its hole.
PlanPolygon annularSector(PlanPoint eye, double headingDeg, double angleDeg, double nearMetres, double farMetres);

// The annular sector clipped to a visibility polygon.
PlanRegion visibleSector(const PlanRing& visible, PlanPoint eye, double headingDeg, double angleDeg,
                         double nearMetres, double farMetres);

// A ring as a region, its orientation put right; a ring of fewer than three points, of no area
// or crossing itself is nothing.
PlanRegion regionOf(const PlanRing& ring);
// Whether two edges of a ring that do not follow one another meet.
bool crossesItself(const PlanRing& ring);

double area(const PlanRing& ring);  // of the ring however it runs
double area(const PlanRegion& region);
PlanRegion unite(const PlanRegion& a, const PlanRegion& b);
PlanRegion unite(const std::vector<PlanRegion>& regions);
PlanRegion intersect(const PlanRegion& a, const PlanRegion& b);
PlanRegion subtract(const PlanRegion& a, const PlanRegion& b);

// The share (0 to 1) of `target` that `covered` covers; 0 for a target of no area.
double coveredShare(const PlanRegion& covered, const PlanRegion& target);

// Triangles that fill a ring that does not cross itself (ear clipping): three indices into the
// ring a triangle. Points in line with their neighbours are passed over.
std::vector<int> triangulate(const PlanRing& ring);

// Whether a point lies inside a ring (on its edge counts as inside).
bool contains(const PlanRing& ring, PlanPoint point);

// The distance from a point to a segment.
double distanceToSegment(PlanPoint point, const PlanSegment& segment);

// The unit vector a heading points along on the plan (0 up, 90 right).
PlanPoint headingDirection(double headingDeg);
// The heading from one point towards another.
double headingTowards(PlanPoint from, PlanPoint to);

// A plan's scale from two points of its picture (pixels) a known distance apart: metres per
// pixel, or nothing with the reason in `problem`. The points must lie at least
// kMinScalePixels apart and the distance between kMinScaleMetres and kMaxScaleMetres.
inline constexpr double kMinScalePixels = 4;
inline constexpr double kMinScaleMetres = 0.05;
inline constexpr double kMaxScaleMetres = 10000;
std::optional<double> scaleFromTwoPoints(PlanPoint a, PlanPoint b, double metres, std::string* problem = nullptr);

}  // namespace quellon
