/*
 * Turns a stored plan into flat lists of coloured rings, walls, cameras and areas that a report
 * can draw in order. planDrawing() first settles the scale and the group numbers, then collects
 * the walls, then computes each camera's coverage against them, and last derives the fills and the
 * area shares from those coverages. The steps depend on each other in that order.
 */
#include "siteplan/PlanDrawing.h"

#include <iterator>

namespace quellon {

namespace {

// The bands from the highest level to the lowest (seven; fewer levels take every other).
constexpr PlanColour kBands[] = {{150, 0, 40, 110},  {215, 40, 40, 100}, {240, 120, 30, 95}, {240, 200, 40, 90},
                                 {90, 180, 70, 85},  {40, 160, 170, 80}, {60, 110, 220, 75}};
constexpr PlanColour kGroups[] = {{20, 110, 220, 255}, {220, 90, 20, 255}, {30, 150, 70, 255},
                                  {160, 40, 170, 255}, {200, 40, 60, 255}, {90, 90, 90, 255}};
constexpr PlanColour kDeadZone{60, 60, 60, 70};
constexpr PlanColour kAreaFill{150, 70, 200, 60};

PlanRing inMetres(const std::vector<PlanPoint>& points, double m) {
    // With m = 0.05 the point (200, 100) becomes (10, 5); with m = 1 the points keep the picture's
    // own units.
    PlanRing ring;
    for (const PlanPoint& p : points) ring.push_back({p.x * m, p.y * m});
    return ring;
}

}  // namespace

PlanColour bandColour(size_t level, size_t levels) {
    const size_t last = std::size(kBands) - 1;
    // Spreads the levels evenly over the bands, the first and last always taking the end colours:
    // four levels use bands 0, 2, 4 and 6. `level` must be below `levels`, or the index can run
    // past the table. A single level takes band 0, which also avoids dividing by zero.
    return kBands[levels > 1 ? level * last / (levels - 1) : 0];
}

// Group 1 takes the first colour and group 7 takes it again; 0 and negative numbers fall back to
// it as well.
PlanColour groupColour(int groupNumber) { return kGroups[static_cast<size_t>(groupNumber > 0 ? groupNumber - 1 : 0) % std::size(kGroups)]; }

PlanDrawing planDrawing(const PlanContent& content, const std::vector<ProjectGroup>& groups,
                        const std::map<long long, std::optional<PlanLens>>& lenses, DensityStandard standard) {
    PlanDrawing drawing;
    const PlanRecord& plan = content.plan;
    drawing.name = plan.name;
    drawing.picture = plan.picture;
    drawing.scaled = plan.isScaled();
    const double m = plan.metresPerUnit.value_or(1);  // an unscaled picture is drawn in its pixels
    drawing.widthMetres = plan.width * m;
    drawing.heightMetres = plan.height * m;
    std::map<long long, int> numbers;
    std::map<long long, long long> quantities;
    // A group's number is its place in the list, not its id, so reordering the groups renumbers
    // and recolours their cameras.
    for (size_t i = 0; i < groups.size(); ++i) {
        numbers[groups[i].id] = static_cast<int>(i) + 1;
        quantities[groups[i].id] = groups[i].quantity;
    }

    // Walls get a pass of their own because any wall can block any camera, wherever it stands
    // among the shapes.
    std::vector<PlanSegment> walls;
    for (const PlanShape& shape : content.shapes)
        if (shape.kind == ShapeKind::Wall) {
            const std::vector<PlanSegment> pieces = segmentsOf({inMetres(shape.points, m)});
            walls.insert(walls.end(), pieces.begin(), pieces.end());
        }
    drawing.walls = walls;

    std::vector<CameraCoverage> coverages;
    for (const PlacedCamera& placed : content.cameras) {
        // A camera its group no longer counts (a lowered quantity) stays stored but is not drawn.
        if (!quantities.count(placed.groupId) || placed.number > quantities.at(placed.groupId)) continue;
        const int number = numbers.count(placed.groupId) ? numbers.at(placed.groupId) : 0;
        // The third camera of the second group is labelled "2.3".
        PlanDrawing::Camera camera{std::to_string(number) + "." + std::to_string(placed.number),
                                   {placed.at.x * m, placed.at.y * m},
                                   placed.headingDeg,
                                   placed.mounting.mountingHeight,
                                   placed.mounting.tiltDeg,
                                   false,
                                   groupColour(number)};
        auto lens = lenses.find(placed.groupId);
        // Without a scale or lens figures the camera is still drawn, but adds no coverage, so
        // `coverages` can be shorter than `drawing.cameras` and their indexes need not match.
        if (drawing.scaled && lens != lenses.end() && lens->second) {
            const PlanCamera planCamera{camera.at,
                                        placed.headingDeg,
                                        placed.mounting,
                                        lens->second->resolutionWidth,
                                        lens->second->angleHDeg,
                                        lens->second->angleVDeg};
            coverages.push_back(cameraCoverage(planCamera, walls, standard));
            // Stays false as well for a camera whose lens figures are known but whose view meets
            // no ground.
            camera.covered = coverages.back().footprint.has_value();
        }
        drawing.cameras.push_back(std::move(camera));
    }
    const std::span<const DensityLevel> levels = densityLevels(standard);
    for (size_t i = 0; i < levels.size(); ++i)
        drawing.legend.push_back({std::string(levels[i].name), levels[i].pixelsPerMetre, bandColour(i, levels.size())});
    // Counts down from the last index to 0 without letting the unsigned i wrap. A lower level's
    // ground contains the higher ones, so the higher bands must come later to lie on top.
    for (size_t i = levels.size(); i-- > 0;)
        for (const CameraCoverage& coverage : coverages)
            if (i < coverage.levels.size())
                for (const PlanPolygon& polygon : coverage.levels[i].ground)
                    drawing.fills.push_back({polygon.outer, bandColour(i, levels.size())});
    for (const CameraCoverage& coverage : coverages)
        for (const PlanPolygon& polygon : coverage.deadZone) drawing.fills.push_back({polygon.outer, kDeadZone});
    for (const PlanShape& shape : content.shapes)
        if (shape.kind == ShapeKind::Area) {
            PlanDrawing::Area area{shape.name, inMetres(shape.points, m), 0, {}};
            const PlanRegion region = regionOf(area.ring);
            // Qualified because the local `area` hides the function of that name.
            area.squareMetres = quellon::area(region);
            // An unscaled plan still gets one zero per level, so the shares line up with the
            // legend.
            area.shares = drawing.scaled ? levelShares(coverages, region, standard) : std::vector<double>(levels.size(), 0);
            // The fill copies the ring, so it has to come before `area` is moved away.
            drawing.fills.push_back({area.ring, kAreaFill});
            drawing.areas.push_back(std::move(area));
        }
    return drawing;
}

}  // namespace quellon
