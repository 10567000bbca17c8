#pragma once
// The "Add to project" row of a result screen: a block the screen places below its result rows.
// A tap opens the picker with the projects (newest changed first) after "New project…"; the
// picker's choice comes back to the result screen, which hands it here: the result's group goes
// into the chosen project, or into a new one whose name the text pop-up asks for. A power or
// lens result on a model the project already has asks first whether it describes the group's
// cameras (its figures go to that group, the quantity stays) or more cameras. A toast says
// where it went.

#include <memory>
#include <string>

#include "calculators/ResultAction.h"
#include "records/CalculatorRecords.h"
#include "projects/ProjectRecords.h"
#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"

namespace quellon {

class ProjectDataController;


class AddToProject : public ResultAction {
public:
    static constexpr const char* kLabel = "Add to project";
    static constexpr const char* kNewProject = "New project…";
    // The picker's item type for the choice of project.
    static constexpr int kPickItem = 900;

    // Offered on the bandwidth-and-storage, power and lens results.
    static bool offeredFor(int submitType);

    // The maker the App hands to the result screen: the row where it is offered.
    static ResultActionMaker maker(ProjectDataController& projects);

    AddToProject(const ScreenContext& ctx, ProjectDataController& projects, int submitType,
                 std::shared_ptr<const CalculatedResult> result);

    // The list record of the row, and whether a record is it.
    Row listRecord() const override;
    bool isRecord(const Row& record) const override;
    ObjectPtr draw() const override;

    // Opens the picker; `screenParams` are the result screen's own, given back to it with the
    // picker's choice.
    void open(const SceneParams& screenParams) override;
    // The result screen was built again with the picker's `settingData`: act on the choice.
    void applyPick(const SceneParams& params) override;

    // Adds the result's group to a project (by id), or to a new project of that name; the
    // message the toast shows.
    std::string addTo(long long projectId);
    std::string addToNew(const std::string& name);

    // The question's buttons when a power or lens result meets a group of its model: use the
    // result for the group's cameras, add the result's cameras, or cancel.
    static std::vector<std::string> choiceLabels(long long inGroup, long long inResult);
    // The result's figures for an existing group's cameras; the toast's message.
    std::string attach(long long groupId, const ProjectGroup& fromResult);

private:
    void askForName();
    void offerOrAdd(long long projectId);

    ScreenContext ctx_;
    ProjectDataController& projects_;
    int submitType_;
    std::shared_ptr<const CalculatedResult> result_;
};

}  // namespace quellon
