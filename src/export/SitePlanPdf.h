#pragma once
// A site plan drawn on a PDF page in vectors: its picture (or a grid) fitted into a box, the
// coverage bands, dead zones, areas to cover, walls and numbered cameras, then the legend of
// the levels and a scale bar under it.
//
//     const double height = sitePlanPdfHeight(drawing, width);   // room it needs
//     drawSitePlanPdf(canvas, picture, drawing, units, x, y, width);

#include "records/Units.h"
#include "siteplan/PlanDrawing.h"

namespace quellon {

class PdfCanvas;
struct ImageData;

// The plan is at most this high on the page.
inline constexpr double kSitePlanPdfMaxHeight = 470;

double sitePlanPdfHeight(const PlanDrawing& drawing, double width);
// Draws the plan with its top-left corner at (x, y); `picture` may be null (then the grid).
double drawSitePlanPdf(PdfCanvas& canvas, const ImageData* picture, const PlanDrawing& drawing, Units units, double x,
                       double y, double width);

}  // namespace quellon
