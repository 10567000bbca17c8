#include "about/AboutViewController.h"

#include "catalogue/ProductDataController.h"
#include "platform/Button.h"
#include "app/App.h"
#include "records/AppConstant.h"
#include "records/AppSettings.h"
#include "shell/ScreenList.h"
#include "shell/SeceneController.h"
#include "update/UpdateDataController.h"

namespace quellon {

namespace {

constexpr Color kValueTextColor{200, 214, 230, 255};

constexpr const char* kDensityLevelsLabel = "Density levels";

struct AboutRow {
    const char* name;
    int itemType;
};
constexpr AboutRow kRows[] = {
    {"App Version", APP_VERSION},
    {"Database Version", APP_DATABASE_VERSION},
    {"Database Release Date", APP_RELEASE_DATE},
    {"Contact", ABOUT_CONTACT},
    {"Update", ABOUT_UPDATE},
    {"Units", ABOUT_UNITS},
    {kDensityLevelsLabel, ABOUT_DENSITY_LEVELS},
};

bool isSettingRow(int itemType) { return itemType == ABOUT_UNITS || itemType == ABOUT_DENSITY_LEVELS; }

constexpr float kSmallestValueSize = 12;
constexpr float kLabelValueGap = 12;

bool isVersionRow(int itemType) {
    return itemType == APP_VERSION || itemType == APP_DATABASE_VERSION || itemType == APP_RELEASE_DATE;
}

}  // namespace

AboutViewController::AboutViewController(App& app) : Group(app.display), app_(app) {}

std::shared_ptr<AboutViewController> AboutViewController::create(App& app, const SceneParams&) {
    auto screen = std::make_shared<AboutViewController>(app);
    screen->name = "AboutViewController";
    screen->build();
    return screen;
}

void AboutViewController::build() {
    Rows data;
    for (const AboutRow& row : kRows) data.push_back(Row{{"name", row.name}, {"itemType", row.itemType}});
    ListParams params = darkRowList(std::move(data), app_.navigationBarHeight + kListGap);
    params.onRelease = [this](const TouchEvent& event) { return onRowReleased(event); };
    params.callback = [this](const Row& record) { return buildRow(record); };
    list_ = showScreenList(app_, *this, std::move(params));

    // The shadow lies directly below the last row and moves with the list.
    auto shadow = app_.display.newImage(kShadowImage);
    shadow->setReferencePoint(ReferencePoint::TopLeft);
    shadow->y = list_->localBounds().yMax;
    list_->insert(shadow);
}

ObjectPtr AboutViewController::buildRow(const Row& record) {
    const int itemType = static_cast<int>(record.get("itemType").toInteger());
    if (itemType == ABOUT_CONTACT) return forwardRow(app_, record.text("name"), kRowTextSize);
    Display& display = app_.display;
    auto row = darkRowWithText(app_, record.text("name"), kRowTextSize);
    if (isVersionRow(itemType) || isSettingRow(itemType)) {
        std::string shown = unitsName(app_.settings->units());
        if (itemType == ABOUT_DENSITY_LEVELS) shown = densityStandardChoiceName(app_.settings->densityStandard());
        if (!isSettingRow(itemType)) {
            const std::optional<Choice> information = app_.DataController->getAppInformation(itemType);
            shown = information ? information->name : "No data";
        }
        auto value = display.newText(shown, app_.APPFont, kValueTextSize);
        value->setFillColor(kValueTextColor);
        fitBesideLabel(*value, record.text("name"));
        placeAtRowEnd(app_, *value);
        row->insert(value);
        if (itemType == ABOUT_UNITS) unitsText_ = value;
        if (itemType == ABOUT_DENSITY_LEVELS) densityText_ = value;
    } else if (itemType == ABOUT_UPDATE) {
        updateButton_ =
            Button::create(display, {.id = "update",
                                     .defaultFile = kUpdateImage,
                                     .overFile = kUpdatePressedImage,
                                     .onRelease = [this](const TouchEvent&) { return onUpdateReleased(); }});
        updateButton_->x = static_cast<float>(app_._W) - kDarkRowInset - updateButton_->width() / 2;
        updateButton_->y = darkRowHeight(app_) / 2;
        row->insert(updateButton_);
    }
    return row;
}

bool AboutViewController::onRowReleased(const TouchEvent& event) {
    ListRow* row = ListRow::from(event);
    if (!row) return true;
    const long long itemType = row->data.get("itemType").toInteger();
    if (itemType == ABOUT_CONTACT) app_.SeceneController->changeScene({"ContactViewController", "Contact"});
    if (itemType == ABOUT_UNITS) toggleUnits();
    if (itemType == ABOUT_DENSITY_LEVELS) toggleDensityStandard();
    return true;
}

// A tap switches between metric and imperial; the row shows the setting now in force.
void AboutViewController::toggleUnits() {
    AppSettings& settings = *app_.settings;
    settings.setUnits(settings.units() == Units::Metric ? Units::Imperial : Units::Metric);
    if (auto text = unitsText_.lock()) {
        text->setText(unitsName(settings.units()));
        placeAtRowEnd(app_, *text);
    }
}

// A value too long for the room its row's label leaves (the edition's name) takes a smaller type.
void AboutViewController::fitBesideLabel(Text& value, const std::string& label) {
    const float labelWidth = app_.display.measureText(label, app_.APPFont, kRowTextSize).width;
    const float room = static_cast<float>(app_._W) - 2 * kDarkRowInset - labelWidth - kLabelValueGap;
    for (float size = kValueTextSize; value.width() > room && size > kSmallestValueSize; --size)
        value.setFont(app_.APPFont, size - 1);
}

// A tap switches between the two editions' levels; the row shows the one now in force.
void AboutViewController::toggleDensityStandard() {
    AppSettings& settings = *app_.settings;
    settings.setDensityStandard(settings.densityStandard() == DensityStandard::Iec62676_2025
                                    ? DensityStandard::Iec62676_2014
                                    : DensityStandard::Iec62676_2025);
    if (auto text = densityText_.lock()) {
        text->setText(std::string(densityStandardChoiceName(settings.densityStandard())));
        text->setFont(app_.APPFont, kValueTextSize);
        fitBesideLabel(*text, kDensityLevelsLabel);
        placeAtRowEnd(app_, *text);
    }
}

// The check shows every outcome. While a check or its question is pending the update service
// ignores the call, so a second tap starts nothing.
bool AboutViewController::onUpdateReleased() {
    app_.console.print("Checking Update");
    app_.UpdateController->startCheckUpdate(false);
    return true;
}

}  // namespace quellon
