#include "catalogue/ProductDataController.h"

#include "shell/App.h"

namespace quellon {

ProductDataController::ProductDataController(App& app) : app_(app) {}

}  // namespace quellon
