/*
 * Ties each screen's name to a factory that picks the parts of the App this screen needs and calls
 * its create function. The table holds no App: registerScreens binds one to each factory and hands
 * the result to the scene manager under the entry's name. When a scene is later asked for, the
 * bound factory receives that call's params and returns the screen as a Group. A new screen needs
 * an entry here, and registration then follows from the loop.
 */
#include "app/ScreenTable.h"

#include "about/AboutViewController.h"
#include "about/ContactViewController.h"
#include "calculators/BandwidthAndStorageViewController.h"
#include "calculators/LensViewController.h"
#include "calculators/PowerViewController.h"
#include "calculators/SubmitViewController.h"
#include "calculators/SystemSelectorViewController.h"
#include "catalogue/FilterViewController.h"
#include "catalogue/ProductCompareViewController.h"
#include "catalogue/ProductDetailViewController.h"
#include "catalogue/SelectorViewController.h"
#include "history/HistoryViewController.h"
#include "history/SystemSelectorResultViewController.h"
#include "history/ViewingHistoryViewController.h"
#include "projects/AddToProject.h"
#include "projects/ProjectGroupViewController.h"
#include "projects/ProjectListViewController.h"
#include "projects/ProjectViewController.h"
#include "records/AppSettings.h"
#include "siteplan/SitePlanViewController.h"
#include "app/App.h"
#include "export/ProjectDocumentWriter.h"
#include "shell/ScreenContext.h"
#include "start/LogoViewController.h"
#include "quote/PricesViewController.h"
#include "quote/QuoteSection.h"
#include "shell/SeceneController.h"
#include "ui/PickWheelViewController.h"

