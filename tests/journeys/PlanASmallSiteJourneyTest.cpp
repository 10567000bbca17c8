// The installer plans a small site on a freshly installed app: narrows the catalogue to network
// cameras with H.264 and WDR, compares two of them, reads one's sheet, works out bandwidth and
// storage, power and the lens for that camera, saves each result, and finds the three in the
// viewing history with the values the result screens showed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "JourneySupport.h"

namespace quellon {
namespace {

using test::JourneyTest;
using test::ShownRow;

TEST_F(JourneyTest, PlanASmallSite) {
    const std::string journey = "plan-a-small-site";
    ASSERT_TRUE(startApp(offline()));  // the first start: the catalogue is built
    const test::ListReading wholeCatalogue = readSelectorList();
    ASSERT_TRUE(wholeCatalogue.shows(test::kLastProduct));

    // Network cameras with H.264 and WDR.
    ASSERT_TRUE(chooseFromMenu("Filter"));
    ASSERT_TRUE(choose("Type", "Network Camera"));
    EXPECT_EQ(rowValue("Type"), "Network Camera");
    ASSERT_TRUE(tapCheckBox("H.264"));
    ASSERT_TRUE(tapCheckBox("WDR"));
    shot(journey, "1-filter");
    ASSERT_TRUE(chooseFromMenu("Selector"));
    const std::vector<SelectorRow> cameras = selectorRows();
    ASSERT_GE(cameras.size(), 2u) << driver().dump();
    shot(journey, "2-selector-filtered");
    const test::ListReading filtered = readSelectorList();
    EXPECT_FALSE(filtered.shows("Video Server")) << "a video server passed the camera filter";
    EXPECT_LT(filtered.lines.size(), wholeCatalogue.lines.size());
    for (const std::string& screenful : filtered.screenfuls) EXPECT_NE(screenful.find("WDR"), std::string::npos);

    // Compare the first two.
    scrollSelectorToTop();
    const std::vector<SelectorRow> top = selectorRows();
    ASSERT_GE(top.size(), 2u);
    tapSelectorRow(top[0]);
    tapSelectorRow(top[1]);
    ASSERT_TRUE(tapBarButton("compare"));
    test::settle(*app);
    EXPECT_EQ(title(), "Compare");
    EXPECT_TRUE(namesTheProduct(compareHeading(0), top[0].name)) << screenText();
    EXPECT_TRUE(namesTheProduct(compareHeading(1), top[1].name)) << screenText();
    EXPECT_FALSE(compareModel(0).empty());
    EXPECT_NE(compareModel(0), compareModel(1)) << "two products read apart by their model numbers";
    shot(journey, "3-compare");
    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);

    // The first one's sheet makes it the camera the calculators work on.
    const std::string camera = top[0].name;
    ASSERT_TRUE(tapDetailButton(selectorRows().at(0)));
    EXPECT_EQ(title(), camera);
    EXPECT_TRUE(screenHas("H.264"));
    shot(journey, "4-sheet");
    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);

    // Bandwidth and storage for 12 of that camera, recording on motion, for 30 days.
    ASSERT_TRUE(chooseFromMenu("Bandwidth & Storage"));
    EXPECT_EQ(rowValue("Device"), camera);
    ASSERT_TRUE(enterNumber("Quantity", "12"));
    ASSERT_TRUE(choose("Record Mode", "Motion"));
    ASSERT_TRUE(enterNumber("Days", "30"));
    shot(journey, "5-bandwidth-and-storage");
    const std::vector<ShownRow> bandwidth = submitReadAndSave(journey, "6-bandwidth-result");
    EXPECT_EQ(valueOf(bandwidth, "Device"), camera);
    EXPECT_EQ(valueOf(bandwidth, "Quantity"), "12");
    EXPECT_EQ(valueOf(bandwidth, "Record Mode"), "Motion");

    // Power for the same camera.
    ASSERT_TRUE(chooseFromMenu("Power"));
    EXPECT_EQ(rowValue("Device"), camera);
    const std::vector<ShownRow> power = submitReadAndSave(journey, "7-power-result");
    EXPECT_EQ(valueOf(power, "Device"), camera);

    // The lens for an object 10 m away and 2 m high.
    ASSERT_TRUE(chooseFromMenu("Lens"));
    EXPECT_EQ(rowValue("Device"), camera);
    ASSERT_TRUE(enterNumber("Distance (M)", "10"));
    ASSERT_TRUE(enterNumber("Height (M)", "2"));
    const std::vector<ShownRow> lens = submitReadAndSave(journey, "8-lens-result");
    EXPECT_EQ(valueOf(lens, "Device"), camera);
    EXPECT_EQ(valueOf(lens, "Object real distance (M)"), "10");
    EXPECT_EQ(valueOf(lens, "Object real height (M)"), "2");

    // The viewing history holds the three under the camera's name, with what the results showed.
    const struct {
        const char* calculator;
        const std::vector<ShownRow>& shown;
        const char* shot;
    } kSaved[] = {{"Bandwidth & Storage", bandwidth, "9-history-bandwidth"},
                  {"Power", power, "10-history-power"},
                  {"Lens", lens, "11-history-lens"}};
    ASSERT_TRUE(chooseFromMenu("Viewing History"));
    for (const auto& saved : kSaved) {
        SCOPED_TRACE(saved.calculator);
        ASSERT_TRUE(driver().tapText(saved.calculator));
        test::settle(*app);
        EXPECT_EQ(title(), saved.calculator);
        EXPECT_TRUE(screenHas(camera)) << screenText();
        const std::vector<ShownRow> listed = resultRows();
        EXPECT_TRUE(valuesAppearInOrder(listed, saved.shown)) << screenText();
        shot(journey, saved.shot);
        ASSERT_TRUE(driver().pressBack());
        test::settle(*app);
    }
}

}  // namespace
}  // namespace quellon
