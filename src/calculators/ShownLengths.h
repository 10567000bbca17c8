#pragma once
// Lengths of results and saved records as the chosen units show them. Records and results keep
// metres; a screen, the history list or a report turns each length row into feet when the units
// are imperial, its label saying so ("Object real distance (ft)").
//
//     for (ResultRow row : result.listed()) show(shownInUnits(row, app.settings->units()));

#include <optional>
#include <string>

#include "records/CalculatorRecords.h"
#include "calculators/FieldOfView.h"

namespace quellon {

// The label a length row shows in `units`, from the label it carries (a result's "Object real
// distance (M)" or a saved record's "Object real Distance"); nothing when the row is no length.
std::optional<std::string> lengthLabelIn(const std::string& label, Units units);

// A length in metres as `units` show it, to two decimals; any other value as it is.
Value lengthValueIn(const Value& metres, Units units);

// The row as `units` show it: a length row relabelled and converted, any other row as it is.
ResultRow shownInUnits(ResultRow row, Units units);
Choice shownInUnits(Choice row, Units units);

}  // namespace quellon
