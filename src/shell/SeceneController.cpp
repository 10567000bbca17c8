/*
 * Builds the navigation bar, slide menu and loading bar, and turns each bar press into a call of a
 * registered handler or a change of screen. A change runs the old screen's unload handler, updates
 * the stack and the current descriptor, animates the bar and ends in performChange, which hands
 * over to the scene manager and sets a timer to clear the locks. Handlers that serve one use are
 * emptied before they are called. The buttons are found by id in one vector, so they must be built
 * before anything looks them up.
 */
#include "shell/SeceneController.h"

#include "platform/Button.h"
#include "platform/TextField.h"
#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/NativeServices.h"
#include "platform/SceneManager.h"
#include "platform/Transition.h"
#include "records/AppConstant.h"
#include "shell/LoadingBar.h"
#include "shell/SlideMenuViewController.h"
#include "ui/PickWheelViewController.h"
#include "ui/ScreenMetrics.h"
#include "ui/TextFieldViewController.h"
#include "ui/Toast.h"

namespace quellon {

namespace {

struct BarButton {
    const char* id;
    const char* image;
    const char* pressed;
};
// Bottom to top; the slide menu goes between "back" and "ok".
constexpr BarButton kLeftButtons[] = {
    {"menu", "image/button/up.png", "image/button/up_press.png"},
    {"back", "image/button/back.png", "image/button/back_press.png"},
};
constexpr BarButton kRightButtons[] = {
    {"ok", "image/button/ok2.png", "image/button/ok2_press.png"},
    {"compare", "image/button/compare.png", "image/button/compare_press.png"},
    {"save", "image/button/save.png", "image/button/save_press.png"},
    {"submit", "image/button/submit.png", "image/button/submit_press.png"},
    {"clear", "image/button/clear.png", "image/button/clear_press.png"},
};

// The right-hand button each screen uses; screens not listed use none.
struct ScreenButton {
    const char* scenePath;
    const char* button;
};
// Paths are compared exactly. "ok" has no row because it belongs to no fixed screen: setOKButton
// shows it and toUpperScene hides it again.
constexpr ScreenButton kButtonOfScreen[] = {
    {"SelectorViewController", "compare"},
    {"SystemSelectorViewController", "submit"},
    {"PowerViewController", "submit"},
    {"BandwidthAndStorageViewController", "submit"},
    {"LensViewController", "submit"},
    {"SubmitViewController", "save"},
    {"FilterViewController", "clear"},
};

// The calculator kind of each calculator screen, for "submit".
struct CalculatorOfScreen {
    const char* scenePath;
    int kind;
};
// Each screen that gets "submit" in the table above needs a row here too; without one resultFlow
// finds no match and the press does nothing.
constexpr CalculatorOfScreen kCalculatorOfScreen[] = {
    {"SystemSelectorViewController", HISTORY_SYSTEM_SELECTOR},
    {"PowerViewController", HISTORY_POWER},
    {"BandwidthAndStorageViewController", HISTORY_BANDWIDTH_AND_STORAGE},
    {"LensViewController", HISTORY_LENS},
};

constexpr float kBackStartShare = 0.25f;  // "back" arrives from a quarter of the width
constexpr float kLoadingBarShare = 0.78f;  // the bar's centre, as a share of the height

}  // namespace

SeceneController::SeceneController(Display& display, Clock& clock, Transition& transition, Console& console,
                                   NativeServices& native, SceneManager& sceneManager, ScreenMetrics& screen,
                                   Toast& toast, TextFieldViewController& inputScene, NormalTableView& menuList,
                                   TextCommon& textCommon, CalculateFunction calculate)
    : display_(display),
      clock_(clock),
      transition_(transition),
      console_(console),
      native_(native),
      sceneManager_(sceneManager),
      screen_(screen),
      toast_(toast),
      inputScene_(inputScene),
      menuList_(menuList),
      textCommon_(textCommon),
      calculate_(std::move(calculate)) {
    // The group has to exist first, since the bar's parts are inserted into it. The loading bar is
    // not put in it, so setViewControllerGroup leaves that bar alone.
    navigationGroup_ = display_.newGroup();
    navigationGroup_->name = "navigationBar";
    buildNavigationBar();
    buildLoadingBar();
}

SeceneController::~SeceneController() {
    // The delayed steps capture `this` and would otherwise run on a destroyed controller. Ids of
    // steps that have already run are still in the vector and are passed to cancelTimer as well.
    for (int timer : timers_) clock_.cancelTimer(timer);
    for (int tween : tweens_) transition_.cancel(tween);
}

// --- Building -------------------------------------------------------------------------------

std::shared_ptr<Button> SeceneController::makeBarButton(const std::string& id, const char* image, const char* pressed) {
    // All bar buttons share one release handler and differ only in the id, which is captured by
    // value because the parameter is gone by the time of a press.
    auto button = Button::create(display_, {.id = id,
                                            .defaultFile = image,
                                            .overFile = pressed,
                                            .onRelease = [this, id](const TouchEvent&) { return onBarButton(id); }});
    buttons_.push_back(button);
    return button;
}

void SeceneController::buildNavigationBar() {
    Display& display = display_;
    titleBar_ = display.newImage("image/common/title.png");
    // With the top left as reference, y is the image's upper edge, which is what the sums for the
    // bar's height and the title's centre below rely on.
    titleBar_->setReferencePoint(ReferencePoint::TopLeft);
    titleBar_->y = kBarTop;
    titleBar_->swallowTouches = true;
    navigationGroup_->insert(titleBar_);
    // The 20 stands for the same gap as kBarTop and must change with it. With an image 44 high the
    // bar's lower edge is 44 + 20 = 64, and titleY_ is 20 + 22 = 42.
    screen_.navigationBarHeight = static_cast<int>(titleBar_->height()) + 20;
    titleY_ = kBarTop + titleBar_->height() / 2;

    title_ = display.newText("", screen_.APPFont, kTitleSize);
    setTitleText(*title_, current_.sceneTitle);
    title_->x = screen_._W / 2.0f;
    title_->y = titleY_;
    navigationGroup_->insert(title_);

    for (const BarButton& entry : kLeftButtons) {
        auto button = makeBarButton(entry.id, entry.image, entry.pressed);
        // Overwritten on each pass, so the value kept is the one for "back". Both buttons later
        // slide to this x, which lines them up at the inset only if their images are equally wide.
        leftX_ = kButtonInset + button->width() / 2;
        button->x = leftX_;
        button->y = titleY_;
        navigationGroup_->insert(button);
    }
    buildSlideMenu();
    for (const BarButton& entry : kRightButtons) {
        auto button = makeBarButton(entry.id, entry.image, entry.pressed);
        // Computed per button, so that right edges line up whatever the widths: on a screen 320
        // wide, a button 60 wide gets its centre at 320 - 8 - 30 = 282 and ends at 312.
        rightX_ = screen_._W - kButtonInset - button->width() / 2;
        button->x = rightX_;
        button->y = titleY_;
        button->isVisible = false;
        navigationGroup_->insert(button);
    }
    // The stack is empty at the start, so "menu" holds the left end and "back" waits hidden until
    // animateBarDeeper brings it in.
    Button* back = button("back");
    back->isVisible = false;
    back->alpha = 0;
    button("ok")->alpha = 0;
    // The catcher lies above the bar's buttons, so that a touch beside the open menu reaches
    // nothing at all.
    navigationGroup_->insert(touchCatcher_);
}

void SeceneController::buildSlideMenu() {
    slideMenu_ = SlideMenuViewController::create(display_, screen_, menuList_, textCommon_, *this,
                                                 [this] { toSlideMenu(); });
    // x = -menuWidth is the closed place, just off the left edge; toSlideMenu moves the menu
    // between this and 0.
    slideMenu_->x = -slideMenu_->menuWidth();
    navigationGroup_->insert(slideMenu_);

    // Just as wide as the strip beside the open menu: with a screen of 320 and a menu of 240 it is
    // 80 wide and, placed at x = 240, reaches the right edge.
    touchCatcher_ = display_.newRect(screen_._W - slideMenu_->menuWidth(), screen_._H);
    touchCatcher_->setReferencePoint(ReferencePoint::TopLeft);
    touchCatcher_->setFillColor({0, 0, 0, 0});
    // The fill is fully transparent, so the rectangle is marked as hit-testable to receive touches
    // all the same.
    touchCatcher_->isHitTestable = true;
    touchCatcher_->name = "touchCatcher";
    touchCatcher_->setTouchHandler([this](const TouchEvent& event) {
        // The menu closes when the finger lifts: the catcher is still in place then, so the tap
        // that follows stops on it too.
        if (event.phase == "began") {
            // Taking the focus keeps the later phases of this finger coming to the catcher even
            // when it moves off; it is given back on both "ended" and "cancelled".
            display_.setFocus(event.target, event.id);
        } else if (event.phase == "ended" || event.phase == "cancelled") {
            display_.setFocus(nullptr, event.id);
            // toSlideMenu toggles, so without this test a touch that ends after the menu has
            // already closed would open it again.
            if (menuOpen_) toSlideMenu();
        }
        return true;
    });
    touchCatcher_->swallowTouches = true;
    // Comes last because placeCatcher needs both the menu and the catcher and returns without
    // effect if either is missing.
    placeCatcher(false);
}

void SeceneController::buildLoadingBar() {
    // The sequence is played once rather than looped, so a run comes to an "ended" event, which
    // onSpriteEvent waits for.
    loadingBar_ = Sprite::create(display_, loadingBar::getSheet(),
                                 {{.name = loadingBar::kSequence,
                                   .start = 1,
                                   .count = loadingBar::kFrameCount,
                                   .time = loadingBar::kSequenceMs,
                                   .loopCount = 1}});
    loadingBar_->name = "loadingBar";
    loadingBar_->x = screen_._W / 2.0f;
    loadingBar_->y = screen_._H * kLoadingBarShare;
    loadingBar_->isVisible = false;
    loadingBar_->setListener([this](const SpriteEvent& event) { onSpriteEvent(event); });
}

void SeceneController::releaseDisplay() {
    // The menu's slide is stopped before the menu it moves is taken away.
    for (int tween : tweens_) transition_.cancel(tween);
    tweens_.clear();
    if (loadingBar_) {
        loadingBar_->pause();
        // Cleared before removal so that the sprite no longer holds a callback into this
        // controller.
        loadingBar_->setListener(nullptr);
        loadingBar_->removeSelf();
    }
    if (slideMenu_) {
        slideMenu_->cleanUp();
        slideMenu_->removeSelf();
    }
    for (auto& button : buttons_) button->removeSelf();
    buttons_.clear();
    for (DisplayObject* object : {static_cast<DisplayObject*>(touchCatcher_.get()),
                                  static_cast<DisplayObject*>(titleBar_.get()), static_cast<DisplayObject*>(title_.get())})
        if (object) object->removeSelf();
    if (navigationGroup_) navigationGroup_->removeSelf();
    // The null pointers are what later calls test: toSlideMenu, placeCatcher, controlLoadingBar
    // and slideTitle return early once these are reset, and button() gives null because the vector
    // is empty.
    loadingBar_.reset();
    slideMenu_.reset();
    touchCatcher_.reset();
    titleBar_.reset();
    title_.reset();
}

// --- Bar state --------------------------------------------------------------------------------

Button* SeceneController::button(const std::string& id) const {
    // Gives null for an unknown id and after releaseDisplay. The pointer does not own the button;
    // callers that hand it to a transition get a shared pointer from it first.
    for (const auto& b : buttons_)
        if (b->id() == id) return b.get();
    return nullptr;
}

const std::string& SeceneController::titleText() const {
    // The method returns a reference, so the empty text used when there is no title must outlive
    // the call.
    static const std::string kNone;
    return title_ ? title_->text() : kNone;
}

std::string SeceneController::getCurrentScene() {
    return current_.scenePath.empty() ? std::string("SelectorViewController") : current_.scenePath;
}

void SeceneController::setViewControllerGroup(bool visible) {
    if (navigationGroup_) navigationGroup_->isVisible = visible;
}

void SeceneController::setNavigationButtonWhenLoadScene(const std::string& scenePath) {
    // Hiding all four first means that at most one of them shows afterwards, and none on a screen
    // without a row in the table. "ok" is left as it is.
    for (const char* id : {"compare", "submit", "save", "clear"})
        if (Button* b = button(id)) b->isVisible = false;
    for (const ScreenButton& entry : kButtonOfScreen) {
        if (scenePath == entry.scenePath) {
            if (Button* b = button(entry.button)) {
                b->isVisible = true;
                b->alpha = 1;
            }
        }
    }
}

void SeceneController::setOKButton(std::function<Row()> okValueFunction) {
    // An empty function still shows the button; pressOK then goes back without a "settingData"
    // entry.
    okValue_ = std::move(okValueFunction);
    if (Button* ok = button("ok")) {
        ok->isVisible = true;
        ok->alpha = 1;
    }
}

std::optional<SceneParams> SeceneController::takeBackParams() {
    if (!backParams_) return std::nullopt;
    // The slot is emptied before the call, so the parameters are given once and a function set
    // during the call is kept. The explicit null is needed because a moved-from std::function has
    // no specified content.
    auto function = std::move(backParams_);
    backParams_ = nullptr;
    return function();
}

void SeceneController::runUnload() {
    // Emptied before it runs, so that a handler which leads back here is not run a second time.
    auto unload = std::move(unload_);
    unload_ = nullptr;
    if (unload) unload();
}

// The update's start screen takes the whole screen: a number or text pop-up over the screen that
// goes is cancelled with it, rather than left open (with its keyboard) over the download.
void SeceneController::clearCurrentScene() {
    inputScene_.cancelOpen();
    runUnload();
}

// Only onBarButton reads this flag, and only the timer set in performChange clears it, so a caller
// has to go on to performChange or the bar stays dead.
void SeceneController::lockNavigation() { navigationLock_ = true; }

// --- Changes ----------------------------------------------------------------------------------

void SeceneController::changeScene(const SceneDescriptor& descriptor, const SceneParams& params) {
    console_.print("change scene!");
    // A second request during a running change is dropped, not queued. Times of one change: at 0
    // ms the locks and the unload handler, at 100 ms the stack and the hand-over, at 400 ms the
    // locks off.
    if (changeLock_) return;
    changeLock_ = true;
    toast_.clearToast();
    runUnload();
    lockNavigation();
    native_.setActivityIndicator(true);
    // The descriptor and parameters are captured by value, since the caller's references may be
    // gone when the step runs.
    timers_.push_back(clock_.performWithDelay(kChangeDelayMs, [this, descriptor, params] {
        setNavigationButtonWhenLoadScene(descriptor.scenePath);
        // The screen being left is saved before current_ is overwritten. Going from Selector to
        // Lens turns an empty stack into [Selector], with Lens as current_.
        stack_.push_back(current_);
        current_ = descriptor;
        animateBarDeeper(descriptor.sceneTitle);
        performChange(descriptor.scenePath, params, "moveFromRight");
    }));
}

void SeceneController::changeSceneFromMenu(const SceneDescriptor& descriptor) {
    console_.print("change scene from menu!");
    if (changeLock_) return;
    // Picking the screen already shown changes nothing and only closes the menu. While a change is
    // running the method has returned above, and the menu stays as it is.
    if (descriptor.scenePath != current_.scenePath) {
        changeLock_ = true;
        if (title_) setTitleText(*title_, descriptor.sceneTitle);
        runUnload();
        toast_.clearToast();
        lockNavigation();
        // The next first-level list does not take over the position of the one left. The filter's
        // position is kept, and so is the stack.
        tableViewPosition_.reset();
        current_ = descriptor;
        performChange(descriptor.scenePath, {}, "");
    }
    // This is a toggle: it closes the menu because the choice is made with the menu open. Called
    // with a closed menu, it would open it.
    toSlideMenu();
}

void SeceneController::toUpperScene(const SceneParams& params) {
    std::optional<SceneDescriptor> popped;
    if (!stack_.empty()) {
        // Copied, because pop_back destroys the element.
        popped = stack_.back();
        stack_.pop_back();
    }
    // pressOK has already read the value when it gets here, so the function can go. This part also
    // runs when the stack is empty.
    okValue_ = nullptr;
    if (Button* ok = button("ok")) {
        ok->isVisible = false;
        ok->alpha = 0;
    }
    // On a first-level screen there is nowhere to go back to: the screen stays, and its unload
    // handler is not run.
    if (!popped) return;
    runUnload();
    // The pop and this assignment come before animateBarUpper, which reads both stack_ and
    // current_. From [Selector, Lens] with Submit in front, Lens becomes current_ and [Selector]
    // remains, so "back" stays in place.
    current_ = *popped;
    animateBarUpper(popped->sceneTitle);
    lockNavigation();
    performChange(popped->scenePath, params, "moveFromLeft");
}

void SeceneController::performChange(const std::string& scenePath, const SceneParams& params,
                                     const std::string& transition) {
    setNavigationButtonWhenLoadScene(scenePath);
    sceneManager_.gotoScene(scenePath, params, transition);
    native_.setActivityIndicator(false);
    // The 300 ms outlast the bar's slides of 200 ms, so a press on the bar cannot start new ones
    // while the buttons still move. Keep kUnlockMs above kBarMoveMs.
    timers_.push_back(clock_.performWithDelay(kUnlockMs, [this] {
        changeLock_ = false;
        navigationLock_ = false;
    }));
}

void SeceneController::showLogoViewController(const LogoViewParameters& parameters) {
    LogoViewParameters shown = parameters;
    if (!stack_.empty()) {
        // The front of the stack is the first-level screen: [Selector, Lens] with Submit in front
        // becomes Selector with an empty stack. The bar is then set directly, without animation.
        current_ = stack_.front();
        stack_.clear();
        backParams_ = nullptr;
        okValue_ = nullptr;
        if (title_) setTitleText(*title_, current_.sceneTitle);
        for (const char* id : {"back", "ok"}) {
            Button* b = button(id);
            b->isVisible = false;
            b->alpha = 0;
        }
        Button* menu = button("menu");
        menu->isVisible = true;
        menu->alpha = 1;
        // animateBarDeeper left the button beyond the left edge with alpha 0, so position, alpha
        // and visibility all have to be restored.
        menu->x = leftX_;
        setNavigationButtonWhenLoadScene(current_.scenePath);
        console_.print("the update returns to " + current_.scenePath);
    }
    // Replaces whatever nextScene the caller passed, and must follow the reset above to name the
    // first-level screen. The unload handler is not run here; clearCurrentScene does that.
    shown.nextScene = getCurrentScene();
    SceneParams params{{"loadingMode", shown.loadingMode}, {"nextScene", shown.nextScene}};
    params.set("onComplete", shown.onComplete);
    sceneManager_.gotoScene("LogoViewController", params, "");
}

// --- Bar animations ---------------------------------------------------------------------------

void SeceneController::animateBarDeeper(const std::string& title) {
    Button* menu = button("menu");
    Button* back = button("back");
    // True only when leaving the first level. From a deeper screen "back" is already in place and
    // only the title slides.
    if (menu && menu->isShown()) {
        auto menuPtr = std::static_pointer_cast<Button>(menu->shared_from_this());
        transition_.to(menuPtr, {.time = kBarMoveMs, .x = -menu->width(), .alpha = 0, .easing = Easing::OutQuad,
                                 .onComplete = [this] {
                                     // Hidden only at the end, so that the fade can be seen. The
                                     // button is looked up again since it may be gone by then.
                                     if (Button* m = button("menu")) m->isVisible = false;
                                 }});
        back->isVisible = true;
        back->alpha = 0;
        back->x = screen_._W * kBackStartShare;
        transition_.to(std::static_pointer_cast<Button>(back->shared_from_this()),
                       {.time = kBarMoveMs, .x = leftX_, .alpha = 1, .easing = Easing::OutQuad});
    }
    slideTitle(title, static_cast<float>(screen_._W), 0, 0);
    if (Button* compare = button("compare")) compare->isVisible = false;
}

void SeceneController::animateBarUpper(const std::string& title) {
    // The caller has already popped, so an empty stack means the first level is reached and "menu"
    // takes the place of "back".
    if (stack_.empty()) {
        Button* back = button("back");
        Button* menu = button("menu");
        transition_.to(std::static_pointer_cast<Button>(back->shared_from_this()),
                       {.time = kBarMoveMs, .x = screen_._W * kBackStartShare, .alpha = 0, .easing = Easing::OutQuad,
                        .onComplete = [this] {
                            if (Button* b = button("back")) b->isVisible = false;
                        }});
        menu->isVisible = true;
        menu->alpha = 0;
        menu->x = -menu->width();
        transition_.to(std::static_pointer_cast<Button>(menu->shared_from_this()),
                       {.time = kBarMoveMs, .x = leftX_, .alpha = 1, .easing = Easing::OutQuad});
        if (current_.scenePath == "SelectorViewController") {
            if (Button* compare = button("compare")) {
                compare->isVisible = true;
                compare->alpha = 1;
            }
        }
    }
    slideTitle(title, 0, static_cast<float>(screen_._W), kUpperTitleOpacity);
}

// A title as long as a product's name would run under the buttons at either end of the bar: it
// is set smaller, down to a legible size, and beyond that narrowed to the room between them.
void SeceneController::setTitleText(Text& text, const std::string& title) {
    float size = kTitleSize;
    // Scale and size are reset first, so that a title narrowed before does not shrink the next one
    // and the width is measured unscaled.
    text.xScale = 1;
    text.setFont(screen_.APPFont, size);
    text.setText(title);
    // Tries 26, 24, 22, 20 and 18. If width follows size, a title 300 wide at 26 measures about
    // 231 at 20 and fits at 18 with 208. The steps of 2 hit the minimum exactly; an odd difference
    // between the two sizes would end one below it.
    while (text.width() > kTitleMaxWidth && size > kTitleMinSize) {
        size -= 2;
        text.setFont(screen_.APPFont, size);
    }
    // The last resort: 277 wide at size 18 gives a scale of 228 / 277, about 0.82.
    if (text.width() > kTitleMaxWidth) text.xScale = kTitleMaxWidth / text.width();
}

// The new title slides in from `newFromX` while a copy of the old one slides to `copyToX`,
// fading to `copyAlpha`; at the end the title itself takes the new text.
void SeceneController::slideTitle(const std::string& title, float newFromX, float copyToX, float copyAlpha) {
    if (!title_) return;
    Display& display = display_;
    auto incoming = display.newText("", screen_.APPFont, kTitleSize);
    setTitleText(*incoming, title);
    incoming->x = newFromX;
    incoming->y = titleY_;
    incoming->alpha = 0;
    auto copy = display.newText("", screen_.APPFont, kTitleSize);
    // The copy takes the old text while title_ stays where it is, unseen, as the place to slide
    // to. Until the slide ends, titleText() still gives the old title.
    setTitleText(*copy, title_->text());
    copy->x = title_->x;
    copy->y = titleY_;
    // Both texts go in just above the title and so below the buttons inserted after it. The second
    // insertion at the same index pushes the copy up one, leaving `incoming` beneath it.
    const int depth = navigationGroup_->indexOf(title_.get()) + 1;
    navigationGroup_->insert(static_cast<size_t>(depth), copy);
    navigationGroup_->insert(static_cast<size_t>(depth), incoming);
    title_->alpha = 0;
    std::weak_ptr<Text> copyWeak = copy;
    transition_.to(copy, {.time = kBarMoveMs, .x = copyToX, .alpha = copyAlpha, .easing = Easing::OutQuad,
                          .onComplete = [copyWeak] {
                              if (auto c = copyWeak.lock()) c->removeSelf();
                          }});
    std::weak_ptr<Text> incomingWeak = incoming;
    transition_.to(incoming, {.time = kBarMoveMs, .x = title_->x, .alpha = 1, .easing = Easing::OutQuad,
                              .onComplete = [this, incomingWeak] {
                                  auto arrived = incomingWeak.lock();
                                  // The title may have been released while the slide ran.
                                  if (!arrived || !title_) return;
                                  setTitleText(*title_, arrived->text());
                                  title_->alpha = 1;
                                  arrived->removeSelf();
                              }});
}

// --- Buttons ----------------------------------------------------------------------------------

bool SeceneController::onBarButton(const std::string& id) {
    // The press counts as handled but is dropped. Return on the picker comes through here too and
    // is held by the same lock.
    if (navigationLock_) return true;
    if (id == "menu") {
        console_.print("slide in menu");
        toSlideMenu();
    } else if (id == "back") {
        console_.print("to upper scene");
        pressBack();
    } else if (id == "ok") {
        console_.print("press setting OK");
        pressOK();
    } else if (id == "compare") {
        console_.print("go to compare scene");
        compareFlow();
    } else if (id == "save") {
        console_.print("save calculator data");
        // This slot and filterClear_ are not emptied on a change of screen; their buttons are
        // shown only on the screens listed for them.
        if (save_) save_();
    } else if (id == "submit") {
        console_.print("submit to calculate data");
        resultFlow();
    } else if (id == "clear") {
        console_.print("clear Filter");
        if (filterClear_) filterClear_();
    }
    return true;
}

// On the picker, Up and Down turn the wheel a row and Return presses the bar's OK.
bool SeceneController::screenKey(const std::string& keyName) {
    auto* picker = dynamic_cast<PickWheelViewController*>(sceneManager_.currentGroup());
    // False tells the caller that the key was not used. That is the answer on any screen other
    // than the picker, during a transition, and for Return when no OK function is set.
    if (!picker || sceneManager_.transitioning()) return false;
    if (keyName == "arrowUp") picker->wheel().turn(1);
    else if (keyName == "arrowDown") picker->wheel().turn(-1);
    else if (keyName == "enter" && okValue_) onBarButton("ok");
    else return false;
    return true;
}

void SeceneController::pressBack() { toUpperScene(takeBackParams().value_or(SceneParams{})); }

// The screen under the picker may have left its own parameters to come back with.
void SeceneController::pressOK() {
    SceneParams params = takeBackParams().value_or(SceneParams{});
    // Read before toUpperScene, which empties okValue_. The value is added to the parameters taken
    // from the back function, replacing nothing else in them.
    if (okValue_) params.set("settingData", okValue_());
    toUpperScene(params);
}

void SeceneController::compareFlow() {
    if (!compare_) return;
    CompareOutcome outcome = compare_();
    // The record decides, not the code: without a record the code only picks the message, 2 for
    // different kinds and anything else for too few products.
    if (outcome.record) {
        SceneParams params;
        for (const char* field : {"productData", "productName"})
            if (const std::any* value = outcome.record->field(field)) params.setAny(field, *value);
        changeScene({"ProductCompareViewController", "Compare"}, params);
        return;
    }
    toast_.makeToast(Value(outcome.code == 2 ? "Please select two same type of products"
                                             : "Please select two products at least"),
                          "mid");
}

void SeceneController::resultFlow() {
    for (const CalculatorOfScreen& entry : kCalculatorOfScreen) {
        if (current_.scenePath != entry.scenePath) continue;
        // A calculation over a catalogue read that failed is no result: the calculator stays on
        // screen with its settings, and the user is told as a busy read is told elsewhere.
        auto result = calculate_(entry.kind);
        if (!result) return;
        SceneParams params{{"submitType", entry.kind}};
        params.set("submitData", *result);
        changeScene({"SubmitViewController", "Result"}, params);
        return;
    }
}

// --- Slide menu -------------------------------------------------------------------------------

void SeceneController::placeCatcher(bool overContent) {
    if (!touchCatcher_ || !slideMenu_) return;
    // When not needed, the catcher is parked at twice the screen's width, for example 640 on a
    // screen of 320, where no finger reaches it.
    touchCatcher_->x = overContent ? slideMenu_->menuWidth() : static_cast<float>(screen_._W) * 2;
    touchCatcher_->y = 0;
}

void SeceneController::toSlideMenu() {
    if (!slideMenu_) return;
    // A slide still running is stopped first, so that two do not move the menu at once; the new
    // one starts from wherever the menu is.
    for (int tween : tweens_) transition_.cancel(tween);
    tweens_.clear();
    menuOpen_ = !menuOpen_;
    // The catcher follows the new state at once, not at the end of the slide, so touches beside an
    // opening menu are caught from the start.
    placeCatcher(menuOpen_);
    const float target = menuOpen_ ? 0 : -slideMenu_->menuWidth();
    tweens_.push_back(transition_.to(slideMenu_, {.time = kMenuSlideMs, .x = target, .easing = Easing::OutQuad}));
}

// --- Number pop-up ------------------------------------------------------------------------------

void SeceneController::popInputScene(const InputRequest& request) {
    InputSceneParams params;
    params.bound = request.bound;
    params.title = request.title;
    params.inputType = request.inputType;
    // Held weakly, so an open pop-up does not keep the box of a screen that has gone alive.
    std::weak_ptr<DisplayObject> box = request.displayObject;
    auto setValue = request.setValueFunction;
    params.listener = [this, box, setValue](std::optional<double> value) {
        // The pop-up's own unload handler is used up first, and only then is the value passed on,
        // so a handler set by setValue stays in the slot.
        auto unload = std::move(popUpUnload_);
        popUpUnload_ = nullptr;
        if (unload) unload();
        // The box is null if it no longer exists, so the function must accept null. The temporary
        // shared pointer keeps an existing box alive until the call returns.
        if (setValue) setValue(box.lock().get(), value);
    };
    showPopUp(std::move(params));
}

void SeceneController::retitleScene(const std::string& title) {
    // The descriptor is changed as well as the visible text, because it is what goes on the stack:
    // the new title is there again when the user comes back from a deeper screen.
    current_.sceneTitle = title;
    if (title_) setTitleText(*title_, title);
}

void SeceneController::popTextInput(TextInputRequest request) {
    InputSceneParams params;
    params.title = std::move(request.title);
    params.text = std::move(request.text);
    params.checkText = std::move(request.check);
    // As with the number pop-up, the unload handler runs before the text is handed over; an empty
    // optional is passed on too.
    params.textListener = [this, onText = std::move(request.onText)](std::optional<std::string> text) {
        auto unload = std::move(popUpUnload_);
        popUpUnload_ = nullptr;
        if (unload) unload();
        if (onText) onText(std::move(text));
    };
    showPopUp(std::move(params));
}

void SeceneController::showPopUp(InputSceneParams params) {
    auto popUp = inputScene_.create(*this, std::move(params));
    // Above the screens and the navigation bar, below the toast: a refusal's message shows over
    // the pop-up's dimmed backdrop.
    Group& root = display_.root();
    const int toast = root.indexOf(&toast_);
    // Inserting at the toast's index moves the toast up one: with the toast at 2, the pop-up
    // becomes 2 and the toast 3. A negative index, for a toast not in the root, puts the pop-up on
    // top.
    root.insert(toast >= 0 ? static_cast<size_t>(toast) : root.numChildren(), popUp);
    popUp->field->beginEditing();  // typing works at once
}

// --- Loading bar --------------------------------------------------------------------------------

void SeceneController::controlLoadingBar(bool visible, const std::string&, const std::string& action) {
    if (!loadingBar_) return;
    // Tests the state before this call. Playing and pausing at once leaves the sequence standing
    // at its start until "play" is asked for; the sequence name passed in is ignored.
    if (!loadingBar_->isVisible) {
        loadingBar_->setSequence(loadingBar::kSequence);
        loadingBar_->play();
        loadingBar_->pause();
    }
    loadingBar_->isVisible = visible;
    if (action == "play") loadingBar_->play();
    else if (action == "pause") loadingBar_->pause();
}

void SeceneController::onSpriteEvent(const SpriteEvent& event) {
    // The listener runs first and may release the bar, hence the test of loadingBar_ after it. The
    // speed returns to 1 at the end, so one set for this run does not carry over to the next.
    if (spriteListener_) spriteListener_(event);
    if (event.phase == "ended" && loadingBar_) loadingBar_->timeScale = 1;
}

}  // namespace quellon
