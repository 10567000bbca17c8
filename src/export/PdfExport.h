#pragma once
// An export document as an A4 PDF set in the app's own font. Every page is headed by the
// document's title and the version stamp and numbered at its foot; each section is a table whose
// heading, column heads and current group heading are repeated, marked "(continued)", where it
// runs onto a new page. Sheets and comparisons show the product pictures above their value
// columns, and yes/no values as the app's check mark and cross beside the words "Yes" / "No".

#include <optional>
#include <string>

namespace quellon {

struct ExportSources;
struct ExportDocument;

struct PdfFile {
    std::string bytes;
    int pages = 0;
};

// The PDF, or nothing with the reason in `problem`. Pictures come from the App's picture cache
// (the shipped picture when the cache has none); the font from its resource folder.
std::optional<PdfFile> documentPdf(const ExportSources& from, const ExportDocument& document, std::string* problem);

}  // namespace quellon
