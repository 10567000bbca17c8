/*
 * Builds the project list and handles its taps. build() puts two fixed rows before the stored
 * projects and gives each row a projectId. onRowReleased() reads that number back and asks for a
 * name, asks for a file or opens the project. The name and file questions are answered later
 * through callbacks, which hold a copy of the context and a reference to the data controller
 * instead of the screen. These routes all end in openProjectScreen().
 */
#include "projects/ProjectListViewController.h"

#include "projects/AddToProject.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectFileOpener.h"
#include "platform/ZipArchive.h"
#include "shell/FilePicking.h"
#include "shell/ScreenContext.h"
#ifndef __EMSCRIPTEN__
#include "projects/ReportFolder.h"
#endif
#include "shell/ScreenList.h"
#include "shell/SeceneController.h"
#include "ui/Toast.h"

namespace quellon {

namespace {
constexpr float kListGap = 20;  // between the navigation bar and the list
// Stored ids start at 1, so neither this number nor the 0 of the new-project row can be mistaken
// for a project.
constexpr long long kOpenFileRow = -1;
}  // namespace

void openProjectScreen(const ScreenContext& ctx, ProjectDataController& projects, long long projectId,
                       const std::string& name) {
    // The scene gets only the name and empty parameters, so the project must be set in the data
    // controller before the scene changes.
    projects.showProject(projectId);
    ctx.navigation.setTableViewPosition(std::nullopt);
    ctx.navigation.changeScene({"ProjectViewController", name}, {});
}

// The context is copied but the data controller is kept as a reference, so the controller has to
// outlive the screen.
ProjectListViewController::ProjectListViewController(const ScreenContext& ctx, ProjectDataController& projects)
    : Group(ctx.display),
      ctx_(ctx),
      projects_(projects) {}

std::shared_ptr<ProjectListViewController> ProjectListViewController::create(
        const ScreenContext& ctx, ProjectDataController& projects, const SceneParams&) {
    // build() passes *this to showScreenList, so it runs after construction, once a shared_ptr
    // holds the screen.
    auto screen = std::make_shared<ProjectListViewController>(ctx, projects);
    screen->name = kScenePath;
    screen->build();
    return screen;
}

void ProjectListViewController::build() {
    ProjectDataController& projects = projects_;
    // A file held by another program lists nothing: the reason goes on the screen, not only the console.
    if (!projects.ensureOpen() && !projects.problem().empty()) ctx_.native.showAlert("System", projects.problem(), {"OK"});
    Rows data{Row{{"name", AddToProject::kNewProject}, {"projectId", 0}},
              Row{{"name", kOpenFileLabel}, {"projectId", kOpenFileRow}}};
    for (const Project& project : projects.projects())
        data.push_back(Row{{"name", project.name}, {"projectId", project.id}});
    ListParams params = darkRowList(std::move(data), ctx_.screen.navigationBarHeight + kListGap);
    // Both callbacks keep a bare this pointer and are valid only as long as the screen exists.
    params.onRelease = [this](const TouchEvent& event) { return onRowReleased(event); };
    params.callback = [this](const Row& record) { return forwardRow(ctx_, record.text("name"), kRowTextSize); };
    list_ = showScreenList(ctx_, *this, std::move(params));
}

bool ProjectListViewController::onRowReleased(const TouchEvent& event) {
    ListRow* row = ListRow::from(event);
    // A release that hits no row still returns true, like a handled one.
    if (!row) return true;
    const long long projectId = row->data.get("projectId").toInteger();
    if (projectId == 0) askForName();
    else if (projectId == kOpenFileRow) askForFile();
    else openProjectScreen(ctx_, projects_, projectId, row->data.text("name"));
    return true;
}

void ProjectListViewController::askForName() {
    ProjectDataController& projects = projects_;
    TextInputRequest request;
    request.title = "New project";
    request.check = [&projects](const std::string& name) { return projects.newNameProblem(name); };
    request.onText = [ctx = ctx_, &projects](std::optional<std::string> name) {
        // No text means no name was given, so nothing is created and the list stays.
        if (!name) return;
        StoreOutcome created = projects.createProject(*name);
        // The check on the typed name does not settle it: storing can still fail, and then the
        // reason is shown and no scene is opened.
        if (!created.ok()) {
            ctx.toast.makeToast(Value(created.problem), "mid");
            return;
        }
        // Trimmed as the store does it, so " Depot " is titled "Depot", the name that was saved.
        openProjectScreen(ctx, projects, created.id, trimmedName(*name));
    };
    ctx_.navigation.popTextInput(std::move(request));
}

// The desktop asks for the path, starting in the reports folder where "Save as project file"
// writes; the browser opens its file chooser.
void ProjectListViewController::askForFile() {
    FileQuestion question;
    question.title = "Project file";
#ifndef __EMSCRIPTEN__
    // Joining with an empty name ends the path in a separator, so a file name can be typed
    // straight after it.
    question.text = (reportFolder() / "").string();
#endif
    question.noPath = "Please enter the project file's path";
    question.accept = std::string(kProjectFileExtension) + "," + kProjectFileMimeType;
    question.maxBytes = ZipLimits{}.totalBytes;
    // The size in this text is written by hand and does not follow maxBytes.
    question.tooLarge = "cannot be opened: it is larger than 200 MB";
    question.onFile = [ctx = ctx_, &projects = projects_](const PickedFile& file) {
        // The opener is local to this call, so its callback carries its own copy of the context.
        ProjectFileOpener opener(projects, ctx.native, ctx.console, [ctx, &projects](long long id, const std::string& name) {
            openProjectScreen(ctx, projects, id, name);
        });
        opener.offer(file.path, file.name);
    };
    pickFile(ctx_.navigation, ctx_.native, std::move(question));
}

}  // namespace quellon
