#include "about/ContactViewController.h"

#include "catalogue/ProductDataController.h"
#include "shell/ScreenContext.h"
#include "platform/HttpClient.h"
#include "records/AppConstant.h"
#include "shell/SeceneController.h"

namespace quellon {

namespace {
constexpr Color kBackgroundColor{255, 255, 255, 255};
}  // namespace

ContactViewController::ContactViewController(const ScreenContext& ctx, ProductDataController& products,
                                             HttpClient& http)
    : Group(ctx.display),
      ctx_(ctx),
      products_(products),
      http_(http) {}

ContactViewController::~ContactViewController() {
    if (openTimer_) ctx_.clock.cancelTimer(openTimer_);
}

std::shared_ptr<ContactViewController> ContactViewController::create(const ScreenContext& ctx,
                                                                     ProductDataController& products, HttpClient& http,
                                                                     const SceneParams&) {
    auto screen = std::make_shared<ContactViewController>(ctx, products, http);
    screen->name = "ContactViewController";
    auto background = ctx.display.newRect(static_cast<float>(ctx.screen._W), static_cast<float>(ctx.screen._H));
    background->setReferencePoint(ReferencePoint::TopLeft);
    background->setFillColor(kBackgroundColor);
    screen->insert(background);

    std::weak_ptr<ContactViewController> weak = screen;
    screen->openTimer_ = ctx.clock.performWithDelay(kOpenDelayMs, [weak] {
        if (auto alive = weak.lock()) alive->openForm();
    });
    ctx.navigation.toSetUnloadFunction([weak] {
        if (auto alive = weak.lock()) alive->close();
    });
    return screen;
}

std::string ContactViewController::supportFormAddress(const ScreenMetrics& screen, ProductDataController& products,
                                                      HttpClient& http) {
    const std::string model = screen.Device == "Android" ? "QuellonforAndroid" : "QuellonforiOS";
    const std::optional<Choice> version = products.getAppInformation(APP_VERSION);
    return http.supportFormUrl(model, version ? version->name : HALMORA_APP_VERSION);
}

// The pop-up covers the whole width from the title bar's lower edge down: the title image is
// navigationBarHeight - 20 high and stands kBarTop below the top, so the bar and its back button
// stay usable above the form.
void ContactViewController::openForm() {
    openTimer_ = 0;
    const float top = SeceneController::kBarTop + static_cast<float>(ctx_.screen.navigationBarHeight - 20);
    ctx_.native.showWebPopup(supportFormAddress(ctx_.screen, products_, http_),
                             {0, top, static_cast<float>(ctx_.screen._W), static_cast<float>(ctx_.screen._H) - top});
}

// Leaving before the 200 ms have passed must not open the form over the next screen.
void ContactViewController::close() {
    if (openTimer_) ctx_.clock.cancelTimer(openTimer_);
    openTimer_ = 0;
    ctx_.native.closeWebPopup();
}

}  // namespace quellon
