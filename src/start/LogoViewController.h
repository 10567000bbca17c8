#pragma once
// The start screen: it covers the long, blocking work — preparing the databases and the product
// data at every start (loading mode 0), or downloading and importing a new catalogue (mode 1) —
// with the logo, a step text, a notice not to close the app and the loading bar. The bar runs
// on a fixed 18 s timeline, stops at frame 34 until the work is done, then hurries to its end;
// only then does the screen hand over.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"
#include "update/UpdateDataController.h"

namespace quellon {


class DataBaseController;
class ProductDataController;
class ImageController;
class UpdateDataController;
class SceneManager;
class Sprite;
struct SpriteEvent;

class LogoViewController : public Group {
public:
    static constexpr int64_t kShortWaitMs = 350;       // marker present: a later start
    static constexpr int64_t kFirstStartWaitMs = 9500;  // before a first build
    static constexpr int64_t kLongDelayMs = 5500;       // after the work, when the marker is missing
    static constexpr int64_t kHurryMs = 3000;           // the rest of the bar plays in at most this
    static constexpr int kPauseNumerator = 5, kPauseDenominator = 6;  // the bar waits beyond 5/6
    static constexpr float kStepSize = 40, kNoticeSize = 34;

    static std::shared_ptr<LogoViewController> create(const ScreenContext& ctx, DataBaseController& db,
                                                      ProductDataController& products, ImageController& pictures,
                                                      UpdateDataController& update, SceneManager& sceneManager,
                                                      std::function<void()>& whenStarted,
                                                      const SceneParams& params);
    LogoViewController(const ScreenContext& ctx, DataBaseController& db, ProductDataController& products,
                       ImageController& pictures, UpdateDataController& update, SceneManager& sceneManager,
                       std::function<void()>& whenStarted,
                       const SceneParams& params);
    ~LogoViewController() override;

    // The progress callback handed to the database build and the update.
    void loadingTextUpdate(const std::string& step);

    int loadingMode() const { return loadingMode_; }
    // The three lines, top to bottom; line 4 is what failed, shown only when the start failed.
    std::string line(int number) const;

private:
    using Completion = std::function<void(const UpdateCompletion&)>;

    void build();
    void setLines(const std::string& first, const std::string& third);
    void startUp();
    void initialise();
    void initCompletion();
    void showSelector();
    void showInitFailure();
    void showReason(const std::string& reason);
    void fitWidth(Text& line, float size);
    void startUpdate();
    void updateCompletion(const std::optional<UpdateCompletion>& record);
    void onSpriteEvent(const SpriteEvent& event);
    void hurryBar();
    void after(int64_t ms, std::function<void()> fn);

    ScreenContext ctx_;
    DataBaseController& db_;
    ProductDataController& products_;
    ImageController& pictures_;
    UpdateDataController& update_;
    SceneManager& sceneManager_;
    // What the program asked to run once the selector first shows (the App's slot).
    std::function<void()>& whenStarted_;
    int loadingMode_ = 0;
    std::string nextScene_ = "AboutViewController";
    Completion onComplete_;

    bool initDone_ = false;
    bool updateDone_ = false;
    std::string lastPhase_;
    Sprite* bar_ = nullptr;
    std::optional<UpdateCompletion> savedRecord_;

    std::shared_ptr<Text> line1_, line2_, line3_, reason_;
    std::vector<int> timers_;
};

}  // namespace quellon
