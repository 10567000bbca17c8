/*
 * Works out the pixel width and view angles a plan camera needs from a project group and the
 * catalogue, or gives nothing when a figure cannot be had.
 */
#include "siteplan/PlanLens.h"

#include "calculators/LensCalculation.h"
#include "db/DataBaseController.h"

namespace quellon {

std::optional<PlanLens> lensOfGroup(DataBaseController& catalogue, const ProjectGroup& group) {
    if (!group.inCatalogue) return std::nullopt;
    LensData lens;
    if (group.settings.lens) {
        lens = *group.settings.lens;
    } else {
        // The model has to be set first: it is all that tells resetFocalLength() which product
        // this lens is for.
        lens.Model = Choice{group.productName, group.modelNo};
        resetFocalLength(catalogue, lens);
    }
    int rc = 0;
    const Row camera = catalogue.getDataOfLensCalculationWithModel(Value(group.modelNo), &rc);
    if (rc != 0) return std::nullopt;
    PlanLens figures;
    figures.resolutionWidth = camera.get("ResolutionWidth").number().value_or(0);
    // A missing resolution was read as 0 and is turned away here, before the calculation.
    if (!(lens.FocalLength.value.toReal() > 0) || !(figures.resolutionWidth > 0)) return std::nullopt;
    const ResultRecord result = calculateLens(catalogue, lens, &rc);
    if (rc != 0) return std::nullopt;
    figures.angleHDeg = result.value("ViewAngleH").number().value_or(0);
    figures.angleVDeg = result.value("ViewAngleV").number().value_or(0);
    // The same angle range that hasCoverage() accepts.
    if (!(figures.angleHDeg > 0 && figures.angleHDeg <= 180 && figures.angleVDeg > 0 && figures.angleVDeg <= 180))
        return std::nullopt;
    return figures;
}

}  // namespace quellon
