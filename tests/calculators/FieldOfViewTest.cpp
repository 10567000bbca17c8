#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"
#include "calculators/FieldOfView.h"
#include "platform/Console.h"
#include "platform/Fonts.h"

namespace quellon {
namespace {

// Whether a segment passes through the inside of a box, looked at every tenth of a unit.
bool crosses(const FovLine& line, const FovBox& box) {
    const double length = std::hypot(line.to.x - line.from.x, line.to.y - line.from.y);
    const int steps = std::max(1, static_cast<int>(length * 10));
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        const double x = line.from.x + t * (line.to.x - line.from.x), y = line.from.y + t * (line.to.y - line.from.y);
        if (x > box.x && x < box.x + box.width && y > box.y && y < box.y + box.height) return true;
    }
    return false;
}

// The picture laid out with the app's own font, as the screen measures its labels.
class FieldOfViewInTheAppsFont : public testing::Test {
protected:
    test::TempDir root;
    Console console{false};
    FileSystem files{test::testDirectories(root.path())};
    Fonts fonts{files, console};
    const FovTextMeasure measure = [this](const std::string& text, double size, bool bold) {
        return fonts.measure(text, bold ? Fonts::kSystemFontBold : Fonts::kSystemFont, static_cast<float>(size)).width;
    };
};

// At every whole distance from 1 m to 500 m, for a wide, a middle and a long lens, in metres and
// in feet, with both editions' levels, unmounted and mounted at 3 m tilted down, measured in the
// app's own font: no label overlaps another or a cone edge, and every label lies inside the
// picture.
TEST_F(FieldOfViewInTheAppsFont, LabelsNeverOverlapEachOtherOrTheConeEdges) {
    ASSERT_GT(measure("Identify", 13, false), 0);

    struct Lens {
        double resolutionWidth, angleH;
    } lenses[] = {{1920, 112}, {800, 56.14}, {2592, 7.5}, {704, 179}};
    const CameraMounting mounts[] = {unmountedAt(1.6), {3, 1.6, 12}};
    for (const Lens& lens : lenses)
        for (Units units : {Units::Metric, Units::Imperial})
            for (DensityStandard standard : {DensityStandard::Iec62676_2025, DensityStandard::Iec62676_2014})
                for (const CameraMounting& mount : mounts)
            for (int metres = 1; metres <= 500; ++metres) {
                SCOPED_TRACE(testing::Message() << lens.resolutionWidth << " px, " << lens.angleH << " deg, " << metres
                                                << " m" << (units == Units::Imperial ? " in feet" : "") << ", "
                                                << densityStandardName(standard) << ", mounted at "
                                                << mount.mountingHeight);
                const FieldOfViewInput input{lens.resolutionWidth, lens.angleH, static_cast<double>(metres), 1.8,
                                             lens.angleH * 0.75, mount, standard};
                const FieldOfViewLayout layout = layoutFieldOfView(input, units, 440, measure);
                size_t reached = 0;
                for (const std::optional<double>& end : layout.bandEnds) reached += end.has_value();
                // The bands reached, the target, the scale bar, the density line, the side view's two lines.
                ASSERT_EQ(layout.labels.size(), reached + 5);
                for (size_t i = 0; i < layout.labels.size(); ++i) {
                    const FovBox& box = layout.labels[i].box;
                    ASSERT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.width <= layout.width &&
                                box.y + box.height <= layout.height)
                        << layout.labels[i].text;
                    for (const FovLine& edge : layout.coneEdges) ASSERT_FALSE(crosses(edge, box)) << layout.labels[i].text;
                    for (size_t j = i + 1; j < layout.labels.size(); ++j)
                        ASSERT_FALSE(box.overlaps(layout.labels[j].box))
                            << layout.labels[i].text << " / " << layout.labels[j].text;
                }
            }
}

// The longest labels the lens screen can lead to (99999 m typed in metres, shown in feet) stay
// inside the picture: the cone gives up room to the labels.
TEST_F(FieldOfViewInTheAppsFont, TheLongestLabelsStayInsideThePicture) {
    for (Units units : {Units::Metric, Units::Imperial}) {
        const FieldOfViewLayout layout = layoutFieldOfView({1920, 1.92, 99999.99, 99999.99}, units, 440, measure);
        for (const FovLabel& label : layout.labels) EXPECT_LE(label.box.x + label.box.width, layout.width) << label.text;
    }
}

// Lengths and densities as the picture writes them, in both units.
// The target's line: the target's width at the picture's scale, centred on the camera, at the
// target's distance. The cone is wide enough that the line is not clipped.
TEST(FieldOfViewLayout, TheTargetLineIsTheTargetsWidthAtTheScaleCentredOnTheCamera) {
    const FovTextMeasure measure = [](const std::string& text, double size, bool) { return text.size() * size * 0.55; };
    struct Case {
        double distance, width;
    } cases[] = {{12, 1.8}, {30, 6}, {4, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " m wide at " << c.distance << " m");
        const FieldOfViewInput input{1920, 90, c.distance, c.width};
        const FieldOfViewLayout layout = layoutFieldOfView(input, Units::Metric, 440, measure);
        const double y = layout.apex.y - c.distance * layout.scale;
        const FovLine* target = nullptr;
        for (const FovLine& line : layout.lines)
            if (line.width == 3 && std::abs(line.from.y - y) < 1e-9 && std::abs(line.to.y - y) < 1e-9) target = &line;
        ASSERT_NE(target, nullptr);
        EXPECT_NEAR(std::abs(target->to.x - target->from.x), c.width * layout.scale, 1e-9);
        EXPECT_NEAR((target->from.x + target->to.x) / 2, layout.apex.x, 1e-9);
    }
}

TEST(FieldOfViewLayout, LengthsAndDensitiesReadInTheChosenUnits) {
    struct Case {
        double metres;
        Units units;
        const char* length;
        double density;
        const char* densityShown;
    } cases[] = {
        {12.5, Units::Metric, "12.5 m", 143.24, "143.2 px/m"},
        {12.192, Units::Imperial, "40 ft", 125, "38.1 px/ft"},
        {150.4, Units::Metric, "150 m", 25, "25 px/m"},
        {3.04, Units::Metric, "3 m", 0.04, "0 px/m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        EXPECT_EQ(lengthText(c.metres, c.units), c.length);
        EXPECT_EQ(densityText(c.density, c.units), c.densityShown);
    }
    EXPECT_DOUBLE_EQ(fromShownLength(40, Units::Imperial), 12.192);
    EXPECT_DOUBLE_EQ(toShownLength(12.192, Units::Imperial), 40);
}

}  // namespace
}  // namespace quellon
