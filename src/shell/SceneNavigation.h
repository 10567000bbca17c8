#pragma once
// What the hardware back key needs from the scene controller: the depth of the scene stack,
// the registered back-parameter function and the step back to the screen beneath.

#include <optional>
#include <string>

#include "platform/SceneParams.h"

namespace quellon {

class SceneNavigation {
public:
    virtual ~SceneNavigation() = default;
    virtual size_t sceneStackDepth() const = 0;
    // Calls and forgets the registered back-parameter function; nothing when none is set.
    virtual std::optional<SceneParams> takeBackParams() = 0;
    virtual void toUpperScene(const SceneParams& params) = 0;
    // A key the current screen takes (the picker's Up, Down and Return); false when it takes none.
    virtual bool screenKey(const std::string& /*keyName*/) { return false; }
};

}  // namespace quellon
