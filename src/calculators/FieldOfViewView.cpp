/*
 * Turns a computed field-of-view layout into display objects under a heading. The layout is
 * requested at the screen width less both side margins, with text measured in the fonts the labels
 * are later drawn in. Its polygons, lines and labels are then copied, in the layout's own order,
 * into one group placed below the heading. Lines are converted to filled quads, so they take the
 * same polygon path as the bands.
 */
#include "calculators/FieldOfViewView.h"

#include <algorithm>
#include <cmath>

#include "shell/ScreenContext.h"

namespace quellon {

namespace {

constexpr float kSideMargin = 20;
constexpr float kTopPadding = 14;
constexpr float kBottomPadding = 18;
constexpr float kHeadingSize = 20;
constexpr float kHeadingGap = 8;  // between the heading and the picture
constexpr Color kHeadingColor{30, 49, 75, 255};
constexpr const char* kHeading = "Field of view";
constexpr double kThinnestLine = 1;  // a thinner line breaks up into dots on the screen

Color color(FovColor c) { return Color{c.r, c.g, c.b, 255}; }
Point point(FovPoint p) { return Point{static_cast<float>(p.x), static_cast<float>(p.y)}; }

// A line as a thin quad around its centre line.
std::vector<Point> lineQuad(const FovLine& line) {
    // (nx, ny) is the line's normal scaled to half its width, added on one side and subtracted on
    // the other. From (0, 0) to (10, 0) with width 2 it is (0, 1), giving corners at y 1 and y -1.
    const double dx = line.to.x - line.from.x, dy = line.to.y - line.from.y;
    const double length = std::hypot(dx, dy);
    double nx = 0, ny = line.width / 2;  // a point: a square dot
    if (length > 0) {
        nx = -dy / length * line.width / 2;
        ny = dx / length * line.width / 2;
    }
    // A zero-length line has no direction to divide by, so it is widened along x instead: width 2
    // at (5, 5) gives the square from (4, 4) to (6, 6).
    const double ex = length > 0 ? 0 : line.width / 2;
    return {point({line.from.x + nx - ex, line.from.y + ny}), point({line.to.x + nx + ex, line.to.y + ny}),
            point({line.to.x - nx + ex, line.to.y - ny}), point({line.from.x - nx - ex, line.from.y - ny})};
}

const char* fontOf(bool bold) { return bold ? Fonts::kSystemFontBold : Fonts::kSystemFont; }

}  // namespace

FieldOfViewLayout fieldOfViewScreenLayout(const ScreenContext& ctx, const FieldOfViewInput& input, Units units) {
    Display& display = ctx.display;
    return layoutFieldOfView(input, units, ctx.screen._W - 2 * kSideMargin,
                             [&display](const std::string& text, double size, bool bold) {
                                 // Must pick the font as the label loop below does, or the boxes
                                 // would not fit the drawn text.
                                 return display.measureText(text, fontOf(bold), static_cast<float>(size)).width;
                             });
}

std::shared_ptr<Group> buildFieldOfViewBlock(const ScreenContext& ctx, const FieldOfViewInput& input, Units units) {
    Display& display = ctx.display;
    const FieldOfViewLayout layout = fieldOfViewScreenLayout(ctx, input, units);
    auto block = display.newGroup();
    block->name = "fieldOfView";

    auto heading = display.newText(kHeading, Fonts::kSystemFontBold, kHeadingSize);
    heading->setFillColor(kHeadingColor);
    heading->setReferencePoint(ReferencePoint::TopLeft);
    heading->x = kSideMargin;
    heading->y = kTopPadding;
    // Uses the heading's real height, so the text has to exist first; a height of 24 puts the
    // picture at 14 + 24 + 8 = 46.
    const float pictureTop = kTopPadding + heading->height() + kHeadingGap;
    const float height = pictureTop + static_cast<float>(layout.height) + kBottomPadding;

    auto background = display.newRect(static_cast<float>(ctx.screen._W), height);
    background->setReferencePoint(ReferencePoint::TopLeft);
    // Inserted before the heading and the picture so that it lies behind them.
    block->insert(background);
    block->insert(heading);

    // The group carries the offset, so its children keep the layout's coordinates unchanged.
    auto picture = display.newGroup();
    picture->x = kSideMargin;
    picture->y = pictureTop;
    for (const FovPolygon& polygon : layout.polygons) {
        std::vector<Point> points;
        for (const FovPoint& p : polygon.points) points.push_back(point(p));
        auto shape = display.newPolygon(std::move(points));
        shape->setFillColor(color(polygon.fill));
        picture->insert(shape);
    }
    // Taken by value because the width is raised on the copy: 0.5 becomes 1, while 2 stays 2.
    for (FovLine line : layout.lines) {
        line.width = std::max(line.width, kThinnestLine);
        auto shape = display.newPolygon(lineQuad(line));
        shape->setFillColor(color(line.color));
        picture->insert(shape);
    }
    for (const FovLabel& label : layout.labels) {
        auto text = display.newText(label.text, fontOf(label.bold), static_cast<float>(label.size));
        text->setFillColor(color(label.color));
        // Matches the label's rule of left edge and vertical centre: a box at y 100, 16 high, puts
        // the text at y 108.
        text->setReferencePoint(ReferencePoint::CenterLeft);
        text->x = static_cast<float>(label.box.x);
        text->y = static_cast<float>(label.box.y + label.box.height / 2);
        picture->insert(text);
    }
    block->insert(picture);
    return block;
}

}  // namespace quellon
