#include "app/ImportCommand.h"

#include <iostream>

#include "db/DataBaseController.h"
#include "app/ExportCommand.h"
#include "platform/FolderLock.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectFile.h"
#include "app/App.h"

namespace quellon {

namespace {

const char* const kUsage =
    "usage: quellon import project FILE\n"
    "options: --documents DIR, --resources DIR, --temp DIR\n"
    "         (FILE is a project file, .quellon, as Save as project file or quellon export project writes it)\n";

int fail(std::ostream& err, const std::string& message) {
    err << "quellon import: " << message << "\n";
    return 1;
}

}  // namespace

ImportArguments parseImportArguments(const std::vector<std::string>& args) {
    ImportArguments parsed;
    ImportRequest request;
    size_t i = 0;
    std::string error;
    for (; i < args.size(); ++i) {
        if (args[i] == "--headless") continue;
        if (!takeFolderOption(args, i, request.dirs, error)) break;
        if (!error.empty()) return parsed;  // main reports the app's own option errors
    }
    if (i >= args.size() || args[i] != "import") return parsed;
    parsed.isImport = true;
    std::vector<std::string> words;
    bool optionsEnded = false;
    for (++i; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-') words.push_back(arg);
        else if (arg == "--") optionsEnded = true;
        else if (arg == "--help" || arg == "-h") parsed.help = true;
        else if (takeFolderOption(args, i, request.dirs, error)) {
            if (!error.empty()) {
                parsed.error = error;
                return parsed;
            }
        } else {
            parsed.error = "unknown option " + arg;
            return parsed;
        }
    }
    if (parsed.help) return parsed;
    if (words.empty() || words.front() != "project") parsed.error = "say what to import: project FILE";
    else if (words.size() != 2) parsed.error = "project takes one project file";
    if (!parsed.error.empty()) return parsed;
    request.file = words[1];
    request.dirs.followDocuments();
    parsed.request = std::move(request);
    return parsed;
}

int runImport(const ImportRequest& request, std::ostream& out, std::ostream& err) {
    // The file first, whole: nothing of the folder is touched for a file that is refused.
    ProjectFileRead read = readProjectFileAt(request.file);
    if (!read.content) return fail(err, request.file + " cannot be opened: " + read.problem);
    if (!std::filesystem::is_directory(request.dirs.documents))
        return fail(err, "there is no documents folder " + request.dirs.documents.string() + " (see --documents)");

    // The running app, or an export that mends the folder, may hold it: the catalogue is then read
    // as it is. projects.db takes the new project in one transaction whoever else reads it.
    FolderLock folderLock = FolderLock::forReader(request.dirs.documents);
    AppOptions options;
    options.dirs = request.dirs;
    options.headless = true;
    options.echoConsole = false;
    options.mendFolder = folderLock.alone();
    App app(options);
    std::string problem;
    if (!app.DBController->openCatalogueForReading(&problem)) return fail(err, problem);
    ProjectDataController& projects = *app.ProjectDataController;
    if (!projects.ensureOpen()) return fail(err, projects.problem());
    const size_t groups = read.content->groups.size();
    StoreOutcome added = projects.importProject(std::move(*read.content));
    if (!added.ok()) return fail(err, request.file + " cannot be added: " + added.problem);
    const std::optional<Project> project = projects.project(added.id);
    out << "quellon import: added the project \"" << (project ? project->name : "") << "\" with " << groups
        << (groups == 1 ? " group" : " groups") << "\n";
    return 0;
}

std::optional<int> runImportCommand(int argc, char** argv) {
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    ImportArguments parsed = parseImportArguments(args);
    if (!parsed.isImport) return std::nullopt;
    if (parsed.help) {
        std::cout << kUsage;
        return 0;
    }
    if (!parsed.request) {
        std::cerr << "quellon import: " << parsed.error << "\n" << kUsage;
        return 2;
    }
    return runImport(*parsed.request, std::cout, std::cerr);
}

}  // namespace quellon
