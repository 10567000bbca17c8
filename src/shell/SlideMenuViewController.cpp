/*
 * Builds the menu's display objects and turns a released row into a scene change. create()
 * constructs the object and then runs build(), whose list calls back into buildRow() for a row's
 * text and onEntryReleased() for its release. The hide button does not hide the menu itself but
 * calls the listener. The objects passed by reference are kept as references and used by the later
 * callbacks, so they must outlive the menu.
 */
#include "shell/SlideMenuViewController.h"

#include "platform/Button.h"
#include "ui/ScreenMetrics.h"
#include "shell/SeceneController.h"
#include "ui/NormalTableView.h"
#include "ui/TextCommon.h"

namespace quellon {

namespace {
constexpr const char* kHideImage = "image/button/hide.png";
constexpr const char* kHidePressedImage = "image/button/hide_press.png";
constexpr float kHideInset = 6;  // between the hide button and the header's right end
}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid; its order
// is the order of the rows.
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

SlideMenuViewController::SlideMenuViewController(Display& display, const ScreenMetrics& screen,
                                                 NormalTableView& menuList, TextCommon& textCommon,
                                                 SeceneController& navigation, std::function<void()> listener)
    : Group(display),
      display_(display),
      screen_(screen),
      menuList_(menuList),
      textCommon_(textCommon),
      navigation_(navigation),
      listener_(std::move(listener)) {}

std::shared_ptr<SlideMenuViewController> SlideMenuViewController::create(Display& display, const ScreenMetrics& screen,
                                                                        NormalTableView& menuList,
                                                                        TextCommon& textCommon,
                                                                        SeceneController& navigation,
                                                                        std::function<void()> listener) {
    auto menu = std::make_shared<SlideMenuViewController>(display, screen, menuList, textCommon, navigation,
                                                          std::move(listener));
    menu->name = "SlideMenuViewController";
    // The constructor only stores its arguments; until build() has run, the part pointers are null
    // and menuWidth() gives 0.
    menu->build();
    return menu;
}

float SlideMenuViewController::menuWidth() const { return background_ ? background_->width() : 0; }

void SlideMenuViewController::build() {
    Display& display = display_;
    background_ = display.newImage(kBackground);
    background_->setReferencePoint(ReferencePoint::TopLeft);
    background_->swallowTouches = true;  // nothing beneath the menu reacts
    insert(background_);

    // buildRow() reads this image's width, so it has to exist before the list is made, though it
    // is inserted after the list.
    header_ = display.newImage(kHeader);
    header_->setReferencePoint(ReferencePoint::TopLeft);

    Rows data;
    // The row callback and onEntryReleased() read these keys back as text, so a key has to be
    // renamed in all of these places.
    for (const SlideMenuEntry& entry : entries()) data.push_back(Row{{"name", entry.name}, {"scenePath", entry.scenePath}});
    ListParams params;
    params.data = std::move(data);
    params.defaultImage = kRowImage;
    params.overImage = kRowPressedImage;
    params.top = screen_.navigationBarHeight - 20;
    params.bottom = 0;
    params.onRelease = [this](const TouchEvent& event) { return onEntryReleased(event); };
    params.callback = [this](const Row& record) { return buildRow(record.text("name")); };
    list_ = menuList_.newList(std::move(params));
    insert(list_);

    insert(header_);
    hideButton_ = Button::create(display, {.id = "hide",
                                           .defaultFile = kHideImage,
                                           .overFile = kHidePressedImage,
                                           .onRelease = [this](const TouchEvent&) {
                                               // Calling an empty std::function would throw, hence
                                               // the test; the release counts as handled either
                                               // way.
                                               if (listener_) listener_();
                                               return true;
                                           }});
    // With a header 640 wide and a button 60 wide, x is 640 - 30 - 6 = 604.
    hideButton_->x = header_->width() - hideButton_->width() / 2 - kHideInset;
    hideButton_->y = header_->height() / 2;
    insert(hideButton_);
}

std::shared_ptr<DisplayObject> SlideMenuViewController::buildRow(const std::string& name) {
    const float rowWidth = header_->width();
    // Made only for its height, which the text is centred in; it is neither inserted nor returned.
    auto image = display_.newImage(kRowImage);
    WDividerParams text;
    text.Str = name;
    text.Width = kRowTextWidthShare * rowWidth;
    text.Size = kRowTextSize;
    text.Font = screen_.APPFont;
    text.EngMode = true;
    text.Align = "center";
    auto block = textCommon_.wDivider(text);
    // Subtracting the bounds' minimum centres the block wherever its own origin lies: in a row 640
    // wide, a block 200 wide gets x = 220 for xMin = 0 and x = 320 for xMin = -100, with its left
    // edge at 220 both times.
    block->x = rowWidth / 2 - block->width() / 2 - block->localBounds().xMin;
    block->y = image->height() / 2 - block->height() / 2 - block->localBounds().yMin;
    return block;
}

bool SlideMenuViewController::onEntryReleased(const TouchEvent& event) {
    // A release that belongs to no row is still reported as handled, but changes nothing.
    ListRow* row = ListRow::from(event);
    if (!row) return true;
    navigation_.setTableViewPosition(std::nullopt);
    navigation_.changeSceneFromMenu({row->data.text("scenePath"), row->data.text("name")});
    return true;
}

void SlideMenuViewController::cleanUp() {
    // Null parts are skipped, so a second call does nothing. The members let go of the parts only
    // after the removal.
    for (auto* part : {static_cast<DisplayObject*>(background_.get()), static_cast<DisplayObject*>(header_.get()),
                       static_cast<DisplayObject*>(hideButton_.get())})
        if (part) part->removeSelf();
    background_.reset();
    header_.reset();
    hideButton_.reset();
}

}  // namespace quellon
