/*
 * Fits a whole plan into an area and zooms it about a fixed screen point, both by setting the zoom
 * first and then deriving the origin from it.
 */
#include "siteplan/PlanViewport.h"

#include <algorithm>

namespace quellon {

namespace {
constexpr double kFitMargin = 0.95;  // of the area the fitted plan takes
}  // namespace

PlanViewport PlanViewport::fit(double planWidth, double planHeight, double areaWidth, double areaHeight) {
    PlanViewport view;
    if (!(planWidth > 0 && planHeight > 0 && areaWidth > 0 && areaHeight > 0)) return view;
    view.zoom = std::min(areaWidth / planWidth, areaHeight / planHeight) * kFitMargin;
    view.originX = (areaWidth - planWidth * view.zoom) / 2;
    view.originY = (areaHeight - planHeight * view.zoom) / 2;
    return view;
}

void PlanViewport::zoomAbout(PlanPoint screen, double factor, double minZoom, double maxZoom) {
    if (!(factor > 0)) return;
    // Taken at the old zoom; the origin is solved from the clamped zoom, so the point holds still
    // even at a limit.
    const PlanPoint under = toPlan(screen);
    zoom = std::clamp(zoom * factor, minZoom, maxZoom);
    originX = screen.x - under.x * zoom;
    originY = screen.y - under.y * zoom;
}

}  // namespace quellon
