/*
 * Builds a list screen from a fixed table of rows and answers the taps on it. Each table entry
 * becomes a record with a name and an itemType; buildRow reads the itemType to choose what stands
 * at the row's end, and onRowReleased reads it again to choose what a tap does. The two setting
 * rows write through to AppSettings and then rewrite their own text in place, so the list is not
 * rebuilt.
 */
#include "about/AboutViewController.h"

#include "catalogue/ProductDataController.h"
#include "platform/Button.h"
#include "shell/ScreenContext.h"
#include "records/AppConstant.h"
#include "records/AppSettings.h"
#include "shell/ScreenList.h"
#include "shell/SeceneController.h"
#include "update/UpdateDataController.h"

namespace quellon {

namespace {

constexpr Color kValueTextColor{200, 214, 230, 255};

// Shared by the table and toggleDensityStandard, so the label measured after a tap is the one
// drawn in the row.
constexpr const char* kDensityLevelsLabel = "Density levels";

struct AboutRow {
    const char* name;
    int itemType;
};
// The order here is the order on screen.
constexpr AboutRow kRows[] = {
    {"App Version", APP_VERSION},
    {"Database Version", APP_DATABASE_VERSION},
    {"Database Release Date", APP_RELEASE_DATE},
    {"Contact", ABOUT_CONTACT},
    {"Update", ABOUT_UPDATE},
    {"Units", ABOUT_UNITS},
    {kDensityLevelsLabel, ABOUT_DENSITY_LEVELS},
};

// These rows take their value from AppSettings, not from the catalogue's data.
bool isSettingRow(int itemType) { return itemType == ABOUT_UNITS || itemType == ABOUT_DENSITY_LEVELS; }

// The shrinking in fitBesideLabel ends here, even if the value is still wider than its room.
constexpr float kSmallestValueSize = 12;
constexpr float kLabelValueGap = 12;

// Only these itemTypes are passed to getAppInformation; an itemType that no branch of buildRow
// knows gets a row with its label alone.
bool isVersionRow(int itemType) {
    return itemType == APP_VERSION || itemType == APP_DATABASE_VERSION || itemType == APP_RELEASE_DATE;
}

}  // namespace

AboutViewController::AboutViewController(const ScreenContext& ctx, ProductDataController& products,
                                         UpdateDataController& update)
    : Group(ctx.display),
      ctx_(ctx),
      products_(products),
      update_(update) {}

std::shared_ptr<AboutViewController> AboutViewController::create(const ScreenContext& ctx,
                                                                 ProductDataController& products,
                                                                 UpdateDataController& update, const SceneParams&) {
    auto screen = std::make_shared<AboutViewController>(ctx, products, update);
    screen->name = "AboutViewController";
    screen->build();
    return screen;
}

void AboutViewController::build() {
    Rows data;
    for (const AboutRow& row : kRows) data.push_back(Row{{"name", row.name}, {"itemType", row.itemType}});
    ListParams params = darkRowList(std::move(data), ctx_.screen.navigationBarHeight + kListGap);
    // Both callbacks hold a plain `this`, so they are valid only while this screen lives.
    params.onRelease = [this](const TouchEvent& event) { return onRowReleased(event); };
    params.callback = [this](const Row& record) { return buildRow(record); };
    list_ = showScreenList(ctx_, *this, std::move(params));

    // The shadow lies directly below the last row and moves with the list.
    auto shadow = ctx_.display.newImage(kShadowImage);
    shadow->setReferencePoint(ReferencePoint::TopLeft);
    // With a top-left reference, y is the shadow's upper edge. The bounds are read before the
    // insert, so the shadow does not count towards them.
    shadow->y = list_->localBounds().yMax;
    list_->insert(shadow);
}

ObjectPtr AboutViewController::buildRow(const Row& record) {
    const int itemType = static_cast<int>(record.get("itemType").toInteger());
    if (itemType == ABOUT_CONTACT) return forwardRow(ctx_, record.text("name"), kRowTextSize);
    Display& display = ctx_.display;
    auto row = darkRowWithText(ctx_, record.text("name"), kRowTextSize);
    if (isVersionRow(itemType) || isSettingRow(itemType)) {
        // The units' name is the starting value and stays only for ABOUT_UNITS; the other kinds
        // overwrite it below.
        std::string shown = unitsName(ctx_.settings.units());
        if (itemType == ABOUT_DENSITY_LEVELS) shown = densityStandardChoiceName(ctx_.settings.densityStandard());
        if (!isSettingRow(itemType)) {
            const std::optional<Choice> information = products_.getAppInformation(itemType);
            shown = information ? information->name : "No data";
        }
        auto value = display.newText(shown, ctx_.screen.APPFont, kValueTextSize);
        value->setFillColor(kValueTextColor);
        // Fitting comes before placing because a smaller type changes the width.
        fitBesideLabel(*value, record.text("name"));
        placeAtRowEnd(ctx_, *value);
        row->insert(value);
        // The toggles reach the texts through weak pointers, so a text that no longer exists is
        // skipped while the setting still changes.
        if (itemType == ABOUT_UNITS) unitsText_ = value;
        if (itemType == ABOUT_DENSITY_LEVELS) densityText_ = value;
    } else if (itemType == ABOUT_UPDATE) {
        updateButton_ =
            Button::create(display, {.id = "update",
                                     .defaultFile = kUpdateImage,
                                     .overFile = kUpdatePressedImage,
                                     .onRelease = [this](const TouchEvent&) { return onUpdateReleased(); }});
        // x is the button's centre: on a screen 480 wide, an inset of 20 and a button 100 wide
        // would give 410, with the right edge at 460.
        updateButton_->x = static_cast<float>(ctx_.screen._W) - kDarkRowInset - updateButton_->width() / 2;
        updateButton_->y = darkRowHeight(ctx_) / 2;
        row->insert(updateButton_);
    }
    return row;
}

// Version rows do nothing on a tap, and the update row acts only through its button.
bool AboutViewController::onRowReleased(const TouchEvent& event) {
    ListRow* row = ListRow::from(event);
    if (!row) return true;
    const long long itemType = row->data.get("itemType").toInteger();
    if (itemType == ABOUT_CONTACT) ctx_.navigation.changeScene({"ContactViewController", "Contact"});
    if (itemType == ABOUT_UNITS) toggleUnits();
    if (itemType == ABOUT_DENSITY_LEVELS) toggleDensityStandard();
    return true;
}

// A tap switches between metric and imperial; the row shows the setting now in force.
void AboutViewController::toggleUnits() {
    AppSettings& settings = ctx_.settings;
    settings.setUnits(settings.units() == Units::Metric ? Units::Imperial : Units::Metric);
    if (auto text = unitsText_.lock()) {
        text->setText(unitsName(settings.units()));
        placeAtRowEnd(ctx_, *text);
    }
}

// A value too long for the room its row's label leaves (the edition's name) takes a smaller type.
void AboutViewController::fitBesideLabel(Text& value, const std::string& label) {
    const float labelWidth = ctx_.display.measureText(label, ctx_.screen.APPFont, kRowTextSize).width;
    const float room = static_cast<float>(ctx_.screen._W) - 2 * kDarkRowInset - labelWidth - kLabelValueGap;
    // Goes down one size at a time and measures again after each step, from 20 to 12 at the
    // lowest, so at most eight steps. A value that already fits keeps its font.
    for (float size = kValueTextSize; value.width() > room && size > kSmallestValueSize; --size)
        value.setFont(ctx_.screen.APPFont, size - 1);
}

// A tap switches between the two editions' levels; the row shows the one now in force.
void AboutViewController::toggleDensityStandard() {
    AppSettings& settings = ctx_.settings;
    settings.setDensityStandard(settings.densityStandard() == DensityStandard::Iec62676_2025
                                    ? DensityStandard::Iec62676_2014
                                    : DensityStandard::Iec62676_2025);
    if (auto text = densityText_.lock()) {
        text->setText(std::string(densityStandardChoiceName(settings.densityStandard())));
        // Back to full size first: fitBesideLabel only shrinks, so a short name following a long
        // one would otherwise stay small.
        text->setFont(ctx_.screen.APPFont, kValueTextSize);
        fitBesideLabel(*text, kDensityLevelsLabel);
        placeAtRowEnd(ctx_, *text);
    }
}

// The check shows every outcome. While a check or its question is pending the update service
// ignores the call, so a second tap starts nothing.
bool AboutViewController::onUpdateReleased() {
    ctx_.console.print("Checking Update");
    // App passes true instead when it starts a check by itself on resume.
    update_.startCheckUpdate(false);
    return true;
}

}  // namespace quellon
