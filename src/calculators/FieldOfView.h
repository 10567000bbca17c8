#pragma once
// The top view of a lens result's field of view, as geometry and texts with no drawing: the
// camera at the apex, the horizontal cone, the bands of pixel density where a person can be
// identified, recognised, observed and detected (IEC 62676-4: 250, 125, 62.5 and 25 pixels per
// metre), the target at its distance with its width, a scale bar and the line that names the
// density at the target. The result screen, the saved records' view and the PDF export draw
// this one layout, each with its own drawer (FieldOfViewView, export/FieldOfViewPdf).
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
#include "records/Units.h"

namespace quellon {

// What the picture is drawn from.
struct FieldOfViewInput {
    double resolutionWidth = 0;  // Nh: the camera's horizontal resolution, pixels
    double angleH = 0;           // the horizontal view angle, degrees
    double distance = 0;         // to the target, metres
    double targetWidth = 0;      // metres
};

// A picture can be drawn: a resolution, an angle under 180 degrees and a distance above 0.
bool isDrawable(const FieldOfViewInput& input);

// Pixels per metre at a distance: Nh / (2 d tan(θ/2)).
double densityAt(const FieldOfViewInput& input, double distance);
// The distance in metres up to which a density is reached: Nh / (2 L tan(θ/2)).
double levelDistance(const FieldOfViewInput& input, double pixelsPerMetre);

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
    std::vector<FovPolygon> polygons;  // back to front: bands, the area beyond Detect, camera
    std::vector<FovLine> lines;        // frame, cone edges, target, leaders, scale bar
    std::vector<FovLabel> labels;      // band ends, target, scale bar, density line
    std::array<FovLine, 2> coneEdges;  // the cone's two edges as drawn (also in `lines`)
    std::array<double, 4> bandEnds{};  // metres, in the order of the 2014 levels
    double targetDensity = 0;          // pixels per metre at the target
    std::string densityLine;           // "Recognise at 12.5 m: 143.2 px/m", also the last label
};

// The picture `width` units wide; its height follows from the width alone.
FieldOfViewLayout layoutFieldOfView(const FieldOfViewInput& input, Units units, double width,
                                    const FovTextMeasure& measure);

// "12.5 m" / "41 ft"; "143.2 px/m" / "43.6 px/ft".
std::string lengthText(double metres, Units units);
std::string densityText(double pixelsPerMetre, Units units);
// The level a density reaches and where: "Recognise at 12.5 m: 143.2 px/m".
std::string densityLineText(const FieldOfViewInput& input, Units units);

}  // namespace quellon
