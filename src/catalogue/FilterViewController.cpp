/*
 * Turns the filter items into list rows and writes the user's choices back to the product data.
 * create() applies a picker result first, then builds the list, restores its position and
 * registers unload() and clearSetting() with the navigation. Rows hold only label, item number and
 * section; the cells look up the current choice while they are built, so a changed picker choice
 * needs newly built rows. The way to the picker is a scene change: openPicker() leaves the scroll
 * position with the navigation, and the next create() takes the answer from its parameters.
 */
#include "catalogue/FilterViewController.h"

#include <algorithm>

#include "catalogue/ProductDataController.h"
#include "records/ProductFilter.h"
#include "platform/Transition.h"
#include "shell/ScreenContext.h"
#include "records/AppConstant.h"
#include "shell/SeceneController.h"
#include "ui/CheckBox.h"
#include "ui/ListMotion.h"

namespace quellon {

namespace {
constexpr const char* kName = "FilterViewController";
constexpr const char* kRowImage = "image/common/black.png";
constexpr const char* kPressedRowImage = "image/common/black_press.png";
constexpr const char* kHeaderImage = "image/common/blue.png";
constexpr const char* kArrowImage = "image/button/3.png";
constexpr const char* kUncheckedImage = "image/button/right.png";
constexpr const char* kCheckedImage = "image/button/right_press.png";
constexpr float kRowHeight = 88;  // the row image's height
const Color kChoiceColor{150, 200, 255, 255};

// The sections of the rows of each product type, in screen order.
std::vector<std::string> sectionsOf(long long type) {
    // These names are matched with the section of each filter item, so a renamed section has to
    // change in both places. A type other than 1 or 2 gets the first section only.
    if (type == 1) return {"Product Characteristics", "Basic Filter", "Advance Filter", "System", "Housing"};
    if (type == 2) return {"Product Characteristics", "Basic Filter", "Advance Filter"};
    return {"Product Characteristics"};
}

// "Type", then the items of the group the type selects.
bool listedFor(const FilterItemInfo& item, long long type) {
    if (item.group == FilterGroup::None) return true;
    // For any other type both comparisons fail, and only the items without a group remain.
    return (type == 1 && item.group == FilterGroup::NC) || (type == 2 && item.group == FilterGroup::VS);
}
}  // namespace

FilterViewController::FilterViewController(const ScreenContext& ctx, ProductDataController& products)
    : Group(ctx.display),
      ctx_(ctx),
      products_(products) {}

FilterViewController::~FilterViewController() {
    // An id of 0 means that no scroll to the top is under way.
    if (clearTween_) ctx_.transition.cancel(clearTween_);
}

std::shared_ptr<FilterViewController> FilterViewController::create(const ScreenContext& ctx,
                                                                   ProductDataController& products,
                                                                   const SceneParams& params) {
    auto screen = std::make_shared<FilterViewController>(ctx, products);
    screen->name = kName;
    // Must come before buildList(): the type may be what was picked, and it decides which rows and
    // sections are listed.
    if (const Row* setting = params.find<Row>("settingData")) {
        // A picker result without a value names no choice of the item: nothing to apply.
        if (const Value* value = setting->find("value"))
            products.setFilterWhenPickOver(static_cast<int>(setting->get("itemType").toInteger()),
                                           setting->text("name"), *value);
    }
    screen->area_ = ctx.display.newGroup();
    const float top = static_cast<float>(ctx.screen.navigationBarHeight);
    // The mask starts at the navigation bar's height, so rows scrolled upwards are cut off there
    // and do not show over the bar.
    screen->area_->setMaskBox({0, top, static_cast<float>(ctx.screen._W), static_cast<float>(ctx.screen._H)});
    screen->insert(screen->area_);
    screen->buildList();
    screen->scrollToRememberedPosition();

    // The navigation keeps these functions, so they hold the screen weakly: they do not prolong
    // its life, and a call after its end does nothing.
    std::weak_ptr<FilterViewController> weak = screen;
    ctx.navigation.toSetUnloadFunction([weak] {
        if (auto alive = weak.lock()) alive->unload();
    });
    ctx.navigation.setFilterClearSettingFunction([weak] {
        if (auto alive = weak.lock()) alive->clearSetting();
    });
    return screen;
}

void FilterViewController::buildList() {
    // The product type is read anew on each build, because clearSetting() comes back here after a
    // reset that may have changed it.
    const FilterRecord& filter = products_.filter();
    const long long type = filter.Type.value.toInteger();
    Rows rows;
    for (const FilterItemInfo& item : filterItems())
        if (listedFor(item, type))
            rows.push_back(Row{{"name", item.label}, {"itemType", item.itemType}, {"category", item.section}});
    sections_ = sectionsOf(type);

    ListParams params;
    params.data = std::move(rows);
    params.defaultImage = kRowImage;
    params.overImage = kPressedRowImage;
    params.top = ctx_.screen.navigationBarHeight;
    params.cat = "category";
    // The order is handed over by address, which is why the sections are a member and not a local
    // of this method.
    params.order = &sections_;
    params.categoryBackground = kHeaderImage;
    // Both functions use the bare `this`, so the list must not call them once the screen is gone.
    params.onRelease = [this](const TouchEvent& event) { return onRowReleased(event); };
    params.callback = [this](const Row& record) { return buildRow(record); };
    list_ = ctx_.normalTableView.newList(std::move(params));
    area_->insert(list_);
}

// The position held for the return from the picker, else the screen's own, else the top; kept
// within the list's ends (the rows may have changed since).
void FilterViewController::scrollToRememberedPosition() {
    std::optional<double> position = ctx_.navigation.getTableViewPosition();
    if (!position) position = ctx_.navigation.getTableViewPositionOfFilter();
    if (!position) return;
    const double lower = listmotion::lowerLimit(Display::kContentHeight, list_->viewPortHeight, list_->bottom);
    // With the top at 88 and the lower limit at -500, a position of -700 becomes -500 and one of
    // 200 becomes 88. When the rows are too few to scroll, the limit can lie above the top value,
    // say 300; the inner min then brings it down to 88, and the list stays at its top.
    const double y = std::min(list_->top, std::max(*position, std::min(lower, list_->top)));
    list_->scrollTo(y);
}

ObjectPtr FilterViewController::buildRow(const Row& record) {
    auto content = ctx_.display.newGroup();
    const float middle = kRowHeight / 2;
    auto label = ctx_.display.newText(record.text("name"), ctx_.screen.APPFont, kLabelSize);
    label->setReferencePoint(ReferencePoint::CenterLeft);
    label->x = kLabelLeft;
    label->y = middle;
    content->insert(label);

    const int itemType = static_cast<int>(record.get("itemType").toInteger());
    const FilterItemInfo* item = findFilterItem(itemType);
    // A number that matches no filter item leaves a row with its label alone.
    if (!item) return content;
    content->insert(item->kind == FilterKind::Picker ? pickerCell(itemType, middle) : checkCell(itemType, middle));
    return content;
}

ObjectPtr FilterViewController::pickerCell(int itemType, float middle) {
    auto cell = ctx_.display.newGroup();
    auto arrow = ctx_.display.newImage(kArrowImage);
    // Positions are centres, hence the half width. An arrow 20 wide on a screen of 480 stands at
    // 480 - 16 - 10 = 454, and the name's right end then falls at 454 - 10 - 10 = 434.
    arrow->x = ctx_.screen._W - kRightInset - arrow->width() / 2;
    arrow->y = middle;
    cell->insert(arrow);
    // The item may have no choice yet; the name is then an empty text, and the arrow still shows
    // that the row opens something.
    const Choice* choice = products_.getFilterDataAtItem(itemType);
    auto name = ctx_.display.newText(choice ? choice->name : "", ctx_.screen.APPFont, kChoiceSize);
    name->setReferencePoint(ReferencePoint::CenterRight);
    name->x = arrow->x - arrow->width() / 2 - kChoiceGap;
    name->y = middle;
    name->setFillColor(kChoiceColor);
    cell->insert(name);
    return cell;
}

ObjectPtr FilterViewController::checkCell(int itemType, float middle) {
    // The ids 0 and 1 double as the filter values: the handler passes the id the button is turning
    // to straight on as the item's new state.
    auto box = ctx_.checkBox.newBiButton({.image1 = kUncheckedImage,
                                          .image2 = kCheckedImage,
                                          .id1 = 0,
                                          .id2 = 1,
                                          .onTouchEvent = [this, itemType](BiButton& button) {
                                               products_.setFilterItemByCheck(itemType, button.targetId());
                                               return true;
                                           }});
    box->fields.set("itemType", itemType);
    const Choice* choice = products_.getFilterDataAtItem(itemType);
    // Brings the new box in line with the stored filter; a missing choice or any value but 1
    // leaves it as built.
    if (choice && choice->value.toInteger() == 1) box->setBtn(1);
    box->x = ctx_.screen._W - kRightInset - box->width() / 2;
    box->y = middle;
    return box;
}

bool FilterViewController::onRowReleased(const TouchEvent& event) {
    ListRow* row = ListRow::from(event);
    // The event need not belong to a row. It is reported as handled in either case.
    if (!row) return true;
    const int itemType = static_cast<int>(row->data.get("itemType").toInteger());
    const FilterItemInfo* item = findFilterItem(itemType);
    if (item && item->kind == FilterKind::Picker) openPicker(itemType);  // a check row's box acts alone
    return true;
}

void FilterViewController::openPicker(int itemType) {
    const FilterItemInfo* item = findFilterItem(itemType);
    // onRowReleased() has tested this already, but the method is public and can be called with any
    // number.
    if (!item || item->kind != FilterKind::Picker) return;
    const std::string label = item->label;
    std::optional<Choices> choices = products_.getAvailableItemsOfFilter(itemType);
    // The alert leaves the user on this screen, so neither the position nor the leaving flag has
    // been touched at this point.
    if (!choices || choices->empty()) {
        ctx_.native.showAlert("System", label + kNoChoices, {"OK"});
        return;
    }
    // A change already under way would ignore this one: the screen is not leaving then.
    if (ctx_.navigation.changeLocked()) return;
    const Choice* current = products_.getFilterDataAtItem(itemType);
    // Positions count from 1: a match at index 2 gives 3. Choices are compared by name and the
    // first match wins; with no current choice, or one that is no longer offered, the wheel opens
    // at the first entry.
    int position = 1;
    for (size_t i = 0; current && i < choices->size(); ++i) {
        if ((*choices)[i].name == current->name) {
            position = static_cast<int>(i + 1);
            break;
        }
    }
    // Read back by scrollToRememberedPosition() ahead of the filter's own position, so the user
    // returns to the row that was tapped.
    ctx_.navigation.setTableViewPosition(list_->y);
    // Has to be set before the scene change, because unload() reads it to leave out the search.
    // Nothing sets it back, so it may only be set once the change is sure to be requested.
    leavingForPicker_ = true;
    SceneParams params{{"items", *choices}, {"itemType", itemType}, {"itemPosition", position}};
    ctx_.navigation.changeScene({"PickWheelViewController", label}, params);
}

void FilterViewController::clearSetting() {
    if (!list_) return;
    list_->clearRuntime();
    // A second press during the scroll replaces the first one, so that only one tween is left to
    // reset the filter and rebuild the list.
    if (clearTween_) ctx_.transition.cancel(clearTween_);
    // shared_from_this() needs a screen owned by a shared pointer, as create() makes it. The weak
    // copy lets the tween finish harmlessly if the screen has gone meanwhile.
    std::weak_ptr<FilterViewController> weak = std::static_pointer_cast<FilterViewController>(shared_from_this());
    clearTween_ = ctx_.transition.to(list_, {.time = kClearScrollMs,
                                             .y = static_cast<float>(list_->top),
                                             .onComplete = [weak] {
                                                 auto alive = weak.lock();
                                                 if (!alive) return;
                                                 // The tween is over, so its id is dropped before
                                                 // anything else; a later cancel would otherwise be
                                                 // aimed at a finished one.
                                                 alive->clearTween_ = 0;
                                                 // The reset has to precede buildList(), since the
                                                 // rows and their cells are made from the filter's
                                                 // current values.
                                                 alive->products_.resetFilter();
                                                 alive->list_->cleanUp();
                                                 // Takes the old list off the screen while list_
                                                 // still points to it; buildList() then overwrites
                                                 // the pointer and would leave the old rows standing
                                                 // under the new ones.
                                                 alive->list_->removeSelf();
                                                 alive->buildList();
                                             }});
}

void FilterViewController::unload() {
    if (clearTween_) ctx_.transition.cancel(clearTween_);
    // Cleared so that the destructor does not cancel the same tween again.
    clearTween_ = 0;
    if (!list_) return;
    list_->clearRuntime();
    // Stored on each way out, the picker included, as the fallback for a later visit when no
    // picker position is held.
    ctx_.navigation.setTableViewPositionOfFilter(list_->y);
    // On the way to the picker the filter is still being edited, so the search waits until the
    // screen is left for somewhere else.
    if (!leavingForPicker_) products_.filteSelector();
}

}  // namespace quellon
