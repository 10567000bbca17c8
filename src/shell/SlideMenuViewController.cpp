#include "shell/SlideMenuViewController.h"

#include "platform/Button.h"
#include "app/App.h"
#include "shell/SeceneController.h"
#include "ui/NormalTableView.h"
#include "ui/TextCommon.h"

namespace quellon {

namespace {
constexpr const char* kHideImage = "image/button/hide.png";
constexpr const char* kHidePressedImage = "image/button/hide_press.png";
constexpr float kHideInset = 6;  // between the hide button and the header's right end
}  // namespace

const std::vector<SlideMenuEntry>& SlideMenuViewController::entries() {
    static const std::vector<SlideMenuEntry> kEntries = {
        {"Filter", "FilterViewController"},
        {"Selector", "SelectorViewController"},
        {"Bandwidth & Storage", "BandwidthAndStorageViewController"},
        {"Power", "PowerViewController"},
        {"Lens", "LensViewController"},
        {"System Selector", "SystemSelectorViewController"},
        {"Viewing History", "ViewingHistoryViewController"},
        {"Projects", "ProjectListViewController"},
        {"About", "AboutViewController"},
    };
    return kEntries;
}

SlideMenuViewController::SlideMenuViewController(App& app, std::function<void()> listener)
    : Group(app.display), app_(app), listener_(std::move(listener)) {}

std::shared_ptr<SlideMenuViewController> SlideMenuViewController::create(App& app, std::function<void()> listener) {
    auto menu = std::make_shared<SlideMenuViewController>(app, std::move(listener));
    menu->name = "SlideMenuViewController";
    menu->build();
    return menu;
}

float SlideMenuViewController::menuWidth() const { return background_ ? background_->width() : 0; }

void SlideMenuViewController::build() {
    Display& display = app_.display;
    background_ = display.newImage(kBackground);
    background_->setReferencePoint(ReferencePoint::TopLeft);
    background_->swallowTouches = true;  // nothing beneath the menu reacts
    insert(background_);

    header_ = display.newImage(kHeader);
    header_->setReferencePoint(ReferencePoint::TopLeft);

    Rows data;
    for (const SlideMenuEntry& entry : entries()) data.push_back(Row{{"name", entry.name}, {"scenePath", entry.scenePath}});
    ListParams params;
    params.data = std::move(data);
    params.defaultImage = kRowImage;
    params.overImage = kRowPressedImage;
    params.top = app_.navigationBarHeight - 20;
    params.bottom = 0;
    params.onRelease = [this](const TouchEvent& event) { return onEntryReleased(event); };
    params.callback = [this](const Row& record) { return buildRow(record.text("name")); };
    list_ = app_.normalTableViewForMenu->newList(std::move(params));
    insert(list_);

    insert(header_);
    hideButton_ = Button::create(display, {.id = "hide",
                                           .defaultFile = kHideImage,
                                           .overFile = kHidePressedImage,
                                           .onRelease = [this](const TouchEvent&) {
                                               if (listener_) listener_();
                                               return true;
                                           }});
    hideButton_->x = header_->width() - hideButton_->width() / 2 - kHideInset;
    hideButton_->y = header_->height() / 2;
    insert(hideButton_);
}

std::shared_ptr<DisplayObject> SlideMenuViewController::buildRow(const std::string& name) {
    const float rowWidth = header_->width();
    auto image = app_.display.newImage(kRowImage);
    WDividerParams text;
    text.Str = name;
    text.Width = kRowTextWidthShare * rowWidth;
    text.Size = kRowTextSize;
    text.Font = app_.APPFont;
    text.EngMode = true;
    text.Align = "center";
    auto block = app_.textCommon->wDivider(text);
    block->x = rowWidth / 2 - block->width() / 2 - block->localBounds().xMin;
    block->y = image->height() / 2 - block->height() / 2 - block->localBounds().yMin;
    return block;
}

bool SlideMenuViewController::onEntryReleased(const TouchEvent& event) {
    ListRow* row = ListRow::from(event);
    if (!row) return true;
    app_.SeceneController->setTableViewPosition(std::nullopt);
    app_.SeceneController->changeSceneFromMenu({row->data.text("scenePath"), row->data.text("name")});
    return true;
}

void SlideMenuViewController::cleanUp() {
    for (auto* part : {static_cast<DisplayObject*>(background_.get()), static_cast<DisplayObject*>(header_.get()),
                       static_cast<DisplayObject*>(hideButton_.get())})
        if (part) part->removeSelf();
    background_.reset();
    header_.reset();
    hideButton_.reset();
}

}  // namespace quellon
