#include "calculators/FieldOfView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <limits>
#include <optional>
#include <span>

#include "platform/Value.h"

namespace quellon {

namespace {

constexpr double kLabelSize = 13;
constexpr double kLabelHeight = 18;
constexpr double kLabelGap = 3;         // between two stacked labels
constexpr double kStripPadding = 6;     // right of the widest label
constexpr double kStripGap = 12;        // between the cone area and the labels
// The cone area's height as a share of the whole picture's width, so that neither the angle nor
// the distance changes it: a picture 440 wide gets round(272.8) = 273.
constexpr double kAreaHeightRatio = 0.62;
constexpr double kTopMargin = 12;       // above the farthest distance shown
constexpr double kApexMargin = 14;      // below the apex
constexpr double kRowGap = 6;
constexpr double kScaleRowHeight = 22;
constexpr double kDensitySize = 14;
constexpr double kDensityRowHeight = 20;
constexpr double kMaxHalfAngle = 89.5;  // degrees: a wider lens is drawn as this wide
constexpr double kCameraSize = 10;

// The side view, under the top view.
constexpr double kSideGap = 10;          // between the density line and the side view
constexpr double kSideHeightRatio = 0.3;
constexpr double kSidePoleMargin = 18;   // left of the pole
constexpr double kSideTopMargin = 10;    // above the higher of camera and target
constexpr double kSideBandHeight = 8;    // the bands' strip under the ground line
constexpr double kSideLineGap = 4;
constexpr double kSideTextSize = 12;
constexpr double kSideTextRowHeight = 17;
constexpr double kFarthestPerLastBand = 3;  // a far limit beyond this many times the last band is off the picture

// The band colours from the highest level to the lowest; the 2014 edition keeps its four.
constexpr std::array<FovColor, 7> kBandColors2025{{{20, 96, 56}, {34, 122, 70}, {46, 139, 87}, {132, 196, 76},
                                                   {242, 204, 64}, {240, 146, 60}, {226, 110, 86}}};
constexpr std::array<FovColor, 4> kBandColors2014{{{46, 139, 87}, {132, 196, 76}, {242, 204, 64}, {240, 146, 60}}};
constexpr FovColor kDeadZoneColor{244, 246, 250};
constexpr FovColor kViewColor{214, 226, 244};   // the side view's wedge of the picture
constexpr FovColor kGroundColor{90, 98, 110};
constexpr FovColor kPlaneColor{160, 168, 180};  // the target plane in the side view

FovColor bandColor(DensityStandard standard, size_t level) {
    if (standard == DensityStandard::Iec62676_2014) return kBandColors2014[std::min(level, kBandColors2014.size() - 1)];
    return kBandColors2025[std::min(level, kBandColors2025.size() - 1)];
}

constexpr FovColor kBeyondColor{222, 222, 222};
constexpr FovColor kInk{30, 49, 75};
constexpr FovColor kFrameColor{170, 176, 186};
constexpr FovColor kEdgeColor{60, 70, 86};
constexpr FovColor kLeaderColor{120, 128, 140};
constexpr FovColor kTargetColor{200, 30, 45};

// Rounded as a person reads a distance: one decimal below 100, whole above; no ".0".
std::string shortNumber(double value) {
    // The branch looks at the value before rounding: 12.34 becomes 12.3, 143.2 becomes 143, and
    // 99.96 still takes the one-decimal path and ends as 100.
    const double rounded = std::abs(value) >= 100 ? std::round(value) : std::round(value * 10) / 10;
    return numberText(rounded);
}

const char* unitName(Units units) { return units == Units::Metric ? "m" : "ft"; }

// Keeps the part of a convex polygon inside the box (Sutherland-Hodgman, one side at a time).
std::vector<FovPoint> clipToBox(std::vector<FovPoint> points, const FovBox& box) {
    struct Side {
        int axis;       // 0: x, 1: y
        double limit;
        bool keepAbove; // keep coordinates >= limit
    };
    const Side sides[] = {{0, box.x, true}, {0, box.x + box.width, false}, {1, box.y, true},
                          {1, box.y + box.height, false}};
    for (const Side& side : sides) {
        auto coordinate = [&side](const FovPoint& p) { return side.axis == 0 ? p.x : p.y; };
        auto inside = [&](const FovPoint& p) {
            return side.keepAbove ? coordinate(p) >= side.limit : coordinate(p) <= side.limit;
        };
        // Each pass cuts against one side and hands its result to the next. Walking the edges in
        // order keeps the vertices in drawing order, which the next pass and the fill both need.
        std::vector<FovPoint> kept;
        for (size_t i = 0; i < points.size(); ++i) {
            const FovPoint& a = points[i];
            const FovPoint& b = points[(i + 1) % points.size()];
            if (inside(a)) kept.push_back(a);
            // An edge that crosses the side adds the crossing point. One end is inside and the
            // other outside, so their coordinates differ and the division below cannot be by zero.
            if (inside(a) != inside(b)) {
                const double t = (side.limit - coordinate(a)) / (coordinate(b) - coordinate(a));
                kept.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            }
        }
        points = std::move(kept);
        if (points.empty()) break;
    }
    return points;
}

// The part of a segment inside the box (Liang-Barsky); false when none is.
bool clipSegment(FovPoint& a, FovPoint& b, const FovBox& box) {
    // The visible part runs from t0 to t1 along the segment, 0 being a and 1 being b. It starts as
    // the whole segment, and each side of the box can only shorten it.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - box.x, box.x + box.width - a.x, a.y - box.y, box.y + box.height - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so it lies wholly within it or wholly beyond it.
        // A single point, such as a target of width 0, takes this path for all four sides and is
        // kept when inside.
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment is entering through this side and moves the start
        // forward; a positive p means it is leaving and moves the end back.
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    const FovPoint start{a.x + t0 * dx, a.y + t0 * dy};
    // Both new ends are computed from the old a, so a is overwritten last. When the function
    // returns false, neither end has been changed.
    b = {a.x + t1 * dx, a.y + t1 * dy};
    a = start;
    return true;
}

// Where the labels go: each as near its wanted middle as the others let it, all inside
// [top, bottom], none overlapping (there is room for all of them by construction).
std::vector<double> stackLabels(const std::vector<double>& wanted, double top, double bottom) {
    // Needs bottom - top to be at least n * 18 + (n - 1) * 3; the picture's five labels take 102.
    // The result is indexed like `wanted`, whatever order the labels end up in.
    const size_t n = wanted.size();
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&wanted](size_t a, size_t b) { return wanted[a] < wanted[b]; });
    const double half = kLabelHeight / 2, step = kLabelHeight + kLabelGap;
    std::vector<double> y(n);
    // Going down, each label is pushed below the one above it. Wanted middles 260 and 262 with a
    // bottom of 273 become 260 and 281, the second now too low.
    for (size_t k = 0; k < n; ++k) {
        double centre = std::clamp(wanted[order[k]], top + half, bottom - half);
        if (k > 0) centre = std::max(centre, y[order[k - 1]] + step);
        y[order[k]] = centre;
    }
    // Going back up, the lowest label is pulled inside the bottom and each one above makes way for
    // it: 281 becomes 264, and 260 becomes 264 - 21 = 243.
    for (size_t k = n; k-- > 0;) {
        double limit = k + 1 < n ? y[order[k + 1]] - step : bottom - half;
        y[order[k]] = std::min(y[order[k]], limit);
    }
    return y;
}

