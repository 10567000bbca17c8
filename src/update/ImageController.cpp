#include "update/ImageController.h"

#include "shell/App.h"

namespace quellon {

ImageController::ImageController(App& app) : app_(app) {}

}  // namespace quellon
