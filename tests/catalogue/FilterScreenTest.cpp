// The Filter screen as an installer uses it in the running app on the shipped catalogue: pick a
// type and choices on the picker wheel, check boxes, clear, and go to the selector through the
// menu to see the narrowed list.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "CatalogueScreenSupport.h"
#include "catalogue/FilterViewController.h"
#include "db/DataBaseController.h"
#include "records/AppConstant.h"
#include "ui/CheckBox.h"
#include "ui/PickWheelViewController.h"

namespace quellon {
namespace {

using Models = std::set<std::string>;

// Starts each test on the Filter screen with the type still at "All". The helpers look up the
// current scene on every call, so they follow the app as it moves between filter, picker and
// selector; a helper for one screen may be called only while that screen is shown.
class FilterScreenTest : public test::CatalogueScreenTest {
protected:
    void SetUp() override {
        CatalogueScreenTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the menu would be used on an app that did not start properly.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(chooseFromMenu("Filter"));
    }
    FilterViewController& filterScreen() {
        // ASSERT macros need a function that returns void, so this helper reports with EXPECT and
        // names the scene that was found instead.
        auto* shown = screen<FilterViewController>();
        EXPECT_NE(shown, nullptr) << app->sceneManager.currentScene();
        return *shown;
    }
    ListView& list() { return *filterScreen().list(); }
    // Reads the labels from the rows' records, so rows scrolled out of view count too.
    std::vector<std::string> rowLabels() {
        std::vector<std::string> labels;
        for (const auto& row : list().rows()) labels.push_back(row->data.text("name"));
        return labels;
    }
    ListRow& row(const std::string& label) {
        ListRow* found = rowWith(list(), "name", label);
        EXPECT_NE(found, nullptr) << label;
        return *found;
    }
    // The texts a row shows, its label first.
    std::vector<std::string> rowTexts(const std::string& label) { return textsOf(row(label)); }

    // Taps a row's label, scrolled into view first.
    void tapLabel(const std::string& label) {
        ListRow& target = row(label);
        ASSERT_TRUE(bringIntoView(list(), target));
        const Bounds box = target.contentBounds();
        // x = 100 lies on the label and clear of the check box. On a picker row this opens the
        // picker; on a check box row it changes nothing.
        driver().tap(100, (box.yMin + box.yMax) / 2);
        test::settle(*app);
    }
    void tapCheckBox(const std::string& label) {
        ListRow& target = row(label);
        ASSERT_TRUE(bringIntoView(list(), target));
        BiButton* box = findBox(target);
        ASSERT_NE(box, nullptr) << label;
        // The bounds are read after the scrolling, which moves the box along with its row.
        const Bounds bounds = box->contentBounds();
        driver().tap((bounds.xMin + bounds.xMax) / 2, (bounds.yMin + bounds.yMax) / 2);
        driver().advance(100);
    }
    // Searches depth first and returns the first box, or null for a row without one. A child is
    // tested as a box before it is searched as a group.
    static BiButton* findBox(Group& group) {
        for (const ObjectPtr& child : group.children()) {
            if (auto* box = dynamic_cast<BiButton*>(child.get())) return box;
            if (auto* inner = dynamic_cast<Group*>(child.get()))
                if (BiButton* found = findBox(*inner)) return found;
        }
        return nullptr;
    }

