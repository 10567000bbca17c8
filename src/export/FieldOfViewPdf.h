#pragma once
// The field-of-view picture of a lens result drawn on a PDF page, in vectors: the layout of
// calculators/FieldOfView in PDF points, from a top-left corner.
//
//     const double height = fieldOfViewPdfHeight(canvas, width);   // room it needs
//     drawFieldOfViewPdf(canvas, input, units, x, y, width);

#include "calculators/FieldOfView.h"

namespace quellon {

class PdfCanvas;

// The layout in the canvas's font, `width` points wide, at (0, 0).
FieldOfViewLayout fieldOfViewPdfLayout(PdfCanvas& canvas, const FieldOfViewInput& input, Units units, double width);
// The height the picture takes at that width (the same for every input).
double fieldOfViewPdfHeight(PdfCanvas& canvas, double width);
// Draws the picture with its top-left corner at (x, y); returns its height.
double drawFieldOfViewPdf(PdfCanvas& canvas, const FieldOfViewInput& input, Units units, double x, double y,
                          double width);

}  // namespace quellon
