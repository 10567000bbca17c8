/*
 * Reads a project file at once, then leaves the decision to an alert whose answer arrives later
 * through a callback. Nothing is stored until the user agrees; after that the project is imported,
 * read back from the store and opened. A file that is refused ends in an alert of its own, before
 * any question is asked.
 */
#include "projects/ProjectFileOpener.h"

#include "platform/Console.h"
#include "platform/NativeServices.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectFile.h"

namespace quellon {

namespace {
constexpr const char* kAlertTitle = "Open project file";
}  // namespace

ProjectFileOpener::ProjectFileOpener(ProjectDataController& projects, NativeServices& native, Console& console,
                                     std::function<void(long long, const std::string&)> openProject)
    : projects_(projects), native_(native), console_(console), openProject_(std::move(openProject)) {}

void ProjectFileOpener::offer(const std::filesystem::path& file, const std::string& shownName) {
    const std::string name = shownName.empty() ? file.filename().string() : shownName;
    ProjectFileRead read = readProjectFileAt(file);
    if (!read.content) {
        // The console gets the full path, the alert only the short name.
        console_.print("the project file " + file.string() + " was refused: " + read.problem);
        native_.showAlert(kAlertTitle, name + " cannot be opened: " + read.problem, {"OK"});
        return;
    }
    // The count and the question are made before the content is moved out below, which leaves
    // `read` without its groups and name.
    const size_t groups = read.content->groups.size();
    const std::string question = "Add the project \"" + read.content->project.name + "\" with " +
                                 std::to_string(groups) + (groups == 1 ? " group" : " groups") + " from " +
                                 name + " to your projects?";
    // Shared, so that copying the listener copies a pointer and not the project with all its
    // pictures.
    auto content = std::make_shared<ProjectFileContent>(std::move(*read.content));
    // The answer may come after this opener is gone: the listener holds what it needs (the App's
    // modules, which outlive every alert).
    native_.showAlert(kAlertTitle, question, {kCancelButton, kAddButton},
                      [&projects = projects_, &native = native_, &console = console_, open = openProject_,
                       content](int button) {
                          // Buttons count from 1 in the order given, so 2 is Add; another answer
                          // adds nothing.
                          if (button != 2) return;
                          StoreOutcome added = projects.importProject(*content);
                          if (!added.ok()) {
                              console.print("the project file could not be added: " + added.problem);
                              native.showAlert(kAlertTitle, "The project could not be added: " + added.problem, {"OK"});
                              return;
                          }
                          // The id and the name come from the stored project. If it is not found,
                          // the message has an empty name and no screen opens.
                          const std::optional<Project> project = projects.project(added.id);
                          console.print("added the project \"" + (project ? project->name : "") + "\" from a project file");
                          if (project) open(project->id, project->name);
                      });
}

}  // namespace quellon
