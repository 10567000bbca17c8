#include "shell/PlaceholderViewController.h"

#include "shell/App.h"

namespace quellon {

PlaceholderViewController::PlaceholderViewController(App& app, std::string scenePath)
    : Group(app.display), scenePath_(std::move(scenePath)) {}

std::shared_ptr<PlaceholderViewController> PlaceholderViewController::create(App& app, const std::string& scenePath) {
    auto screen = std::make_shared<PlaceholderViewController>(app, scenePath);
    // Nothing to release: the unload handler is set so the next change finds one, as with
    // every other screen.
    return screen;
}

}  // namespace quellon
