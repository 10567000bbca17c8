#pragma once
// Lens geometry of one network camera with its own lens or a lens accessory: view angles, the
// size of an object in pixels and pixels per foot; and the rules that keep lens and focal
// length in step with the model.

#include <optional>
#include <string>

#include "calculators/DensityLevels.h"
#include "records/CalculatorRecords.h"
#include "calculators/FieldOfView.h"
#include "calculators/GroundFootprint.h"

namespace quellon {

class DataBaseController;

// "Default" / 0 followed by the camera's lens accessories; nothing when it has none.
std::optional<Choices> getAvailableLenses(DataBaseController& db, const Value& modelNo);

// Focal range and sensor size of the record's lens (its camera for "Default"); one row of zeros
// when the catalogue has none, so the list is never empty.
Rows getLensInformation(DataBaseController& db, const LensData& data);

// The focal length becomes the minimum of the current lens.
void resetFocalLength(DataBaseController& db, LensData& data);

// After a model change: a lens that does not fit the new model goes back to "Default"; the
// focal length is reset in every case.
void checkLensOfModel(DataBaseController& db, LensData& data, const Value& newModelNo);

// `rc` (when given): the result code of the catalogue reads (after a failed one nothing more is
// read); the result is not to be shown when a read failed. After the lens rows come the
// mounting's rows and those of the ground it sees (addGroundRows), the levels of `standard`.
ResultRecord calculateLens(DataBaseController& db, const LensData& data, int* rc = nullptr,
                           DensityStandard standard = kDefaultDensityStandard);

// The record's mounting.
CameraMounting mountingOf(const LensData& data);
// A saved mounting: heights and tilt as stored; a record saved before the mounting was kept has
// none of them and reads as mounted at the target height with no tilt (its picture as it was).
CameraMounting savedMounting(const Value& mountingHeight, const Value& targetHeight, const Value& tilt);

// The aim the record's tilt gives: the ground distance at which the picture's centre meets the
// target height ((h − t) / tan(tilt), to two decimals); nothing when the camera is not above the
// target or the tilt is not down. And the tilt (to four decimals) that aims at a distance.
std::optional<double> aimDistanceOf(const LensData& data);
std::optional<double> tiltToAimAt(const LensData& data, double aimDistance);

// One row of the ground a mounted camera sees: its key in a result record, its label without a
// unit ("Near limit", "Perceive 125 px/m to"), its value, and whether that is a length in metres.
struct GroundRow {
    std::string key, label;
    Value value;
    bool length = false;
};
// Near limit, far limit ("to the horizon"), dead zone, the levels' edition, and each level's
// ground distance within the seen ground ("not reached"); lengths to two decimals. Without a
// footprint ("no ground in view") the limits say so and no level is reached; `resolutionWidth`
// 0 (not known) leaves the level rows out.
std::vector<GroundRow> groundRows(double resolutionWidth, double angleH, double angleV, const CameraMounting& mounting,
                                  DensityStandard standard);
// The same as rows of a result record from `firstOrder` on, the lengths' labels ending in " (M)".
void addGroundRows(ResultRecord& result, double resolutionWidth, double angleH, double angleV,
                   const CameraMounting& mounting, DensityStandard standard, int firstOrder);

// Pixels per metre at the object, from pixels per foot (the same horizontal geometry), to two
// decimals.
double pixelsPerMetre(double pixelsPerFoot);

// The highest level of the edition that a density reaches ("Below Overview" / "Below Detect"
// under the lowest).
std::string observationLevel(double pixelsPerMetre, DensityStandard standard);

// The figures of a lens result or saved record that its picture is drawn from.
struct LensPictureFigures {
    Value modelNo, angleH, angleV, distance, width;
    CameraMounting mounting = unmountedAt(kDefaultTargetHeight);
};

// What the field-of-view picture of a lens result is drawn from: the camera's horizontal
// resolution from the catalogue, the angles, the distance, the width and the mounting (the
// levels of the default edition: the caller sets the one in force); nothing when the model is no
// longer in the catalogue, a value is missing, the camera sees no ground or the catalogue could
// not be read (`rc` then takes the read's result code, for DBController's catalogueReadProblem).
std::optional<FieldOfViewInput> fieldOfViewOfLens(DataBaseController& db, const LensPictureFigures& figures,
                                                  int* rc = nullptr);
std::optional<FieldOfViewInput> fieldOfViewOfResult(DataBaseController& db, const ResultRecord& result,
                                                    int* rc = nullptr);

}  // namespace quellon
