#include "shell/App.h"

#include <string>

#include "calculators/CalculatorDataController.h"
#include "catalogue/ProductDataController.h"
#include "db/DataBaseController.h"
#include "shell/SceneNavigation.h"
#include "ui/CheckBox.h"
#include "ui/NormalTableView.h"
#include "ui/TextFieldViewController.h"
#include "ui/TextCommon.h"
#include "ui/Toast.h"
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
}  // namespace

App::App(AppOptions options)
    : options_(std::move(options)),
      clock_(makeClock(options_.headless)),
      console(options_.echoConsole),
      files(options_.dirs),
      fonts(files, console),
      images(files, console),
      display(*clock_, fonts, images, console),
      transition(*clock_),
      http(*clock_, files, native, HttpSettings{options_.serverUrl, options_.probeUrl, options_.storeUrl}),
      sceneManager(display, transition, console),
      nativeOverlay(display, native),
      sound(files, console, options_.headless),
      driver(display, native, nativeOverlay, console, *clock_,
             [this](const std::string& type) { onSystemEvent(type); }) {
    std::string reason;
    if (!files.ensureWritableDirs(&reason)) console.print("cannot use the app's folders: " + reason);
    if (options_.headless) http.setFrameWaitMs(kHeadlessNetworkWaitMs);
    display.root().insert(sceneManager.viewPtr());
    driver.addIdleCheck([this] { return transition.count() == 0; });
    display.setKeyHandler([this](const std::string& phase, const std::string& keyName) {
        return onKey(phase, keyName);
    });

    checkBox = std::make_unique<quellon::CheckBox>(display);
    normalTableView = std::make_unique<NormalTableView>(*this, TableVariant::Main);
    normalTableViewForMenu = std::make_unique<NormalTableView>(*this, TableVariant::Menu);
    normalTableViewForSelector = std::make_unique<NormalTableView>(*this, TableVariant::Selector);
    textCommon = std::make_unique<quellon::TextCommon>(display, console);
    Toast = quellon::Toast::create(display, transition, *textCommon);
    DBController = std::make_unique<DataBaseController>(*this);
    DataController = std::make_unique<ProductDataController>(*this);
    CalculatorDataController = std::make_unique<quellon::CalculatorDataController>(*this);
    ImageController = std::make_unique<quellon::ImageController>(*this);
    UpdateController = std::make_unique<UpdateDataController>(*this);
    inputScene = std::make_unique<TextFieldViewController>(*this);
}

App::~App() {
    if (!exited_) onSystemEvent("applicationExit");
}

void App::start() {
    native.setStatusBarHidden(true);
    testMode = false;
    _W = 480;
    _H = 800;
    navigationBarHeight = 0;
    APPFont = "DejaVu Sans";
    Device = native.platformName();
    // Until the start screen drives the start, prepare the data directly: databases, the
    // product list and the picture cache.
    DBController->verifyInitFile();
    // A backup left by an update that a crash cut off is restored before anything reads the
    // catalogue, so the lists never come from a half-imported one; the start event then finds
    // no backup left.
    DBController->verifyCopyDBProductFile();
    DBController->initDB();
    DataController->initSelectorData();
    ImageController->initProductImage();
    showBackground();
}

void App::showBackground() {
    // The background lies beneath every screen; until the screens exist the logo stands on it.
    auto background = display.newImageRect("image/common/bg.png", BaseDir::Resource, _W, _H);
    background->setReferencePoint(ReferencePoint::TopLeft);
    display.root().insert(0, background);
    auto logo = display.newImage("image/common/logo.png");
    logo->x = _W / 2.0f;
    logo->y = _H / 2.0f;
    display.root().insert(1, logo);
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
        if (!DBController->verifyCopyDBProductFile()) UpdateController->startCheckUpdate(true);
    } else if (type == "applicationExit") {
        DBController->closeDB();
        exited_ = true;
    }
}

bool App::onKey(const std::string& phase, const std::string& keyName) {
    if (phase != "up" || keyName != "back") return false;
    if (!sceneNavigation_ || sceneNavigation_->sceneStackDepth() == 0) return false;
    Row params = sceneNavigation_->takeBackParams().value_or(Row{});
    sceneNavigation_->toUpperScene(params);
    return true;
}

}  // namespace quellon
