#pragma once
// The picture of a lens result's field of view, as geometry and texts with no drawing. The top
// view: the camera at the apex, the horizontal cone from the near limit of the ground the
// mounted camera sees to its far limit (the dead zone before it pale), the bands of pixel
// density of the chosen edition's levels (calculators/DensityLevels) at their ground distances,
// the target at its distance with its width, a scale bar and the line that names the density at
// the target. Under it the side view: the camera on its pole, the rays of the picture's upper
// and lower edges down to the target plane, the target person at the object's distance, the
// bands along the ground, and a line that says what ground is seen. The result screen, the saved
// records' view and the PDF export draw this one layout, each with its own drawer
// (FieldOfViewView, export/FieldOfViewPdf).
//
//     FieldOfViewLayout layout = layoutFieldOfView(input, Units::Metric, 440, measure);
//     for (const FovPolygon& p : layout.polygons) ...;  // then lines, then labels

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculators/DensityLevels.h"
#include "calculators/GroundFootprint.h"
#include "records/Units.h"

namespace quellon {

// What the picture is drawn from. The default mounting (at the target height, looking straight
// ahead) draws the picture of a camera taken to sit on the target plane.
struct FieldOfViewInput {
    double resolutionWidth = 0;  // Nh: the camera's horizontal resolution, pixels
    double angleH = 0;           // the horizontal view angle, degrees
    double distance = 0;         // to the target along the ground, metres
    double targetWidth = 0;      // metres
    double angleV = 0;           // the vertical view angle, degrees; 0: not known (unmounted only)
    CameraMounting mounting = unmountedAt(kDefaultTargetHeight);
    DensityStandard standard = kDefaultDensityStandard;
};

// A picture can be drawn: a resolution, an angle under 180 degrees, a distance above 0, a valid
// mounting whose camera sees some ground (a vertical angle is needed unless it is unmounted).
bool isDrawable(const FieldOfViewInput& input);

// The ground the camera sees; the whole ground ahead for an unmounted camera whose vertical angle
// is not known; nothing when it sees none.
std::optional<GroundFootprint> footprintOf(const FieldOfViewInput& input);

// Pixels per metre at a ground distance, measured at the slant distance: Nh / (2 s tan(θ/2)).
double densityAt(const FieldOfViewInput& input, double distance);
// Where each of the standard's levels ends on the seen ground (in the order of densityLevels):
// its ground distance cut at the far limit; nothing when it is not reached there.
std::vector<std::optional<double>> levelReaches(const FieldOfViewInput& input);

struct FovColor {
    uint8_t r = 0, g = 0, b = 0;
};
struct FovPoint {
    double x = 0, y = 0;
};
// An axis-aligned box: its top-left corner and size.
struct FovBox {
    double x = 0, y = 0, width = 0, height = 0;
    bool overlaps(const FovBox& other) const;
};
// A convex polygon filled with one colour.
struct FovPolygon {
    std::vector<FovPoint> points;
    FovColor fill;
};
struct FovLine {
    FovPoint from, to;
    double width = 1;
    FovColor color;
};
// One line of text, drawn vertically centred in its box from the box's left edge.
struct FovLabel {
    std::string text;
    FovBox box;
    double size = 13;  // type size
    FovColor color;
    bool bold = false;
};

// The advance of one line of text at a type size, in the drawer's units.
using FovTextMeasure = std::function<double(const std::string& text, double size, bool bold)>;

struct FieldOfViewLayout {
    double width = 0, height = 0;  // the whole picture, from (0, 0)
    FovBox coneArea;               // where the cone is drawn; everything in it is clipped to it
    FovPoint apex;                 // the camera
    double scale = 0;              // drawer units per metre; distance d is at apex.y - d * scale
    std::vector<FovPolygon> polygons;  // back to front: bands, the area beyond the last, camera, side view
    std::vector<FovLine> lines;        // frame, cone edges, target, leaders, scale bar, side view
    std::vector<FovLabel> labels;      // band ends, target, scale bar, density line, side view's lines
    std::array<FovLine, 2> coneEdges;  // the cone's two edges as drawn (also in `lines`)
    // Metres, in the order of densityLevels(input.standard); nothing: not reached on the seen ground.
    std::vector<std::optional<double>> bandEnds;
    std::vector<FovPolygon> bandPolygons;  // the top view's band polygons (also in `polygons`)
    double targetDensity = 0;          // pixels per metre at the target
    std::string densityLine;           // "Perceive at 12.5 m: 143.2 px/m", the top view's last label
    FovBox sideArea;                   // where the side view is drawn, under the top view
};

// The picture `width` units wide; its height follows from the width alone.
FieldOfViewLayout layoutFieldOfView(const FieldOfViewInput& input, Units units, double width,
                                    const FovTextMeasure& measure);

// "12.5 m" / "41 ft"; "143.2 px/m" / "43.6 px/ft".
std::string lengthText(double metres, Units units);
std::string densityText(double pixelsPerMetre, Units units);
// The level a density reaches and where: "Perceive at 12.5 m: 143.2 px/m"; for a target on the
// ground the camera does not see, "Target at 1 m: in the dead zone" or "...: beyond the far limit".
std::string densityLineText(const FieldOfViewInput& input, Units units);
// What ground the camera sees: "Seen from 1.1 m to 9.7 m, dead zone 1.1 m" or "... to the horizon".
std::string groundLineText(const FieldOfViewInput& input, Units units);
// How it is mounted: "Mounted at 3 m, target at 1.6 m, tilted 30°".
std::string mountingLineText(const FieldOfViewInput& input, Units units);

}  // namespace quellon
