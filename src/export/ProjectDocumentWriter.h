#pragma once
// The project screen's documents as the export builds them: the report (projectReportBytes,
// exportProjectReport) and the quote's two documents (projectQuoteBytes, exportProjectQuote),
// read from the App's modules that an ExportSources names.

#include "export/ExportSources.h"
#include "projects/ProjectDocuments.h"

namespace quellon {

class ProjectDocumentWriter : public ProjectDocuments {
public:
    explicit ProjectDocumentWriter(const ExportSources& from) : from_(from) {}

    std::optional<std::string> bytes(long long projectId, ProjectDocument document,
                                     std::string* problem) const override;
    std::optional<std::filesystem::path> write(long long projectId, ProjectDocument document,
                                               std::string* problem) const override;
    std::string shareName(const std::string& projectName, ProjectDocument document) const override;

private:
    ExportSources from_;
};

}  // namespace quellon