// Builds the picture from the input; the members keep the frame of the drawing.
class Builder {
public:
    Builder(const FieldOfViewInput& input, Units units, double width, const FovTextMeasure& measure)
        : input_(input), units_(units), measure_(measure), levels_(densityLevels(input.standard)) {
        layout_.width = width;
        halfAngleTan_ = std::tan(std::min(input.angleH / 2, kMaxHalfAngle) * std::numbers::pi / 180);
        footprint_ = footprintOf(input).value_or(GroundFootprint{});
        layout_.bandEnds = levelReaches(input);
        layout_.targetDensity = densityAt(input, input.distance);
        layout_.densityLine = densityLineText(input, units);
    }

    FieldOfViewLayout build() {
        placeAreas();
        addBands();
        addConeEdges();
        addTarget();
        addCamera();
        addSideLabels();
        addScaleBar();
        addDensityLine();
        addSideView();
        return std::move(layout_);
    }

private:
    // The end of the last band that is reached on the seen ground; 0 when none is.
    double lastBandEnd() const {
        double end = 0;
        for (const std::optional<double>& reach : layout_.bandEnds)
            if (reach) end = std::max(end, *reach);
        return end;
    }
    // Where the cone is drawn up to: the far limit, or beyond the top of the area.
    double coneEnd() const { return footprint_.farLimit.value_or(std::numeric_limits<double>::infinity()); }
    // The farthest ground distance the picture shows: the target and the last band; a far limit
    // that ends the picture not far beyond them is shown too.
    double farthestShown() const {
        const double last = std::max(lastBandEnd(), footprint_.nearLimit);
        double farthest = std::max(input_.distance, last);
        if (footprint_.farLimit && *footprint_.farLimit <= kFarthestPerLastBand * farthest)
            farthest = std::max(farthest, *footprint_.farLimit);
        return farthest > 0 ? farthest : 1;
    }
    double yAt(double metres) const { return apexY_ - metres * layout_.scale; }
    // The half-width of the cone at a distance, in drawer units.
    double halfWidthAt(double metres) const { return metres * halfAngleTan_ * layout_.scale; }

