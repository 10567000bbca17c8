#pragma once
// ProjectDataController: the App's projects. It opens projects.db in the documents folder on
// first use (a file that is not a readable database is kept aside under another name, with an
// alert, and a new one started), makes groups from the calculators' results, and keeps each
// group's figures in step with the catalogue: a model the catalogue has is computed afresh from
// its settings, a model an update removed keeps the figures it had and is marked.

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "records/CalculatorRecords.h"
#include "projects/ProjectCalculation.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectStore.h"

namespace quellon {

class DataBaseController;
class CalculatorDataController;
class Console;
class FileSystem;

// A project as the screens and the report show it: its fields, groups and totals.
struct ProjectView {
    Project project;
    std::vector<ProjectGroup> groups;
    ProjectTotals totals;
    // Product names that do not tell a model alone: shared in the catalogue, or by groups of
    // different models. Where they show, the model number goes with them.
    std::set<std::string> sharedNames;
};

class ProjectDataController {
public:
    static constexpr const char* kRemovedModelMark = "no longer in the catalogue";

    ProjectDataController(DataBaseController& db, CalculatorDataController& calculators, Console& console,
                          const FileSystem& files, int busyTimeoutMs);
    ~ProjectDataController();

    // Opens projects.db when it is not open yet; false (the reason in problem()) when it cannot
    // be opened or created.
    bool ensureOpen();
    // Opens projects.db read-only for the export, changing nothing: no file gives an empty store.
    bool openForReading(std::string* problem);
    const std::string& problem() const { return problem_; }
    void close();
    // The open projects.db, for the modules that keep tables of their own in it (the site plans,
    // the quotes).
    Database& database() { return store_.database(); }

    // Each without its notes (empty): a list of projects never needs them, and they may be long.
    std::vector<Project> projects();
    std::optional<Project> projectNamed(const std::string& name);
    std::optional<Project> project(long long id);
    StoreOutcome createProject(const std::string& name);
    // Why a typed name cannot be a new project's (or another project's new) name; empty when it
    // can.
    std::string newNameProblem(const std::string& name, long long exceptId = 0);
    StoreOutcome updateProject(const Project& project);
    StoreOutcome deleteProject(long long projectId);
    // A copy of the project under a new name: fields, groups and site plans (walls, areas,
    // placed cameras, and each picture as a file of the copy's own), in one transaction.
    StoreOutcome duplicateProject(long long projectId, const std::string& name);
    // The first free name of "<name> (copy)", "<name> (copy 2)", ...
    std::string copyName(const std::string& name);

    // The project with every group's figures brought up to date and its totals; nothing for an
    // unknown id.
    std::optional<ProjectView> view(long long projectId);
    std::optional<ProjectGroup> group(long long groupId);
    // Stores an edited group, its figures computed afresh from its settings.
    StoreOutcome updateGroup(ProjectGroup group);
    StoreOutcome removeGroup(long long groupId);

    // The group a calculator's result describes (HISTORY_BANDWIDTH_AND_STORAGE, HISTORY_POWER or
    // HISTORY_LENS); nothing for another kind.
    std::optional<ProjectGroup> groupFromResult(int submitType, const ResultRecord& result);
    // The project's first group of the model, if it has one.
    std::optional<ProjectGroup> groupOfModel(long long projectId, const std::string& modelNo);
    // A power or lens result used for cameras a group already counts: a lens result's settings
    // go into the group; its quantity and recording settings stay.
    StoreOutcome attachToGroup(long long groupId, int submitType, const ProjectGroup& fromResult);
    // Adds it to the project (raising an equal group's quantity).
    StoreOutcome addGroup(long long projectId, ProjectGroup group);

    // The project whole as a project file carries it; nothing for an unknown id.
    std::optional<ProjectFileContent> fileContent(long long projectId);
    // Adds a project file's project with its groups in one transaction, each group's figures
    // computed from its settings with this catalogue (a model it does not have is marked, without
    // figures); a taken name becomes "NAME (2)", ... The outcome's id is the new project's.
    // Its plans come along in the same transaction, each picture taken in as a new plan's is (and
    // removed again when the import fails).
    StoreOutcome importProject(ProjectFileContent content);

    // The figures of a group from its settings when the catalogue has its model; else the
    // figures it has, marked as removed.
    void refresh(ProjectGroup& group);

    // --- What the screens show ------------------------------------------------------------------
    // The project the project screen shows, and the group the group screen edits (a copy, stored
    // by saveEditedGroup after each edit), kept here so that a screen built again after the
    // picker or the number pop-up finds them.
    void showProject(long long projectId) {
        shownProject_ = projectId;
        projectListPosition = std::nullopt;
    }
    long long shownProject() const { return shownProject_; }
    // Where the project screen's list was left for a deeper screen (they keep their own in the
    // scene controller).
    std::optional<double> projectListPosition;
    bool editGroup(long long groupId);
    ProjectGroup* editedGroup() { return editedGroup_ ? &*editedGroup_ : nullptr; }
    StoreOutcome saveEditedGroup();

    // Seconds since the epoch: created and changed times.
    static long long now();

private:
    bool moveAsideDamaged(const std::string& path);
    // Stores the plans on the project, each placed camera's group id taken through `groupOf`
    // (a camera of a group not in it is left out), inside the caller's transaction.
    StoreOutcome addPlans(std::vector<PlanContent>& plans, long long projectId,
                          const std::map<long long, long long>& groupOf, long long stamp);

    DataBaseController& db_;
    CalculatorDataController& calculators_;
    Console& console_;
    const FileSystem& files_;
    ProjectStore store_;
    std::string problem_;
    bool readOnly_ = false;
    long long shownProject_ = 0;
    std::optional<ProjectGroup> editedGroup_;  // opened for the export: figures are not written back
};

}  // namespace quellon
