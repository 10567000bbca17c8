#pragma once
// The About screen: the app version, the version and release date of the installed catalogue,
// a row that opens the technical-support form, and a button that checks the maker's server for
// a newer catalogue on demand, with every outcome shown, and the units lengths are shown in
// (metric or imperial; a tap switches).

#include <memory>
#include <string>

#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"

namespace quellon {


class ProductDataController;
class UpdateDataController;
class Button;
class ListView;

class AboutViewController : public Group {
public:
    static constexpr float kListGap = 20;  // between the navigation bar and the list
    static constexpr float kRowTextSize = 26;
    static constexpr float kValueTextSize = 20;
    static constexpr const char* kShadowImage = "image/common/shadow.png";
    static constexpr const char* kUpdateImage = "image/button/manu.png";
    static constexpr const char* kUpdatePressedImage = "image/button/manu_press.png";

    // The screen's `new`; it reads no parameters.
    static std::shared_ptr<AboutViewController> create(const ScreenContext& ctx, ProductDataController& products,
                                                       UpdateDataController& update, const SceneParams& params);
    explicit AboutViewController(const ScreenContext& ctx, ProductDataController& products,
                                 UpdateDataController& update);

    const std::shared_ptr<ListView>& list() const { return list_; }
    Button* updateButton() const { return updateButton_.get(); }

private:
    void build();
    ObjectPtr buildRow(const Row& record);
    bool onRowReleased(const TouchEvent& event);
    bool onUpdateReleased();
    void toggleUnits();
    void toggleDensityStandard();
    void fitBesideLabel(Text& value, const std::string& label);

    ScreenContext ctx_;
    ProductDataController& products_;
    UpdateDataController& update_;
    std::shared_ptr<ListView> list_;
    std::shared_ptr<Button> updateButton_;
    std::weak_ptr<Text> unitsText_;
    std::weak_ptr<Text> densityText_;
};

}  // namespace quellon
