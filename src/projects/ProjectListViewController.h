#pragma once
// The project list ("Projects" in the slide menu): "New project…", then the projects, newest
// changed first. A project opens its project screen; "New project…" asks for a name in the text
// pop-up and opens the new project.

#include <memory>

#include "platform/Display.h"
#include "platform/SceneParams.h"

namespace quellon {

class App;
class ListView;

class ProjectListViewController : public Group {
public:
    static constexpr const char* kScenePath = "ProjectListViewController";
    static constexpr float kRowTextSize = 26;

    static std::shared_ptr<ProjectListViewController> create(App& app, const SceneParams& params);
    explicit ProjectListViewController(App& app);

private:
    void build();
    bool onRowReleased(const TouchEvent& event);
    void askForName();

    App& app_;
    std::shared_ptr<ListView> list_;
};

// Opens the project screen of a project (the project list and a new project use it).
void openProjectScreen(App& app, long long projectId, const std::string& name);

}  // namespace quellon
