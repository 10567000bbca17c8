#pragma once
// Shows one screen at a time, by name, with a slide transition.
//
//     app.sceneManager.registerScene("AboutViewController", [&](const SceneParams& params) {
//         return buildAboutScreen(app, params);       // the screen's display group
//     });
//     app.sceneManager.gotoScene("AboutViewController", {{"loadingMode", 0}}, "moveFromRight");
//
// The manager's view (view()) is the layer the shell puts into its root layer. "moveFromRight"
// slides the new screen in from the right edge while the old one leaves to the left;
// "moveFromLeft" the other way; any other transition (or "") swaps at once. The previous screen is
// removed from the view when the transition ends. A change asked for during a transition first
// finishes the running one.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/SceneParams.h"
#include "platform/Transition.h"

namespace quellon {

class Console;

class SceneManager {
public:
    using Factory = std::function<std::shared_ptr<Group>(const SceneParams& params)>;
    static constexpr int64_t kTransitionMs = 300;

    SceneManager(Display& display, Transition& transition, Console& console);

    // Registering a name again replaces its factory.
    void registerScene(const std::string& name, Factory factory);
    bool hasScene(const std::string& name) const { return factories_.count(name) != 0; }
    std::vector<std::string> sceneNames() const;

    // Builds the screen with its factory and shows it. False (and a console line) for a name
    // that is not registered or a factory that gives no group; the current screen then stays.
    bool gotoScene(const std::string& name, const SceneParams& params = {}, const std::string& transition = "",
                   std::function<void()> onShown = nullptr);

    Group& view() { return *view_; }
    const std::shared_ptr<Group>& viewPtr() { return view_; }
    const std::string& currentScene() const { return currentName_; }
    Group* currentGroup() const { return current_.get(); }
    bool transitioning() const { return !leaving_.empty(); }

private:
    void finishTransition();

    Display& display_;
    Transition& transition_;
    Console& console_;
    std::map<std::string, Factory> factories_;
    std::shared_ptr<Group> view_;
    std::shared_ptr<Group> current_;
    std::string currentName_;
    std::vector<std::shared_ptr<Group>> leaving_;
    std::vector<Transition::TweenId> tweens_;
    std::function<void()> onShown_;
};

}  // namespace quellon
