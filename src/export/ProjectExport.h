#pragma once
// The report of a project, to hand to the customer: a cover (project, customer, site, prepared
// by, date, the catalogue's version), the totals, the groups table with units in its headings,
// the bill of materials, and for each group with lens settings its lens figures and the picture
// of its field of view. One document that the CSV and the PDF writer lay out alike.

#include <filesystem>
#include <optional>
#include <string>

#include "export/ExportDocument.h"
#include "export/QuoteExport.h"
#include "projects/ReportFolder.h"

namespace quellon {

struct ExportSources;

// The project of that name (blanks around it and ASCII case aside); the error names it when
// there is none. Reads projects.db and the catalogue through the App's modules, both open.
ExportBuild projectDocument(const ExportSources& from, const std::string& name, const ExportStamp& stamp);

// The project's report as bytes (a PDF or a CSV), or nothing with the reason.
std::optional<std::string> projectReportBytes(const ExportSources& from, long long projectId, ReportFormat format,
                                              std::string* problem);

// Writes the project's report into the reports folder (creating it), replacing the one an
// earlier export wrote, and hands a PDF to the system's viewer; the file written, or nothing
// with the reason.
std::optional<std::filesystem::path> exportProjectReport(const ExportSources& from, long long projectId, ReportFormat format,
                                                         std::string* problem);

// The name the quote's file takes before its ending: "NAME quote" or "NAME internal sheet".
std::string quoteFileName(const std::string& projectName, QuoteAudience audience);
// The quote's PDF as bytes, or nothing with the reason.
std::optional<std::string> projectQuoteBytes(const ExportSources& from, long long projectId, QuoteAudience audience,
                                             std::string* problem);
// Writes the quote's PDF into the reports folder (NAME quote.pdf, or NAME internal sheet.pdf,
// numbered as the report is when taken) and hands it to the system's viewer; the file, or
// nothing with the reason.
std::optional<std::filesystem::path> exportProjectQuote(const ExportSources& from, long long projectId, QuoteAudience audience,
                                                        std::string* problem);

}  // namespace quellon
