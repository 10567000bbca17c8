#include "calculators/FieldOfView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>

#include "platform/Value.h"

namespace quellon {

namespace {

constexpr double kLabelSize = 13;
constexpr double kLabelHeight = 18;
constexpr double kLabelGap = 3;         // between two stacked labels
constexpr double kStripPadding = 6;     // right of the widest label
constexpr double kStripGap = 12;        // between the cone area and the labels
constexpr double kAreaHeightRatio = 0.62;
constexpr double kTopMargin = 12;       // above the farthest distance shown
constexpr double kApexMargin = 14;      // below the apex
constexpr double kRowGap = 6;
constexpr double kScaleRowHeight = 22;
constexpr double kDensitySize = 14;
constexpr double kDensityRowHeight = 20;
constexpr double kMaxHalfAngle = 89.5;  // degrees: a wider lens is drawn as this wide
constexpr double kCameraSize = 10;

constexpr DensityStandard kStandard = DensityStandard::Iec62676_2014;
const std::span<const DensityLevel> kLevels = densityLevels(kStandard);

constexpr std::array<FovColor, 4> kBandColors{{{46, 139, 87}, {132, 196, 76}, {242, 204, 64}, {240, 146, 60}}};
constexpr FovColor kBeyondColor{222, 222, 222};
constexpr FovColor kInk{30, 49, 75};
constexpr FovColor kFrameColor{170, 176, 186};
constexpr FovColor kEdgeColor{60, 70, 86};
constexpr FovColor kLeaderColor{120, 128, 140};
constexpr FovColor kTargetColor{200, 30, 45};

// Rounded as a person reads a distance: one decimal below 100, whole above; no ".0".
std::string shortNumber(double value) {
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
        std::vector<FovPoint> kept;
        for (size_t i = 0; i < points.size(); ++i) {
            const FovPoint& a = points[i];
            const FovPoint& b = points[(i + 1) % points.size()];
            if (inside(a)) kept.push_back(a);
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
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[] = {-dx, dx, -dy, dy};
    const double q[] = {a.x - box.x, box.x + box.width - a.x, a.y - box.y, box.y + box.height - a.y};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
    const FovPoint start{a.x + t0 * dx, a.y + t0 * dy};
    b = {a.x + t1 * dx, a.y + t1 * dy};
    a = start;
    return true;
}

// Where the labels go: each as near its wanted middle as the others let it, all inside
// [top, bottom], none overlapping (there is room for all of them by construction).
std::vector<double> stackLabels(const std::vector<double>& wanted, double top, double bottom) {
    const size_t n = wanted.size();
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&wanted](size_t a, size_t b) { return wanted[a] < wanted[b]; });
    const double half = kLabelHeight / 2, step = kLabelHeight + kLabelGap;
    std::vector<double> y(n);
    for (size_t k = 0; k < n; ++k) {
        double centre = std::clamp(wanted[order[k]], top + half, bottom - half);
        if (k > 0) centre = std::max(centre, y[order[k - 1]] + step);
        y[order[k]] = centre;
    }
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
        : input_(input), units_(units), measure_(measure) {
        layout_.width = width;
        halfAngleTan_ = std::tan(std::min(input.angleH / 2, kMaxHalfAngle) * std::numbers::pi / 180);
        for (size_t i = 0; i < kLevels.size(); ++i)
            layout_.bandEnds[i] = levelDistance(input, kLevels[i].pixelsPerMetre);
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
        return std::move(layout_);
    }

private:
    double detectEnd() const { return layout_.bandEnds.back(); }
    double yAt(double metres) const { return apexY_ - metres * layout_.scale; }
    // The half-width of the cone at a distance, in drawer units.
    double halfWidthAt(double metres) const { return metres * halfAngleTan_ * layout_.scale; }

    std::string bandLabel(size_t i) const {
        return std::string(kLevels[i].name) + " to " + lengthText(layout_.bandEnds[i], units_);
    }
    std::string targetLabel() const {
        return "Target " + lengthText(input_.targetWidth, units_) + " wide at " + lengthText(input_.distance, units_);
    }

    void placeAreas() {
        double widest = measure_(targetLabel(), kLabelSize, false);
        for (size_t i = 0; i < kLevels.size(); ++i) widest = std::max(widest, measure_(bandLabel(i), kLabelSize, false));
        const double strip = widest + kStripPadding;
        // The labels keep their room: the longest (99999 m shown in feet) take about half the width.
        layout_.coneArea = {0, 0, std::max(layout_.width - strip - kStripGap, layout_.width / 3),
                            std::round(layout_.width * kAreaHeightRatio)};
        stripX_ = layout_.coneArea.width + kStripGap;
        const FovBox& area = layout_.coneArea;
        apexX_ = area.x + area.width / 2;
        apexY_ = area.y + area.height - kApexMargin;
        layout_.apex = {apexX_, apexY_};
        const double farthest = std::max(input_.distance, detectEnd());
        layout_.scale = (area.height - kApexMargin - kTopMargin) / farthest;
        layout_.height = area.height + kRowGap + kScaleRowHeight + kRowGap + kDensityRowHeight;
    }

    // The slice of the cone between two distances, clipped to the cone area.
    void addSlice(double from, double to, FovColor color) {
        std::vector<FovPoint> points{{apexX_ - halfWidthAt(from), yAt(from)},
                                     {apexX_ + halfWidthAt(from), yAt(from)},
                                     {apexX_ + halfWidthAt(to), yAt(to)},
                                     {apexX_ - halfWidthAt(to), yAt(to)}};
        points = clipToBox(std::move(points), layout_.coneArea);
        if (points.size() >= 3) layout_.polygons.push_back(FovPolygon{std::move(points), color});
    }

