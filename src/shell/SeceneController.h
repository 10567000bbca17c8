#pragma once
// SeceneController: the one place through which screens change. It keeps the scene stack (the
// screens beneath the current one), owns the navigation bar (title and seven buttons), calls the
// handlers that screens register for those buttons, runs a screen's unload handler before the
// screen is replaced, remembers list positions across changes, shows number pop-ups and drives
// the start screen's loading bar. The drawing of screens and the slides between them are the
// scene manager's; this decides when and with what.
//
//     ctx.navigation.changeScene({"LensViewController", "Lens"});
//     ctx.navigation.toSetUnloadFunction([this] { list->clearRuntime(); });
//     ctx.navigation.setBackParamsFunction([] { return SceneParams{{"historyType", 34}}; });
//
// A change runs: request (both locks on) -> 100 ms (changeScene only) -> the scene manager's
// transition -> 300 ms after the hand-over -> locks off. While the navigation lock is on, the
// bar's buttons do nothing; the back key is not held by it.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Display.h"
#include "platform/SceneParams.h"
#include "platform/Sprite.h"
#include "records/CalculatorRecords.h"
#include "shell/SceneNavigation.h"
#include "ui/SceneControls.h"
#include "ui/TextFieldViewController.h"
#include "update/UpdateDataController.h"

namespace quellon {

class Button;
class Clock;
class Console;
class NativeServices;
class NormalTableView;
class SceneManager;
class SlideMenuViewController;
class TextCommon;
class Toast;
class Transition;
struct ScreenMetrics;

// A screen as the stack knows it: the screen module's name and the bar's title.
struct SceneDescriptor {
    std::string scenePath;
    std::string sceneTitle;
    bool operator==(const SceneDescriptor&) const = default;
};

// What a screen's compare function gives: the compare record (with `productData` and
// `productName`) when two products of one kind are selected, and a code (0: compared, 1: fewer
// than two selected, 2: two of different kinds).
struct CompareOutcome {
    std::optional<SceneParams> record;
    int code = 0;
};

// The record of popInputScene: the box the value is for, what to do with the value, and the
// pop-up's range, title and keyboard type.
struct InputRequest {
    std::shared_ptr<DisplayObject> displayObject;
    std::function<void(DisplayObject* box, std::optional<double> value)> setValueFunction;
    NumberBound bound;
    std::string title;
    std::string inputType = "number";
};

// The record of popTextInput: the pop-up's title, the text it starts with, the check of OK
// (a message refuses the text) and what to do with the accepted text (nothing: cancelled).
struct TextInputRequest {
    std::string title;
    std::string text;
    std::function<std::string(const std::string&)> check;
    std::function<void(std::optional<std::string>)> onText;
};

class SeceneController : public SceneNavigation, public SceneControls, public UpdateScenes {
public:
    // Bar geometry, in content points. The title bar stands below the height a status bar takes.
    static constexpr float kBarTop = 20;
    static constexpr float kTitleSize = 26;
    static constexpr float kTitleMinSize = 18;
    static constexpr float kTitleMaxWidth = 228;  // centred, clear of the widest right-hand button
    static constexpr float kButtonInset = 8;
    static constexpr int64_t kChangeDelayMs = 100;
    static constexpr int64_t kUnlockMs = 300;
    static constexpr int64_t kBarMoveMs = 200;
    static constexpr int64_t kMenuSlideMs = 200;
    static constexpr float kUpperTitleOpacity = 0.4f;

    // What Submit shows for a calculator kind: the calculation's result, or nothing when the
    // calculation failed (and the user was told why): the calculator then stays on screen.
    using CalculateFunction = std::function<std::optional<std::shared_ptr<const CalculatedResult>>(int kind)>;

    // The scene manager shows the screens; the screen's measures get the bar's height once the
    // bar is built; the menu list and the text layout make the slide menu.
    SeceneController(Display& display, Clock& clock, Transition& transition, Console& console, NativeServices& native,
                     SceneManager& sceneManager, ScreenMetrics& screen, Toast& toast,
                     TextFieldViewController& inputScene, NormalTableView& menuList, TextCommon& textCommon,
                     CalculateFunction calculate);
    ~SeceneController() override;
    SeceneController(const SeceneController&) = delete;
    SeceneController& operator=(const SeceneController&) = delete;

    // --- Screen changes ---------------------------------------------------------------------
    // One level deeper, sliding in from the right.
    void changeScene(const SceneDescriptor& descriptor, const SceneParams& params = {});
    // Replaces the first-level screen without transition and closes the slide menu.
    void changeSceneFromMenu(const SceneDescriptor& descriptor);
    // Back to the screen beneath with these parameters (back button, back key, "ok").
    void toUpperScene(const SceneParams& params) override;
    // Hides "compare", "submit", "save" and "clear", then shows the one the screen uses.
    void setNavigationButtonWhenLoadScene(const std::string& scenePath);
    // Cancels an open pop-up, then runs and forgets the unload handler.
    void clearCurrentScene() override;
    // Opens or closes the slide menu.
    void toSlideMenu();

    std::string getCurrentScene() override;
    const SceneDescriptor& currentDescriptor() const { return current_; }
    const std::vector<SceneDescriptor>& sceneStack() const { return stack_; }
    size_t sceneStackDepth() const override { return stack_.size(); }
    bool changeLocked() const { return changeLock_; }
    bool navigationLocked() const { return navigationLock_; }
    bool menuOpen() const { return menuOpen_; }
    SlideMenuViewController* slideMenu() const { return slideMenu_.get(); }

