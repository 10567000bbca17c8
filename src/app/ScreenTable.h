#pragma once
// The one table of the app's screens: each screen module's name and its factory, registered
// with the scene manager at start-up. The screen sweep of the test suite reads the same table.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/SceneParams.h"

namespace quellon {

class App;

struct ScreenEntry {
    const char* scenePath;
    std::function<std::shared_ptr<Group>(App& app, const SceneParams& params)> factory;
};

// Every screen of the app, in no particular order.
const std::vector<ScreenEntry>& screenTable();

// Registers every screen of the table with the app's scene manager.
void registerScreens(App& app);

}  // namespace quellon
