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
#include "projects/ProjectGroupViewController.h"
#include "projects/ProjectListViewController.h"
#include "projects/ProjectViewController.h"
#include "records/AppSettings.h"
#include "siteplan/SitePlanViewController.h"
#include "app/App.h"
#include "start/LogoViewController.h"
#include "quote/PricesViewController.h"
#include "shell/SeceneController.h"
#include "ui/PickWheelViewController.h"

namespace quellon {

namespace {

// The picker: `items` (the choices), `itemType` and `itemPosition` (1-based, default 1).
std::shared_ptr<Group> pickWheelScreen(App& app, const SceneParams& params) {
    PickWheelParams picker;
    constexpr const char* kName = "PickWheelViewController";
    const Choices* items = params.require<Choices>(app.console, kName, "items", "a list of choices");
    if (!items || items->empty()) return app.display.newGroup();  // nothing to pick from: an empty screen
    picker.items = *items;
    picker.itemType = static_cast<int>(params.get("itemType").toInteger());
    if (const Value* position = params.value("itemPosition"); position && position->isNumber())
        picker.itemPosition = static_cast<int>(position->toInteger());
    return PickWheelViewController::create(app, *app.SeceneController, std::move(picker));
}

}  // namespace

const std::vector<ScreenEntry>& screenTable() {
    static const std::vector<ScreenEntry> kScreens = {
        {"LogoViewController", [](App& app, const SceneParams& p) { return LogoViewController::create(app, p); }},
        {"PickWheelViewController", pickWheelScreen},
        {"SubmitViewController", [](App& app, const SceneParams& p) { return SubmitViewController::create(app, p); }},
        {"SelectorViewController", [](App& app, const SceneParams&) { return SelectorViewController::create(app); }},
        {"ProductDetailViewController",
         [](App& app, const SceneParams& p) { return ProductDetailViewController::create(app, p); }},
        {"ProductCompareViewController",
         [](App& app, const SceneParams& p) { return ProductCompareViewController::create(app, p); }},
        {"FilterViewController", [](App& app, const SceneParams& p) { return FilterViewController::create(app, p); }},
        {"BandwidthAndStorageViewController", BandwidthAndStorageViewController::create},
        {"PowerViewController", PowerViewController::create},
        {"LensViewController", LensViewController::create},
        {"SystemSelectorViewController", SystemSelectorViewController::create},
        {"ViewingHistoryViewController",
         [](App& app, const SceneParams& p) { return ViewingHistoryViewController::create(app, p); }},
        {"HistoryViewController", [](App& app, const SceneParams& p) { return HistoryViewController::create(app, p); }},
        {"SystemSelectorResultViewController",
         [](App& app, const SceneParams& p) { return SystemSelectorResultViewController::create(app, p); }},
        {"ProjectListViewController",
         [](App& app, const SceneParams& p) { return ProjectListViewController::create(app, p); }},
        {"ProjectViewController", [](App& app, const SceneParams& p) { return ProjectViewController::create(app, p); }},
        {"ProjectGroupViewController", ProjectGroupViewController::create},
        {"SitePlanViewController",
         [](App& app, const SceneParams& p) {
             SitePlanServices services{app.display,           app.console,        app.files,
                                       app.native,            *app.SeceneController, *app.Toast,
                                       *app.ProjectDataController, *app.DBController};
             services.units = app.settings->units();
             services.standard = app.settings->densityStandard();
             services.width = static_cast<float>(app._W);
             services.height = static_cast<float>(app._H);
             services.top = static_cast<float>(app.navigationBarHeight);
             return SitePlanViewController::create(services, p);
         }},
        {"PricesViewController", [](App& app, const SceneParams& p) { return PricesViewController::create(app, p); }},
        {"AboutViewController", [](App& app, const SceneParams& p) { return AboutViewController::create(app, p); }},
        {"ContactViewController", [](App& app, const SceneParams& p) { return ContactViewController::create(app, p); }},
    };
    return kScreens;
}

void registerScreens(App& app) {
    for (const ScreenEntry& entry : screenTable()) {
        auto factory = entry.factory;
        app.sceneManager.registerScene(entry.scenePath, [&app, factory](const SceneParams& params) {
            return factory(app, params);
        });
    }
}

}  // namespace quellon
