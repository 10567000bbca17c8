#include "projects/ProjectListViewController.h"

#include "projects/AddToProject.h"
#include "projects/ProjectDataController.h"
#include "app/App.h"
#ifndef __EMSCRIPTEN__
#include "export/ProjectExport.h"
#include "projects/ProjectFileOpener.h"
#endif
#include "shell/ScreenList.h"
#include "shell/SeceneController.h"
#include "ui/Toast.h"

namespace quellon {

namespace {
constexpr float kListGap = 20;  // between the navigation bar and the list
constexpr long long kOpenFileRow = -1;
}  // namespace

void openProjectScreen(App& app, long long projectId, const std::string& name) {
    app.ProjectDataController->showProject(projectId);
    app.SeceneController->setTableViewPosition(std::nullopt);
    app.SeceneController->changeScene({"ProjectViewController", name}, {});
}

ProjectListViewController::ProjectListViewController(App& app) : Group(app.display), app_(app) {}

std::shared_ptr<ProjectListViewController> ProjectListViewController::create(App& app, const SceneParams&) {
    auto screen = std::make_shared<ProjectListViewController>(app);
    screen->name = kScenePath;
    screen->build();
    return screen;
}

void ProjectListViewController::build() {
    ProjectDataController& projects = *app_.ProjectDataController;
    projects.ensureOpen();
    Rows data{Row{{"name", AddToProject::kNewProject}, {"projectId", 0}}};
#ifndef __EMSCRIPTEN__
    data.push_back(Row{{"name", kOpenFileLabel}, {"projectId", kOpenFileRow}});
#endif
    for (const Project& project : projects.projects())
        data.push_back(Row{{"name", project.name}, {"projectId", project.id}});
    ListParams params = darkRowList(std::move(data), app_.navigationBarHeight + kListGap);
    params.onRelease = [this](const TouchEvent& event) { return onRowReleased(event); };
    params.callback = [this](const Row& record) { return forwardRow(app_, record.text("name"), kRowTextSize); };
    list_ = showScreenList(app_, *this, std::move(params));
}

bool ProjectListViewController::onRowReleased(const TouchEvent& event) {
    ListRow* row = ListRow::from(event);
    if (!row) return true;
    const long long projectId = row->data.get("projectId").toInteger();
    if (projectId == 0) askForName();
    else if (projectId == kOpenFileRow) askForFile();
    else openProjectScreen(app_, projectId, row->data.text("name"));
    return true;
}

void ProjectListViewController::askForName() {
    App& app = app_;
    ProjectDataController& projects = *app.ProjectDataController;
    TextInputRequest request;
    request.title = "New project";
    request.check = [&projects](const std::string& name) { return projects.newNameProblem(name); };
    request.onText = [&app](std::optional<std::string> name) {
        if (!name) return;
        StoreOutcome created = app.ProjectDataController->createProject(*name);
        if (!created.ok()) {
            app.Toast->makeToast(Value(created.problem), "mid");
            return;
        }
        openProjectScreen(app, created.id, trimmedName(*name));
    };
    app.SeceneController->popTextInput(std::move(request));
}

void ProjectListViewController::askForFile() {
#ifndef __EMSCRIPTEN__
    App& app = app_;
    TextInputRequest request;
    request.title = "Project file";
    request.text = (reportFolder() / "").string();
    request.check = [](const std::string& path) {
        return path.empty() || path.back() == '/' ? std::string("Please enter the project file's path") : std::string();
    };
    request.onText = [&app](std::optional<std::string> path) {
        if (!path) return;
        ProjectFileOpener opener(*app.ProjectDataController, app.native, app.console,
                                 [&app](long long id, const std::string& name) { openProjectScreen(app, id, name); });
        opener.offer(*path);
    };
    app.SeceneController->popTextInput(std::move(request));
#endif
}

}  // namespace quellon
