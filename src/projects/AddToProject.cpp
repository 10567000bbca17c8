/*
 * Carries a calculator's result into a project, starting from a row on the result screen. open
 * leaves for the picker; the screen, built again with the choice, passes it to applyPick, which
 * goes on to askForName for a new project or to offerOrAdd for a listed one. Those end in addTo,
 * addToNew or attach, which write through the ProjectDataController and return the toast's
 * sentence, for success and failure alike. The alert and the text pop-up answer later, so their
 * callbacks hold a shared copy of the object instead of this; the copy refers to the same
 * controller, which must outlive it.
 */
#include "projects/AddToProject.h"

#include "calculators/ResultList.h"
#include "projects/ProjectDataController.h"
#include "shell/ScreenContext.h"
#include "records/AppConstant.h"
#include "shell/SeceneController.h"
#include "ui/Toast.h"

namespace quellon {

namespace {
constexpr const char* kArrowImage = "image/button/3.png";  // the calculator rows' arrow, seen on white
// This pair marks the row's record: listRecord writes it and isRecord looks for it.
constexpr const char* kActionField = "action";
constexpr const char* kAction = "addToProject";
}  // namespace

// A type added here must also be one that groupFromResult can turn into a group, and must suit
// attach's wording, which calls everything but a lens result power figures.
bool AddToProject::offeredFor(int submitType) {
    return submitType == HISTORY_BANDWIDTH_AND_STORAGE || submitType == HISTORY_POWER || submitType == HISTORY_LENS;
}

// The returned function keeps a reference to the controller, so the controller must outlive it.
// Null tells the screen that this type of result has no such row.
ResultActionMaker AddToProject::maker(ProjectDataController& projects) {
    return [&projects](const ScreenContext& ctx, int submitType,
                       std::shared_ptr<const CalculatedResult> result) -> std::unique_ptr<ResultAction> {
        if (!offeredFor(submitType)) return nullptr;
        return std::make_unique<AddToProject>(ctx, projects, submitType, std::move(result));
    };
}

AddToProject::AddToProject(const ScreenContext& ctx, ProjectDataController& projects, int submitType,
                           std::shared_ptr<const CalculatedResult> result)
    : ctx_(ctx), projects_(projects), submitType_(submitType), result_(std::move(result)) {}

Row AddToProject::listRecord() const { return Row{{"name", kLabel}, {kActionField, kAction}}; }

bool AddToProject::isRecord(const Row& record) const { return record.text(kActionField) == kAction; }

ObjectPtr AddToProject::draw() const {
    // The arrow can only be inserted into a Group, hence the cast. Were the row built as another
    // kind of object, it would be shown without the arrow.
    auto row = std::dynamic_pointer_cast<Group>(buildResultRow(ctx_, kLabel, "", kPlainResultRowStyle));
    if (!row) return buildResultRow(ctx_, kLabel, "", kPlainResultRowStyle);
    auto arrow = ctx_.display.newImage(kArrowImage);
    // With a screen 320 wide, a margin of 10 and an arrow 8 wide, x is 320 - 10 - 4 = 306. The y
    // below comes from the minimum row height, so a taller row does not move the arrow.
    arrow->x = ctx_.screen._W - kResultValueRightMargin - arrow->width() / 2;
    arrow->y = kResultRowMinHeight / 2;
    row->insert(arrow);
    return row;
}

void AddToProject::open(const SceneParams& screenParams) {
    ProjectDataController& projects = projects_;
    projects.ensureOpen();
    // The value 0 stands for a new project; applyPick tells it apart from a project's id by that.
    Choices items{{kNewProject, 0}};
    for (const Project& project : projects.projects()) items.push_back(Choice{project.name, project.id});
    SeceneController& scenes = ctx_.navigation;
    // The picker's OK and back both bring the result screen back with its own parameters.
    scenes.setBackParamsFunction([screenParams] { return screenParams; });
    // The item type comes back with the choice, and applyPick acts on no other.
    SceneParams picker{{"itemType", kPickItem}, {"itemPosition", 1}};
    picker.set("items", std::move(items));
    scenes.changeScene({"PickWheelViewController", kLabel}, picker);
}

// Parameters without settingData, or with the choice of another picker, are ignored, so the screen
// can pass whatever it was built with.
void AddToProject::applyPick(const SceneParams& params) {
    const Row* picked = params.find<Row>("settingData");
    if (!picked || picked->get("itemType").toInteger() != kPickItem) return;
    const long long projectId = picked->get("value").toInteger();
    if (projectId == 0) {
        askForName();
        return;
    }
    offerOrAdd(projectId);
}

// A power or lens result on a model the project already has: the same cameras, or more?
void AddToProject::offerOrAdd(long long projectId) {
    ProjectDataController& projects = projects_;
    // Each of these steps yields nothing when the one before it did. A missing result, or one that
    // is no ResultRecord, therefore ends in addTo, whose message says it cannot be added.
    const ResultRecord* record = result_ ? std::get_if<ResultRecord>(result_.get()) : nullptr;
    std::optional<ProjectGroup> group = record ? projects.groupFromResult(submitType_, *record) : std::nullopt;
    std::optional<ProjectGroup> existing =
        group && submitType_ != HISTORY_BANDWIDTH_AND_STORAGE ? projects.groupOfModel(projectId, group->modelNo)
                                                               : std::nullopt;
    if (!existing) {
        ctx_.toast.makeToast(Value(addTo(projectId)), "mid");
        return;
    }
    const std::vector<std::string> buttons = choiceLabels(existing->quantity, group->quantity);
    // The alert is answered after this method has returned, so the callback gets copies of all it
    // needs.
    auto self = std::make_shared<AddToProject>(*this);
    const long long groupId = existing->id;
    const ProjectGroup fromResult = *group;
    ctx_.native.showAlert("System",
                          "The project has " + std::to_string(existing->quantity) + " × " + existing->productName +
                              " already.",
                          buttons, [self, projectId, groupId, fromResult](int button) {
                              // The numbers count choiceLabels' buttons from 1; Cancel, the third,
                              // matches neither branch and changes nothing.
                              if (button == 1) self->ctx_.toast.makeToast(Value(self->attach(groupId, fromResult)), "mid");
                              else if (button == 2) self->ctx_.toast.makeToast(Value(self->addTo(projectId)), "mid");
                          });
}

// The order is fixed by offerOrAdd's callback. For 1 and 4 the first two read "Use for the 1
// camera already in the group" and "Add 4 cameras".
std::vector<std::string> AddToProject::choiceLabels(long long inGroup, long long inResult) {
    return {"Use for the " + std::to_string(inGroup) + (inGroup == 1 ? " camera" : " cameras") + " already in the group",
            "Add " + std::to_string(inResult) + (inResult == 1 ? " camera" : " cameras"), "Cancel"};
}

std::string AddToProject::attach(long long groupId, const ProjectGroup& fromResult) {
    ProjectDataController& projects = projects_;
    StoreOutcome outcome = projects.attachToGroup(groupId, submitType_, fromResult);
    if (!outcome.ok()) return outcome.problem;
    // Read again after the write, so that the message gives the stored quantity; if the group or
    // its project cannot be found, the message falls back to 0 or "the project".
    std::optional<ProjectGroup> group = projects.group(groupId);
    std::optional<Project> project = group ? projects.project(group->projectId) : std::nullopt;
    const std::string what = submitType_ == HISTORY_LENS ? "Lens settings" : "Power figures";
    return what + " used for the " + std::to_string(group ? group->quantity : 0) + " in " +
           (project ? project->name : std::string("the project"));
}

void AddToProject::askForName() {
    ProjectDataController& projects = projects_;
    TextInputRequest request;
    request.title = "New project";
    request.check = [&projects](const std::string& name) { return projects.newNameProblem(name); };
    // The pop-up outlives no screen: a result screen left meanwhile takes it away.
    auto self = std::make_shared<AddToProject>(*this);
    // Without a name nothing is created and no toast appears.
    request.onText = [self](std::optional<std::string> name) {
        if (name) self->ctx_.toast.makeToast(Value(self->addToNew(*name)), "mid");
    };
    ctx_.navigation.popTextInput(std::move(request));
}

// Works out the group from result_ itself, so the alert's callback and addToNew need to hold no
// more than a project id.
std::string AddToProject::addTo(long long projectId) {
    ProjectDataController& projects = projects_;
    const ResultRecord* record = result_ ? std::get_if<ResultRecord>(result_.get()) : nullptr;
    std::optional<ProjectGroup> group = record ? projects.groupFromResult(submitType_, *record) : std::nullopt;
    if (!group) return "This result cannot be added to a project";
    StoreOutcome outcome = projects.addGroup(projectId, *group);
    if (!outcome.ok()) return outcome.problem;
    std::optional<Project> project = projects.project(projectId);
    const std::string name = project ? project->name : std::string();
    // After a merge outcome.id is the group's id, and the total is read back: a group that now
    // holds 10 gives "Added to Depot: 10 in the group".
    std::optional<ProjectGroup> merged = outcome.merged ? projects.group(outcome.id) : std::nullopt;
    if (!merged) return "Added to " + name;
    return "Added to " + name + ": " + std::to_string(merged->quantity) + " in the group";
}

std::string AddToProject::addToNew(const std::string& name) {
    StoreOutcome created = projects_.createProject(name);
    if (!created.ok()) return created.problem;
    return addTo(created.id);
}

}  // namespace quellon
