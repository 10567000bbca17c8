#pragma once
// `quellon import project FILE`: adds the project of a project file (.quellon) to the projects
// of the documents folder, as "Open project file…" does in the app. The file is read and checked
// whole first: a file that is refused leaves projects.db untouched.
//
//   quellon import project FILE [--documents DIR] [--resources DIR] [--temp DIR]

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/SubCommand.h"
#include "platform/Files.h"

namespace quellon {

struct ImportRequest {
    std::string file;
    Directories dirs = Directories::defaults();
};

using ImportArguments = CommandArguments<ImportRequest>;

// The forms `quellon import` takes (project FILE): what its parser accepts and its usage lists.
const std::vector<CommandForm>& importForms();
std::string importOptionsUsage();

// An import is asked for when the first word that is not one of the app's folder options is
// "import".
ImportArguments parseImportArguments(const std::vector<std::string>& args);

// Runs a parsed request; the exit status: 0 added, 1 refused or failed (the reason on `err`).
int runImport(const ImportRequest& request, std::ostream& out, std::ostream& err);

// The entry for main: nothing when the command line is not an import; otherwise the exit status
// (0 added, 1 failed, 2 refused arguments).
std::optional<int> runImportCommand(int argc, char** argv);

}  // namespace quellon