    // Null while another screen is shown; pickerChoice() then gives an empty text.
    PickWheelViewController* picker() { return screen<PickWheelViewController>(); }
    std::string pickerChoice() { return picker() ? picker()->getPickerValue().text("name") : ""; }
    // Turns the wheel by `rows` rows (positive: further down the list), one row per slow drag
    // that rests before the finger lifts, so the wheel settles on that row.
    void turnWheel(int rows) {
        // Four steps of 16 make one row of 64. Turning further down the list moves the finger up:
        // turnWheel(2) makes two drags, each from 400 through 384, 368 and 352 to 336. With 0 rows
        // the wheel is not touched.
        constexpr float kLine = 400, kRow = 64, kStep = 16;
        const float direction = rows > 0 ? -1.f : 1.f;
        for (int turned = 0; turned < std::abs(rows); ++turned) {
            const int steps = static_cast<int>(kRow / kStep);
            app->display.touch("began", 0, 240, kLine);
            for (int i = 1; i <= steps; ++i) {
                driver().advance(33);
                app->display.touch("moved", 0, 240, kLine + direction * kStep * static_cast<float>(i));
            }
            driver().advance(33);
            driver().advance(33);
            app->display.touch("ended", 0, 240, kLine + direction * kRow);
            // Lets the wheel come to rest on its row before the next drag starts.
            driver().advance(600);
        }
    }
    // Opens a picker row, turns to `choice` and presses OK.
    void pick(const std::string& label, const std::string& choice) {
        // Has to be read before the tap, because afterwards the picker is the current scene and
        // row() finds no filter list.
        const int itemType = static_cast<int>(row(label).data.get("itemType").toInteger());
        tapLabel(label);
        ASSERT_NE(picker(), nullptr) << label;
        EXPECT_EQ(title(), label);
        const Choices items = *data().getAvailableItemsOfFilter(itemType);
        // The distance to turn is the difference of two positions: from "All" at 0 to the third
        // choice at 2 it is 2 rows. A text that is not found leaves its position at 0, and the
        // assertion after the turn catches a wrong stop.
        int from = 0, to = 0;
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].name == pickerChoice()) from = static_cast<int>(i);
            if (items[i].name == choice) to = static_cast<int>(i);
        }
        turnWheel(to - from);
        ASSERT_EQ(pickerChoice(), choice);
        ASSERT_TRUE(tapBarButton("ok"));
        test::settle(*app);
        ASSERT_NE(screen<FilterViewController>(), nullptr);
    }
    Models selectorModels() {
        Models models;
        for (const auto& shown : selectorList().rows()) {
            // A row's id is the 1-based position of its product in the product list, hence the -
            // 1. The set makes the comparison independent of the order of the list.
            const Row& product = data().getProductListData().at(static_cast<size_t>(shown->id - 1));
            models.insert(product.text("ModelNO"));
        }
        return models;
    }
    // Reads the product database directly, so the expected models do not pass through the filter
    // under test. The statement must select ModelNO.
    Models query(const std::string& statement) {
        Models models;
        for (const Row& row : app->DBController->productDB().query(statement, {})) models.insert(row.text("ModelNO"));
        return models;
    }
};

TEST_F(FilterScreenTest, WithTypeAllOnlyTheTypeRowShows) {
    EXPECT_EQ(rowLabels(), std::vector<std::string>{"Type"});
    EXPECT_EQ(rowTexts("Type"), (std::vector<std::string>{"Type", "All"}));
    EXPECT_EQ(list().c.size(), 1u);
    EXPECT_EQ(list().c.front()->category, "Product Characteristics");
    EXPECT_TRUE(scenes().button("clear")->isVisible);
}

