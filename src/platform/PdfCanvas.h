#pragma once
// A PDF document of A4 pages drawn with cairo, its text set in the app's own TrueType files, so
// a printed page uses the same letters as the screen; characters those lack (Chinese) come from
// the font the system's fontconfig names for Chinese (in the browser, the screens' fallback font
// once the site's file is in). Lengths are PDF points (1/72 inch) from the top left corner of
// the page.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quellon {

class FallbackFont;
struct ImageData;

struct PdfColor {
    double r = 0, g = 0, b = 0;  // 0 to 1
    double a = 1;                // opacity, for fillPolygon
};

class PdfCanvas {
public:
    static constexpr double kA4Width = 595.2756;   // 210 mm
    static constexpr double kA4Height = 841.8898;  // 297 mm

    // Starts an empty document; problem() tells when a font file could not be used. A text with
    // characters the app's font lacks asks `fallback` for its file where it is fetched on first
    // need (the browser), which is then used when in.
    PdfCanvas(const std::filesystem::path& regularFont, const std::filesystem::path& boldFont,
              FallbackFont* fallback = nullptr);
    ~PdfCanvas();
    PdfCanvas(const PdfCanvas&) = delete;
    PdfCanvas& operator=(const PdfCanvas&) = delete;

    // Empty while the canvas can draw; otherwise what went wrong.
    const std::string& problem() const { return problem_; }

    // The document's title and the program that made it, shown by PDF readers.
    void setMetadata(const std::string& title, const std::string& creator);

    // The advance of one line of UTF-8 text (any bytes are accepted) at a type size.
    double textWidth(std::string_view text, double size, bool bold);
    // The font's ascent and descent at a type size: the extent of a line above and below its
    // baseline.
    double ascent(double size, bool bold);
    double descent(double size, bool bold);

    // One line of text whose baseline starts at (x, baseline).
    void drawText(std::string_view text, double x, double baseline, double size, bool bold, PdfColor color);
    void fillRect(double x, double y, double width, double height, PdfColor color);
    void strokeLine(double x1, double y1, double x2, double y2, double lineWidth, PdfColor color);
    // A polygon through the points (x, y), closed and filled.
    void fillPolygon(const std::vector<std::pair<double, double>>& points, PdfColor color);
    // The picture scaled to fit the box, keeping its proportions, centred in it.
    void drawPicture(const ImageData& picture, double x, double y, double width, double height);

    // Ends the page being drawn; the next drawing starts a new one.
    void endPage();
    // Ends the document: the PDF file's bytes, or nothing when drawing failed (see problem()).
    std::optional<std::string> finish();

private:
    struct Cairo;
    // A stretch of text drawn from one font: the app's, or the fallback for what it lacks.
    struct Run {
        std::string text;
        bool fallback = false;
    };
    std::vector<Run> runs(std::string_view text, bool bold) const;
    void selectFont(double size, bool bold);
    void selectRunFont(const Run& run, double size, bool bold);
    void checkStatus();

    // The bytes first: destroying an unfinished surface still writes into them.
    std::string bytes_;
    std::string problem_;
    std::unique_ptr<Cairo> cairo_;
    FallbackFont* fetchedFallback_ = nullptr;
};

}  // namespace quellon