    std::string bandLabel(size_t i) const {
        return std::string(levels_[i].name) + " to " + lengthText(*layout_.bandEnds[i], units_);
    }
    std::string targetLabel() const {
        return "Target " + lengthText(input_.targetWidth, units_) + " wide at " + lengthText(input_.distance, units_);
    }

    void placeAreas() {
        double widest = measure_(targetLabel(), kLabelSize, false);
        for (size_t i = 0; i < levels_.size(); ++i)
            if (layout_.bandEnds[i]) widest = std::max(widest, measure_(bandLabel(i), kLabelSize, false));
        const double strip = widest + kStripPadding;
        // The labels keep their room: the longest (99999 m shown in feet) take about half the width.
        layout_.coneArea = {0, 0, std::max(layout_.width - strip - kStripGap, layout_.width / 3),
                            std::round(layout_.width * kAreaHeightRatio)};
        stripX_ = layout_.coneArea.width + kStripGap;
        const FovBox& area = layout_.coneArea;
        apexX_ = area.x + area.width / 2;
        apexY_ = area.y + area.height - kApexMargin;
        layout_.apex = {apexX_, apexY_};
        layout_.scale = (area.height - kApexMargin - kTopMargin) / farthestShown();
        const double topViewHeight = area.height + kRowGap + kScaleRowHeight + kRowGap + kDensityRowHeight;
        layout_.sideArea = {0, topViewHeight + kSideGap, layout_.width, std::round(layout_.width * kSideHeightRatio)};
        layout_.height = layout_.sideArea.y + layout_.sideArea.height + kSideLineGap + 2 * kSideTextRowHeight;
    }

    // The slice of the cone between two distances, clipped to the cone area; false when nothing
    // of it shows.
    bool addSlice(double from, double to, FovColor color) {
        if (!(to > from)) return false;
        std::vector<FovPoint> points{{apexX_ - halfWidthAt(from), yAt(from)},
                                     {apexX_ + halfWidthAt(from), yAt(from)},
                                     {apexX_ + halfWidthAt(to), yAt(to)},
                                     {apexX_ - halfWidthAt(to), yAt(to)}};
        points = clipToBox(std::move(points), layout_.coneArea);
        if (points.size() < 3) return false;
        layout_.polygons.push_back(FovPolygon{std::move(points), color});
        return true;
    }

    void addBands() {
        const FovBox& area = layout_.coneArea;
        const double top = std::min((apexY_ - area.y) / layout_.scale, coneEnd());
        addSlice(0, std::min(footprint_.nearLimit, top), kDeadZoneColor);
        double from = footprint_.nearLimit;
        for (size_t i = 0; i < levels_.size(); ++i) {
            if (!layout_.bandEnds[i]) continue;
            if (addSlice(from, *layout_.bandEnds[i], bandColor(input_.standard, i)))
                layout_.bandPolygons.push_back(layout_.polygons.back());
            from = std::max(from, *layout_.bandEnds[i]);
        }
        addSlice(from, top, kBeyondColor);  // up to the far limit or the area's top edge
        for (const std::optional<double>& end : layout_.bandEnds)
            if (end) addAcross(*end, 1, kEdgeColor);
        if (footprint_.nearLimit > 0) addAcross(footprint_.nearLimit, 1.5, kEdgeColor);
        if (footprint_.farLimit) addAcross(*footprint_.farLimit, 1.5, kEdgeColor);
        const FovPoint corners[] = {{area.x, area.y},
                                    {area.x + area.width, area.y},
                                    {area.x + area.width, area.y + area.height},
                                    {area.x, area.y + area.height}};
        for (int i = 0; i < 4; ++i) layout_.lines.push_back(FovLine{corners[i], corners[(i + 1) % 4], 1, kFrameColor});
    }

