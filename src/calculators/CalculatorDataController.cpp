#include "calculators/CalculatorDataController.h"

#include "shell/App.h"

namespace quellon {

CalculatorDataController::CalculatorDataController(App& app) : app_(app) {}

}  // namespace quellon