namespace quellon {

namespace {

// The picker: `items` (the choices), `itemType`, `itemPosition` (1-based, default 1) and
// `labels` (what the wheel shows for each choice, where not its name).
std::shared_ptr<Group> pickWheelScreen(App& app, const SceneParams& params) {
    PickWheelParams picker;
    constexpr const char* kName = "PickWheelViewController";
    // The choices are the one parameter the picker cannot do without: when they are missing or
    // empty, the caller gets an empty group in place of the wheel.
    const Choices* items = params.require<Choices>(app.console, kName, "items", "a list of choices");
    if (!items || items->empty()) return app.display.newGroup();  // nothing to pick from: an empty screen
    picker.items = *items;
    // Labels are optional; without them picker.labels stays as PickWheelParams sets it up. Both
    // lists are copied, because params is const and belongs to the caller.
    if (const auto* labels = params.find<std::vector<std::string>>("labels")) picker.labels = *labels;
    picker.itemType = static_cast<int>(params.get("itemType").toInteger());
    // A position is taken over only when it is present and a number. Anything else leaves the
    // starting value of PickWheelParams in place, so a text in itemPosition does not reach the
    // wheel.
    if (const Value* position = params.value("itemPosition"); position && position->isNumber())
        picker.itemPosition = static_cast<int>(position->toInteger());
    // The wheel is given single parts of the App, the clock, transition and sound among them,
    // where most other entries pass app.screenContext(). The picker is moved in because it is not
    // used again here.
    return PickWheelViewController::create(app.display, app.clock(), app.transition, app.sound, app.screen,
                                           *app.SeceneController, std::move(picker));
}

}  // namespace

const std::vector<ScreenEntry>& screenTable() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The lambdas capture nothing and receive the App as an argument, which lets the same
    // table serve more than one App.
    static const std::vector<ScreenEntry> kScreens = {
        {"LogoViewController",
         [](App& app, const SceneParams& p) {
             // The controllers are dereferenced when the factory runs, not when it is registered.
             // They must therefore exist by the time a scene is shown; registering the screens
             // does not touch them yet. The same holds for the entries below.
             return LogoViewController::create(app.screenContext(), *app.DBController, *app.DataController,
                                               *app.ImageController, *app.UpdateController, app.sceneManager,
                                               app.whenStarted, p);
         }},
        {"PickWheelViewController", pickWheelScreen},
        {"SubmitViewController",
         [](App& app, const SceneParams& p) {
             // The project data reaches this screen only inside what AddToProject::maker returns;
             // create itself is not handed the ProjectDataController.
             return SubmitViewController::create(app.screenContext(), *app.CalculatorDataController, *app.DBController,
                                                 AddToProject::maker(*app.ProjectDataController), p);
         }},
        {"SelectorViewController",
         [](App& app, const SceneParams&) {
             // The params stay unnamed because create takes none: whatever a caller sends along
             // with this scene has no effect.
             return SelectorViewController::create(app.screenContext(), *app.DataController);
         }},
        {"ProductDetailViewController",
         [](App& app, const SceneParams& p) { return ProductDetailViewController::create(app.screenContext(), p); }},
        {"ProductCompareViewController",
         [](App& app, const SceneParams& p) { return ProductCompareViewController::create(app.screenContext(), p); }},
        {"FilterViewController",
         [](App& app, const SceneParams& p) {
             return FilterViewController::create(app.screenContext(), *app.DataController, p);
         }},
        {"BandwidthAndStorageViewController",
         [](App& app, const SceneParams& p) {
             // This entry and the three after it have the same shape, and they are all handed the
             // app's own CalculatorDataController, not a fresh one for each screen. The name of
             // this entry is also written in the class as kScenePath, so a rename has to change
             // both.
             return BandwidthAndStorageViewController::create(app.screenContext(), *app.CalculatorDataController, p);
         }},
        {"PowerViewController",
         [](App& app, const SceneParams& p) {
             return PowerViewController::create(app.screenContext(), *app.CalculatorDataController, p);
         }},
        {"LensViewController",
         [](App& app, const SceneParams& p) {
             return LensViewController::create(app.screenContext(), *app.CalculatorDataController, p);
         }},
        {"SystemSelectorViewController",
         [](App& app, const SceneParams& p) {
             return SystemSelectorViewController::create(app.screenContext(), *app.CalculatorDataController, p);
         }},
        {"ViewingHistoryViewController",
         [](App& app, const SceneParams& p) { return ViewingHistoryViewController::create(app.screenContext(), p); }},
        {"HistoryViewController",
         [](App& app, const SceneParams& p) {
             // The results here need the calculators and the database as well, while the viewing
             // history above gets by with the context and its params.
             return HistoryViewController::create(app.screenContext(), *app.CalculatorDataController,
                                                  *app.DBController, p);
         }},
        {"SystemSelectorResultViewController",
         [](App& app, const SceneParams& p) {
             return SystemSelectorResultViewController::create(app.screenContext(), p);
         }},
        {"ProjectListViewController",
         [](App& app, const SceneParams& p) {
             // The app's one ProjectDataController goes to this screen and to the project, group,
             // site plan and prices screens, so they work on the same projects.
             return ProjectListViewController::create(app.screenContext(), *app.ProjectDataController, p);
         }},
        {"ProjectViewController",
         [](App& app, const SceneParams& p) {
             // The quote section and the document writer are put together here and passed in as
             // arguments, so this entry is where to exchange either of them. A new writer is made
             // each time the screen is created, from what app.exportSources() returns at that
             // moment.
             return ProjectViewController::create(app.screenContext(), *app.ProjectDataController,
                                                  QuoteSection::maker(*app.QuoteDataController),
                                                  std::make_shared<ProjectDocumentWriter>(app.exportSources()), p);
         }},
        {"ProjectGroupViewController",
         [](App& app, const SceneParams& p) {
             return ProjectGroupViewController::create(app.screenContext(), *app.ProjectDataController,
                                                       *app.CalculatorDataController, *app.DataController, p);
         }},
        {"SitePlanViewController",
         [](App& app, const SceneParams& p) {
             // This screen takes its own bundle of services instead of the screen context. The
             // braced values are matched to the members of SitePlanServices by position, so
             // reordering those members means reordering this list; the members below are set by
             // name.
             SitePlanServices services{app.display,           app.console,        app.files,
                                       app.native,            *app.SeceneController, *app.Toast,
                                       *app.ProjectDataController, *app.DBController};
             // The settings and the screen's measures are read each time the screen is created, so
             // a plan opened after a change in the settings starts with the new units and
             // standard.
             services.units = app.settings->units();
             services.standard = app.settings->densityStandard();
             services.width = static_cast<float>(app.screen._W);
             services.height = static_cast<float>(app.screen._H);
             services.top = static_cast<float>(app.screen.navigationBarHeight);
             return SitePlanViewController::create(services, p);
         }},
        {"PricesViewController",
         [](App& app, const SceneParams& p) {
             return PricesViewController::create(app.screenContext(), *app.QuoteDataController,
                                                 *app.ProjectDataController, p);
         }},
        {"AboutViewController",
         [](App& app, const SceneParams& p) {
             return AboutViewController::create(app.screenContext(), *app.DataController, *app.UpdateController, p);
         }},
        {"ContactViewController",
         [](App& app, const SceneParams& p) {
             // The http object is passed as an argument of its own, next to the context.
             return ContactViewController::create(app.screenContext(), *app.DataController, app.http, p);
         }},
    };
    return kScreens;
}

void registerScreens(App& app) {
    for (const ScreenEntry& entry : screenTable()) {
        // The lambda keeps its own copy of the factory but only a reference to the App, so the App
        // must outlive every use of the registered scenes.
        auto factory = entry.factory;
        app.sceneManager.registerScene(entry.scenePath, [&app, factory](const SceneParams& params) {
            return factory(app, params);
        });
    }
}

}  // namespace quellon
