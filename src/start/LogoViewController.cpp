/*
 * Runs the loading screen as a meeting of two things that finish in either order: the work and the
 * bar's animation. Whichever work ends first only sets a done flag and speeds the bar up; the
 * bar's "ended" event then calls the same completion method again, and that second pass moves on.
 * If the bar has already ended, the first pass goes straight through. Mode 1 runs a catalogue
 * update and then the requested scene; any other mode prepares the databases and opens the
 * selector. A failed database build stops on this screen with the reason shown.
 */
#include "start/LogoViewController.h"

#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "platform/Sprite.h"
#include "shell/ScreenContext.h"
#include "update/UpdateDataController.h"
#include "platform/SceneManager.h"
#include "shell/LoadingBar.h"
#include "shell/SeceneController.h"
#include "update/ImageController.h"

namespace quellon {

namespace {

constexpr const char* kLogo = "image/common/logo.png";
constexpr float kLogoCentreShare = 0.26f;  // of the height: above the middle
constexpr float kLine1Y = 470, kLine2Y = 520, kLine3Y = 562, kReasonY = 604;
// The margin is kept on both sides of every line sized by fitWidth, not just the reason: a
// 480-point screen leaves 460.
constexpr float kReasonSize = 24, kReasonMargin = 10;
constexpr Color kTextColor{255, 255, 255, 255};

// What each step word does to the bar and the two step lines.
enum class BarAction { Play, Pause, Leave };
struct Step {
    const char* given;
    BarAction bar;
    const char* line1;  // null: the given text itself
    const char* line3;
};
// Matched by exact text, capitals included. Leave makes no call to the bar, so it carries on as
// the step before left it.
constexpr Step kSteps[] = {
    {"init", BarAction::Play, "Initializing Database", "during initializing database"},
    {"start", BarAction::Play, "Download File", "during downloading file"},
    {"pause", BarAction::Pause, "Update Database", "during update database"},
    {"complete", BarAction::Play, "Update Image", "during update image"},
    {"Initializing Product Data", BarAction::Play, "Initializing Product Data", "during initializing product data"},
    {"Initializing Product Image", BarAction::Leave, "Initializing Product Image", "during initializing product image"},
};
constexpr const char* kOtherStepLine3 = "during downloading file";

}  // namespace

LogoViewController::LogoViewController(const ScreenContext& ctx, DataBaseController& db,
                                       ProductDataController& products, ImageController& pictures,
                                       UpdateDataController& update, SceneManager& sceneManager,
                                       std::function<void()>& whenStarted,
                                       const SceneParams& params)
    : Group(ctx.display),
      ctx_(ctx),
      db_(db),
      products_(products),
      pictures_(pictures),
      update_(update),
      sceneManager_(sceneManager),
      whenStarted_(whenStarted) {
    // An absent parameter keeps the member's default, and an empty nextScene counts as absent, so
    // there is a scene name to go to after an update.
    if (const Value* mode = params.value("loadingMode")) loadingMode_ = static_cast<int>(mode->toInteger());
    if (const Value* next = params.value("nextScene"); next && !next->text().empty()) nextScene_ = next->text();
    if (const Completion* done = params.find<Completion>("onComplete")) onComplete_ = *done;
}

// The timer callbacks capture the bare `this`, so every timer started through after() must be
// cancelled before the screen goes.
LogoViewController::~LogoViewController() {
    for (int timer : timers_) ctx_.clock.cancelTimer(timer);
}

std::shared_ptr<LogoViewController> LogoViewController::create(const ScreenContext& ctx, DataBaseController& db,
                                                               ProductDataController& products,
                                                               ImageController& pictures, UpdateDataController& update,
                                                               SceneManager& sceneManager,
                                                               std::function<void()>& whenStarted, const SceneParams& params) {
    auto screen = std::make_shared<LogoViewController>(ctx, db, products, pictures, update, sceneManager, whenStarted,
                                                       params);
    // The listener outlives the screen in the scene controller's slot: it holds the screen weakly.
    std::weak_ptr<LogoViewController> weak = screen;
    // Set before build() and before the first step plays the bar, because the completions depend
    // on the last phase this listener recorded.
    ctx.navigation.setSpriteListener([weak](const SpriteEvent& event) {
        if (auto alive = weak.lock()) alive->onSpriteEvent(event);
    });
    screen->build();
    if (screen->loadingMode_ == 1) screen->startUpdate();
    else screen->startUp();
    return screen;
}

// Delayed work of this screen has to go through here: an id that is not in timers_ would not be
// cancelled by the destructor.
void LogoViewController::after(int64_t ms, std::function<void()> fn) {
    timers_.push_back(ctx_.clock.performWithDelay(ms, std::move(fn)));
}

// Any number other than 1 to 3 means the reason line, which is empty until showReason has created
// it.
std::string LogoViewController::line(int number) const {
    const auto& text = number == 1 ? line1_ : number == 2 ? line2_ : number == 3 ? line3_ : reason_;
    return text ? text->text() : std::string();
}

void LogoViewController::build() {
    Display& display = ctx_.display;
    auto logo = display.newImage(kLogo);
    logo->x = ctx_.screen._W / 2.0f;
    logo->y = ctx_.screen._H * kLogoCentreShare;
    insert(logo);

    auto makeLine = [&](const char* text, float size, float y) {
        auto line = display.newText(text, ctx_.screen.APPFont, size);
        line->setFillColor(kTextColor);
        line->x = ctx_.screen._W / 2.0f;  // centred: the anchor keeps it so after every change
        line->y = y;
        insert(line);
        return line;
    };
    line1_ = makeLine("Loading: ", kStepSize, kLine1Y);
    line2_ = makeLine(" Please do not close app ", kNoticeSize, kLine2Y);
    line3_ = makeLine("during downloading file", kNoticeSize, kLine3Y);

    SeceneController& scenes = ctx_.navigation;
    scenes.toSetUnloadFunction([] {});  // the screen holds nothing to release
    scenes.controlLoadingBar(true, "start", "pause");
    // Undone with `true` by showSelector and updateCompletion, just before or after the bar is
    // taken away and ahead of the next scene.
    scenes.setViewControllerGroup(false);
}

void LogoViewController::setLines(const std::string& first, const std::string& third) {
    ctx_.console.print("loading: " + first);
    line1_->setText(first);
    line3_->setText(third);
    // "Initializing Product Image" and its notice are wider than the screen at their sizes.
    fitWidth(*line1_, kStepSize);
    fitWidth(*line3_, kNoticeSize);
}

// An unknown step is not an error: its own text becomes the first line, the third gets the general
// download notice, and the bar is left alone.
void LogoViewController::loadingTextUpdate(const std::string& step) {
    SeceneController& scenes = ctx_.navigation;
    for (const Step& entry : kSteps) {
        if (step != entry.given) continue;
        if (entry.bar == BarAction::Play) scenes.controlLoadingBar(true, "start", "play");
        else if (entry.bar == BarAction::Pause) scenes.controlLoadingBar(true, "start", "pause");
        setLines(entry.line1, entry.line3);
        return;
    }
    setLines(step, kOtherStepLine3);
}

// --- Mode 0: start-up -------------------------------------------------------------------------

void LogoViewController::startUp() {
    loadingTextUpdate("init");
    ctx_.native.setActivityIndicator(true);
    // The work is put off by a timer so that control returns before initDB blocks. The wait is 350
    // ms when the check succeeds and 9500 ms when it does not.
    const int64_t wait = db_.verifyInitFile() ? kShortWaitMs : kFirstStartWaitMs;
    after(wait, [this] { initialise(); });
}

void LogoViewController::initialise() {
    DataBaseController& db = db_;
    db.verifyInitFile();
    db.setUpdateLoadingText([this](const std::string& step) { loadingTextUpdate(step); });
    const bool built = db.initDB();
    // Cleared as soon as initDB returns, ahead of the failure branch, so that the database
    // controller keeps no callback into this screen on either path.
    db.setUpdateLoadingText(nullptr);
    if (!built) {
        showInitFailure();
        return;
    }
    ctx_.native.setActivityIndicator(true);
    loadingTextUpdate("Initializing Product Data");
    products_.initSelectorData();
    loadingTextUpdate("Initializing Product Image");
    pictures_.initProductImage([this] { initCompletion(); });
}

// The catalogue could not be prepared: the start ends here, on this screen, with what failed.
// Nothing goes on to read or check the files, so a catalogue that is there stays as it is.
void LogoViewController::showInitFailure() {
    // initDone_ is still false here, so a late "ended" from the bar cannot lead on to the
    // selector.
    ctx_.native.setActivityIndicator(false);
    ctx_.navigation.controlLoadingBar(false, "start", "pause");
    line1_->setText("Cannot prepare data");
    line2_->setText(" The databases could not be opened ");
    line3_->setText("Please check the app's folders and restart");
    fitWidth(*line2_, kNoticeSize);
    fitWidth(*line3_, kNoticeSize);
    showReason(db_.initDBFailureReason());
    ctx_.console.print("the start stopped: the databases could not be prepared");
}

// What failed, under the three lines.
void LogoViewController::showReason(const std::string& reason) {
    // Created on first use, since a start that succeeds has no need of it; later calls only
    // replace the text.
    if (!reason_) {
        reason_ = ctx_.display.newText("", ctx_.screen.APPFont, kReasonSize);
        reason_->setFillColor(kTextColor);
        reason_->x = ctx_.screen._W / 2.0f;
        reason_->y = kReasonY;
        insert(reason_);
    }
    reason_->setText(reason);
    fitWidth(*reason_, kReasonSize);
}

// A line wider than the screen is set smaller until it fits between the margins.
void LogoViewController::fitWidth(Text& line, float size) {
    line.setFont(ctx_.screen.APPFont, size);
    const float room = ctx_.screen._W - 2 * kReasonMargin;
    if (line.width() > room) line.setFont(ctx_.screen.APPFont, size * room / line.width());
}

// Runs up to twice: when the pictures are ready and, if the bar was still running then, again from
// onSpriteEvent. The delay is used only on the pass that finds the bar ended, and clearing
// initDone_ there keeps another "ended" from scheduling the selector twice.
void LogoViewController::initCompletion() {
    initDone_ = true;
    const int64_t delay = db_.verifyInitFile() ? kShortWaitMs : kLongDelayMs;
    if (lastPhase_ != "ended") {
        hurryBar();
        return;
    }
    initDone_ = false;
    after(delay, [this] { showSelector(); });
}

void LogoViewController::showSelector() {
    // This screen is gone once the selector shows: what is used after that is copied first.
    const ScreenContext ctx = ctx_;
    SceneManager& sceneManager = sceneManager_;
    UpdateDataController& update = update_;
    std::function<void()>& whenStarted = whenStarted_;
    ctx.native.setActivityIndicator(false);
    ctx.navigation.setViewControllerGroup(true);
    ctx.navigation.controlLoadingBar(false, "start", "pause");
    sceneManager.gotoScene("SelectorViewController", {}, "");
    ctx.navigation.setNavigationButtonWhenLoadScene("SelectorViewController");
    update.startCheckUpdate(true);
    // The slot is emptied before its function runs, so it runs once even if this screen is shown
    // again. The local reference names the caller's slot, not the member, and so stays usable
    // without the screen.
    if (std::function<void()> run = std::exchange(whenStarted, nullptr)) run();
}

// --- Mode 1: catalogue update -----------------------------------------------------------------

void LogoViewController::startUpdate() {
    loadingTextUpdate("start");
    after(kShortWaitMs, [this] {
        update_.setUpdateLoadingText([this](const std::string& step) { loadingTextUpdate(step); });
        // Held weakly because the completion may arrive after the screen has gone; it is then
        // dropped.
        std::weak_ptr<LogoViewController> weak =
            std::static_pointer_cast<LogoViewController>(shared_from_this());
        update_.startingDownlaodXML([weak](const UpdateCompletion& record) {
            if (auto alive = weak.lock()) alive->updateCompletion(record);
        });
    });
}

// The record comes with the call from the update; the call from onSpriteEvent passes none and
// picks up the one saved while the bar was running. With neither, a default record is reported.
void LogoViewController::updateCompletion(const std::optional<UpdateCompletion>& record) {
    update_.setUpdateLoadingText(nullptr);
    updateDone_ = true;
    if (lastPhase_ != "ended") {
        savedRecord_ = record;
        hurryBar();
        return;
    }
    updateDone_ = false;
    const UpdateCompletion outcome = record ? *record : savedRecord_.value_or(UpdateCompletion{});
    // Showing the next screen removes this one.
    const ScreenContext ctx = ctx_;
    SceneManager& sceneManager = sceneManager_;
    const std::string next = nextScene_;
    Completion done = onComplete_;
    // The owner hears the outcome before the scene changes. From here on only the local copies are
    // used.
    if (done) done(outcome);
    ctx.navigation.controlLoadingBar(false, "start", "pause");
    ctx.navigation.setViewControllerGroup(true);
    sceneManager.gotoScene(next, {}, "");
}

// --- The bar ----------------------------------------------------------------------------------

void LogoViewController::onSpriteEvent(const SpriteEvent& event) {
    // Stored before the completions are called, as they test lastPhase_ and would otherwise go
    // back to waiting.
    lastPhase_ = event.phase;
    bar_ = event.target;
    if (event.phase == "ended") {
        if (updateDone_) updateCompletion(std::nullopt);
        else if (initDone_) initCompletion();
        return;
    }
    if (!bar_) return;
    // Integer arithmetic, so the multiplication must come first: 5 / 6 alone would be 0. With 40
    // frames, 200 / 6 gives 33 and the bar stops on frame 34, unless the work is already done.
    const int pauseFrom = loadingBar::kFrameCount * kPauseNumerator / kPauseDenominator;
    if (bar_->frame() > pauseFrom && !initDone_ && !updateDone_) bar_->pause();
}

// Time left is the share of frames still to play times the sequence's length. With 9000 ms left,
// timeScale becomes 9000 / 3000 = 3; with 3000 ms or less the speed is not changed. play() also
// restarts a bar that onSpriteEvent had paused.
void LogoViewController::hurryBar() {
    Sprite* bar = ctx_.navigation.loadingBar().get();
    if (!bar) return;
    const double remaining = static_cast<double>(bar->numFrames() - bar->frame()) / bar->numFrames() *
                             static_cast<double>(loadingBar::kSequenceMs);
    if (remaining > kHurryMs) bar->timeScale = static_cast<float>(remaining / kHurryMs);
    bar->play();
}

}  // namespace quellon