    // A line across the cone at a distance, as wide as the cone there.
    void addAcross(double metres, double lineWidth, FovColor color) {
        FovPoint a{apexX_ - halfWidthAt(metres), yAt(metres)}, b{apexX_ + halfWidthAt(metres), yAt(metres)};
        if (clipSegment(a, b, layout_.coneArea)) layout_.lines.push_back(FovLine{a, b, lineWidth, color});
    }

    // The edges from the near limit to the far limit (or out of the area).
    void addConeEdges() {
        // Far enough to leave the area whatever the angle.
        const double reach = 4 * (layout_.coneArea.width + layout_.coneArea.height);
        const double angle = std::atan(halfAngleTan_);
        const double nearAlong = footprint_.nearLimit * layout_.scale / std::cos(angle);
        const double farAlong = std::min(reach, coneEnd() * layout_.scale / std::cos(angle));
        for (int side = 0; side < 2; ++side) {
            const double sign = side == 0 ? -1 : 1;
            auto along = [&](double length) {
                return FovPoint{apexX_ + sign * length * std::sin(angle), apexY_ - length * std::cos(angle)};
            };
            FovPoint a = along(nearAlong), b = along(std::max(farAlong, nearAlong));
            if (!clipSegment(a, b, layout_.coneArea)) a = b = FovPoint{apexX_, apexY_};
            layout_.coneEdges[side] = FovLine{a, b, 1.5, kEdgeColor};
            layout_.lines.push_back(layout_.coneEdges[side]);
        }
    }

    void addTarget() {
        const double y = yAt(input_.distance);
        // The target is drawn at its true width around the cone's axis, so it may be wider than
        // the cone at that distance; only the area's box cuts it.
        const double half = input_.targetWidth / 2 * layout_.scale;
        FovPoint a{apexX_ - half, y}, b{apexX_ + half, y};
        if (!clipSegment(a, b, layout_.coneArea)) return;
        layout_.lines.push_back(FovLine{a, b, 3, kTargetColor});
        for (const FovPoint& end : {a, b}) {
            FovPoint top{end.x, end.y - 5}, bottom{end.x, end.y + 5};
            if (clipSegment(top, bottom, layout_.coneArea)) layout_.lines.push_back(FovLine{top, bottom, 1.5, kTargetColor});
        }
        // Stored after clipping, so the label's leader ends on the visible end of the target even
        // when the target is wider than the area.
        targetRightEnd_ = b;
    }

    void addCamera() {
        // Half the size is 5, less than the kApexMargin of 14 under the apex, so the square needs
        // no clipping at the bottom.
        const double h = kCameraSize / 2;
        layout_.polygons.push_back(FovPolygon{
            {{apexX_ - h, apexY_ - h}, {apexX_ + h, apexY_ - h}, {apexX_ + h, apexY_ + h}, {apexX_ - h, apexY_ + h}}, kInk});
    }

