/*
 * Builds a calculator's settings screen from a CalculatorScreenDesign, which supplies the rows and
 * the functions that read, change and list their items. Opening the screen applies a choice handed
 * back by the picker, brings the record in line with the current product and then fills the list.
 * A released choice row leads to the picker scene, whereas a number box opens a pop-up whose value
 * is stored and shown without rebuilding the screen. Weak references to the drawn texts let that
 * path update the other boxes and figures in place.
 */
#include "calculators/CalculatorViewController.h"

#include <algorithm>
#include <cmath>

#include "calculators/CalculatorDataController.h"
#include "calculators/ResultList.h"
#include "catalogue/ProductNames.h"
#include "shell/ScreenContext.h"
#include "records/AppConstant.h"
#include "shell/SeceneController.h"
#include "ui/NormalTableView.h"
#include "ui/TextCommon.h"

namespace quellon {

namespace {

constexpr Color kLabelColor{255, 255, 255, 255};
constexpr Color kChoiceColor{190, 206, 228, 255};
constexpr Color kBoxTextColor{27, 36, 48, 255};
constexpr float kChoiceWidth = 230;   // widest line of a choice's name
constexpr float kArrowGap = 10;       // between a choice's name and its arrow
constexpr float kChoiceMaxHeight = 80;  // two lines; a longer name ends in "..."

// The quantities count devices: a typed fraction is dropped.
bool isWholeNumberItem(int itemType) { return itemType == BANDWIDTH_QUANTITY || itemType == POWER_QUANTITY; }

// Puts a block's box so that its left or right edge is at x and its middle at y.
void placeBlock(DisplayObject& block, float x, float y, bool rightEdge) {
    // Subtracting xMin and yMin makes the result independent of where the block's origin lies. For
    // a box from -40 to 40 with its right edge wanted at 300, x becomes 300 - 80 + 40 = 260, and
    // the block covers 220 to 300.
    const Bounds box = block.localBounds();
    block.x = (rightEdge ? x - box.width() : x) - box.xMin;
    block.y = y - box.height() / 2 - box.yMin;
}

}  // namespace

// Serves as the fallback for designs without a bound function of their own. An item type not named
// here gets 1 to 99999, so a screen whose items need other limits must supply that function.
NumberBound numberBound(int itemType) {
    switch (itemType) {
        case DATA_USER_DEFINED: return {1, 20};
        case RECORD_SCHEDULE_HOURS:
        case RECORD_MOTION_HOURS: return {1, 24};
        case RECORD_MOTION_SECONDS:
        case RECORD_MOTION_TIMES: return {1, 60};
        default: return {1, 99999};  // quantities, days, distance, height and width
    }
}

std::vector<SettingsRow> recordModeRows(const char* section) {
    // The last pair of a row is its condition: the item to look at and the value it must have. The
    // two numbers must agree with recordModeChoices, or the rows of a mode would stay hidden.
    constexpr double kSchedule = 1, kMotion = 2;
    return {
        {"Record Mode", DATA_RECORD_MODE, section},
        {"Hours/day", RECORD_SCHEDULE_HOURS, section, {DATA_RECORD_MODE, kSchedule}},
        {"Days", RECORD_SCHEDULE_DAYS, section, {DATA_RECORD_MODE, kSchedule}},
        {"Seconds", RECORD_MOTION_SECONDS, section, {DATA_RECORD_MODE, kMotion}},
        {"Times/hour", RECORD_MOTION_TIMES, section, {DATA_RECORD_MODE, kMotion}},
        {"Hours", RECORD_MOTION_HOURS, section, {DATA_RECORD_MODE, kMotion}},
        {"Days", RECORD_MOTION_DAYS, section, {DATA_RECORD_MODE, kMotion}},
    };
}

// Positions count from 1. For items A/1, A/2 and B/3, a current A/2 gives 2 by name and value; A/9
// matches by name alone and also gives 2, because the last such item wins; an unknown C gives 1.
int pickerPosition(const Choices& items, const Choice& current) {
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == current.name && sameValue(items[i].value, current.value)) return static_cast<int>(i) + 1;
    int position = 1;
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].name == current.name) position = static_cast<int>(i) + 1;
    return position;
}

