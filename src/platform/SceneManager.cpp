/*
 * Builds a screen's group through its registered factory, puts it into one shared view and slides
 * or swaps the old group out. Each change goes through finishTransition, which settles the running
 * slide first, so two slides never overlap. The caller's onShown is called from there too, whether
 * the slide ran to its end or was cut short.
 */
#include "platform/SceneManager.h"

#include "platform/Console.h"

namespace quellon {

SceneManager::SceneManager(Display& display, Transition& transition, Console& console)
    : display_(display), transition_(transition), console_(console), view_(display.newGroup()) {
    view_->name = "sceneManager";
}

void SceneManager::registerScene(const std::string& name, Factory factory) { factories_[name] = std::move(factory); }

std::vector<std::string> SceneManager::sceneNames() const {
    std::vector<std::string> names;
    for (auto& [name, f] : factories_) names.push_back(name);
    return names;
}

void SceneManager::finishTransition() {
    for (auto id : tweens_) transition_.cancel(id);
    tweens_.clear();
    for (auto& old : leaving_) old->removeSelf();
    leaving_.clear();
    if (current_) current_->x = 0;
    // The callback is moved out and the member cleared before the call, because the callback may
    // itself call gotoScene, which stores a new one in onShown_.
    if (auto shown = std::move(onShown_)) {
        onShown_ = nullptr;
        shown();
    }
}

bool SceneManager::gotoScene(const std::string& name, const SceneParams& params, const std::string& transition,
                             std::function<void()> onShown) {
    auto it = factories_.find(name);
    if (it == factories_.end()) {
        console_.print("scene not registered: " + name);
        return false;
    }
    // Comes after the name check, so an unknown name leaves a running slide alone, while a factory
    // that gives no group has already ended it.
    finishTransition();
    Factory factory = it->second;  // the factory may register scenes itself
    std::shared_ptr<Group> next = factory(params);
    if (!next) {
        console_.print("scene gave no display group: " + name);
        return false;
    }
    next->name = name;
    std::shared_ptr<Group> previous = current_;
    current_ = next;
    currentName_ = name;
    view_->insert(next);
    onShown_ = std::move(onShown);

    const float w = Display::kContentWidth;
    const bool fromRight = transition == "moveFromRight";
    const bool fromLeft = transition == "moveFromLeft";
    if (!previous || previous == next || (!fromRight && !fromLeft)) {
        if (previous && previous != next) previous->removeSelf();
        finishTransition();
        return true;
    }
    leaving_.push_back(previous);
    const float direction = fromRight ? 1.f : -1.f;
    next->x = direction * w;
    // With a content width of 480, moveFromRight starts the new group at 480 and sends the old one
    // from 0 to -480.
    const float previousTarget = previous->x - direction * w;
    tweens_.push_back(transition_.to(previous, {.time = kTransitionMs, .x = previousTarget, .easing = Easing::OutQuad}));
    tweens_.push_back(transition_.to(next, {.time = kTransitionMs, .x = 0, .easing = Easing::OutQuad, .onComplete = [this] {
                                                // Emptied first so that finishTransition does not
                                                // cancel the tween whose completion is running.
                                                tweens_.clear();
                                                finishTransition();
                                            }}));
    return true;
}

}  // namespace quellon
