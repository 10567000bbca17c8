#pragma once
// The first page of a PDF file drawn as a PNG picture, so that a plan that comes as a PDF (an
// architect's export, a scan) becomes a plan's picture like a PNG or JPEG file. The picture's
// longer side is `longestSide` pixels, whatever the page's size; the PNG then goes through the
// picture checks as any other. A file that is not a PDF, a damaged one and one without pages are
// refused with what is wrong.
//
// On the desktop poppler's pdftoppm draws the page: run as a program with an argument list (no
// shell), its output in a folder of the app's own, stopped when it takes longer than
// kPdfPageSeconds. In the browser the page draws a PDF picked as a picture with pdf.js before the
// app reads it (FilePickRequest::pdfAsPicture), and the app's own call refuses one.

#include <filesystem>
#include <string>
#include <string_view>

namespace quellon {

inline constexpr int kPdfPageSeconds = 30;

// Whether the bytes begin as a PDF file does ("%PDF-"; at most a few bytes of junk before it,
// which readers allow, are not allowed here).
bool looksLikePdf(std::string_view bytes);

struct PdfPage {
    std::string problem;  // empty when drawn
    std::string png = {}; // the page as a PNG file
    bool ok() const { return problem.empty(); }
};

// Draws the first page of the PDF file at `pdf`, working in `workFolder` (the app's temporary
// folder), and removes what it wrote there.
PdfPage drawPdfFirstPage(const std::filesystem::path& pdf, const std::filesystem::path& workFolder, int longestSide);

}  // namespace quellon
