// The first page of a PDF file in a browser page: pdf.js draws it (web/pre.js loads the site's
// copy, pdfjs/, when a PDF is first drawn, and runs it without eval), the picture written as a
// PNG file into the work folder. The app waits for it as it waits for the next frame.

#include "platform/PdfFirstPage.h"

#include <emscripten.h>

#include <fstream>
#include <random>
#include <system_error>

#include "platform/Files.h"

namespace quellon {

namespace {

namespace fs = std::filesystem;

EM_ASYNC_JS(int, drawWithPdfjs, (const char* pdf, const char* png, int longestSide, char* problem, int problemSize), {
    const said = await Module.quellon.drawPdfPage(UTF8ToString(pdf), UTF8ToString(png), longestSide);
    stringToUTF8(said, problem, problemSize);
    return said ? 0 : 1;
});

}  // namespace

bool looksLikePdf(std::string_view bytes) { return bytes.starts_with("%PDF-"); }

PdfPage drawPdfFirstPage(const fs::path& pdf, const fs::path& workFolder, int longestSide) {
    std::string head(5, '\0');
    std::ifstream in(pdf, std::ios::binary);
    if (!in) return {"The file cannot be read."};
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<size_t>(in.gcount()));
    if (!looksLikePdf(head)) return {"The file is not a PDF."};
    std::string reason;
    if (!ensureOwnFolder(workFolder, &reason)) return {"The PDF cannot be drawn: " + reason};
    std::random_device device;
    const fs::path picture = workFolder / ("pdf-page-" + std::to_string(device()) + ".png");
    char problem[512] = {};
    PdfPage page;
    if (!drawWithPdfjs(pdf.c_str(), picture.c_str(), longestSide, problem, sizeof problem)) page.problem = problem;
    else if (std::optional<std::string> png = readFile(picture, &reason)) page.png = std::move(*png);
    else page.problem = "The PDF cannot be drawn: " + reason;
    std::error_code ec;
    fs::remove(picture, ec);
    return page;
}

}  // namespace quellon
