/*
 * Shows a calculated result as a scrolling list and saves it to the history on request. create()
 * builds the list from the scene parameters and then registers the save and unload handlers with
 * the navigation. Both kinds of result are reduced to list records, which showList puts on screen
 * and the row callbacks draw. The saved flag lives in a shared ResultShowing that travels in the
 * parameters, so it outlasts this object when the screen is built again.
 */
#include "calculators/SubmitViewController.h"

#include "calculators/CalculatorDataController.h"
#include "calculators/FieldOfViewView.h"
#include "calculators/LensCalculation.h"
#include "calculators/ResultList.h"
#include "calculators/ShownLengths.h"
#include "db/DataBaseController.h"
#include "shell/ScreenContext.h"
#include "records/AppConstant.h"
#include "records/AppSettings.h"
#include "shell/SeceneController.h"
#include "ui/NormalTableView.h"
#include "ui/Toast.h"

namespace quellon {

namespace {

// The system selector's sections, in order, with the part of the result each lists.
struct ResultSection {
    const char* title;
    // A pointer to member, so that one loop can read each section's part from whichever result it
    // is given.
    const ResultRecord SystemSelectorResult::*part;
};
const ResultSection kSections[] = {
    {"Live View", &SystemSelectorResult::LiveView},
    {"Matrix View", &SystemSelectorResult::Matrix},
    {"Recording", &SystemSelectorResult::Recording},
};

// Plain-result labels too long for the usual label size.
const char* const kLongLabels[] = {"Object width in video (pixels)", "Object height in video (pixels)"};

constexpr const char* kSavedMessage = "Saved in viewing history successfully";
constexpr const char* kAlreadySavedMessage = "Already saved ";
constexpr const char* kSaveFailedMessage = "Saved in viewing history failed";

// The label must match a long label exactly to get size 20 instead of 24; the value's size and
// width stay as they are.
ResultRowStyle plainStyleFor(const std::string& label) {
    ResultRowStyle style = kPlainResultRowStyle;
    for (const char* longLabel : kLongLabels)
        if (label == longLabel) style.labelSize = kLongResultLabelSize;
    return style;
}

// The value becomes text here, so an absent one is already "-" when the row callbacks read it
// back.
Row listRow(const ResultRow& row) { return Row{{"name", row.name}, {"value", shownValue(row.value)}}; }

}  // namespace

SubmitViewController::SubmitViewController(const ScreenContext& ctx, CalculatorDataController& calculators,
                                           DataBaseController& db, ResultActionMaker actions)
    : Group(ctx.display),
      ctx_(ctx),
      calculators_(calculators),
      db_(db),
      actions_(std::move(actions)) {}
SubmitViewController::~SubmitViewController() = default;

std::shared_ptr<SubmitViewController> SubmitViewController::create(const ScreenContext& ctx,
                                                                   CalculatorDataController& calculators,
                                                                   DataBaseController& db,
                                                                   ResultActionMaker actions,
                                                                   const SceneParams& params) {
    // Handlers are registered in a second step because shared_from_this() works only once a
    // shared_ptr owns the screen, which is not yet so in the constructor.
    auto screen = std::make_shared<SubmitViewController>(ctx, calculators, db, std::move(actions));
    screen->build(params);
    screen->registerHandlers();
    return screen;
}

void SubmitViewController::build(const SceneParams& params) {
    Console& console = ctx_.console;
    const Value* type = params.requireValue(console, kScenePath, "submitType");
    const auto* data = params.require<std::shared_ptr<const CalculatedResult>>(console, kScenePath, "submitData",
                                                                               "a calculated result");
    if (type) submitType_ = static_cast<int>(type->toInteger());
    // Saving needs both parameters. Data without a type is still listed, but onSave then stores
    // nothing.
    hasResult_ = type && data && *data;
    const auto* showing = params.find<std::shared_ptr<ResultShowing>>("showing");
    // The pointer is shared, not the flag copied: a save made here is seen by the next screen
    // built with the same showing.
    showing_ = showing && *showing ? *showing : std::make_shared<ResultShowing>();
    if (!data || !*data) {
        buildBackground(true);  // the empty state: the header over the white page
        return;
    }
    // Started afresh with three entries instead of copied from params, so a "settingData" that
    // came in is not handed on again when the row is next opened.
    params_ = SceneParams{{"submitType", submitType_}};
    params_.set("submitData", *data);
    params_.set("showing", showing_);
    // Must come before the list is built, since buildPlainResult asks the action for its record.
    if (actions_) action_ = actions_(ctx_, submitType_, *data);
    // The else branch takes it that the variant holds a ResultRecord; std::get would throw for any
    // further alternative added to CalculatedResult.
    if (const auto* selector = std::get_if<SystemSelectorResult>(data->get())) buildSystemSelectorResult(*selector);
    else buildPlainResult(std::get<ResultRecord>(**data));
    // Back from the project picker with a choice.
    if (action_ && params.has("settingData")) action_->applyPick(params);
}

// The header is placed just below the navigation bar. The system selector goes without it, as its
// sections carry their own title backgrounds.
void SubmitViewController::buildBackground(bool withHeader) {
    auto background = ctx_.display.newImageRect(kResultBackgroundImage, BaseDir::Resource,
                                                static_cast<float>(ctx_.screen._W), static_cast<float>(ctx_.screen._H));
    background->setReferencePoint(ReferencePoint::TopLeft);
    insert(background);
    if (!withHeader) return;
    auto header = ctx_.display.newImage(kResultHeaderImage);
    header->setReferencePoint(ReferencePoint::TopLeft);
    header->y = static_cast<float>(ctx_.screen.navigationBarHeight);
    insert(header);
}

void SubmitViewController::buildPlainResult(const ResultRecord& result) {
    buildBackground(true);
    ListParams params;
    const Units units = ctx_.settings.units();
    // Only the shown copy is converted; the result keeps metres. With imperial units a stored
    // 12.192 under "Object real distance (M)" is listed as 40 under "Object real distance (ft)".
    for (const ResultRow& row : result.listed()) params.data.push_back(listRow(shownInUnits(row, units)));
    // A lens result is followed by the picture of its field of view, as one more row.
    std::optional<FieldOfViewInput> fieldOfView;
    int catalogueRc = 0;
    // Other kinds skip the catalogue read, so catalogueRc stays 0 and no read problem is told for
    // them.
    if (submitType_ == HISTORY_LENS) fieldOfView = fieldOfViewOfResult(db_, result, &catalogueRc);
    if (fieldOfView) fieldOfView->standard = ctx_.settings.densityStandard();
    // The "fieldOfView" entry only marks the row for the callback. It is added only when the input
    // exists, which is what makes the dereference in the callback valid.
    if (fieldOfView) params.data.push_back(Row{{"name", ""}, {"fieldOfView", 1}});
    if (action_) params.data.push_back(action_->listRecord());
    params.top = ctx_.screen.navigationBarHeight + ctx_.display.newImage(kResultHeaderImage)->height();
    // The input is captured by value because the local one is gone once this function returns,
    // while the list may still ask for rows. The marker is tested first, then the action's own
    // row; what remains is a plain label and value.
    params.callback = [this, fieldOfView](const Row& record) -> ObjectPtr {
        if (!record.get("fieldOfView").isNull())
            return buildFieldOfViewBlock(ctx_, *fieldOfView, ctx_.settings.units());
        if (action_ && action_->isRecord(record)) return action_->draw();
        const std::string label = record.text("name");
        return buildResultRow(ctx_, label, record.text("value"), plainStyleFor(label));
    };
    showList(std::move(params));
    // A picture left out because another program holds the catalogue is said, as the history
    // screens say a busy read, so its absence is not taken for a result without one.
    if (catalogueRc != 0) db_.tellCatalogueReadProblem(catalogueRc);
}

void SubmitViewController::buildSystemSelectorResult(const SystemSelectorResult& result) {
    buildBackground(false);
    ListParams params;
    for (const ResultSection& section : kSections) {
        // The title serves both as the entry in the order and as each record's category, so the
        // two texts match. A section without rows still gets its entry in the order.
        sectionOrder_.push_back(section.title);
        for (const ResultRow& row : (result.*section.part).listed()) {
            Row record = listRow(row);
            record.set("category", section.title);
            params.data.push_back(std::move(record));
        }
    }
    params.top = ctx_.screen.navigationBarHeight;
    params.cat = "category";
    // Passed as a pointer, so the titles are kept in a member that lives on after this function,
    // not in a local.
    params.order = &sectionOrder_;
    params.categoryBackground = kResultSectionImage;
    params.callback = [this](const Row& record) {
        return buildResultRow(ctx_, record.text("name"), record.text("value"), kSystemSelectorResultRowStyle);
    };
    showList(std::move(params));
}

// The result rows do not react to taps; the list only scrolls. "Add to project" opens its picker.
void SubmitViewController::showList(ListParams params) {
    params.bottom = 0;
    params.onRelease = [this](const TouchEvent& event) {
        ListRow* row = ListRow::from(event);
        // params_ carries the current showing, so the screen rebuilt from it still knows whether
        // the result was saved. Releases on other rows are consumed without effect.
        if (row && action_ && action_->isRecord(row->data)) action_->open(params_);
        return true;
    };
    // Made before the list because it reads params.top, and params is moved from in the next
    // statement.
    area_ = newListArea(ctx_.display, static_cast<float>(params.top));
    list_ = ctx_.normalTableView.newList(std::move(params));
    area_->insert(list_);
    insert(area_);
}

void SubmitViewController::registerHandlers() {
    SeceneController& scenes = ctx_.navigation;
    // The handlers are held by the navigation, so they keep only a weak pointer: a strong one
    // would keep the screen alive as long as they stay set.
    std::weak_ptr<SubmitViewController> weak = std::static_pointer_cast<SubmitViewController>(shared_from_this());
    scenes.setSaveFunction([weak] {
        if (auto screen = weak.lock()) screen->onSave();
    });
    scenes.toSetUnloadFunction([weak, &scenes] {
        // The save handler is cleared even if the screen is already gone. list_ is tested because
        // a screen built without a result never makes a list.
        scenes.setSaveFunction(nullptr);
        if (auto screen = weak.lock(); screen && screen->list_) screen->list_->clearRuntime();
    });
}

void SubmitViewController::onSave() {
    Toast& toast = ctx_.toast;
    // A result already stored in this showing is answered with a message and not written a second
    // time.
    if (showing_->saved) {
        toast.makeToast(Value(kAlreadySavedMessage), "mid");
        return;
    }
    // Without a result on screen there is nothing of this showing to store.
    const std::optional<int> code =
        hasResult_ ? calculators_.saveCurrentRecord(submitType_) : std::nullopt;
    // Only a code of 0 counts as saved; an empty optional compares unequal to 0 and so reads as a
    // failure. The flag then stays false, and another tap on Save tries again.
    showing_->saved = code == 0;
    toast.makeToast(Value(showing_->saved ? kSavedMessage : kSaveFailedMessage), "mid");
}

}  // namespace quellon