TEST_F(FilterScreenTest, NetworkCamerasWithMjpegNarrowTheSelectorToExactlyThoseCameras) {
    pick("Type", "Network Camera");
    EXPECT_EQ(rowTexts("Type"), (std::vector<std::string>{"Type", "Network Camera"}));
    std::vector<std::string> sections;
    for (const auto& header : list().c) sections.push_back(header->category);
    EXPECT_EQ(sections, (std::vector<std::string>{"Product Characteristics", "Basic Filter", "Advance Filter", "System",
                                                  "Housing"}));
    EXPECT_EQ(rowLabels().size(), 27u);
    tapCheckBox("MJPEG");
    // The tap writes to the filter at once, before the screen is left.
    EXPECT_EQ(data().filter().NC.MJPEG.value, Value(1));
    EXPECT_TRUE(findBox(row("MJPEG"))->btImage2->isVisible);  // checked
    saveScreenshot("filter-camera-mjpeg.png");

    ASSERT_TRUE(chooseFromMenu("Selector"));
    // DISTINCT is needed because a camera can have several compression rows for the same codec.
    // The second join keeps only models that have a row for attribute 4.
    const Models expected = query(
        "SELECT DISTINCT c.ModelNO FROM ProductCompression c JOIN Product p ON p.ModelNO = c.ModelNO "
        "JOIN ProductAttribute a ON a.ModelNO = c.ModelNO AND a.AttributeID = 4 "
        "WHERE c.Compression = 24 AND p.QuellonStatus = 'true'");
    // Without this, two empty sets would count as a match.
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(selectorModels(), expected);
    // Grouped under the cameras' own category texts, in the order the narrowed list brings them up.
    std::vector<std::string> categories;
    for (const Row& product : data().getProductListData()) {
        EXPECT_NE(product.text("Category"), "Video Server");
        // A vector with a search keeps the order of first appearance, which a set would lose.
        // Equal lists then also mean that no category has a second heading.
        if (std::find(categories.begin(), categories.end(), product.text("Category")) == categories.end())
            categories.push_back(product.text("Category"));
    }
    std::vector<std::string> headings;
    for (const auto& header : selectorList().c) headings.push_back(header->category);
    EXPECT_EQ(headings, categories);
    // With a single heading the comparison above would say nothing about order.
    EXPECT_GT(headings.size(), 1u);
}

TEST_F(FilterScreenTest, VideoServersWithMjpegListOnlyVideoServers) {
    pick("Type", "Video Server");
    EXPECT_EQ(rowLabels(), (std::vector<std::string>{"Type", "MJPEG", "MPEG4", "H.264", "No. of channels",
                                                     "Power over Ethernet", "Audio support", "PTZ support/RS485",
                                                     "DI/DO", "Local storage"}));
    tapCheckBox("MJPEG");
    ASSERT_TRUE(chooseFromMenu("Selector"));
    // For video servers MJPEG is looked up as an attribute with the value 'True', not in
    // ProductCompression as for the cameras.
    const Models expected = query(
        "SELECT DISTINCT p.ModelNO FROM Product p JOIN ProductAttribute a ON a.ModelNO = p.ModelNO "
        "AND a.AttributeID = 129 AND a.Value = 'True' "
        "WHERE p.ProductClassID IN (13, 14, 29) AND p.QuellonStatus = 'true'");
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(selectorModels(), expected);
    // Every one opens as a video server's sheet.
    const int first = findProduct([](const Row&) { return true; });
    // The test accepts every product, so 0 can only mean an empty list.
    ASSERT_GT(first, 0);
    tapDetail(selectorList(), first);
    EXPECT_TRUE(driver().hasText("Compression"));
    EXPECT_FALSE(driver().hasText("Sensor"));
}

TEST_F(FilterScreenTest, ClearScrollsUpShowsOnlyTypeAndLeavingGivesTheFullList) {
    pick("Type", "Network Camera");
    tapCheckBox("Vandal resistance");  // far down the list
    // Makes sure that the list really was scrolled; otherwise its return to the top would prove
    // nothing.
    ASSERT_LT(list().y, list().top);
    ASSERT_TRUE(tapBarButton("clear"));
    driver().advance(100);
    EXPECT_EQ(rowLabels().size(), 27u) << "the list first scrolls to its top";
    // The rows are replaced only after the scroll: 100 ms after the tap the 27 rows are still
    // there, and once the scroll time has passed Type alone is left.
    driver().advance(FilterViewController::kClearScrollMs);
    EXPECT_EQ(rowLabels(), std::vector<std::string>{"Type"});
    EXPECT_EQ(rowTexts("Type"), (std::vector<std::string>{"Type", "All"}));
    EXPECT_FLOAT_EQ(list().y, list().top);
    EXPECT_EQ(data().filter().NC.VANDAL_RESISTANCE.value, Value(0));

    ASSERT_TRUE(chooseFromMenu("Selector"));
    const Rows narrowed = data().getProductListData();
    // The narrowed list has to be copied before this call, which sets up the list it is compared
    // with.
    data().initSelectorData();
    EXPECT_EQ(narrowed, data().getProductListData());
}

