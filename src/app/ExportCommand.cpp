/*
 * Turns the command line words after "export" into an ExportRequest, then answers it by reading
 * the app's databases and writing one document to a file or to standard output. Parsing goes from
 * runExportCommand through parseExportArguments to parseRequest, and touches no database.
 * runExport then checks the target and the folders, builds an App, opens the databases the subject
 * needs, makes the bytes and hands them to writeOut. A project file takes its own path through
 * projectFileOf, while CSV and PDF share one built document. Refusals travel back as text, where
 * an empty string means success.
 */
#include "app/ExportCommand.h"

#include <fstream>
#include <iostream>

#include <sys/stat.h>

#include "db/DataBaseController.h"
#include "export/CsvExport.h"
#include "export/ExportDocument.h"
#include "export/PdfExport.h"
#include "export/ProjectExport.h"
#include "export/QuoteExport.h"
#include "platform/Files.h"
#include "platform/FolderLock.h"
#include "projects/ProjectDataController.h"
#include "app/App.h"
#include "app/SubCommand.h"
#include "export/ExportSources.h"
#include "records/AppConstant.h"
#include "projects/ProjectFile.h"
#include "quote/QuoteDataController.h"

namespace quellon {

namespace {

// The subjects: the word after "export", what it makes and the rest of its usage line.
struct ExportSubjectRow {
    ExportRequest::Subject subject;
    CommandForm form;
};
// The order here is the order of the usage lines. parseRequest finds its row by the form's word,
// so a new subject needs a row here and a case in the switches of both parseRequest and
// buildDocument.
const ExportSubjectRow kSubjects[] = {
    {ExportRequest::Subject::History,
     {"export", "history", "[--calculator bandwidth|power|lens|system] [--format csv|pdf] --out FILE"}},
    {ExportRequest::Subject::Sheet, {"export", "sheet", "MODEL... [--format csv|pdf] --out FILE"}},
    {ExportRequest::Subject::Compare, {"export", "compare", "MODEL1 MODEL2 [--format csv|pdf] --out FILE"}},
    {ExportRequest::Subject::Project, {"export", "project", "NAME [--format csv|pdf|quellon] --out FILE"}},
    {ExportRequest::Subject::Quote, {"export", "quote", "NAME [--internal] [--format csv|pdf] --out FILE"}},
};

std::string exportUsage() {
    return usageLines(exportForms()) + exportOptionsUsage();
}

struct CalculatorName {
    const char* word;
    int kind;
};
// The table serves twice: it translates the word after --calculator, and its order is the order of
// the kinds when a history export names no calculator.
const CalculatorName kCalculators[] = {{"bandwidth", HISTORY_BANDWIDTH_AND_STORAGE},
                                       {"power", HISTORY_POWER},
                                       {"lens", HISTORY_LENS},
                                       {"system", HISTORY_SYSTEM_SELECTOR}};

// The size test must come first: with a text shorter than the ending the subtraction would wrap
// round and compare would throw. For "a.csv" and ".csv" it compares four characters from position
// 1. Case counts.
bool endsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Takes a copy because it lowers the word in place, so the caller can still quote the word as it
// was typed. "PDF" and "pdf" both give Pdf.
std::optional<ExportRequest::Format> formatNamed(std::string word) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char outside ASCII can have.
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (word == "csv") return ExportRequest::Format::Csv;
    if (word == "pdf") return ExportRequest::Format::Pdf;
    if (word == "quellon") return ExportRequest::Format::Quellon;
    return std::nullopt;
}

// The command's own options (beyond --help and the folder options).
std::optional<std::string> exportOption(const std::vector<std::string>& args, size_t& i, ExportRequest& request,
                                        std::optional<ExportRequest::Format>& format) {
    // The answer has three states: no value when the word is not one of these options, an empty
    // string when it was taken, and a message when it is refused. The format is kept apart from
    // the request so that parseRequest can tell "not given" from the request's default, Csv.
    const std::string& arg = args[i];
    if (arg == "--force") request.force = true;
    else if (arg == "--raw") request.raw = true;
    else if (arg == "--internal") request.internal = true;
    else if (arg == "--out") return optionValue(args, i, request.out);
    else if (arg == "--format") {
        std::string word;
        if (auto e = optionValue(args, i, word); !e.empty()) return e;
        format = formatNamed(word);
        if (!format) return "--format is csv, pdf or quellon, not \"" + word + "\"";
    } else if (arg == "--calculator") {
        std::string word;
        if (auto e = optionValue(args, i, word); !e.empty()) return e;
        const CalculatorName* found = nullptr;
        for (const CalculatorName& calculator : kCalculators)
            if (word == calculator.word) found = &calculator;
        if (!found) return "--calculator is bandwidth, power, lens or system, not \"" + word + "\"";
        // Each --calculator adds a kind, so the option can be repeated and the request keeps the
        // order given: "--calculator lens --calculator power" asks for lens first.
        request.calculators.push_back(found->kind);
    } else {
        return std::nullopt;
    }
    return "";
}

// The words after "export": subject, model numbers and options.
std::string parseRequest(const std::vector<std::string>& args, size_t i, ExportRequest& request, bool& help) {
    std::optional<ExportRequest::Format> format;
    CommandWords read;
    // The shared reader walks the words and asks this callback about the export's own options; the
    // folder options go straight into request.dirs.
    std::string error = readCommandWords(args, i, request.dirs, read, [&](const std::vector<std::string>& all, size_t& at) {
        return exportOption(all, at, request, format);
    });
    // Set before the error is looked at, so the caller learns of --help even when the words are
    // refused. With help and no error, none of the checks below run, and "export --help" needs no
    // subject.
    help = read.help;
    if (!error.empty()) return error;
    if (help) return "";
    std::vector<std::string> words = std::move(read.words);
    if (words.empty()) return "say what to export: " + wordList(exportForms());
    // A copy, not a reference, because the next line erases the first word. What remains in words
    // is only the subject's own arguments.
    const std::string subject = words.front();
    words.erase(words.begin());
    if (request.internal && subject != "quote") return "--internal belongs to quote";
    const ExportSubjectRow* row = nullptr;
    for (const ExportSubjectRow& candidate : kSubjects)
        if (subject == candidate.form.word) row = &candidate;
    if (!row) return "cannot export \"" + subject + "\": " + wordList(exportForms());
    request.subject = row->subject;
    switch (request.subject) {
        case ExportRequest::Subject::History:
            if (!words.empty()) return "history takes no model number (\"" + words.front() + "\")";
            // No --calculator means all four kinds, in the order of kCalculators.
            if (request.calculators.empty())
                for (const CalculatorName& calculator : kCalculators) request.calculators.push_back(calculator.kind);
            break;
        case ExportRequest::Subject::Sheet:
        case ExportRequest::Subject::Compare:
            if (!request.calculators.empty()) return "--calculator belongs to history";
            // Tested before the empty list, so a compare without models gets its own message and
            // only sheet can reach the next check. buildDocument relies on exactly two models here
            // when it reads modelNos[0] and modelNos[1].
            if (request.subject == ExportRequest::Subject::Compare && words.size() != 2)
                return "compare takes two model numbers";
            if (words.empty()) return "sheet takes one model number or more";
            request.modelNos = words;
            break;
        case ExportRequest::Subject::Project:
        case ExportRequest::Subject::Quote:
            if (!request.calculators.empty()) return "--calculator belongs to history";
            if (words.size() != 1) return subject + " takes one project name (in quotes when it has blanks)";
            request.project = words.front();
            break;
    }
    if (request.out.empty()) return "--out FILE is needed (- for standard output)";
    // An explicit --format wins over the ending: "--format pdf --out list.csv" writes a PDF into
    // list.csv. Standard output has no ending to go by, so "--out -" needs --format.
    if (!format) {
        if (endsWith(request.out, ".csv") || endsWith(request.out, ".CSV")) format = ExportRequest::Format::Csv;
        else if (endsWith(request.out, ".pdf") || endsWith(request.out, ".PDF")) format = ExportRequest::Format::Pdf;
        else if (endsWith(request.out, kProjectFileExtension)) format = ExportRequest::Format::Quellon;
        else return "--format csv or --format pdf is needed";
    }
    // Stands after the format has been settled, so it also catches a format taken from the ending:
    // "sheet MODEL --out a.quellon" is refused just as "--format quellon" would be.
    if (*format == ExportRequest::Format::Quellon && request.subject != ExportRequest::Subject::Project)
        return "--format quellon is for a project";
    request.format = *format;
    return "";
}

// Expects a request that parseRequest has accepted. A quote is built from the project and quote
// controllers directly, the other subjects from the shared sources.
ExportBuild buildDocument(App& app, const ExportSources& from, const ExportRequest& request,
                          const ExportStamp& stamp) {
    switch (request.subject) {
        case ExportRequest::Subject::History: return historyDocument(from, request.calculators, stamp);
        case ExportRequest::Subject::Sheet: return sheetDocument(from, request.modelNos, stamp);
        case ExportRequest::Subject::Compare:
            return compareDocument(from, request.modelNos[0], request.modelNos[1], stamp);
        case ExportRequest::Subject::Project: return projectDocument(from, request.project, stamp);
        case ExportRequest::Subject::Quote:
            return quoteDocument(*app.ProjectDataController, *app.QuoteDataController, request.project,
                                 request.internal ? QuoteAudience::Internal : QuoteAudience::Customer, stamp);
    }
    return {};
}

// Returns the failure status so that a caller can report and leave in one statement.
int fail(std::ostream& err, const std::string& message) {
    err << "quellon export: " << message << "\n";
    return 1;
}

// The hidden file a document is first written to is private to the user; the finished document
// gets the permissions any new file of the user gets, as the process's umask allows them.
void giveUsualPermissions(const std::string& path) {
    // The value used when the status file cannot be read or has no Umask line; it gives 0644.
    mode_t mask = 022;
    // Reads the umask from the Linux process status because umask() can only tell the old value by
    // setting a new one. The number is octal: a umask of 0027 gives 0666 & ~0027 = 0640.
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0) mask = static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    ::chmod(path.c_str(), 0666 & ~mask);
}

