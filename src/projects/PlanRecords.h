#pragma once
// A project's site plans as they are stored: a plan (its name, picture or grid, and scale), the
// cameras placed on it, its walls and its areas to cover. Points are in the plan's units — the
// picture's pixels, or centimetres on a grid — and become metres through the plan's scale, so
// that scaling a picture again keeps everything where it was drawn on it.

#include <optional>
#include <string>
#include <vector>

#include "calculators/GroundFootprint.h"
#include "records/PlanGeometry.h"

namespace quellon {

// A grid plan's unit: one centimetre.
inline constexpr double kGridMetresPerUnit = 0.01;
// The sizes a grid plan may be given, metres a side.
inline constexpr double kMinGridMetres = 1;
inline constexpr double kMaxGridMetres = 2000;
// The longest name of a plan or an area.
inline constexpr size_t kMaxPlanNameLength = 100;

// The two points and the distance the user gave the scale by.
struct ScaleLine {
    PlanPoint a, b;  // plan units
    double metres = 0;
};

struct PlanRecord {
    long long id = 0;
    long long projectId = 0;
    std::string name;
    std::string picture;  // file name in the documents folder's plans/; empty: a grid
    double width = 0, height = 0;  // plan units
    std::optional<double> metresPerUnit;  // nothing until a picture is scaled
    std::optional<ScaleLine> scaleLine;
    long long created = 0, changed = 0;

    bool isGrid() const { return picture.empty(); }
    bool isScaled() const { return metresPerUnit.has_value(); }
};

// One camera of a group (its number within the group, from 1) placed on a plan.
struct PlacedCamera {
    long long groupId = 0;
    int number = 0;
    long long planId = 0;
    PlanPoint at;  // plan units
    double headingDeg = 0;
    CameraMounting mounting{kDefaultMountingHeight, kDefaultTargetHeight, 20};
    // The distance the camera was aimed at (the tilt follows from it), when it was given so.
    std::optional<double> aimDistance;
};

enum class ShapeKind { Wall = 0, Area = 1 };

// A wall (a polyline) or an area to cover (a closed polygon with a name).
struct PlanShape {
    long long id = 0;
    long long planId = 0;
    ShapeKind kind = ShapeKind::Wall;
    std::string name;  // an area's, e.g. "Entrance"
    std::vector<PlanPoint> points;  // plan units
};

// Everything on one plan.
struct PlanContent {
    PlanRecord plan;
    std::vector<PlacedCamera> cameras;
    std::vector<PlanShape> shapes;  // in the order they were drawn
};

// Why a typed plan or area name cannot be used; empty when it can.
std::string planNameProblem(const std::string& name);
// Why a grid of this size cannot be made; empty when it can.
std::string gridSizeProblem(double widthMetres, double heightMetres);

}  // namespace quellon