// Marks the items whose names may be shared by several models, so that their rows and picker
// entries get labels that tell the models apart.
bool choosesAProduct(int itemType) { return itemType == DATA_MODEL || itemType == LENS_AVAILABLE_LENS; }

std::optional<SettingData> settingDataFromPicker(const Row& picked) {
    const Value& itemType = picked.get("itemType");
    const Value& value = picked.get("value");
    // A row without a numeric item type or with a null value yields nothing, and the caller then
    // leaves the record alone.
    if (!itemType.isNumber() || value.isNull()) return std::nullopt;
    return SettingData{static_cast<int>(itemType.toInteger()), picked.text("name"), value};
}

CalculatorViewController::CalculatorViewController(const ScreenContext& ctx, CalculatorDataController& calculators,
                                                   CalculatorScreenDesign design)
    : Group(ctx.display), ctx_(ctx), calculators_(calculators), design_(std::move(design)) {
    // Fills in the default so that openNumberPopUp can call the function without testing whether
    // the design supplied one.
    if (!design_.bound) design_.bound = [](CalculatorDataController&, int itemType) { return numberBound(itemType); };
}

std::shared_ptr<CalculatorViewController> CalculatorViewController::create(
        const ScreenContext& ctx, CalculatorDataController& calculators, CalculatorScreenDesign design,
        const SceneParams& params) {
    // The object is owned by a shared pointer before it is built, because openNumberPopUp relies
    // on shared_from_this, which needs such an owner.
    auto screen = std::make_shared<CalculatorViewController>(ctx, calculators, std::move(design));
    screen->build(params);
    // Has to follow build, which creates the list that the unload function refers to.
    screen->registerUnload();
    return screen;
}

void CalculatorViewController::build(const SceneParams& params) {
    SeceneController& scenes = ctx_.navigation;
    const std::optional<double> savedPosition = scenes.getTableViewPosition();
    // The picked value goes in before the comparison and before the rows are made. If it changes
    // the model through one of the controller's edits, that model is already the current product,
    // and the comparison keeps the record instead of rebuilding it.
    applyPickerChoice(params);
    calculators_.compareCalculatedDataWithCachData(design_.calculator);

    rowHeight_ = ctx_.display.newImage(kRowImage)->height();  // the list draws the background
    // The list receives a pointer to this section order, so it is kept in a member that lives on
    // after build returns.
    sectionOrder_ = design_.sections;
    ListParams list;
    list.data = shownRows();
    list.defaultImage = kRowImage;
    list.overImage = kRowPressedImage;
    list.categoryBackground = kSectionImage;
    list.cat = "category";
    list.order = &sectionOrder_;
    list.top = ctx_.screen.navigationBarHeight;
    list.bottom = 0;
    // Both callbacks hold a plain pointer to the screen, so the list must not call them once the
    // screen is gone.
    list.onRelease = [this](const TouchEvent& event) { return onRowReleased(event); };
    list.callback = [this](const Row& record) { return drawRow(record); };
    auto area = newListArea(ctx_.display, static_cast<float>(ctx_.screen.navigationBarHeight));
    list_ = ctx_.normalTableView.newList(std::move(list));
    area->insert(list_);
    insert(area);
    // onRowReleased stores this offset before it opens the picker, so the user returns to the same
    // place in the list. It is applied after the list exists and has been inserted.
    if (savedPosition) list_->scrollTo(*savedPosition);
}

// The picker hands its choice back as `settingData`; without it (back without OK) nothing changes.
void CalculatorViewController::applyPickerChoice(const SceneParams& params) {
    if (!params.has("settingData")) return;
    const Row* picked = params.require<Row>(ctx_.console, design_.scenePath, "settingData", "a setting record");
    if (!picked) return;
    if (std::optional<SettingData> setting = settingDataFromPicker(*picked))
        design_.set(calculators_, *setting);
    else
        ctx_.console.print(std::string(design_.scenePath) + ": the picked value matches no choice; nothing changed");
}