TEST_F(FilterScreenTest, APickerItemWithoutChoicesShowsTheAlertAndTheScreenStays) {
    pick("Type", "Video Server");
    // Called directly because no row leads here: a video server's rows include no category.
    filterScreen().openPicker(FILTER_NC_CATEGORY);  // the camera category, while the type is video server
    ASSERT_NE(driver().alert(), nullptr);
    EXPECT_EQ(driver().alert()->title, "System");
    EXPECT_EQ(driver().alert()->message, "Category has no more available data.");
    ASSERT_TRUE(driver().answerAlert("OK"));
    test::settle(*app);
    EXPECT_EQ(app->sceneManager.currentScene(), "FilterViewController");
    // An empty stack shows that no picker was opened over the filter.
    EXPECT_EQ(scenes().sceneStackDepth(), 0u);
}

TEST_F(FilterScreenTest, OkOnThePickerShowsTheNewChoiceAtTheOldPositionWithoutSearching) {
    pick("Type", "Network Camera");
    ListRow& zoom = row("Optical zoom");
    ASSERT_TRUE(bringIntoView(list(), zoom));
    const float position = list().y;
    // The row must lie far enough down to need scrolling, or keeping the position would hold
    // trivially.
    ASSERT_LT(position, list().top);
    // A copy taken before the picker opens, so that a search run on the way there would show as a
    // difference.
    const Rows before = data().getProductListData();

    tapLabel("Optical zoom");
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(pickerChoice(), "All");  // the current choice
    EXPECT_EQ(data().getProductListData(), before) << "leaving for the picker runs no search";
    turnWheel(2);
    ASSERT_EQ(pickerChoice(), "2x-17x");
    ASSERT_TRUE(tapBarButton("ok"));
    test::settle(*app);
    ASSERT_NE(screen<FilterViewController>(), nullptr);
    EXPECT_EQ(rowTexts("Optical zoom"), (std::vector<std::string>{"Optical zoom", "2x-17x"}));
    EXPECT_FLOAT_EQ(list().y, position);
    EXPECT_TRUE(driver().hasText("2x-17x"));

    // The picker opens at the current choice, the third.
    tapLabel("Optical zoom");
    EXPECT_EQ(pickerChoice(), "2x-17x");
    // Its back button leaves the filter as it was.
    ASSERT_TRUE(tapBarButton("back"));
    test::settle(*app);
    // Back was pressed without turning the wheel, so the choice confirmed earlier with OK must
    // still stand.
    EXPECT_EQ(data().filter().NC.OPTICAL_ZOOM, (Choice{"2x-17x", 91}));
    EXPECT_FLOAT_EQ(list().y, position);
}

TEST_F(FilterScreenTest, ATapBesideACheckBoxDoesNothingAndTheBoxStartsFromTheFilter) {
    pick("Type", "Network Camera");
    tapLabel("WDR");
    EXPECT_EQ(app->sceneManager.currentScene(), "FilterViewController");
    EXPECT_EQ(data().filter().NC.WDR.value, Value(0));
    tapCheckBox("WDR");
    EXPECT_EQ(data().filter().NC.WDR.value, Value(1));
    // Built again (from the menu), the box shows the filter's value.
    ASSERT_TRUE(chooseFromMenu("Power"));
    ASSERT_TRUE(chooseFromMenu("Filter"));
    // The filter's value outlives the screen: the detour through Power builds new rows, and the
    // new box takes its state from the filter.
    EXPECT_EQ(findBox(row("WDR"))->targetId(), Value(1));
    EXPECT_TRUE(findBox(row("WDR"))->btImage2->isVisible);
    tapCheckBox("WDR");
    // The second tap gives 0 because the new box started from 1; a box that had started unchecked
    // would have set 1 again.
    EXPECT_EQ(data().filter().NC.WDR.value, Value(0));
}

}  // namespace
}  // namespace quellon
