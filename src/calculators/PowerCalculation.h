#pragma once
// Power budget of a number of identical devices.

#include "records/CalculatorRecords.h"

namespace quellon {

class DataBaseController;

// The power result of the record's model. A model without power data gives "No data" for the
// figures and "noData" for PoE, never zeros. `rc` (when given): the result code of the catalogue
// read; the result is not to be shown when it failed.
ResultRecord calculatePower(DataBaseController& db, const PowerData& data, int* rc = nullptr);

}  // namespace quellon
