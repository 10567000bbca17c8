/*
 * Turns a project's name into the path of its file and writes files there. The path functions
 * share one route: the name is trimmed, made fit for a file name, then joined with its ending
 * within the folder's limit. Saving a project file reads the content, encodes it, derives the path
 * and writes, stopping at the first step that fails.
 */
#include "projects/ReportFolder.h"

#include "platform/Files.h"
#include "projects/ProjectDataController.h"
#include "projects/ProjectFile.h"
#include "projects/ProjectRecords.h"

namespace quellon {

std::filesystem::path reportFolder() { return Directories::userDocuments() / "Quellon"; }

namespace {

// A name as a file name: what a folder entry cannot hold, or would hide it, becomes "_".
std::string fileNameOf(const std::string& name) {
    std::string file;
    // The cast keeps UTF-8 bytes of 0x80 and above out of the control range where char is signed.
    // "a/b" becomes "a_b".
    for (char c : name) file += (c == '/' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) ? '_' : c;
    // The "_" goes in front and the dot stays: ".x" becomes "_.x", an empty name "_".
    if (file.empty() || file.front() == '.') file.insert(0, 1, '_');
    return file;
}

// The project's own file in `folder`: its name in the safe form, with the ending.
std::filesystem::path ownFilePath(const std::filesystem::path& folder, const std::string& projectName,
                                  const std::string& ending) {
    return folder / nameWithin(fileNameOf(trimmedName(projectName)), ending, longestReplaceableName(folder));
}

}  // namespace

bool writeOwnFile(const std::filesystem::path& folder, const std::filesystem::path& path, const std::string& bytes,
                  std::string* problem) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The folder itself is tested, not the result of making it, since one that already exists will
    // do as well.
    if (!std::filesystem::is_directory(folder, error)) {
        *problem = "cannot make the folder " + folder.string();
        return false;
    }
    // symlink_status looks at the link itself, so a link to a folder passes this test and goes on
    // to be replaced. A missing file passes too.
    if (std::filesystem::is_directory(std::filesystem::symlink_status(path, error))) {
        *problem = path.string() + " is a folder";
        return false;
    }
    ReplaceOutcome written = replaceFile(path.string(), bytes, true);
    if (!written.ok) {
        *problem = "cannot write " + path.string() + ": " + written.reason;
        return false;
    }
    return true;
}

std::filesystem::path reportPath(const std::filesystem::path& folder, const std::string& projectName,
                                 ReportFormat format) {
    return ownFilePath(folder, projectName, format == ReportFormat::Pdf ? ".pdf" : ".csv");
}

std::filesystem::path projectFilePath(const std::filesystem::path& folder, const std::string& projectName) {
    return ownFilePath(folder, projectName, kProjectFileExtension);
}

std::optional<std::filesystem::path> saveProjectFile(ProjectDataController& projects, long long projectId,
                                                     const std::filesystem::path& folder, std::string* problem) {
    std::optional<ProjectFileContent> content = projects.fileContent(projectId);
    if (!content) {
        *problem = "The project no longer exists";
        return std::nullopt;
    }
    std::optional<std::string> bytes = projectFileBytes(*content, problem);
    if (!bytes) return std::nullopt;
    // The name comes from the content just read, so the file's name and its bytes agree.
    const std::filesystem::path path = projectFilePath(folder, content->project.name);
    if (!writeOwnFile(folder, path, *bytes, problem)) return std::nullopt;
    return path;
}

std::string shareName(const std::string& projectName, const std::string& ending) {
    // There is no folder here to ask for its limit, so a fixed one is used.
    return nameWithin(fileNameOf(trimmedName(projectName)), ending, 255);
}

}  // namespace quellon