std::string existsMessage(const std::string& out) { return out + " exists; add --force to replace it"; }

// Used only for the wording of a refusal, after the caller has ruled out a regular file. For a
// symbolic link the mode is that of its target.
const char* specialFileKind(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

// --force replaces a document, never something else under its name: the target must be a
// regular file, or a symbolic link to one (or to nothing), which is replaced as a link (the
// rename puts the new file in the link's place). Empty when it may be replaced; else why not.
std::string whyNotReplaceable(const std::string& out) {
    // lstat looks at the name itself and stat follows a link. Both are needed to tell a link to
    // nothing, which may be replaced, from a link to a folder or a device, which may not.
    struct stat own {};
    if (::lstat(out.c_str(), &own) != 0) return "";  // nothing there yet
    struct stat target = own;
    if (S_ISLNK(own.st_mode) && ::stat(out.c_str(), &target) != 0) return "";  // a link to nothing
    if (S_ISREG(target.st_mode)) return "";
    return out + " is " + std::string(specialFileKind(target.st_mode)) + "; --force replaces only a regular file";
}


// The document written to FILE (or standard output) and said so; the exit status.
int writeOut(const ExportRequest& request, const std::string& bytes, const std::string& summary, std::ostream& out,
             std::ostream& err) {
    // Only the document goes to standard output. The "wrote" line is left out here because it
    // would end up inside the CSV or PDF that the next program reads.
    if (request.out == "-") {
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushed before the stream is tested, so that a write that fails only when the buffer is
        // emptied still gives status 1.
        out.flush();
        return out ? 0 : fail(err, "cannot write to standard output");
    }
    // Without --force an existing file is refused here as well, although runExport has already
    // looked: the file may have appeared while the document was being built.
    ReplaceOutcome written = replaceFile(request.out, bytes, true, !request.force);
    if (!written.ok) {
        if (written.existed) return fail(err, existsMessage(request.out));
        return fail(err, "cannot write " + written.reason);
    }
    giveUsualPermissions(request.out);
    out << "quellon export: wrote " << request.out << " (" << summary << ")\n";
    return 0;
}

// The project file of the project of that name; `summary` says what it holds.
std::optional<std::string> projectFileOf(App& app, const std::string& name, std::string* summary, std::string* problem) {
    // Finds the project by name, then loads its content by id. On failure it returns no value with
    // the reason in problem. A project with one group is summed up as: project "Depot", 1 group.
    ProjectDataController& projects = *app.ProjectDataController;
    std::optional<Project> project = projects.projectNamed(name);
    if (!project) {
        *problem = "there is no project named \"" + trimmedName(name) + "\"";
        return std::nullopt;
    }
    std::optional<ProjectFileContent> content = projects.fileContent(project->id);
    if (!content) {
        *problem = "the project \"" + project->name + "\" could not be read";
        return std::nullopt;
    }
    const size_t groups = content->groups.size();
    *summary = "project \"" + project->name + "\", " + std::to_string(groups) + (groups == 1 ? " group" : " groups");
    return projectFileBytes(*content, problem);
}

}  // namespace

