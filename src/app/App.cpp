#include "app/App.h"

#include <string>

#include "calculators/CalculatorDataController.h"
#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "records/AppSettings.h"
#include "shell/SceneNavigation.h"
#include "app/ScreenTable.h"
#include "shell/ScreenContext.h"
#include "export/ExportSources.h"
#include "shell/SeceneController.h"
#include "ui/CheckBox.h"
#include "ui/NormalTableView.h"
#include "ui/TextFieldViewController.h"
#include "ui/TextCommon.h"
#include "ui/Toast.h"
#include "projects/ProjectDataController.h"
#include "quote/QuoteDataController.h"
#include "update/ImageController.h"
#include "update/UpdateDataController.h"

namespace quellon {

AppOptions AppOptions::forTest(const Directories& dirs) {
    AppOptions options;
    options.dirs = dirs;
    options.headless = true;
    options.echoConsole = false;
    return options;
}

namespace {
// Real milliseconds a headless frame may wait for a running transfer.
constexpr int kHeadlessNetworkWaitMs = 5;

std::unique_ptr<Clock> makeClock(bool headless) {
    if (headless) return std::make_unique<VirtualClock>();
    return std::make_unique<RealClock>();
}

std::unique_ptr<FallbackFont> makeFallbackFont(const AppOptions& options, Clock& clock, Console& console,
                                               const FileSystem& files) {
    if (options.fallbackFontSource)
        return std::make_unique<FallbackFont>(clock, console, options.fallbackFontSource());
    return std::make_unique<FallbackFont>(
        FallbackFont::findOnMachine(files, Fonts::kFallbackFile, Fonts::kFallbackSystemPath));
}
}  // namespace

App::App(AppOptions options)
    : options_(std::move(options)),
      clock_(makeClock(options_.headless)),
      console(options_.echoConsole, options_.consoleLog),
      files(options_.dirs),
      native(options_.platform.empty() ? NativeServices().platformName() : options_.platform),
      fallbackFont(makeFallbackFont(options_, *clock_, console, files)),
      fonts(files, console, *fallbackFont),
      images(files, console),
      display(*clock_, fonts, images, console),
      transition(*clock_),
      http(*clock_, files, native,
           HttpSettings{options_.serverUrl, options_.probeUrl, options_.storeUrl, options_.downloadCaps,
                        options_.caFile, options_.transferLimits}),
      sceneManager(display, transition, console),
      nativeOverlay(display, native),
      sound(files, console, options_.headless),
      driver(display, native, nativeOverlay, console, *clock_,
             [this](const std::string& type) { onSystemEvent(type); }) {
    std::string reason;
    if (!files.ensureWritableDirs(&reason)) console.print("cannot use the app's folders: " + reason);
    // Part files of downloads and copies that a killed process left would stay for ever; while
    // another process holds the folder they may be its own, still being written.
    if (options_.mendFolder)
        for (BaseDir dir : {BaseDir::Documents, BaseDir::Temporary})
            for (const auto& path : files.removeUnfinishedFiles(dir))
                console.print("removed " + path.string() + ", left unfinished by an earlier run");
    if (options_.headless) http.setFrameWaitMs(kHeadlessNetworkWaitMs);
    driver.addIdleCheck([this] { return transition.count() == 0; });
    display.setKeyHandler([this](const std::string& phase, const std::string& keyName) {
        return onKey(phase, keyName);
    });

    settings = std::make_unique<AppSettings>(files, console);
    checkBox = std::make_unique<quellon::CheckBox>(display);
    normalTableView = std::make_unique<NormalTableView>(display, *clock_, transition, console, TableVariant::Main);
    normalTableViewForMenu = std::make_unique<NormalTableView>(display, *clock_, transition, console,
                                                               TableVariant::Menu);
    normalTableViewForSelector = std::make_unique<NormalTableView>(display, *clock_, transition, console,
                                                                   TableVariant::Selector);
    textCommon = std::make_unique<quellon::TextCommon>(display, console);
    Toast = quellon::Toast::create(display, transition, *textCommon);
    DBController = std::make_unique<DataBaseController>(
        *clock_, console, files, native, DataBaseController::Options{options_.mendFolder, options_.busyTimeoutMs});
    DataController = std::make_unique<ProductDataController>(*DBController);
    CalculatorDataController = std::make_unique<quellon::CalculatorDataController>(*DBController, *DataController,
                                                                                  *settings);
    ProjectDataController = std::make_unique<quellon::ProjectDataController>(
        *DBController, *CalculatorDataController, console, files, options_.busyTimeoutMs);
    QuoteDataController = std::make_unique<quellon::QuoteDataController>(
        files, console, *ProjectDataController,
        [this](const std::string& name) { return DBController->keepDamagedAside(name); }, options_.busyTimeoutMs);
    ImageController = std::make_unique<quellon::ImageController>(*DBController, console, files, http);
    UpdateController = std::make_unique<UpdateDataController>(
        *DBController, *ImageController, *clock_, console, files, http, native, testMode, [this] {
            CalculatorDataController->renew();
            DataController->filteSelector();
            DataController->initSelectorData();
        });
    inputScene = std::make_unique<TextFieldViewController>(display, *Toast, screen);
}

App::~App() {
    if (!exited_) onSystemEvent("applicationExit");
}

void App::start() {
    native.setStatusBarHidden(true);
    testMode = false;
    screen._W = 480;
    screen._H = 800;
    screen.navigationBarHeight = 0;
    screen.APPFont = Fonts::kSystemFont;
    screen.Device = native.platformName();
    // A backup left by an update that a crash cut off is restored before anything opens the
    // catalogue, so the lists never come from a half-imported one; the start event then finds
    // no backup left.
    DBController->verifyCopyDBProductFile();
    buildShell();
    // The start screen, in its start-up mode, without transition and without touching the stack.
    sceneManager.gotoScene("LogoViewController", {{"loadingMode", 0}}, "");
}

// The root layer, bottom to top: background, the screens, the navigation bar (with the slide
// menu), the toast, the loading bar, the border blocks.
void App::buildShell() {
    registerScreens(*this);
    SeceneController = std::make_unique<quellon::SeceneController>(
        display, *clock_, transition, console, native, sceneManager, screen, *Toast, *inputScene,
        *normalTableViewForMenu, *textCommon, [this](int kind) { return calculateForSubmit(kind); });
    setSceneNavigation(SeceneController.get());
    UpdateController->setScenes(SeceneController.get());

    Group& root = display.root();
    background_ = display.newImageRect("image/common/bg.png", BaseDir::Resource, static_cast<float>(screen._W),
                                       static_cast<float>(screen._H));
    background_->setReferencePoint(ReferencePoint::TopLeft);
    root.insert(background_);
    root.insert(sceneManager.viewPtr());
    root.insert(SeceneController->navigationGroup());
    root.insert(Toast);
    root.insert(SeceneController->loadingBar());
    addBorderBlocks();
}

void App::addBorderBlocks() {
    struct Block {
        float width, height, centreX, centreY;  // shares of _W and _H
    };
    constexpr Block kBlocks[] = {
        {1.6f, 0.3f, 0.5f, -0.15f},  // top
        {1.6f, 0.3f, 0.5f, 1.15f},   // bottom
        {0.2f, 1.2f, -0.1f, 0.5f},   // left
        {0.2f, 1.2f, 1.1f, 0.5f},    // right
    };
    const float w = static_cast<float>(screen._W), h = static_cast<float>(screen._H);
    for (const Block& b : kBlocks) {
        auto block = display.newRect(b.width * w, b.height * h);
        block->x = b.centreX * w;
        block->y = b.centreY * h;
        block->setFillColor({0, 0, 0, 255});
        block->swallowTouches = true;
        block->name = "border";
        display.root().insert(block);
        borderBlocks_.push_back(block);
    }
}

ScreenContext App::screenContext() {
    return ScreenContext{.display = display,
                         .fonts = fonts,
                         .screen = screen,
                         .clock = *clock_,
                         .transition = transition,
                         .console = console,
                         .navigation = *SeceneController,
                         .toast = *Toast,
                         .native = native,
                         .files = files,
                         .settings = *settings,
                         .normalTableView = *normalTableView,
                         .normalTableViewForSelector = *normalTableViewForSelector,
                         .textCommon = *textCommon,
                         .checkBox = *checkBox};
}

ExportSources App::exportSources() {
    return ExportSources{.products = *DataController,
                         .calculators = *CalculatorDataController,
                         .db = *DBController,
                         .projects = *ProjectDataController,
                         .quotes = *QuoteDataController,
                         .pictures = *ImageController,
                         .settings = *settings,
                         .files = files,
                         .images = images,
                         .native = native,
                         .fallbackFont = *fallbackFont};
}

// A calculation over a catalogue read that failed is no result: Submit keeps the calculator on
// screen with its settings, and the user is told as a busy read is told elsewhere.
std::optional<std::shared_ptr<const CalculatedResult>> App::calculateForSubmit(int kind) {
    if (int rc = CalculatorDataController->calculateUserData(kind); rc != Database::kOk) {
        DBController->tellCatalogueReadProblem(rc);
        return std::nullopt;
    }
    return CalculatorDataController->getCalculatedResult(kind);
}

void App::releaseShell() {
    if (SeceneController) SeceneController->releaseDisplay();
    if (background_) background_->removeSelf();
    background_.reset();
}

void App::onSystemEvent(const std::string& type) {
    console.print(std::string(40, '~'));
    console.print("onSystemEvent event.type: " + type);
    if (type == "applicationStart") {
        console.print("~~~~~~~~~~~~~ applicationStart ~~~~~~~~~~~~~");
        DBController->verifyCopyDBProductFile();
    } else if (type == "applicationResume") {
        console.print("~~~~~~~~~~~~~ applicationResume ~~~~~~~~~~~~~");
        // The backup of a running update is that update's own: restoring it under the update
        // would let the import go on without one. Only a backup of a dead process is restored.
        if (UpdateController->isUpdating()) {
            console.print("an update is running; its backup stays as it is");
            return;
        }
        // A check, its question or an accepted update not yet downloading: nothing to add.
        if (UpdateController->isBusy()) return;
        if (!DBController->verifyCopyDBProductFile()) UpdateController->startCheckUpdate(true);
    } else if (type == "applicationExit") {
        DBController->closeDB();
        ProjectDataController->close();
        QuoteDataController->close();
        releaseShell();
        exited_ = true;
    }
}

bool App::onKey(const std::string& phase, const std::string& keyName) {
    if (phase != "up") return false;
    if (native.alertKey(keyName)) return true;                // an alert's first or cancelling button
    if (inputScene && inputScene->key(keyName)) return true;  // the number pop-up's OK or Cancel
    if (sceneNavigation_ && sceneNavigation_->screenKey(keyName)) return true;
    if (keyName != "back") return false;
    if (!sceneNavigation_ || sceneNavigation_->sceneStackDepth() == 0) return false;
    SceneParams params = sceneNavigation_->takeBackParams().value_or(SceneParams{});
    sceneNavigation_->toUpperScene(params);
    return true;
}

}  // namespace quellon