    void addBands() {
        const FovBox& area = layout_.coneArea;
        double from = 0;
        for (size_t i = 0; i < kLevels.size(); ++i) {
            addSlice(from, layout_.bandEnds[i], kBandColors[i]);
            from = layout_.bandEnds[i];
        }
        addSlice(from, (apexY_ - area.y) / layout_.scale, kBeyondColor);  // up to the area's top edge
        for (double end : layout_.bandEnds) addAcross(end, 1, kEdgeColor);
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

    void addConeEdges() {
        // Far enough to leave the area whatever the angle.
        const double reach = 4 * (layout_.coneArea.width + layout_.coneArea.height);
        const double angle = std::atan(halfAngleTan_);
        for (int side = 0; side < 2; ++side) {
            const double sign = side == 0 ? -1 : 1;
            FovPoint a{apexX_, apexY_}, b{apexX_ + sign * reach * std::sin(angle), apexY_ - reach * std::cos(angle)};
            clipSegment(a, b, layout_.coneArea);  // the apex is inside: always some part
            layout_.coneEdges[side] = FovLine{a, b, 1.5, kEdgeColor};
            layout_.lines.push_back(layout_.coneEdges[side]);
        }
    }

    void addTarget() {
        const double y = yAt(input_.distance);
        const double half = input_.targetWidth / 2 * layout_.scale;
        FovPoint a{apexX_ - half, y}, b{apexX_ + half, y};
        if (!clipSegment(a, b, layout_.coneArea)) return;
        layout_.lines.push_back(FovLine{a, b, 3, kTargetColor});
        for (const FovPoint& end : {a, b}) {
            FovPoint top{end.x, end.y - 5}, bottom{end.x, end.y + 5};
            if (clipSegment(top, bottom, layout_.coneArea)) layout_.lines.push_back(FovLine{top, bottom, 1.5, kTargetColor});
        }
        targetRightEnd_ = b;
    }

    void addCamera() {
        const double h = kCameraSize / 2;
        layout_.polygons.push_back(FovPolygon{
            {{apexX_ - h, apexY_ - h}, {apexX_ + h, apexY_ - h}, {apexX_ + h, apexY_ + h}, {apexX_ - h, apexY_ + h}}, kInk});
    }

    // The band ends and the target, in the strip right of the cone, each with a leader to the
    // place it names.
    void addSideLabels() {
        struct Wanted {
            std::string text;
            FovPoint points;
            FovColor color;
        };
        std::vector<Wanted> wanted;
        const FovBox& area = layout_.coneArea;
        for (size_t i = 0; i < kLevels.size(); ++i) {
            const double end = layout_.bandEnds[i];
            wanted.push_back({bandLabel(i), {std::min(apexX_ + halfWidthAt(end), area.x + area.width), yAt(end)}, kInk});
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
        const double wantedLength = layout_.coneArea.width / 3 / perShown;
        double length = std::pow(10, std::floor(std::log10(wantedLength)));
        for (double factor : {5.0, 2.0})
            if (length * factor <= wantedLength) {
                length *= factor;
                break;
            }
        const double top = layout_.coneArea.y + layout_.coneArea.height + kRowGap;
        const double y = top + kScaleRowHeight / 2;
        const double x0 = layout_.coneArea.x, x1 = x0 + length * perShown;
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

    const FieldOfViewInput& input_;
    Units units_;
    const FovTextMeasure& measure_;
    FieldOfViewLayout layout_;
    double halfAngleTan_ = 0;
    double apexX_ = 0, apexY_ = 0, stripX_ = 0;
    std::optional<FovPoint> targetRightEnd_;
};

}  // namespace

double densityAt(const FieldOfViewInput& input, double distance) {
    return input.resolutionWidth / (2 * distance * std::tan(input.angleH / 2 * std::numbers::pi / 180));
}

double levelDistance(const FieldOfViewInput& input, double pixelsPerMetre) {
    return input.resolutionWidth / (2 * pixelsPerMetre * std::tan(input.angleH / 2 * std::numbers::pi / 180));
}

bool FovBox::overlaps(const FovBox& o) const {
    return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
}

std::string lengthText(double metres, Units units) {
    return shortNumber(toShownLength(metres, units)) + " " + unitName(units);
}

std::string densityText(double pixelsPerMetre, Units units) {
    const double shown = units == Units::Metric ? pixelsPerMetre : pixelsPerMetre * kMetresPerFoot;
    return numberText(std::round(shown * 10) / 10) + (units == Units::Metric ? " px/m" : " px/ft");
}

std::string densityLineText(const FieldOfViewInput& input, Units units) {
    const double density = densityAt(input, input.distance);
    return densityLevelName(kStandard, density) + " at " + lengthText(input.distance, units) + ": " +
           densityText(density, units);
}

bool isDrawable(const FieldOfViewInput& input) {
    auto positive = [](double v) { return std::isfinite(v) && v > 0; };
    return positive(input.resolutionWidth) && positive(input.angleH) && input.angleH < 180 &&
           positive(input.distance) && std::isfinite(input.targetWidth) && input.targetWidth >= 0;
}

FieldOfViewLayout layoutFieldOfView(const FieldOfViewInput& input, Units units, double width,
                                    const FovTextMeasure& measure) {
    return Builder(input, units, width, measure).build();
}

}  // namespace quellon
