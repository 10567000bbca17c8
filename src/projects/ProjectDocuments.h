#pragma once
// The documents the project screen hands out, which the export builds: the report as a PDF or a
// CSV, and the customer's quote and the internal sheet as PDFs. The projects own this interface
// and the project screen uses only it; the export implements it (ProjectDocumentWriter) and the
// App hands it to the screen, so no include runs up.

#include <filesystem>
#include <optional>
#include <string>

namespace quellon {

enum class ProjectDocument { ReportPdf, ReportCsv, Quote, InternalSheet };

class ProjectDocuments {
public:
    virtual ~ProjectDocuments() = default;

    // The document of the project as bytes, or nothing with the reason.
    virtual std::optional<std::string> bytes(long long projectId, ProjectDocument document,
                                             std::string* problem) const = 0;
    // Writes the document into the reports folder, replacing the one an earlier export wrote, and
    // hands a PDF to the system's viewer; the file written, or nothing with the reason.
    virtual std::optional<std::filesystem::path> write(long long projectId, ProjectDocument document,
                                                       std::string* problem) const = 0;
    // The name the document is offered under where the platform shares files, with its ending.
    virtual std::string shareName(const std::string& projectName, ProjectDocument document) const = 0;
};

}  // namespace quellon