Rows CalculatorViewController::shownRows() const {
    const CalculatorDataController& calculators = calculators_;
    Rows rows;
    for (const SettingsRow& setting : design_.rows) {
        // Item type 0 means a row without a condition. With the record mode at 2, "Hours/day"
        // needs 1 and is skipped while "Seconds" needs 2 and is added; a condition item that the
        // calculator lacks hides the row too.
        if (setting.shownWhen.itemType != 0) {
            std::optional<Choice> condition = design_.get(calculators, setting.shownWhen.itemType);
            if (!condition || !sameValue(condition->value, Value(setting.shownWhen.value))) continue;
        }
        std::optional<Choice> current = design_.get(calculators, setting.itemType);
        std::string shown = current ? current->name : std::string();
        if (current && choosesAProduct(setting.itemType))
            shown = modelFirstName(current->name, current->value.text(), calculators.sharedProductNames());
        rows.push_back(Row{{"name", setting.label},
                           {"itemType", setting.itemType},
                           {"category", setting.section},
                           {"itemName", shown}});
    }
    if (design_.figures)
        for (const FigureRow& figure : design_.figures())
            rows.push_back(Row{{"name", figure.label}, {"category", figure.section}, {"figure", figure.value}});
    // Actions are numbered from 1 because onRowReleased treats a number above 0 as an action and
    // subtracts 1 again to index the design's list.
    for (size_t i = 0; i < design_.actions.size(); ++i)
        rows.push_back(Row{{"name", design_.actions[i].label},
                           {"category", design_.actions[i].section},
                           {"action", static_cast<long long>(i + 1)}});
    return rows;
}

bool CalculatorViewController::isNumberItem(int itemType) const {
    return std::find(design_.numberItems.begin(), design_.numberItems.end(), itemType) != design_.numberItems.end();
}

ObjectPtr CalculatorViewController::drawRow(const Row& record) {
    // Action and figure rows carry no item type, so they have to be recognised before that field
    // is read.
    if (record.has("action")) return drawAction(record.text("name"));
    if (record.has("figure")) return drawFigure(record.text("name"), record.text("figure"));
    const int itemType = static_cast<int>(record.get("itemType").toInteger());
    const std::string label = record.text("name");
    if (itemType == design_.loggedItem) {
        std::optional<Choice> current = design_.get(calculators_, itemType);
        if (current) {
            ctx_.console.print("itemTable.name: " + current->name);
            ctx_.console.print("itemTable.value: " + current->value.text());
        } else {
            ctx_.console.print("itemTable is nil.");
        }
    }
    // An empty choice (no model, no focal length yet) shows as "-", never as a blank.
    const std::string shown = shownValue(Value(record.text("itemName")));

    auto row = ctx_.display.newGroup();
    const float height = rowHeight_;
    auto labelText = ctx_.display.newText(label, ctx_.screen.APPFont, kLabelSize);
    labelText->setFillColor(kLabelColor);
    placeBlock(*labelText, kMargin, height / 2, false);
    row->insert(labelText);
    ObjectPtr value = isNumberItem(itemType) ? drawNumberBox(itemType, label, shown) : drawChoice(shown);
    // Both drawing functions lay out their group around y = 0; this moves it to the middle of the
    // row.
    value->y += height / 2;
    row->insert(value);
    return row;
}

// An action's label in the middle of its row.
ObjectPtr CalculatorViewController::drawAction(const std::string& label) {
    auto row = ctx_.display.newGroup();
    auto text = ctx_.display.newText(label, ctx_.screen.APPFont, kLabelSize);
    text->setFillColor(kLabelColor);
    text->x = ctx_.screen._W / 2.0f;
    text->y = rowHeight_ / 2;
    row->insert(text);
    return row;
}

