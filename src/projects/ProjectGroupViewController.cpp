/*
 * Builds the screen that edits one group of a project, by giving the general calculator screen a
 * design whose callbacks work on the edited group. The callbacks look the group up anew when they
 * run, since there may be none. To use the calculator's lists and rules, they lend it the group's
 * settings for the length of one call and then put its own records back. A change is saved as soon
 * as it is made, while the figures are worked out from the group when asked for.
 */
#include "projects/ProjectGroupViewController.h"

#include <functional>

#include "calculators/BandwidthAndStorageViewController.h"
#include "calculators/CalculatorDataController.h"
#include "calculators/CalculatorViewController.h"
#include "calculators/LensViewController.h"
#include "catalogue/ProductDataController.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectTables.h"
#include "shell/ScreenContext.h"
#include "records/AppConstant.h"
#include "shell/SeceneController.h"
#include "ui/Toast.h"

namespace quellon {

namespace {

// What the group screen's rows work with: the screen's context and the three data controllers.
struct Editing {
    // The context is a copy, the controllers are references: callbacks that copy this struct need
    // the controllers to outlive the screen.
    ScreenContext ctx;
    ProjectDataController& projects;
    CalculatorDataController& calculators;
    ProductDataController& products;
};

// Relies on the order of the item constants: one placed inside either range counts as a lens item.
// Items outside both go to the bandwidth calculator.
bool isLensItem(int item) {
    return (item >= LENS_AVAILABLE_LENS && item <= LENS_FOCAL_LENGTH) ||
           (item >= LENS_MOUNTING_HEIGHT && item <= LENS_AIM_DISTANCE);
}

// Runs `work` on the calculator with the group's settings in its records, so that its own lists
// and rules apply to them; the group keeps what `work` left, and the calculator's records and
// the current product are put back.
void onCalculator(const Editing& editing, ProjectGroup& group,
                  const std::function<void(CalculatorDataController&)>& work) {
    CalculatorDataController& c = editing.calculators;
    // A reference to the live current product, so the assignment at the end restores it in place;
    // the copy below keeps its value meanwhile.
    CurrentProduct& current = editing.products.getCachData();
    const CurrentProduct savedCurrent = current;
    const BandwidthAndStorageData savedBandwidth = c.BandwidthAndStorageData;
    const ScheduleMode savedSchedule = c.ScheduleMode;
    const MotionMode savedMotion = c.MotionMode;
    const LensData savedLens = c.LensData;

    // The records get the group's own model, whatever model its stored settings name.
    const Choice model{group.productName, group.modelNo};
    c.BandwidthAndStorageData = group.settings.bandwidth;
    c.BandwidthAndStorageData.Model = model;
    c.ScheduleMode = group.settings.schedule;
    c.MotionMode = group.settings.motion;
    // Without a lens the calculator keeps its own lens record during the work. The copy back has
    // the same condition, so a group without a lens does not gain one.
    if (group.settings.lens) {
        c.LensData = *group.settings.lens;
        c.LensData.Model = model;
    }
    // The work has to finish within this call: afterwards the calculator holds its own records
    // again, so nothing may keep a reference to those seen here.
    work(c);
    // Has to come before the records are restored. It happens after mere reading too, so a change
    // that a getter makes to the records reaches the group in memory, although only setItem saves
    // it.
    group.settings.bandwidth = c.BandwidthAndStorageData;
    group.settings.schedule = c.ScheduleMode;
    group.settings.motion = c.MotionMode;
    if (group.settings.lens) group.settings.lens = c.LensData;

    c.BandwidthAndStorageData = savedBandwidth;
    c.ScheduleMode = savedSchedule;
    c.MotionMode = savedMotion;
    c.LensData = savedLens;
    current = savedCurrent;
}

ProjectGroup* edited(const Editing& editing) { return editing.projects.editedGroup(); }

std::optional<Choice> getItem(const Editing& editing, int item) {
    ProjectGroup* group = edited(editing);
    if (!group) return std::nullopt;
    // The quantity belongs to the group and not to the lent settings, so it is answered here: 12
    // cameras give the name "12" and the value 12.
    if (item == BANDWIDTH_QUANTITY) return Choice{std::to_string(group->quantity), group->quantity};
    std::optional<Choice> choice;
    // Capturing by reference is fine because onCalculator runs the work before it returns.
    onCalculator(editing, *group, [&](CalculatorDataController& c) {
        choice = isLensItem(item) ? c.getLensDataAtItem(item) : c.getBASDataAtItem(item);
    });
    return choice;
}

std::optional<Choices> availableItems(const Editing& editing, int item) {
    ProjectGroup* group = edited(editing);
    // A model no longer in the catalogue gets no lists to choose from, in line with setItem, which
    // then takes nothing but a quantity.
    if (!group || !group->inCatalogue) return std::nullopt;
    std::optional<Choices> items;
    onCalculator(editing, *group, [&](CalculatorDataController& c) {
        items = isLensItem(item) ? c.getLensAvailableItems(item) : c.getBASAvailableItems(item);
    });
    return items;
}

void setItem(const Editing& editing, const SettingData& setting) {
    ProjectGroup* group = edited(editing);
    if (!group) return;
    // Tested before the catalogue mark, so that the quantity stays editable for a removed model.
    if (setting.itemType == BANDWIDTH_QUANTITY) {
        group->quantity = setting.value.toInteger();
    } else if (!group->inCatalogue) {
        // Without the model the catalogue cannot check a setting: only the quantity changes.
        editing.ctx.toast.makeToast(Value(std::string("This model is ") + ProjectDataController::kRemovedModelMark),
                                    "mid");
        // Leaves before the save, since nothing in the group has changed.
        return;
    } else {
        onCalculator(editing, *group, [&](CalculatorDataController& c) {
            if (isLensItem(setting.itemType)) c.setLensDataWhenEditOver(setting);
            else c.setBASDataWhenEdit(setting);
        });
        if (!isLensItem(setting.itemType)) group->recordingSet = true;  // chosen here, no longer the defaults
    }
    // Reached by a changed quantity as well as a changed setting; if the store refuses, its
    // message is shown.
    StoreOutcome outcome = editing.projects.saveEditedGroup();
    if (!outcome.ok()) editing.ctx.toast.makeToast(Value(outcome.problem), "mid");
}

// The lens rows whose bounds follow the group's lens and mounting take the lens calculator's.
NumberBound boundOf(const Editing& editing, int item) {
    // The distance, height and width rows keep the general bound of their item, as do the settings
    // that are not about the lens.
    if (item != LENS_FOCAL_LENGTH && !(item >= LENS_MOUNTING_HEIGHT && item <= LENS_AIM_DISTANCE))
        return numberBound(item);
    NumberBound bound;
    // The lens screen's own bound function runs while the group's lens is lent to the calculator,
    // so it measures against that lens. Without a group, the default bound is returned.
    if (ProjectGroup* group = edited(editing))
        onCalculator(editing, *group,
                     [&](CalculatorDataController& c) { bound = LensViewController::design().bound(c, item); });
    return bound;
}

void confirmRemoval(const Editing& editing) {
    ProjectGroup* group = edited(editing);
    if (!group) return;
    // Only the id is kept for the listener: the answer comes later, when the pointer may no longer
    // be valid.
    const long long groupId = group->id;
    editing.ctx.native.showAlert("System", "Remove " + group->productName + " from the project?", {"NO", "YES"},
                                 [editing, groupId](int button) {
                             // Buttons count from 1, so 2 is YES.
                             if (button != 2) return;
                             StoreOutcome outcome = editing.projects.removeGroup(groupId);
                             SeceneController& scenes = editing.ctx.navigation;
                             // The screen is left whether or not the removal worked; the message
                             // shown afterwards tells which. Parameters meant for the upper screen
                             // are passed on, or empty ones if there are none.
                             scenes.toUpperScene(scenes.takeBackParams().value_or(SceneParams{}));
                             editing.ctx.toast.makeToast(Value(outcome.ok() ? "Group removed" : outcome.problem),
                                                         "mid");
                         });
}

constexpr const char* kFiguresSection = "Figures";

// What the group's settings give, for its quantity: as the project screen's group row counts it.
std::vector<FigureRow> groupFigureRows(const Editing& editing) {
    ProjectGroup* group = edited(editing);
    if (!group) return {};
    // A figure that is not known is shown as a dash without its unit, so that it is not mistaken
    // for zero.
    auto text = [](std::optional<double> value, const char* unit) {
        return value ? groupedFigure(*value) + " " + unit : std::string("-");
    };
    std::vector<FigureRow> rows{
        {"Bit rate", text(groupBitRate(*group), "Mbps"), kFiguresSection},
        {"Recording per day", text(groupGigabytesPerDay(*group), "GB"), kFiguresSection},
        {"Power", text(groupWatts(*group), "W"), kFiguresSection},
    };
    // The row needs both a model that supports PoE and a known maximum power. It uses the power of
    // one camera, not the group's total, because each camera takes a port of its own. If no
    // standard covers that power, the row says so.
    if (group->figures.poe == PoeSupport::Yes && group->figures.maxW) {
        std::optional<PoeStandard> needs = poeStandardFor(*group->figures.maxW);
        rows.push_back({"PoE per camera", needs ? poeStandardName(*needs) : "more than PoE gives", kFiguresSection});
    }
    // The note goes away once a bandwidth setting is changed, as setItem then sets the flag;
    // changing the quantity or the lens leaves it.
    if (!group->recordingSet) rows.push_back({"Recording", kRecordingNotSet, kFiguresSection});
    return rows;
}

// Called once, when the screen is created: which sections and rows there are is settled then,
// while values, lists, bounds and figures come from the callbacks. The callbacks copy `editing`,
// because the reference points to a local of create and would dangle after it returns.
CalculatorScreenDesign designFor(const Editing& editing, const ProjectGroup& group) {
    CalculatorScreenDesign d;
    d.scenePath = ProjectGroupViewController::kScenePath;
    d.calculator = 0;  // the group's model is its own: it does not follow the current product
    const char* modelSection = group.inCatalogue ? "Group" : "Group (no longer in the catalogue)";
    d.sections = {modelSection, "Setting"};
    d.rows = {{"Quantity", BANDWIDTH_QUANTITY, modelSection}};
    // The bandwidth screen's settings rows, after its model rows and its own quantity; not the
    // days recorded, which the project's retention sets.
    for (const SettingsRow& row : BandwidthAndStorageViewController::design().rows)
        if (std::string(row.section) == "Setting" && row.itemType != BANDWIDTH_QUANTITY &&
            row.itemType != RECORD_SCHEDULE_DAYS && row.itemType != RECORD_MOTION_DAYS)
            d.rows.push_back(row);
    d.numberItems = BandwidthAndStorageViewController::design().numberItems;
    // Depends on the group having a lens when the screen is created.
    if (group.settings.lens) {
        d.sections.push_back("Lens");
        for (SettingsRow row : std::initializer_list<SettingsRow>{{"Lens", LENS_AVAILABLE_LENS, "Lens"},
                                                                  {"Distance (M)", LENS_DISTANCE, "Lens"},
                                                                  {"Height (M)", LENS_HEIGHT, "Lens"},
                                                                  {"Width (M)", LENS_WIDTH, "Lens"},
                                                                  {"Focal Length", LENS_FOCAL_LENGTH, "Lens"},
                                                                  {"Mounting height (M)", LENS_MOUNTING_HEIGHT, "Lens"},
                                                                  {"Target height (M)", LENS_TARGET_HEIGHT, "Lens"},
                                                                  {"Tilt (\u00b0)", LENS_TILT, "Lens"},
                                                                  {"Aim at (M)", LENS_AIM_DISTANCE, "Lens"}})
            d.rows.push_back(row);
        // All lens rows except the lens itself, which is not a typed number.
        for (int item : {LENS_DISTANCE, LENS_HEIGHT, LENS_WIDTH, LENS_FOCAL_LENGTH, LENS_MOUNTING_HEIGHT,
                         LENS_TARGET_HEIGHT, LENS_TILT, LENS_AIM_DISTANCE})
            d.numberItems.push_back(item);
        // Set for the design as a whole, since lengths in metres can have fractions.
        d.inputType = "decimal";
    }
    d.sections.push_back(kFiguresSection);
    d.figures = [editing] { return groupFigureRows(editing); };
    // A section with a blank title, which the Remove action below names by the same single space.
    d.sections.push_back(" ");
    // The calculator handed in is ignored here and below: it holds its own records, and the
    // group's are reached through `editing`.
    d.get = [editing](const CalculatorDataController&, int item) { return getItem(editing, item); };
    d.available = [editing](CalculatorDataController&, int item) { return availableItems(editing, item); };
    d.set = [editing](CalculatorDataController&, const SettingData& s) { setItem(editing, s); };
    d.bound = [editing](CalculatorDataController&, int item) { return boundOf(editing, item); };
    d.actions = {{ProjectGroupViewController::kRemoveLabel, " ", [editing] { confirmRemoval(editing); }}};
    return d;
}

}  // namespace

std::shared_ptr<Group> ProjectGroupViewController::create(const ScreenContext& ctx, ProjectDataController& projects,
                                                          CalculatorDataController& calculators,
                                                          ProductDataController& products, const SceneParams& params) {
    const Editing editing{ctx, projects, calculators, products};
    ProjectGroup* group = edited(editing);
    // With no group to edit, the caller still gets a valid, empty display group, and the console
    // tells why.
    if (!group) {
        ctx.console.print(std::string(kScenePath) + ": no group to edit");
        return ctx.display.newGroup();
    }
    return CalculatorViewController::create(ctx, calculators, designFor(editing, *group), params);
}

}  // namespace quellon