    // The band ends and the target, in the strip right of the cone, each with a leader to the
    // place it names. A level not reached on the seen ground has no band and no label.
    void addSideLabels() {
        struct Wanted {
            std::string text;
            FovPoint points;
            FovColor color;
        };
        std::vector<Wanted> wanted;
        const FovBox& area = layout_.coneArea;
        for (size_t i = 0; i < levels_.size(); ++i) {
            if (!layout_.bandEnds[i]) continue;
            const double end = *layout_.bandEnds[i];
            const double y = std::max(yAt(end), area.y);
            wanted.push_back({bandLabel(i), {std::min(apexX_ + halfWidthAt(end), area.x + area.width), y}, kInk});
        }
        const FovPoint target = targetRightEnd_.value_or(FovPoint{area.x + area.width, yAt(input_.distance)});
        wanted.push_back({targetLabel(), target, kTargetColor});

        std::vector<double> centres;
        for (const Wanted& w : wanted) centres.push_back(w.points.y);
        const std::vector<double> placed = stackLabels(centres, area.y, area.y + area.height);
        for (size_t i = 0; i < wanted.size(); ++i) {
            const double width = measure_(wanted[i].text, kLabelSize, false);
            FovLabel label{wanted[i].text, {stripX_, placed[i] - kLabelHeight / 2, width, kLabelHeight}, kLabelSize,
                           wanted[i].color, false};
            layout_.labels.push_back(label);
            layout_.lines.push_back(FovLine{wanted[i].points, {stripX_ - 2, placed[i]}, 0.75, kLeaderColor});
        }
    }

    // A round length about a third of the area wide, with its value beside it.
    void addScaleBar() {
        const double perShown = layout_.scale * (units_ == Units::Metric ? 1 : kMetresPerFoot);
        const double top = layout_.coneArea.y + layout_.coneArea.height + kRowGap;
        addScale(layout_.coneArea.x, top + kScaleRowHeight / 2, layout_.coneArea.width / 3, perShown);
    }

    // A scale bar of a round length at most `wanted` units long, starting at (x0, y).
    void addScale(double x0, double y, double wanted, double perShown) {
        const double wantedLength = wanted / perShown;
        double length = std::pow(10, std::floor(std::log10(wantedLength)));
        for (double factor : {5.0, 2.0})
            if (length * factor <= wantedLength) {
                length *= factor;
                break;
            }
        const double x1 = x0 + length * perShown;
        layout_.lines.push_back(FovLine{{x0, y}, {x1, y}, 2, kInk});
        for (double x : {x0, x1}) layout_.lines.push_back(FovLine{{x, y - 5}, {x, y + 5}, 1.5, kInk});
        const std::string text = numberText(length) + " " + unitName(units_);
        layout_.labels.push_back(FovLabel{text, {x1 + 8, y - kLabelHeight / 2, measure_(text, kLabelSize, false), kLabelHeight},
                                          kLabelSize, kInk, false});
    }

    void addDensityLine() {
        const double top = layout_.coneArea.y + layout_.coneArea.height + kRowGap + kScaleRowHeight + kRowGap;
        layout_.labels.push_back(FovLabel{layout_.densityLine,
                                          {0, top, measure_(layout_.densityLine, kDensitySize, true), kDensityRowHeight},
                                          kDensitySize, kInk, true});
    }