// A figure: its label and its value at the row's end, in the choices' colour.
ObjectPtr CalculatorViewController::drawFigure(const std::string& label, const std::string& value) {
    auto row = ctx_.display.newGroup();
    auto labelText = ctx_.display.newText(label, ctx_.screen.APPFont, kLabelSize);
    labelText->setFillColor(kLabelColor);
    placeBlock(*labelText, kMargin, rowHeight_ / 2, false);
    row->insert(labelText);
    auto valueText = ctx_.display.newText(value, ctx_.screen.APPFont, kValueSize);
    valueText->setFillColor(kChoiceColor);
    placeBlock(*valueText, ctx_.screen._W - kMargin, rowHeight_ / 2, true);
    row->insert(valueText);
    // Drawing the row again adds another entry. The entry of a text that no longer exists fails to
    // lock in refreshFigures and is passed over.
    figureValues_.emplace_back(label, valueText);
    return row;
}

void CalculatorViewController::refreshFigures() {
    if (!design_.figures) return;
    // Texts are matched to figures by label alone, so the labels of a screen's figures must
    // differ; with two alike, both texts would end up showing the later value.
    for (const FigureRow& figure : design_.figures())
        for (const auto& [label, shown] : figureValues_)
            if (auto text = shown.lock(); text && label == figure.label) {
                text->setText(figure.value);
                // Placed again because a new value can have another width, and the right edge has
                // to stay at the margin.
                placeBlock(*text, ctx_.screen._W - kMargin, rowHeight_ / 2, true);
            }
}

// The choice's name, right-aligned before the arrow.
ObjectPtr CalculatorViewController::drawChoice(const std::string& shown) {
    auto group = ctx_.display.newGroup();
    auto arrow = ctx_.display.newImage(kArrowImage);
    arrow->x = ctx_.screen._W - kMargin - arrow->width() / 2;
    group->insert(arrow);
    WDividerParams text;
    text.Str = shown;
    text.Width = kChoiceWidth;
    text.Height = kChoiceMaxHeight;
    text.Size = kValueSize;
    text.Color = kChoiceColor;
    text.Align = "right";
    text.EngMode = true;
    auto block = ctx_.textCommon.wDivider(text);
    // The block ends left of the arrow and its gap. On a screen 640 wide, with a margin of 20 and
    // an arrow 16 wide, its right edge is at 640 - 20 - 16 - 10 = 594.
    placeBlock(*block, ctx_.screen._W - kMargin - arrow->width() - kArrowGap, 0, true);
    group->insert(block);
    return group;
}

// The value in its input box; a tap that ends on the box opens the number pop-up.
ObjectPtr CalculatorViewController::drawNumberBox(int itemType, const std::string& label, const std::string& shown) {
    auto group = ctx_.display.newGroup();
    auto box = ctx_.display.newImage(kBoxImage);
    box->x = ctx_.screen._W - kMargin - box->width() / 2;
    group->insert(box);
    auto boxText = ctx_.display.newText(shown, Fonts::kSystemFont, kBoxTextSize);
    boxText->setFillColor(kBoxTextColor);
    boxText->x = box->x;
    boxText->tag = itemType;  // the value handler learns the row's item from the shown text
    group->insert(boxText);
    boxes_.emplace_back(itemType, boxText);
    // The handler holds the text weakly, so the box does not keep it alive; a tap after the text
    // is gone opens nothing.
    std::weak_ptr<Text> weakText = boxText;
    box->setTapHandler([this, weakText, label](const TouchEvent&) {
        if (auto text = weakText.lock()) openNumberPopUp(text, label);
        return true;
    });
    return group;
}