    // --- Navigation bar ---------------------------------------------------------------------
    // Shows or hides the whole bar, slide menu included.
    void setViewControllerGroup(bool visible);
    const std::shared_ptr<Group>& navigationGroup() const { return navigationGroup_; }
    // The bar's buttons by id ("menu", "back", "ok", "compare", "save", "submit", "clear").
    Button* button(const std::string& id) const;
    const std::string& titleText() const;
    const Text* titleObject() const { return title_.get(); }

    // --- List positions -------------------------------------------------------------------------
    void setTableViewPosition(std::optional<double> y) { tableViewPosition_ = y; }
    std::optional<double> getTableViewPosition() const { return tableViewPosition_; }
    void setTableViewPositionOfFilter(std::optional<double> y) { filterPosition_ = y; }
    std::optional<double> getTableViewPositionOfFilter() const { return filterPosition_; }

    // --- Handler slots ----------------------------------------------------------------------
    void setOKButton(std::function<Row()> okValueFunction) override;
    bool screenKey(const std::string& keyName) override;
    void toSetUnloadFunction(std::function<void()> unload) { unload_ = std::move(unload); }
    void setCompareFunction(std::function<CompareOutcome()> compare) { compare_ = std::move(compare); }
    void setSaveFunction(std::function<void()> save) { save_ = std::move(save); }
    void setFilterClearSettingFunction(std::function<void()> clear) { filterClear_ = std::move(clear); }
    void setBackParamsFunction(std::function<SceneParams()> backParams) { backParams_ = std::move(backParams); }
    void setPopUpUnloadFunction(std::function<void()> unload) override { popUpUnload_ = std::move(unload); }
    void setSpriteListener(std::function<void(const SpriteEvent&)> listener) { spriteListener_ = std::move(listener); }
    std::optional<SceneParams> takeBackParams() override;

    // --- Pop-up and loading bar -----------------------------------------------------------------
    // Shows a number pop-up above everything but the border blocks.
    void popInputScene(const InputRequest& request);
    // The screen in front takes a new title (a renamed project).
    void retitleScene(const std::string& title);
    // The same pop-up for a line of text.
    void popTextInput(TextInputRequest request);
    // Shows or hides the loading bar; "play" plays it, "pause" pauses it. A hidden bar is
    // rewound to its first frame first.
    void controlLoadingBar(bool visible, const std::string& sequence, const std::string& action);
    const std::shared_ptr<Sprite>& loadingBar() const { return loadingBar_; }

    // --- Update ---------------------------------------------------------------------------------
    // Shows the start screen in its update mode. An update started on a deeper screen first
    // returns the bar and the stack to that screen's first level: the deeper screen cannot be
    // rebuilt without its parameters, and its data came from the old catalogue.
    void showLogoViewController(const LogoViewParameters& parameters) override;

    // Performs a change: buttons, the scene manager, the indicator, and the locks off 300 ms
    // later. Empty parameters when none are given.
    void performChange(const std::string& scenePath, const SceneParams& params, const std::string& transition);

    // Takes the shell's display objects away (the app's exit).
    void releaseDisplay();

private:
    void showPopUp(InputSceneParams params);
    void buildNavigationBar();
    void buildLoadingBar();
    void buildSlideMenu();
    std::shared_ptr<Button> makeBarButton(const std::string& id, const char* image, const char* pressed);
    bool onBarButton(const std::string& id);
    void pressBack();
    void pressOK();
    void compareFlow();
    void resultFlow();
    void animateBarDeeper(const std::string& title);
    void animateBarUpper(const std::string& title);
    void setTitleText(Text& text, const std::string& title);
    void slideTitle(const std::string& title, float newFromX, float copyToX, float copyAlpha);
    void runUnload();
    void lockNavigation();
    void placeCatcher(bool overContent);
    void onSpriteEvent(const SpriteEvent& event);

    Display& display_;
    Clock& clock_;
    Transition& transition_;
    Console& console_;
    NativeServices& native_;
    SceneManager& sceneManager_;
    ScreenMetrics& screen_;
    Toast& toast_;
    TextFieldViewController& inputScene_;
    NormalTableView& menuList_;
    TextCommon& textCommon_;
    CalculateFunction calculate_;
    SceneDescriptor current_{"SelectorViewController", "Selector"};
    std::vector<SceneDescriptor> stack_;
    bool changeLock_ = false;
    bool navigationLock_ = false;
    bool menuOpen_ = false;
    std::optional<double> tableViewPosition_;
    std::optional<double> filterPosition_;

    std::function<void()> unload_;
    std::function<Row()> okValue_;
    std::function<CompareOutcome()> compare_;
    std::function<void()> save_;
    std::function<void()> filterClear_;
    std::function<SceneParams()> backParams_;
    std::function<void()> popUpUnload_;
    std::function<void(const SpriteEvent&)> spriteListener_;

    std::shared_ptr<Group> navigationGroup_;
    std::shared_ptr<Image> titleBar_;
    std::shared_ptr<Text> title_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<SlideMenuViewController> slideMenu_;
    std::shared_ptr<Rect> touchCatcher_;
    std::shared_ptr<Sprite> loadingBar_;
    float titleY_ = 0;
    float leftX_ = 0, rightX_ = 0;
    std::vector<int> tweens_;    // the menu slide
    std::vector<int> timers_;    // pending change steps, cancelled when the controller goes
};

}  // namespace quellon
