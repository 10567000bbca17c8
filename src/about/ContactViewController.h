#pragma once
// The contact screen: the maker's technical-support form in the web pop-up below the title bar,
// opened with the app's platform and version filled in. Its unload handler closes the pop-up,
// so no other screen ever shows under a form left open.

#include <memory>
#include <string>

#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"

namespace quellon {


struct ScreenMetrics;
class ProductDataController;
class HttpClient;

class ContactViewController : public Group {
public:
    static constexpr int64_t kOpenDelayMs = 200;

    // The screen's `new`; it reads no parameters.
    static std::shared_ptr<ContactViewController> create(const ScreenContext& ctx, ProductDataController& products,
                                                         HttpClient& http, const SceneParams& params);
    explicit ContactViewController(const ScreenContext& ctx, ProductDataController& products, HttpClient& http);
    ~ContactViewController() override;

    // The support form's address: `model` names the platform ("QuellonforAndroid" on Android,
    // "QuellonforiOS" on every other), `firmware` is the app version.
    static std::string supportFormAddress(const ScreenMetrics& screen, ProductDataController& products,
                                          HttpClient& http);

private:
    void openForm();
    void close();

    ScreenContext ctx_;
    ProductDataController& products_;
    HttpClient& http_;
    int openTimer_ = 0;
};

}  // namespace quellon
