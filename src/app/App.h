#pragma once
// The App owns every module, created in the fixed start-up order, and the platform services
// they share. Nothing is process-wide: a test can build several Apps over separate folders.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Console.h"
#include "platform/Display.h"
#include "platform/Driver.h"
#include "platform/FallbackFont.h"
#include "platform/Files.h"
#include "platform/Fonts.h"
#include "platform/HttpClient.h"
#include "platform/Images.h"
#include "platform/NativeOverlay.h"
#include "platform/NativeServices.h"
#include "platform/SceneManager.h"
#include "platform/Sound.h"
#include "platform/Transition.h"
#include "records/CalculatorRecords.h"
#include "ui/ScreenMetrics.h"

namespace quellon {

class DataBaseController;
class ProductDataController;
class CalculatorDataController;
class ImageController;
class ProjectDataController;
class QuoteDataController;
class UpdateDataController;
class SceneNavigation;
class CheckBox;
class TextCommon;
class Toast;
class NormalTableView;
class TextFieldViewController;
class SeceneController;
class AppSettings;
struct ScreenContext;
struct ExportSources;

struct AppOptions {
    Directories dirs = Directories::defaults();
    bool headless = false;        // virtual clock, offscreen drawing
    bool echoConsole = true;      // console lines also go to stdout
    std::filesystem::path consoleLog;  // console lines also go to this file (empty: none)
    std::string serverUrl;        // the maker's web server (empty: the built-in default)
    std::string probeUrl;         // the connectivity probe (empty: the built-in default)
    std::string storeUrl;         // the app's store page (empty: the built-in default)
    std::string caFile;           // certificates https:// servers must chain to (empty: the system's)
    std::string platform;         // the platform name the app reports (empty: the real one)
    DownloadCaps downloadCaps;    // the most bytes of each kind of download
    TransferLimits transferLimits;  // how slow downloads may be
    // This run holds the documents folder alone (the app, or an export with no app running):
    // it may mend what a killed run left (part files, a cut-off catalogue build). Otherwise it
    // reads the files as they are and changes none.
    bool mendFolder = true;
    // How long an open or a statement waits for a database that another program holds locked.
    int busyTimeoutMs = 5000;
    // Where the fallback font (Chinese, Japanese, Korean) is fetched from when a text first needs
    // it (the browser: the site); without one it is the machine's file.
    std::function<std::unique_ptr<FallbackFont::Source>()> fallbackFontSource;

    // Headless, quiet, over the given folders: what tests use.
    static AppOptions forTest(const Directories& dirs);
};

class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // --- Platform ---------------------------------------------------------------------------
    // Declared first: constructed before the modules and destroyed after them.
private:
    AppOptions options_;
    std::unique_ptr<Clock> clock_;

public:
    const AppOptions& options() const { return options_; }
    Console console;
    FileSystem files;
    NativeServices native;
    // The fallback face's file: the machine's, or fetched when a text first needs it.
    std::unique_ptr<FallbackFont> fallbackFont;
    Fonts fonts;             // the shipped font; text measurement, also headless
    Images images;           // decoded pictures, shared by every image object
    Display display;         // the scene graph: display.root() is the shell's root layer
    Transition transition;   // tweens of x, y, alpha and scale on the clock
    // GET into files, the connectivity probe and open-URL, over the addresses of the options.
    HttpClient http;
    SceneManager sceneManager;  // one screen at a time; its view() sits in the root layer
    NativeOverlay nativeOverlay;  // draws alerts, activity indicator, web pop-up, status bar
    Sound sound;             // short effects; headless counts plays
    Driver driver;           // drives the display as a person would (tests, scripts)
    Clock& clock() { return *clock_; }
    // The virtual clock of a headless App; null on the desktop.
    VirtualClock* virtualClock() { return dynamic_cast<VirtualClock*>(clock_.get()); }

    // --- Globals ----------------------------------------------------------------------------
    bool testMode = false;
    // The content size, the bar's height, the font and the device's name, as screens read them.
    ScreenMetrics screen;

    // --- Modules, in start-up order -----------------------------------------------------------
    // The user's settings (units), read from the documents folder.
    std::unique_ptr<AppSettings> settings;
    std::unique_ptr<quellon::CheckBox> checkBox;
    // The list view's variants: every screen's, the slide menu's and the product selector's.
    std::unique_ptr<NormalTableView> normalTableView;
    std::unique_ptr<NormalTableView> normalTableViewForMenu;
    std::unique_ptr<NormalTableView> normalTableViewForSelector;
    std::unique_ptr<quellon::TextCommon> textCommon;
    // The one toast; the shell puts it into the root layer above the screens.
    std::shared_ptr<quellon::Toast> Toast;
    std::unique_ptr<DataBaseController> DBController;
    std::unique_ptr<ProductDataController> DataController;
    std::unique_ptr<quellon::CalculatorDataController> CalculatorDataController;
    // The projects (projects.db, opened on first use).
    std::unique_ptr<quellon::ProjectDataController> ProjectDataController;
    // The price list (prices.db, opened on first use) and the projects' quotes.
    std::unique_ptr<quellon::QuoteDataController> QuoteDataController;
    std::unique_ptr<quellon::ImageController> ImageController;
    std::unique_ptr<UpdateDataController> UpdateController;
    // The number pop-up.
    std::unique_ptr<TextFieldViewController> inputScene;
    // The scene controller with the navigation bar, the slide menu and the loading bar; made
    // when the shell is built (start).
    std::unique_ptr<quellon::SeceneController> SeceneController;

    // Run once, when the start screen first hands over to the selector: what the program was
    // asked to do once the app is ready (a project file the desktop handed it, to offer).
    std::function<void()> whenStarted;

    // --- Lifecycle ----------------------------------------------------------------------------
    // Hides the status bar, sets the globals, builds the shell and shows the start screen,
    // which prepares the data and hands over to the selector.
    void start();
    // "applicationStart", "applicationSuspend", "applicationResume" or "applicationExit".
    void onSystemEvent(const std::string& type);
    // True when the key was consumed.
    bool onKey(const std::string& phase, const std::string& keyName);
    // What the back key steps back through: the scene controller once the shell is built
    // (tests may put a stand-in here).
    void setSceneNavigation(SceneNavigation* navigation) { sceneNavigation_ = navigation; }
    bool exited() const { return exited_; }

    // What a screen is handed (the scene controller included, so only once the shell is built).
    ScreenContext screenContext();
    // What the export reads (the project screen's Export and `quellon export`).
    ExportSources exportSources();

    // The four black blocks around the content area that swallow every touch.
    const std::vector<std::shared_ptr<Rect>>& borderBlocks() const { return borderBlocks_; }

private:
    void buildShell();
    void addBorderBlocks();
    void releaseShell();
    std::optional<std::shared_ptr<const CalculatedResult>> calculateForSubmit(int kind);

    std::shared_ptr<Image> background_;
    std::vector<std::shared_ptr<Rect>> borderBlocks_;

    SceneNavigation* sceneNavigation_ = nullptr;
    bool exited_ = false;
};

}  // namespace quellon
