#pragma once
// A first-level screen that is not built yet: an empty screen under its title, so that the
// slide menu reaches every entry.

#include <memory>
#include <string>

#include "platform/Display.h"

namespace quellon {

class App;

class PlaceholderViewController : public Group {
public:
    static std::shared_ptr<PlaceholderViewController> create(App& app, const std::string& scenePath);
    PlaceholderViewController(App& app, std::string scenePath);

    const std::string& scenePath() const { return scenePath_; }

private:
    std::string scenePath_;
};

}  // namespace quellon
