#pragma once
// How the plan screen shows a plan: the zoom (screen points per plan unit) and where the plan's
// origin lies on the screen; the plan fitted into the screen's area, zoomed about a point (the
// wheel's pointer, two fingers' midpoint) so that the plan point under it stays under it, panned,
// and points carried between the plan and the screen. Pure.

#include "records/PlanGeometry.h"

namespace quellon {

struct PlanViewport {
    double zoom = 1;              // screen points per plan unit
    double originX = 0, originY = 0;  // the plan's (0, 0) on the screen area


    PlanPoint toScreen(PlanPoint plan) const { return {originX + plan.x * zoom, originY + plan.y * zoom}; }
    PlanPoint toPlan(PlanPoint screen) const { return {(screen.x - originX) / zoom, (screen.y - originY) / zoom}; }

    // The whole plan in the area (width x height), centred, with a margin.
    static PlanViewport fit(double planWidth, double planHeight, double areaWidth, double areaHeight);
    // Zooms by `factor` about a screen point, within [minZoom, maxZoom].
    void zoomAbout(PlanPoint screen, double factor, double minZoom, double maxZoom);
    void pan(double dx, double dy) {
        originX += dx;
        originY += dy;
    }
};

}  // namespace quellon