    // The side view: ground distance to the right of the pole, height up, each on its own scale
    // so that a camera a few metres up stays visible over a ground tens of metres long.
    void addSideView() {
        const FovBox& area = layout_.sideArea;
        const CameraMounting& mount = input_.mounting;
        const double groundY = area.y + area.height - kSideBandHeight - 2;
        const double poleX = area.x + kSidePoleMargin;
        const double across = farthestShown();
        const double sx = (area.width - kSidePoleMargin - 6) / across;
        const double tallest = std::max({mount.mountingHeight, mount.targetHeight, 0.5});
        const double sy = (groundY - area.y - kSideTopMargin) / tallest;
        auto at = [&](double ground, double height) { return FovPoint{poleX + ground * sx, groundY - height * sy}; };
        const FovPoint camera = at(0, mount.mountingHeight);
        const double planeY = at(0, mount.targetHeight).y;

        // The wedge of the picture down to the target plane (or out of the view to the right).
        const double lowerDeg = mount.tiltDeg + input_.angleV / 2, upperDeg = mount.tiltDeg - input_.angleV / 2;
        auto rayEnd = [&](double belowDeg, std::optional<double> meets) {
            if (meets) return at(*meets, mount.targetHeight);
            // Up, level or beyond the picture: where the ray leaves the view on the right.
            const double ground = across * 1.05;
            const double height = mount.mountingHeight - ground * std::tan(belowDeg * std::numbers::pi / 180);
            return at(ground, height);
        };
        const bool seesGround = footprintOf(input_).has_value();
        std::optional<double> nearMeets = footprint_.nearLimit, farMeets = footprint_.farLimit;
        if (!seesGround) nearMeets.reset();
        const FovPoint lowerEnd = input_.angleV > 0 ? rayEnd(lowerDeg, nearMeets) : at(0, mount.targetHeight);
        const FovPoint upperEnd = input_.angleV > 0 ? rayEnd(upperDeg, farMeets) : at(across * 1.05, mount.targetHeight);
        std::vector<FovPoint> wedge{camera, lowerEnd};
        if (!farMeets) wedge.push_back(at(across * 1.05, mount.targetHeight));
        wedge.push_back(upperEnd);
        if (wedge.size() == 4 && upperEnd.y > wedge[2].y) std::swap(wedge[2], wedge[3]);
        wedge = clipToBox(std::move(wedge), area);
        if (wedge.size() >= 3) layout_.polygons.push_back(FovPolygon{std::move(wedge), kViewColor});

        // The bands along the ground, under the ground line.
        auto strip = [&](double from, double to, FovColor color) {
            if (!(to > from)) return;
            std::vector<FovPoint> points{{poleX + from * sx, groundY}, {poleX + to * sx, groundY},
                                         {poleX + to * sx, groundY + kSideBandHeight},
                                         {poleX + from * sx, groundY + kSideBandHeight}};
            points = clipToBox(std::move(points), area);
            if (points.size() >= 3) layout_.polygons.push_back(FovPolygon{std::move(points), color});
        };
        double from = footprint_.nearLimit;
        for (size_t i = 0; i < levels_.size(); ++i) {
            if (!layout_.bandEnds[i]) continue;
            strip(from, *layout_.bandEnds[i], bandColor(input_.standard, i));
            from = std::max(from, *layout_.bandEnds[i]);
        }

        // The target person: a body up to the target height and a head around it.
        const double personX = poleX + input_.distance * sx;
        if (personX <= area.x + area.width) {
            const double headY = planeY, head = 4;
            layout_.polygons.push_back(FovPolygon{{{personX - 2.5, groundY}, {personX + 2.5, groundY},
                                                   {personX + 2.5, headY + head}, {personX - 2.5, headY + head}},
                                                  kTargetColor});
            layout_.polygons.push_back(FovPolygon{{{personX, headY - head}, {personX + head, headY},
                                                   {personX, headY + head}, {personX - head, headY}},
                                                  kTargetColor});
        }

        // Frame, ground, target plane, pole, rays, camera.
        const FovPoint corners[] = {{area.x, area.y},
                                    {area.x + area.width, area.y},
                                    {area.x + area.width, area.y + area.height},
                                    {area.x, area.y + area.height}};
        for (int i = 0; i < 4; ++i) layout_.lines.push_back(FovLine{corners[i], corners[(i + 1) % 4], 1, kFrameColor});
        layout_.lines.push_back(FovLine{{area.x, groundY}, {area.x + area.width, groundY}, 1.5, kGroundColor});
        layout_.lines.push_back(FovLine{{poleX, planeY}, {area.x + area.width, planeY}, 0.75, kPlaneColor});
        layout_.lines.push_back(FovLine{{poleX, groundY}, camera, 2, kGroundColor});
        for (FovPoint end : {lowerEnd, upperEnd}) {
            FovPoint a = camera;
            if (clipSegment(a, end, area)) layout_.lines.push_back(FovLine{a, end, 1, kEdgeColor});
        }
        const double c = kCameraSize / 2;
        layout_.polygons.push_back(FovPolygon{
            {{camera.x - c, camera.y - c / 2}, {camera.x + c, camera.y - c / 2}, {camera.x + c, camera.y + c / 2},
             {camera.x - c, camera.y + c / 2}},
            kInk});

        // Two lines of text under it.
        double top = area.y + area.height + kSideLineGap;
        for (const std::string& text : {mountingLineText(input_, units_), groundLineText(input_, units_)}) {
            layout_.labels.push_back(FovLabel{text, {0, top, measure_(text, kSideTextSize, false), kSideTextRowHeight},
                                              kSideTextSize, kInk, false});
            top += kSideTextRowHeight;
        }
    }

