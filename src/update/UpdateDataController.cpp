#include "update/UpdateDataController.h"

#include "shell/App.h"

namespace quellon {

UpdateDataController::UpdateDataController(App& app) : app_(app) {}

void UpdateDataController::startCheckUpdate(bool /*quiet*/) {}

}  // namespace quellon
