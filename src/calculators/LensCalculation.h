#pragma once
// Lens geometry of one network camera with its own lens or a lens accessory: view angles, the
// size of an object in pixels and pixels per foot; and the rules that keep lens and focal
// length in step with the model.

#include <optional>

#include "calculators/CalculatorRecords.h"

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

ResultRecord calculateLens(DataBaseController& db, const LensData& data);

}  // namespace quellon
