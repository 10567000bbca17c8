#pragma once
// `quellon export`: writes saved results, specification sheets or a comparison as CSV or PDF,
// reading the app's databases without changing them. It starts neither the window nor the
// start screen nor the update check.
//
//   quellon export history [--calculator bandwidth|power|lens|system] --format csv|pdf --out FILE
//   quellon export sheet MODEL... --format csv|pdf --out FILE
//   quellon export compare MODEL1 MODEL2 --format csv|pdf --out FILE
//   quellon export project NAME --format csv|pdf|quellon --out FILE
//   quellon export quote NAME [--internal] --format csv|pdf --out FILE
//
// with --force to replace an existing regular file, --raw for CSV cells exactly as stored
// (without it a cell a spreadsheet would run as a formula gets a leading apostrophe), --out -
// for standard output, the format taken from
// the file's ending when --format is left out, and the app's --documents, --resources and --temp.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/SubCommand.h"
#include "platform/Files.h"

namespace quellon {

struct ExportRequest {
    enum class Subject { History, Sheet, Compare, Project, Quote };
    enum class Format { Csv, Pdf, Quellon };  // Quellon: the project file (projects only)

    Subject subject = Subject::History;
    std::vector<int> calculators;      // history: the HISTORY_* kinds asked for
    std::vector<std::string> modelNos;  // sheet, compare
    std::string project;                // project, quote: the project's name
    bool internal = false;              // quote: the reseller's internal sheet, not the customer's
    Format format = Format::Csv;
    std::string out;                    // "-": standard output
    bool force = false;
    bool raw = false;                   // CSV cells as stored, formula-like ones included
    Directories dirs = Directories::defaults();
};

// What a command line asks for: an export (with its request or the reason it is refused), or
// nothing else for `main` to do than its usual start.
using ExportArguments = CommandArguments<ExportRequest>;

// An export is asked for when the first word that is not one of the app's folder options
// (--documents, --resources, --temp with their values, or --headless) is "export".
ExportArguments parseExportArguments(const std::vector<std::string>& args);

// The forms `quellon export` takes, one a subject (history, sheet, compare, project, quote): what
// its parser accepts and its usage lists. And the usage's lines on the options they share.
const std::vector<CommandForm>& exportForms();
std::string exportOptionsUsage();

// Runs a parsed request; the exit status: 0 written, 1 failed (the reason on `err`).
int runExport(const ExportRequest& request, std::ostream& out, std::ostream& err);

// The entry for main: nothing when the command line is not an export; otherwise the exit status
// (0 written, 1 failed, 2 refused arguments).
std::optional<int> runExportCommand(int argc, char** argv);

}  // namespace quellon
