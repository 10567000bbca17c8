/*
 * Routes each project document to one of two builders: the two report kinds go to the project
 * report, everything else to the quote. Building bytes and writing a file make that choice through
 * the same helpers, so both calls agree on what a given document is.
 */
#include "export/ProjectDocumentWriter.h"

#include "export/ProjectExport.h"
#include "export/QuoteExport.h"
#include "projects/ReportFolder.h"

namespace quellon {

namespace {

bool isReport(ProjectDocument document) {
    return document == ProjectDocument::ReportPdf || document == ProjectDocument::ReportCsv;
}

ReportFormat formatOf(ProjectDocument document) {
    return document == ProjectDocument::ReportCsv ? ReportFormat::Csv : ReportFormat::Pdf;
}

// Whatever is not the internal sheet counts as the customer's document, so callers rule out the
// two report kinds first.
QuoteAudience audienceOf(ProjectDocument document) {
    return document == ProjectDocument::InternalSheet ? QuoteAudience::Internal : QuoteAudience::Customer;
}

}  // namespace

std::optional<std::string> ProjectDocumentWriter::bytes(long long projectId, ProjectDocument document,
                                                        std::string* problem) const {
    if (isReport(document)) return projectReportBytes(from_, projectId, formatOf(document), problem);
    return projectQuoteBytes(from_, projectId, audienceOf(document), problem);
}

std::optional<std::filesystem::path> ProjectDocumentWriter::write(long long projectId, ProjectDocument document,
                                                                  std::string* problem) const {
    if (isReport(document)) return exportProjectReport(from_, projectId, formatOf(document), problem);
    return exportProjectQuote(from_, projectId, audienceOf(document), problem);
}

std::string ProjectDocumentWriter::shareName(const std::string& projectName, ProjectDocument document) const {
    // The qualified call reaches the free function, which this member's own name hides inside the
    // class.
    if (document == ProjectDocument::ReportCsv) return quellon::shareName(projectName, ".csv");
    if (document == ProjectDocument::ReportPdf) return quellon::shareName(projectName, ".pdf");
    return quellon::shareName(quoteFileName(projectName, audienceOf(document)), ".pdf");
}

}  // namespace quellon
