#pragma once
// Lens geometry of one network camera with its own lens or a lens accessory: view angles, the
// size of an object in pixels and pixels per foot; and the rules that keep lens and focal
// length in step with the model.

#include <optional>
#include <string>

#include "records/CalculatorRecords.h"
#include "calculators/FieldOfView.h"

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
// read); the result is not to be shown when a read failed.
ResultRecord calculateLens(DataBaseController& db, const LensData& data, int* rc = nullptr);

// Pixels per metre at the object, from pixels per foot (the same horizontal geometry), to two
// decimals.
double pixelsPerMetre(double pixelsPerFoot);

// The highest level of IEC 62676-4 that a density reaches: "Identify" (250 px/m), "Recognise"
// (125), "Observe" (62.5) or "Detect" (25); "Below Detect" under 25 px/m.
std::string observationLevel(double pixelsPerMetre);

// What the field-of-view picture of a lens result is drawn from: the camera's horizontal
// resolution from the catalogue, the horizontal angle, the distance and the width; nothing when
// the model is no longer in the catalogue, a value is missing or the catalogue could not be read
// (`rc` then takes the read's result code, for DBController's catalogueReadProblem).
std::optional<FieldOfViewInput> fieldOfViewOfLens(DataBaseController& db, const Value& modelNo, const Value& angleH,
                                                  const Value& distance, const Value& width, int* rc = nullptr);
std::optional<FieldOfViewInput> fieldOfViewOfResult(DataBaseController& db, const ResultRecord& result,
                                                    int* rc = nullptr);

}  // namespace quellon
