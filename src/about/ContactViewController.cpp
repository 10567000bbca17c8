#include "about/ContactViewController.h"

#include "catalogue/ProductDataController.h"
#include "app/App.h"
#include "records/AppConstant.h"
#include "shell/SeceneController.h"

namespace quellon {

namespace {
constexpr Color kBackgroundColor{255, 255, 255, 255};
}  // namespace

ContactViewController::ContactViewController(App& app) : Group(app.display), app_(app) {}

ContactViewController::~ContactViewController() {
    if (openTimer_) app_.clock().cancelTimer(openTimer_);
}

std::shared_ptr<ContactViewController> ContactViewController::create(App& app, const SceneParams&) {
    auto screen = std::make_shared<ContactViewController>(app);
    screen->name = "ContactViewController";
    auto background = app.display.newRect(static_cast<float>(app._W), static_cast<float>(app._H));
    background->setReferencePoint(ReferencePoint::TopLeft);
    background->setFillColor(kBackgroundColor);
    screen->insert(background);

    std::weak_ptr<ContactViewController> weak = screen;
    screen->openTimer_ = app.clock().performWithDelay(kOpenDelayMs, [weak] {
        if (auto alive = weak.lock()) alive->openForm();
    });
    app.SeceneController->toSetUnloadFunction([weak] {
        if (auto alive = weak.lock()) alive->close();
    });
    return screen;
}

std::string ContactViewController::supportFormAddress(App& app) {
    const std::string model = app.Device == "Android" ? "QuellonforAndroid" : "QuellonforiOS";
    const std::optional<Choice> version = app.DataController->getAppInformation(APP_VERSION);
    return app.http.supportFormUrl(model, version ? version->name : HALMORA_APP_VERSION);
}

// The pop-up covers the whole width from the title bar's lower edge down: the title image is
// navigationBarHeight - 20 high and stands kBarTop below the top, so the bar and its back button
// stay usable above the form.
void ContactViewController::openForm() {
    openTimer_ = 0;
    const float top = SeceneController::kBarTop + static_cast<float>(app_.navigationBarHeight - 20);
    app_.native.showWebPopup(supportFormAddress(app_),
                             {0, top, static_cast<float>(app_._W), static_cast<float>(app_._H) - top});
}

// Leaving before the 200 ms have passed must not open the form over the next screen.
void ContactViewController::close() {
    if (openTimer_) app_.clock().cancelTimer(openTimer_);
    openTimer_ = 0;
    app_.native.closeWebPopup();
}

}  // namespace quellon
