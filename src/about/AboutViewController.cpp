#include "about/AboutViewController.h"

#include "catalogue/ProductDataController.h"
#include "platform/Button.h"
#include "shell/App.h"
#include "shell/AppConstant.h"
#include "shell/SeceneController.h"
#include "ui/NormalTableView.h"
#include "update/UpdateDataController.h"

namespace quellon {

namespace {

constexpr Color kRowTextColor{255, 255, 255, 255};
constexpr Color kValueTextColor{200, 214, 230, 255};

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
};

bool isVersionRow(int itemType) {
    return itemType == APP_VERSION || itemType == APP_DATABASE_VERSION || itemType == APP_RELEASE_DATE;
}

}  // namespace

AboutViewController::AboutViewController(App& app) : Group(app.display), app_(app) {}

std::shared_ptr<AboutViewController> AboutViewController::create(App& app, const SceneParams&) {
    auto screen = std::make_shared<AboutViewController>(app);
    screen->name = "AboutViewController";
    screen->build();
    std::weak_ptr<AboutViewController> weak = screen;
    app.SeceneController->toSetUnloadFunction([weak] {
        if (auto alive = weak.lock(); alive && alive->list_) alive->list_->clearRuntime();
    });
    return screen;
}

void AboutViewController::build() {
    const float top = static_cast<float>(app_.navigationBarHeight) + kListGap;
    rowHeight_ = app_.display.newImage(kRowImage)->height();
    Rows data;
    for (const AboutRow& row : kRows) data.push_back(Row{{"name", row.name}, {"itemType", row.itemType}});
    ListParams params;
    params.data = std::move(data);
    params.defaultImage = kRowImage;
    params.overImage = kRowPressedImage;
    params.top = top;
    params.bottom = 0;
    params.onRelease = [this](const TouchEvent& event) { return onRowReleased(event); };
    params.callback = [this](const Row& record) { return buildRow(record); };
    list_ = app_.normalTableView->newList(std::move(params));

    // The shadow lies directly below the last row and moves with the list.
    auto shadow = app_.display.newImage(kShadowImage);
    shadow->setReferencePoint(ReferencePoint::TopLeft);
    shadow->y = list_->numChildren() ? list_->localBounds().yMax : 0;
    list_->insert(shadow);

    // Rows dragged upwards pass under the navigation bar unseen.
    auto area = app_.display.newGroup();
    area->setMaskBox({0, top, static_cast<float>(app_._W), static_cast<float>(app_._H)});
    area->insert(list_);
    insert(area);
}

ObjectPtr AboutViewController::buildRow(const Row& record) {
    Display& display = app_.display;
    const int itemType = static_cast<int>(record.get("itemType").toInteger());
    const float rowWidth = static_cast<float>(app_._W);
    const float middle = rowHeight_ / 2;
    auto row = display.newGroup();

    auto label = display.newText(record.text("name"), app_.APPFont, kRowTextSize);
    label->setReferencePoint(ReferencePoint::CenterLeft);
    label->setFillColor(kRowTextColor);
    label->x = kRowInset;
    label->y = middle;
    row->insert(label);

    if (isVersionRow(itemType)) {
        const std::optional<Choice> information = app_.DataController->getAppInformation(itemType);
        auto value = display.newText(information ? information->name : "No data", app_.APPFont, kValueTextSize);
        value->setReferencePoint(ReferencePoint::CenterRight);
        value->setFillColor(kValueTextColor);
        value->x = rowWidth - kRowInset;
        value->y = middle;
        row->insert(value);
    } else if (itemType == ABOUT_CONTACT) {
        auto arrow = display.newImage(kArrowImage);
        arrow->setReferencePoint(ReferencePoint::CenterRight);
        arrow->x = rowWidth - kRowInset;
        arrow->y = middle;
        row->insert(arrow);
    } else if (itemType == ABOUT_UPDATE) {
        updateButton_ = Button::create(display, {.id = "update",
                                                 .defaultFile = kUpdateImage,
                                                 .overFile = kUpdatePressedImage,
                                                 .onRelease = [this](const TouchEvent&) { return onUpdateReleased(); }});
        updateButton_->x = rowWidth - kRowInset - updateButton_->width() / 2;
        updateButton_->y = middle;
        row->insert(updateButton_);
    }
    return row;
}

bool AboutViewController::onRowReleased(const TouchEvent& event) {
    ListRow* row = ListRow::from(event);
    if (!row || row->data.get("itemType").toInteger() != ABOUT_CONTACT) return true;
    app_.SeceneController->changeScene({"ContactViewController", "Contact"});
    return true;
}

// The check shows every outcome. While a check or its question is pending the update service
// ignores the call, so a second tap starts nothing.
bool AboutViewController::onUpdateReleased() {
    app_.console.print("Checking Update");
    app_.UpdateController->startCheckUpdate(false);
    return true;
}

}  // namespace quellon
