#pragma once
// Opening a project file in the app: "Open project file…" on the project list, and a file the
// desktop hands the app at its start (a double-clicked .quellon). The file is read and checked
// whole; a refused one is named in an alert with what is wrong with it, nothing added. A sound one
// is offered first — "Add the project NAME with N groups?" — and only Add imports it, in one
// transaction, and opens its project screen.

#include <filesystem>
#include <functional>
#include <string>

namespace quellon {

class Console;
class NativeServices;
class ProjectDataController;

class ProjectFileOpener {
public:
    static constexpr const char* kAddButton = "Add";
    static constexpr const char* kCancelButton = "Cancel";

    // `openProject` shows the project screen of the project with that id and name.
    ProjectFileOpener(ProjectDataController& projects, NativeServices& native, Console& console,
                      std::function<void(long long id, const std::string& name)> openProject);

    // Reads the file and asks whether to add its project. The messages name the file by
    // `shownName` (a picked file's own name, where the app reads a copy), else by its path's.
    void offer(const std::filesystem::path& file, const std::string& shownName = {});

private:
    ProjectDataController& projects_;
    NativeServices& native_;
    Console& console_;
    std::function<void(long long, const std::string&)> openProject_;
};

}  // namespace quellon