bool CalculatorViewController::onRowReleased(const TouchEvent& event) {
    ListRow* row = ListRow::from(event);
    if (!row) return true;
    if (const long long action = row->data.get("action").toInteger(); action > 0) {
        // The bounds test precedes the index: with three actions, numbers 1 to 3 run entries 0 to
        // 2, and a higher number does nothing.
        if (static_cast<size_t>(action) <= design_.actions.size()) design_.actions[action - 1].run();
        return true;
    }
    const int itemType = static_cast<int>(row->data.get("itemType").toInteger());
    if (isNumberItem(itemType)) return true;  // only its box reacts
    const std::string label = row->data.text("name");
    std::optional<Choices> items = design_.available(calculators_, itemType);
    // A missing list and an empty one are treated alike: the user gets an alert, and the picker is
    // not opened with nothing to pick.
    if (!items || items->empty()) {
        ctx_.native.showAlert("System", label + " has no more available data.", {"OK"});
        return true;
    }
    SeceneController& scenes = ctx_.navigation;
    scenes.setTableViewPosition(list_->y);
    const std::optional<Choice> current = design_.get(calculators_, itemType);
    const int position = current ? pickerPosition(*items, *current) : 1;
    SceneParams params{{"itemType", itemType}, {"itemPosition", position}};
    // The labels must be made before the next step moves the items into the parameters, which
    // leaves nothing dependable to read here.
    if (choosesAProduct(itemType)) params.set("labels", modelFirstLabels(*items, calculators_.sharedProductNames()));
    params.set("items", std::move(*items));
    scenes.changeScene({"PickWheelViewController", label}, params);
    return true;
}

void CalculatorViewController::openNumberPopUp(const std::shared_ptr<Text>& boxText, const std::string& label) {
    InputRequest request;
    request.displayObject = boxText;
    // The tag is the item type that drawNumberBox put on the text, and it selects the limits for
    // the pop-up.
    request.bound = design_.bound(calculators_, boxText->tag);
    request.title = label;
    request.inputType = design_.inputType;
    // The pop-up's callback holds the screen weakly, so a number that arrives after the screen has
    // gone is dropped and the callback does not prolong the screen's life.
    std::weak_ptr<CalculatorViewController> weak =
        std::static_pointer_cast<CalculatorViewController>(shared_from_this());
    request.setValueFunction = [weak](DisplayObject* box, std::optional<double> value) {
        if (auto screen = weak.lock()) screen->onNumber(box, value);
    };
    ctx_.navigation.popInputScene(request);
}

// Stores the accepted number and shows it in its box; the other rows keep what they show.
void CalculatorViewController::onNumber(DisplayObject* boxText, std::optional<double> value) {
    auto* text = dynamic_cast<Text*>(boxText);
    // No value, or an object that is not a text, ends the edit with the record and the display
    // unchanged.
    if (!value || !text) return;
    const int itemType = text->tag;
    // A typed 3.7 becomes 3 for a quantity, while 7.5 hours stay 7.5. The name and value stored
    // below both come from this number, so they agree.
    const double number = isWholeNumberItem(itemType) ? std::floor(*value) : *value;
    const std::string shown = numberText(number);
    design_.set(calculators_, SettingData{itemType, shown, Value(number)});
    // The box shows what the record now holds (an aim that no tilt reaches leaves it as it was).
    const std::optional<Choice> stored = design_.get(calculators_, itemType);
    text->setText(stored ? shownValue(Value(stored->name)) : shown);
    // An edit can change what other items report, as the aim distance follows the tilt, so the
    // boxes and figures are read again after the record has been updated.
    refreshOtherBoxes(itemType);
    refreshFigures();
}

void CalculatorViewController::refreshOtherBoxes(int changedItem) {
    for (const auto& [item, box] : boxes_) {
        auto text = box.lock();
        // The edited box is skipped because onNumber has just set it, and so are boxes whose text
        // no longer exists.
        if (item == changedItem || !text) continue;
        const std::optional<Choice> current = design_.get(calculators_, item);
        const std::string shown = shownValue(Value(current ? current->name : std::string()));
        if (text->text() != shown) text->setText(shown);
    }
}

void CalculatorViewController::registerUnload() {
    // The unload function outlives this call, so it holds the list weakly and does nothing if the
    // list has already been released.
    std::weak_ptr<ListView> list = list_;
    ctx_.navigation.toSetUnloadFunction([list] {
        if (auto shown = list.lock()) shown->clearRuntime();
    });
}

}  // namespace quellon
