#pragma once
// The project list ("Projects" in the slide menu): "New project…", "Open project file…", then the
// projects, newest changed first. A project opens its project screen; "New project…" asks for a
// name in the text pop-up and opens the new project; "Open project file…" asks for the file (its
// path, in the text pop-up, starting in the reports folder) and offers its project
// (ProjectFileOpener).

#include <memory>

#include "platform/Display.h"
#include "shell/ScreenContext.h"
#include "platform/SceneParams.h"

namespace quellon {


class ProjectDataController;
class ListView;

class ProjectListViewController : public Group {
public:
    static constexpr const char* kScenePath = "ProjectListViewController";
    static constexpr float kRowTextSize = 26;
    static constexpr const char* kOpenFileLabel = "Open project file…";

    static std::shared_ptr<ProjectListViewController> create(const ScreenContext& ctx, ProjectDataController& projects,
                                                             const SceneParams& params);
    explicit ProjectListViewController(const ScreenContext& ctx, ProjectDataController& projects);

private:
    void build();
    bool onRowReleased(const TouchEvent& event);
    void askForName();
    void askForFile();

    ScreenContext ctx_;
    ProjectDataController& projects_;
    std::shared_ptr<ListView> list_;
};

// Opens the project screen of a project (the project list and a new project use it).
void openProjectScreen(const ScreenContext& ctx, ProjectDataController& projects, long long projectId,
                       const std::string& name);

}  // namespace quellon
