#pragma once
// The lens figures a camera on the plan is drawn with, from its group: the group's lens settings
// (from the lens calculator), else the model's own lens at its widest; the horizontal resolution
// from the catalogue. Nothing when the catalogue no longer has the model or lacks its figures:
// the camera then keeps its place on the plan with no coverage.

#include <optional>

#include "projects/ProjectRecords.h"

namespace quellon {

class DataBaseController;

struct PlanLens {
    double resolutionWidth = 0;  // Nh, pixels
    double angleHDeg = 0;
    double angleVDeg = 0;
};

std::optional<PlanLens> lensOfGroup(DataBaseController& catalogue, const ProjectGroup& group);

}  // namespace quellon
