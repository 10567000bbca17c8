#pragma once
// The project file (".quellon"): one project whole, to carry between phones, desktops and
// colleagues. A ZIP archive holding project.json — the project's fields and its groups with their
// model numbers, names and settings, never their figures, which the importing app computes from
// the settings with its own catalogue. docs/project-file.md describes every field;
// docs/project-file.schema.json is the schema a file is checked against before anything of it
// is used.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "projects/ProjectRecords.h"
#include "projects/PlanRecords.h"

namespace quellon {

inline constexpr const char* kProjectFileFormat = "quellon-project";
inline constexpr int kProjectFileVersion = 1;
inline constexpr const char* kProjectFileExtension = ".quellon";
inline constexpr const char* kProjectJsonName = "project.json";
inline constexpr const char* kProjectFileMimeType = "application/x-quellon-project";

// A site plan as a project file carries it: everything on it, its cameras naming their groups by
// their place in the file's groups (PlacedCamera::groupId is that index), and its picture's bytes
// (none for a grid).
struct PlanInFile {
    PlanContent content;
    std::string picture;
};

// What a project file carries: the project's fields, its groups in their order (settings, model,
// names and quantity; ids, figures and the catalogue mark are not carried) and its site plans.
struct ProjectFileContent {
    Project project;
    std::vector<ProjectGroup> groups;
    std::vector<PlanInFile> plans;
};

// project.json of a project, and the whole file.
std::string projectJson(const ProjectFileContent& content);
std::optional<std::string> projectFileBytes(const ProjectFileContent& content, std::string* problem);

// A file read: its content, or the message that names what is wrong with it.
struct ProjectFileRead {
    std::optional<ProjectFileContent> content;
    std::string problem;
};
// The checks, from the outside in: a ZIP archive whose directory is sound (see ZipReader), a
// project.json of at most 10 MB that is JSON nested at most 64 deep, of this format and of a
// version this app reads, matching the schema.
ProjectFileRead readProjectFile(std::string_view bytes);
ProjectFileRead readProjectJson(std::string_view text);
// The file at `path` (a regular file of at most the archive's limit), read and checked.
ProjectFileRead readProjectFileAt(const std::filesystem::path& path);

// The schema's text, built into the program from docs/project-file.schema.json.
std::string_view projectFileSchema();

// Limits a file is held to.
inline constexpr size_t kProjectJsonLimit = 10'000'000;
inline constexpr int kProjectJsonDepthLimit = 64;
inline constexpr uint64_t kPlanPictureLimit = 50'000'000;

}  // namespace quellon
