#pragma once
// A plan as the report draws it, in metres and colours, with no drawing of its own: the coverage
// bands (lowest level first), the dead zones, the areas to cover, the walls, the numbered cameras
// with their headings, the legend of the levels and the shares of each area. Built from what is
// stored, with each camera's coverage computed as the plan screen computes it.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calculators/DensityLevels.h"
#include "projects/ProjectRecords.h"
#include "siteplan/PlanCoverage.h"
#include "siteplan/PlanLens.h"
#include "projects/PlanRecords.h"

namespace quellon {

struct PlanColour {
    unsigned char r = 0, g = 0, b = 0, a = 255;
};

struct PlanDrawing {
    std::string name;
    double widthMetres = 0, heightMetres = 0;
    std::string picture;  // documents-relative name of the picture; empty: a grid
    struct Fill {
        PlanRing ring;  // metres
        PlanColour colour;
    };
    std::vector<Fill> fills;
    std::vector<PlanSegment> walls;  // metres
    struct Area {
        std::string name;
        PlanRing ring;
        double squareMetres = 0;
        std::vector<double> shares;  // per level, highest first
    };
    std::vector<Area> areas;
    struct Camera {
        std::string number;  // "2.3"
        PlanPoint at;        // metres
        double headingDeg = 0;
        double mountingHeight = 0, tiltDeg = 0;
        bool covered = false;  // has lens figures and a scale
        PlanColour colour;
    };
    std::vector<Camera> cameras;
    struct Legend {
        std::string name;
        double pixelsPerMetre = 0;
        PlanColour colour;
    };
    std::vector<Legend> legend;
    bool scaled = false;
};

// The colour of a level's band (of `levels`, highest first) and of a group's markers.
PlanColour bandColour(size_t level, size_t levels);
PlanColour groupColour(int groupNumber);

// `groups` in the project's order (their numbers from 1); `lenses` by group id.
PlanDrawing planDrawing(const PlanContent& content, const std::vector<ProjectGroup>& groups,
                        const std::map<long long, std::optional<PlanLens>>& lenses, DensityStandard standard);

}  // namespace quellon