// Built from kSubjects on the first call and kept for the life of the program, so the returned
// reference stays valid and usage and parser cannot drift apart.
const std::vector<CommandForm>& exportForms() {
    static const std::vector<CommandForm> forms = [] {
        std::vector<CommandForm> list;
        for (const ExportSubjectRow& row : kSubjects) list.push_back(row.form);
        return list;
    }();
    return forms;
}

std::string exportOptionsUsage() {
    return "export options: --force (replace FILE), --out - (standard output), --raw (CSV cells exactly as\n"
           "                stored), --internal (quote: the reseller's internal sheet), --documents DIR,\n"
           "                --resources DIR, --temp DIR (without --format the format follows FILE's ending,\n"
           "                .csv, .pdf or .quellon)\n";
}

ExportArguments parseExportArguments(const std::vector<std::string>& args) {
    return parseSubCommand<ExportRequest>(args, "export", [&](size_t at, ExportRequest& request, bool& help) {
        return parseRequest(args, at, request, help);
    });
}

// The cheap refusals come first, before an App is built or a database is opened, and nothing is
// written until the whole document is in memory. A failure while building therefore leaves an
// existing target as it was.
int runExport(const ExportRequest& request, std::ostream& out, std::ostream& err) {
    const bool toFile = request.out != "-";
    std::error_code error;
    // An early answer that saves the work of building. The error code overload keeps exists from
    // throwing; if the path cannot be examined it counts as absent and the write reports the
    // trouble.
    if (toFile && !request.force && std::filesystem::exists(request.out, error))
        return fail(err, existsMessage(request.out));
    if (toFile && request.force)
        if (std::string refused = whyNotReplaceable(request.out); !refused.empty()) return fail(err, refused);
    // A mistyped folder would otherwise become a new, empty documents folder.
    if (!std::filesystem::is_directory(request.dirs.documents, error))
        return fail(err, "there is no documents folder " + request.dirs.documents.string() + " (see --documents)");
    // The app's own check: a temporary folder that another user could swap is never used.
    if (std::string problem; !FileSystem(request.dirs).ensureTemporaryDir(&problem)) return fail(err, problem);

    // While the app runs on the folder (or another export mends it) the files are read as they
    // are: mending them would undo the app's own update.
    FolderLock folderLock = FolderLock::forReader(request.dirs.documents);
    // Declared after the lock, so the App is destroyed first and the lock object outlives every
    // use of the folder's databases.
    App app(commandAppOptions(request.dirs, folderLock));
    std::string problem;
    // The catalogue is opened for every subject; history, projects and prices only when the
    // subject needs them. A quote needs both projects and prices.
    if (!app.DBController->openCatalogueForReading(&problem)) return fail(err, problem);
    if (request.subject == ExportRequest::Subject::History && !app.DBController->openHistoryForReading(&problem))
        return fail(err, problem);
    const bool ofProject =
        request.subject == ExportRequest::Subject::Project || request.subject == ExportRequest::Subject::Quote;
    if (ofProject && !app.ProjectDataController->openForReading(&problem)) return fail(err, problem);
    if (request.subject == ExportRequest::Subject::Quote && !app.QuoteDataController->openForReading(&problem))
        return fail(err, problem);

    std::string bytes;
    std::string pages;
    std::string summary;
    // A project file is made from the stored project itself, so it needs no stamp and no document,
    // and returns before they are built.
    if (request.format == ExportRequest::Format::Quellon) {
        std::optional<std::string> file = projectFileOf(app, request.project, &summary, &problem);
        if (!file) return fail(err, problem);
        bytes = std::move(*file);
        return writeOut(request, bytes, summary, out, err);
    }
    const ExportSources from = app.exportSources();
    ExportBuild build = buildDocument(app, from, request, exportStamp(from, exportTimeNow()));
    if (!build.document) return fail(err, build.error);
    if (request.format == ExportRequest::Format::Csv) {
        bytes = documentCsv(*build.document, request.raw ? CsvCells::Raw : CsvCells::Safe);
    } else {
        auto pdf = documentPdf(from, *build.document, &problem);
        if (!pdf) return fail(err, problem);
        bytes = std::move(pdf->bytes);
        pages = ", " + std::to_string(pdf->pages) + (pdf->pages == 1 ? " page" : " pages");
    }

    // For the closing message, such as "3 sections, 1 page"; pages is still empty for CSV, which
    // leaves "3 sections".
    const size_t sections = build.document->sections.size();
    summary = std::to_string(sections) + (sections == 1 ? " section" : " sections") + pages;
    return writeOut(request, bytes, summary, out, err);
}

std::optional<int> runExportCommand(int argc, char** argv) {
    // Skips the program's name. The min keeps the range valid when argc is 0, where argv + 1 would
    // lie beyond its end.
    std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
    return answerSubCommand(
        "export", exportUsage(), parseExportArguments(args),
        [](const ExportRequest& request) { return runExport(request, std::cout, std::cerr); }, std::cout, std::cerr);
}

}  // namespace quellon
