/*
 * Draws a lens result's field-of-view picture by asking layoutFieldOfView for its shapes, measured
 * in the canvas's own font, then shifting them from (0, 0) to the caller's corner and painting
 * them.
 */
#include "export/FieldOfViewPdf.h"

#include "platform/PdfCanvas.h"

namespace quellon {

namespace {

PdfColor pdfColor(FovColor c) { return PdfColor{c.r / 255.0, c.g / 255.0, c.b / 255.0}; }

}  // namespace

FieldOfViewLayout fieldOfViewPdfLayout(PdfCanvas& canvas, const FieldOfViewInput& input, Units units, double width) {
    return layoutFieldOfView(input, units, width, [&canvas](const std::string& text, double size, bool bold) {
        return canvas.textWidth(text, size, bold);
    });
}

double fieldOfViewPdfHeight(PdfCanvas& canvas, double width) {
    // The input is only a sample: the height is taken to be the same for every input and unit, so
    // a caller can reserve room before drawing.
    return fieldOfViewPdfLayout(canvas, FieldOfViewInput{1920, 90, 10, 1}, Units::Metric, width).height;
}

double drawFieldOfViewPdf(PdfCanvas& canvas, const FieldOfViewInput& input, Units units, double x, double y,
                          double width) {
    const FieldOfViewLayout layout = fieldOfViewPdfLayout(canvas, input, units, width);
    // Fills come first, then lines, then labels, because later drawing covers earlier drawing.
    for (const FovPolygon& polygon : layout.polygons) {
        std::vector<std::pair<double, double>> points;
        for (const FovPoint& p : polygon.points) points.emplace_back(x + p.x, y + p.y);
        canvas.fillPolygon(points, pdfColor(polygon.fill));
    }
    for (const FovLine& line : layout.lines)
        canvas.strokeLine(x + line.from.x, y + line.from.y, x + line.to.x, y + line.to.y, line.width,
                          pdfColor(line.color));
    for (const FovLabel& label : layout.labels) {
        // The line's ascent and descent centred in the label's box.
        const double ascent = canvas.ascent(label.size, label.bold), descent = canvas.descent(label.size, label.bold);
        // In a 20-point box with ascent 9 and descent 3, the baseline falls 4 + 9 = 13 points
        // below the box's top.
        const double baseline = y + label.box.y + (label.box.height - ascent - descent) / 2 + ascent;
        canvas.drawText(label.text, x + label.box.x, baseline, label.size, label.bold, pdfColor(label.color));
    }
    return layout.height;
}

}  // namespace quellon
