/*
 * Turns the words of an import command line into one added project. runImportCommand drops the
 * program name and passes the rest to parseImportArguments; answerSubCommand then prints the
 * usage, refuses the arguments or calls runImport. That function works in a fixed order, file,
 * documents folder, reader lock, App, catalogue, projects, and the first step that fails ends the
 * command through fail with status 1.
 */
#include "app/ImportCommand.h"

#include <iostream>

#include "db/DataBaseController.h"
#include "app/SubCommand.h"
#include "platform/FolderLock.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectFile.h"
#include "app/App.h"

namespace quellon {

namespace {

const std::vector<CommandForm> kForms = {{"import", "project", "FILE"}};

int fail(std::ostream& err, const std::string& message) {
    err << "quellon import: " << message << "\n";
    return 1;
}

}  // namespace

const std::vector<CommandForm>& importForms() { return kForms; }

std::string importOptionsUsage() {
    return "import options: --documents DIR, --resources DIR, --temp DIR (FILE is a project file,\n"
           "                .quellon, as Save as project file or quellon export project writes it)\n";
}

ImportArguments parseImportArguments(const std::vector<std::string>& args) {
    return parseSubCommand<ImportRequest>(args, "import", [&](size_t at, ImportRequest& request, bool& help) {
        CommandWords read;
        std::string error = readCommandWords(args, at, request.dirs, read);
        help = read.help;
        // Help goes ahead of the word checks, so "quellon import --help" is answered with the
        // usage although it names no form.
        if (!error.empty() || help) return error;
        if (read.words.empty() || !formNamed(kForms, read.words.front())) return std::string("say what to import: project FILE");
        // The form's own word counts too: "project a.quellon" makes two words, so a missing file
        // and a second file are both refused here.
        if (read.words.size() != 2) return std::string("project takes one project file");
        request.file = read.words[1];
        return std::string();
    });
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
    // The options take mendFolder from the lock, so the lock must be taken before the App is
    // built; declared first, it is also released after the App is gone.
    App app(commandAppOptions(request.dirs, folderLock));
    std::string problem;
    if (!app.DBController->openCatalogueForReading(&problem)) return fail(err, problem);
    ProjectDataController& projects = *app.ProjectDataController;
    if (!projects.ensureOpen()) return fail(err, projects.problem());
    // Counted now because the content is moved into importProject on the next line.
    const size_t groups = read.content->groups.size();
    StoreOutcome added = projects.importProject(std::move(*read.content));
    if (!added.ok()) return fail(err, request.file + " cannot be added: " + added.problem);
    // The name is asked back by the new id, since the content has been moved from. If no project
    // comes back, the message shows empty quotes and the status is still 0.
    const std::optional<Project> project = projects.project(added.id);
    out << "quellon import: added the project \"" << (project ? project->name : "") << "\" with " << groups
        << (groups == 1 ? " group" : " groups") << "\n";
    return 0;
}

std::optional<int> runImportCommand(int argc, char** argv) {
    // std::min skips the program name when there is one; with argc 0 it gives an empty range
    // instead of a start beyond the end.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    return answerSubCommand(
        "import", usageLines(kForms) + importOptionsUsage(), parseImportArguments(args),
        [](const ImportRequest& request) { return runImport(request, std::cout, std::cerr); }, std::cout, std::cerr);
}

}  // namespace quellon
