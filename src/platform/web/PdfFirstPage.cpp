// The first page of a PDF file in a browser page: the page draws a PDF the user picks as a plan's
// picture before the app reads it (web/pre.js, with pdf.js), so that a PDF never reaches the app
// there; one that does anyway is refused.

#include "platform/PdfFirstPage.h"

namespace quellon {

bool looksLikePdf(std::string_view bytes) { return bytes.starts_with("%PDF-"); }

PdfPage drawPdfFirstPage(const std::filesystem::path&, const std::filesystem::path&, int) {
    return {"A PDF plan is drawn when it is picked in the file chooser; pick it there."};
}

}  // namespace quellon
