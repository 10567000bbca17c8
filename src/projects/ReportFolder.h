#pragma once
// Where a project's own files go and under which names: the reports folder, the report's, the
// quote's and the project file's names there (each replaced by a later export), the name a file
// is shared under, and writing such a file replaced whole. The project screens, the price list
// and the export all name their files so.

#include <filesystem>
#include <optional>
#include <string>

namespace quellon {

class ProjectDataController;

// The folder for reports: Quellon in the user's documents folder (Directories::userDocuments).
std::filesystem::path reportFolder();

enum class ReportFormat { Pdf, Csv };

// Where the Export actions put a project's report: `folder`/NAME.pdf or NAME.csv, the project's
// own file, which a later export replaces. Characters a file name cannot hold (a slash, control
// characters, a leading dot) become "_", and a long name is cut (at a character) so that the
// whole file name fits the folder's limit in bytes.
std::filesystem::path reportPath(const std::filesystem::path& folder, const std::string& projectName,
                                 ReportFormat format = ReportFormat::Pdf);

// The name a file of the project is offered under where the platform shares it (the browser):
// the project's name in the safe form, with the ending (".pdf", ".csv", ".quellon").
std::string shareName(const std::string& projectName, const std::string& ending);

// Where "Save as project file" puts the project's project file: `folder`/NAME.quellon, named as
// the report is, replaced by a later save.
std::filesystem::path projectFilePath(const std::filesystem::path& folder, const std::string& projectName);

// Writes `bytes` as the file `path` in `folder` (made when missing), replaced whole: a link
// planted under its name is replaced, never followed; a folder in its place is left alone. False
// with the reason when it cannot.
bool writeOwnFile(const std::filesystem::path& folder, const std::filesystem::path& path, const std::string& bytes,
                  std::string* problem);

// Writes the project's project file (.quellon) into `folder` (creating it), replacing the one an
// earlier save wrote; the file written, or nothing with the reason.
std::optional<std::filesystem::path> saveProjectFile(ProjectDataController& projects, long long projectId,
                                                     const std::filesystem::path& folder, std::string* problem);

}  // namespace quellon
