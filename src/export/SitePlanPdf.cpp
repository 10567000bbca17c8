/*
 * Draws a site plan on a PDF canvas, with its legend and scale bar below. scaleOf() fits the plan
 * into the given width and the maximum height, and the resulting points per metre place every plan
 * point on the page. Layers are painted from back to front: background, coverage fills, area
 * outlines, walls, area names, cameras, frame. sitePlanPdfHeight() and drawSitePlanPdf() share
 * scaleOf() and legendHeight(), so the room a caller reserves equals the height the drawing
 * returns.
 */
#include "export/SitePlanPdf.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "calculators/FieldOfView.h"
#include "platform/PdfCanvas.h"

namespace quellon {

namespace {

constexpr double kLegendRow = 14;
constexpr double kLegendSize = 8.5;
constexpr double kGap = 10;
constexpr PdfColor kFrame{0.55, 0.58, 0.62};
constexpr PdfColor kGrid{0.86, 0.88, 0.9};
constexpr PdfColor kWall{0.12, 0.13, 0.16};
constexpr PdfColor kText{0.1, 0.1, 0.12};
constexpr PdfColor kArea{0.5, 0.2, 0.7};

// Maps channels of 0 to 255 onto 0 to 1, alpha included, so an alpha of 200 becomes about 0.78.
PdfColor pdf(PlanColour c) { return PdfColor{c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0}; }

// Points per metre for the plan fitted into `width` and the highest box.
double scaleOf(const PlanDrawing& d, double width) {
    if (!(d.widthMetres > 0 && d.heightMetres > 0)) return 1;
    // The tighter limit wins. At width 500 a plan of 40 by 30 m gets min(12.5, 15.67) = 12.5
    // points per metre; one of 20 by 30 m gets 15.67 and is drawn narrower than the box.
    return std::min(width / d.widthMetres, kSitePlanPdfMaxHeight / d.heightMetres);
}

// Must add up the same steps by which drawSitePlanPdf() moves down. Five levels need three rows:
// 10 + 3 * 14 + 10 + 14 = 76 points, the last 14 being for the scale bar or the note in its place.
double legendHeight(const PlanDrawing& d) {
    const size_t rows = (d.legend.size() + 1) / 2;
    return kGap + static_cast<double>(rows) * kLegendRow + kGap + kLegendRow;
}

// A length of 1, 2 or 5 times a power of ten metres that fills about a fifth of the width.
double scaleBarMetres(double pointsPerMetre, double width) {
    // With width 500 and 12.5 points per metre the target is 8 m and the power 1, so 5 m is
    // chosen, a bar of 62.5 points. A target of 16 m has the power 10 and gives 10 m.
    const double target = width / 5 / pointsPerMetre;
    const double power = std::pow(10, std::floor(std::log10(target)));
    for (double step : {5.0, 2.0, 1.0})
        if (step * power <= target) return step * power;
    return power;
}

}  // namespace

double sitePlanPdfHeight(const PlanDrawing& d, double width) {
    return d.heightMetres * scaleOf(d, width) + legendHeight(d);
}

double drawSitePlanPdf(PdfCanvas& canvas, const ImageData* picture, const PlanDrawing& d, Units units, double x,
                       double y, double width) {
    const double s = scaleOf(d, width);
    const double w = d.widthMetres * s, h = d.heightMetres * s;
    auto at = [&](PlanPoint p) { return std::pair<double, double>{x + p.x * s, y + p.y * s}; };
    canvas.fillRect(x, y, w, h, PdfColor{1, 1, 1});
    if (picture) {
        canvas.drawPicture(*picture, x, y, w, h);
    } else if (d.scaled) {
        const double step = std::max(1.0, scaleBarMetres(s, width) / 2);
        // The small tolerance keeps the line on the far edge when repeated adding of `step` lands
        // a hair beyond it.
        for (double gx = 0; gx <= d.widthMetres + 1e-9; gx += step) canvas.strokeLine(x + gx * s, y, x + gx * s, y + h, 0.3, kGrid);
        for (double gy = 0; gy <= d.heightMetres + 1e-9; gy += step) canvas.strokeLine(x, y + gy * s, x + w, y + gy * s, 0.3, kGrid);
    }
    for (const PlanDrawing::Fill& fill : d.fills) {
        std::vector<std::pair<double, double>> points;
        for (const PlanPoint& p : fill.ring) points.push_back(at(p));
        canvas.fillPolygon(points, pdf(fill.colour));
    }
    for (const PlanDrawing::Area& area : d.areas)
        for (size_t i = 0; i < area.ring.size(); ++i) {
            // The modulo closes the ring: in one of four points the last edge runs from point 3
            // back to point 0.
            const auto a = at(area.ring[i]), b = at(area.ring[(i + 1) % area.ring.size()]);
            canvas.strokeLine(a.first, a.second, b.first, b.second, 0.8, kArea);
        }
    for (const PlanSegment& wall : d.walls) {
        const auto a = at(wall.from), b = at(wall.to);
        canvas.strokeLine(a.first, a.second, b.first, b.second, 1.6, kWall);
    }
    for (const PlanDrawing::Area& area : d.areas) {
        // Without this an area with no points would have its name printed at the plan's corner,
        // the start value of `centre`.
        if (area.ring.empty()) continue;
        PlanPoint centre{0, 0};
        // This is the mean of the corner points, not the centre of the surface, so in an L-shaped
        // area the name may lie outside the outline.
        for (const PlanPoint& p : area.ring) centre = {centre.x + p.x / area.ring.size(), centre.y + p.y / area.ring.size()};
        const auto c = at(centre);
        canvas.drawText(area.name, c.first - canvas.textWidth(area.name, 8, true) / 2, c.second + 3, 8, true, kArea);
    }
    for (const PlanDrawing::Camera& camera : d.cameras) {
        const auto c = at(camera.at);
        const PlanPoint ahead = headingDirection(camera.headingDeg);
        const PdfColor colour = pdf(camera.colour);
        // The offset is not multiplied by the scale, so the heading mark, like the disc and the
        // number, keeps its size on the page however large the plan is.
        canvas.strokeLine(c.first, c.second, c.first + ahead.x * 12, c.second + ahead.y * 12, 1.2, colour);
        std::vector<std::pair<double, double>> disc;
        // Sixteen points at steps of pi / 8 (22.5 degrees) go once round a circle of radius 4.
        for (int i = 0; i < 16; ++i)
            disc.push_back({c.first + 4 * std::cos(i * 3.14159265 / 8), c.second + 4 * std::sin(i * 3.14159265 / 8)});
        canvas.fillPolygon(disc, colour);
        canvas.drawText(camera.number, c.first + 5, c.second + 10, 7, true, kText);
    }
    canvas.strokeLine(x, y, x + w, y, 0.5, kFrame);
    canvas.strokeLine(x, y + h, x + w, y + h, 0.5, kFrame);
    canvas.strokeLine(x, y, x, y + h, 0.5, kFrame);
    canvas.strokeLine(x + w, y, x + w, y + h, 0.5, kFrame);

    // The legend in two columns, the highest level first, then the scale bar.
    double ly = y + h + kGap;
    for (size_t i = 0; i < d.legend.size(); ++i) {
        const PlanDrawing::Legend& level = d.legend[i];
        const double lx = x + (i % 2) * (width / 2);
        const double row = ly + static_cast<double>(i / 2) * kLegendRow;
        // The swatch replaces the level's own alpha with a fixed 200, so it need not match the
        // strength of the band on the plan.
        PlanColour solid = level.colour;
        solid.a = 200;
        canvas.fillRect(lx, row, 16, 9, pdf(solid));
        canvas.drawText(level.name + " (" + densityText(level.pixelsPerMetre, units) + " and more)", lx + 22, row + 8,
                        kLegendSize, false, kText);
    }
    ly += static_cast<double>((d.legend.size() + 1) / 2) * kLegendRow + kGap;
    if (d.scaled) {
        const double metres = scaleBarMetres(s, width);
        // The bar keeps its round length in metres and just the label is converted: 5 m reads
        // "16.4 ft" in imperial units. %g drops a trailing ".0", giving "5 m".
        const double shown = units == Units::Imperial ? metres / kMetresPerFoot : metres;
        canvas.fillRect(x, ly, metres * s, 3, kWall);
        char label[48];
        std::snprintf(label, sizeof label, "%g %s", std::round(shown * 10) / 10, units == Units::Imperial ? "ft" : "m");
        canvas.drawText(label, x + metres * s + 6, ly + 5, kLegendSize, false, kText);
    } else {
        canvas.drawText("The plan has no scale yet: no coverage is drawn.", x, ly + 6, kLegendSize, false, kText);
    }
    return h + legendHeight(d);
}

}  // namespace quellon