    const FieldOfViewInput& input_;
    Units units_;
    const FovTextMeasure& measure_;
    std::span<const DensityLevel> levels_;
    FieldOfViewLayout layout_;
    GroundFootprint footprint_;
    double halfAngleTan_ = 0;
    double apexX_ = 0, apexY_ = 0, stripX_ = 0;
    // Set by addTarget and read by addSideLabels; while empty, the leader goes to the area's right
    // edge at the target's distance.
    std::optional<FovPoint> targetRightEnd_;
};

// A tilt as the picture writes it: "30°", "-5°".
std::string degreesText(double degrees) { return shortNumber(degrees) + "\u00b0"; }

}  // namespace

std::optional<GroundFootprint> footprintOf(const FieldOfViewInput& input) {
    if (input.angleV <= 0 && input.mounting.heightAboveTarget() == 0) return GroundFootprint{};
    return groundFootprint(input.mounting, input.angleV);
}

double densityAt(const FieldOfViewInput& input, double distance) {
    return densityAtGroundDistance(input.resolutionWidth, input.angleH, input.mounting, distance);
}

std::vector<std::optional<double>> levelReaches(const FieldOfViewInput& input) {
    const std::optional<GroundFootprint> footprint = footprintOf(input);
    std::vector<std::optional<double>> reaches;
    for (const DensityLevel& level : densityLevels(input.standard)) {
        std::optional<double> reach;
        if (footprint)
            reach = reachInFootprint(*footprint, levelGroundDistance(input.resolutionWidth, input.angleH,
                                                                     input.mounting, level.pixelsPerMetre));
        reaches.push_back(reach);
    }
    return reaches;
}

// The comparisons are strict, so boxes that only share an edge do not overlap.
bool FovBox::overlaps(const FovBox& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
}

std::string lengthText(double metres, Units units) {
    return shortNumber(toShownLength(metres, units)) + " " + unitName(units);
}

std::string densityText(double pixelsPerMetre, Units units) {
    // Multiplied where a length is divided, because a foot is shorter than a metre and holds fewer
    // pixels: 100 px/m is 30.48, shown as 30.5 px/ft.
    const double shown = units == Units::Metric ? pixelsPerMetre : pixelsPerMetre * kMetresPerFoot;
    return numberText(std::round(shown * 10) / 10) + (units == Units::Metric ? " px/m" : " px/ft");
}

std::string densityLineText(const FieldOfViewInput& input, Units units) {
    const std::string at = " at " + lengthText(input.distance, units) + ": ";
    const std::optional<GroundFootprint> footprint = footprintOf(input);
    if (!footprint) return "Target" + at + "no ground in view";
    if (input.distance < footprint->nearLimit) return "Target" + at + "in the dead zone";
    if (footprint->farLimit && input.distance > *footprint->farLimit) return "Target" + at + "beyond the far limit";
    const double density = densityAt(input, input.distance);
    return densityLevelName(input.standard, density) + at + densityText(density, units);
}

std::string groundLineText(const FieldOfViewInput& input, Units units) {
    const std::optional<GroundFootprint> footprint = footprintOf(input);
    if (!footprint) return "No ground in view: the picture's lower edge does not point down";
    const std::string far = footprint->farLimit ? lengthText(*footprint->farLimit, units) : "the horizon";
    return "Seen from " + lengthText(footprint->nearLimit, units) + " to " + far + ", dead zone " +
           lengthText(footprint->deadZone, units);
}

std::string mountingLineText(const FieldOfViewInput& input, Units units) {
    const CameraMounting& m = input.mounting;
    return "Mounted at " + lengthText(m.mountingHeight, units) + ", target at " + lengthText(m.targetHeight, units) +
           ", tilted " + degreesText(m.tiltDeg);
}

bool isDrawable(const FieldOfViewInput& input) {
    auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    return positive(input.resolutionWidth) && positive(input.angleH) && input.angleH < 180 &&
           positive(input.distance) && std::isfinite(input.targetWidth) && input.targetWidth >= 0 &&
           std::isfinite(input.angleV) && isValidMounting(input.mounting) && footprintOf(input).has_value();
}

FieldOfViewLayout layoutFieldOfView(const FieldOfViewInput& input, Units units, double width,
                                    const FovTextMeasure& measure) {
    return Builder(input, units, width, measure).build();
}

}  // namespace quellon
